#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"

namespace vt {

enum class WrapMode : std::uint8_t { Once, Loop };

struct AnimationClip {
    std::string name;
    double length = 1.0;  // seconds
    WrapMode wrap = WrapMode::Once;
};

// Plays named clips directly, without a state machine: one at a time, or two while a cross-fade
// hands over from one to the other. A clip that plays once stops at its end; a looping one goes
// on until something else is played or the animation is stopped.
//
// Hiding the object stops everything; showing it again plays the default clip from its start
// when `playAutomatically` is set. While hidden, Play and CrossFade are ignored.
class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // "" for the first clip
    bool playAutomatically = true;
    // Runs on real time, for animations that must play while the pause screen has stopped the
    // game's clock.
    bool unscaledTime = false;

    void Play();
    // From the clip's start, stopping every other clip at once. An unknown name is logged and
    // changes nothing.
    void Play(const std::string& name);
    // Starts the clip and fades it in over `fadeSeconds` while everything else fades out and then
    // stops. Cross-fading to the clip that is already playing leaves it where it is.
    void CrossFade(const std::string& name, double fadeSeconds = 0.3);
    void Stop();

    bool IsPlaying() const { return !playing_.empty(); }
    bool IsPlaying(std::string_view name) const { return Find(name) != nullptr; }
    // The clip last played or cross-faded to, while it plays; "" otherwise.
    const std::string& CurrentClip() const;
    // 0 for a clip that is not playing.
    double ClipTime(std::string_view name) const;
    float Weight(std::string_view name) const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Playing {
        std::string name;
        double time = 0.0;
        float weight = 1.0f;
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        double fadeTime = 0.0;
        double fadeLength = 0.0;  // 0: not fading
    };
    const AnimationClip* Clip(std::string_view name) const;
    const Playing* Find(std::string_view name) const;
    Playing* Find(std::string_view name);
    bool Known(const std::string& name);

    std::vector<Playing> playing_;
    std::string current_;
};

}  // namespace vt
