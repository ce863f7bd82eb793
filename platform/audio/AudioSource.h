#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"

namespace vt {

class AudioSystem;

// Something in the scene that plays a clip. Without a sound backend it keeps all its state
// (playing, position, volume, pitch), so the rules that test "is it playing?" work headless just
// as they do with sound.
//
// A clip plays in real time, faster or slower with the pitch, so music and engine loops go on
// while the pause screen has slowed game time to a crawl; a clip that does not loop stops at its
// end. A source on a hidden object (or a disabled source) is silent: hiding stops it, and Play
// is ignored until it is shown again.
//
// While the audio service's global pause is on, sources hold where they are. IsPlaying() stays
// true for a held source, and Play() while paused marks the source playing from the start but
// holds it there: rules of the form "if it is not playing, play it" neither restart nor pile up
// sounds behind the pause screen. IsAudible() tells whether it is actually sounding.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;  // 0..1; values outside count as the nearest end
    float pitch = 1.0f;   // speed of playback; negative plays as fast as its size
    bool loop = false;
    // Plays whenever the source becomes enabled on a visible object, so a sound on a panel
    // starts again each time the panel is shown.
    bool playOnAwake = false;
    // Goes on through the global pause: the pause screen's own sounds.
    bool ignoreListenerPause = false;
    // Null plays straight to the output.
    AudioMixerGroupRef outputGroup;
    // 0: a sound with no place, centred at its own level (music, the screens' sounds). 1: a
    // sound from its object, quieter with the distance from the camera and from the side it is
    // on. Between, a mix of the two.
    float spatialBlend = 0.0f;
    // Metres: full level within the first, inaudible past the second.
    float minDistance = 5.0f;
    float maxDistance = 500.0f;

    void Play();
    // Stops the clip and every one-shot over it.
    void Stop();
    // The source's own pause: IsPlaying() reads false until UnPause, which goes on from the same
    // place.
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }
    // Playing and not held by either pause.
    bool IsAudible() const;

    // Seconds into the clip.
    double PlaybackTime() const { return position_; }
    void SetPlaybackTime(double seconds);

    // Plays a clip over whatever is playing, without touching this source's own clip; it ends
    // at its own end, at this source's pitch. IsPlaying() is about the own clip only, so a click
    // does not make an engine loop look as if it were running.
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1.0f);
    std::size_t OneShotsPlaying() const { return oneShots_.size(); }
    const AudioClipRef& LastOneShot() const { return lastOneShot_; }

    // The level the source plays at: its volume times its group's gain up to the mixer's Master.
    float EffectiveGain() const;

    // A source that is enabled on a visible object is on the engine's list of them, which the
    // sound output mirrors every frame.
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct OneShot {
        AudioClipRef clip;
        float volumeScale;
        double position;
    };

    bool HeldByGlobalPause() const;

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    std::vector<OneShot> oneShots_;
    AudioClipRef lastOneShot_;
    RegistrySlot listed_;
};

}  // namespace vt
