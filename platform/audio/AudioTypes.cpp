#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"

namespace vt {

void RegisterAudioTypes(TypeRegistry& types) {
    types.Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("outputGroup", &AudioSource::outputGroup)
        .Field("spatialBlend", &AudioSource::spatialBlend).Range(0, 1)
        // Bounds keep the falling-off sound: a nearest distance of nothing would divide by it.
        .Field("minDistance", &AudioSource::minDistance).Range(0.01, 1e5)
        .Field("maxDistance", &AudioSource::maxDistance).Range(0.01, 1e6)
        // Scripts read whether a sound plays and may switch it: true plays a source that is
        // not playing (from the start), false stops it.
        .Property("isPlaying", &AudioSource::IsPlaying,
                  [](AudioSource& s, bool play) {
                      if (!play) s.Stop();
                      else if (!s.IsPlaying()) s.Play();
                  })
        .Property("time", &AudioSource::PlaybackTime, &AudioSource::SetPlaybackTime)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

}  // namespace vt
