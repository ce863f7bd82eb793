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
