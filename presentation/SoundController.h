#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The gameplay scene's short sounds that buttons and animation events ask for by name: the
// countdown, checkpoints, a rival knocked out, fireworks, typing and counting, an explosion.
// Most of them play only while the stored "SoundStatus" says "ON"; nothing in the game writes
// that key, so on a fresh install they are silent until a settings screen does.
class SoundController : public Component {
public:
    static inline SoundController* instance = nullptr;

    Handle<AudioSource> countDownAudioSource, pickUpSound, OpponentEliminated, CheckpointCollected, typingSound,
        CounterSound, countDown, fireworksSounds;
    Handle<Camera> main_;  // where the clips below are played
    AudioClipRef typingSound1, CounterSound1, ExplosionSound;
    std::vector<Handle<AudioSource>> audioSources;  // the first two take turns for swithAudioSources
    Handle<AudioSource> boostAudioControl;          // held for the scene; no rule plays it
    Handle<GameObject> BgSoundsObj;                 // likewise

    static constexpr float kClipVolume = 0.2f;

    void playExplosionSound();
    void playTypingSound();
    void playCounterSound();
    void playFireWorksSound();
    void playCountDownSound();
    void playChkPointCollectedSound();
    void playOpponentEliminatedSound();
    // Reads the switch and plays nothing: the coin's own trigger makes its sound.
    void PlayCoinPickUp();
    void swithAudioSources(const AudioClipRef& clip);

    // The one-shot of that name, as a button or an animation event names it; a name this
    // component does not know gets one log line and nothing plays.
    void PlayNamed(const std::string& name);
    // The names PlayNamed knows, in the order above.
    static const std::vector<std::string_view>& OneShotNames();

    // Whether "SoundStatus" is "ON" now.
    bool SoundOn() const;

    SoundController();
    void Start() override;
    void OnDestroy() override;

private:
    void PlayAtCamera(const AudioClipRef& clip);
    static void PlaySource(const Handle<AudioSource>& source);
};

}  // namespace vt
