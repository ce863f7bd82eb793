#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"

namespace vt {

// Something in the scene that plays a clip. Without a sound backend it keeps all its state
// (playing, position, volume, pitch), so the rules that test "is it playing?" work headless just
// as they do with sound. A clip plays in real time, faster or slower with the pitch; a clip that
// does not loop stops at its end.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    bool IsPlaying() const { return playing_ && !paused_; }
    double Position() const { return position_; }
    // Plays a clip over whatever is playing, without touching this source's own clip.
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1.0f);
    const AudioClipRef& LastOneShot() const { return lastOneShot_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    AudioClipRef lastOneShot_;
};

}  // namespace vt
