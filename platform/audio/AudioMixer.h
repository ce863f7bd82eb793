#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class AudioMixer;
class AudioMixerGroup;

// A group reference keeps its whole mixer alive, so a source routed to "Main/Music" never points
// at a mixer that has gone.
using AudioMixerGroupRef = std::shared_ptr<const AudioMixerGroup>;
using AudioMixerRef = std::shared_ptr<AudioMixer>;

// Levels below this are silence. The settings sliders write 20·log10(slider), which for a slider
// at 0 is minus infinity; it lands here.
inline constexpr float kSilentDecibels = -80.0f;
inline constexpr float kLoudestDecibels = 20.0f;

// 0 dB is 1, −20 dB is 0.1, and anything at or below kSilentDecibels is exactly 0 (a player who
// pulls a slider to the bottom expects silence, not a whisper at 1/10000).
float DecibelsToGain(float decibels);
// The inverse, as the settings sliders use it: 1 → 0 dB, 0.1 → −20 dB, 0 → kSilentDecibels.
float GainToDecibels(float gain);

// A bus inside a mixer that sources send their sound to. Its level is its volume parameter (if
// it has one) times the level of the group it feeds, up to the mixer's Master.
class AudioMixerGroup {
public:
    const std::string& Name() const { return name_; }
    const AudioMixer& Mixer() const { return *mixer_; }
    const AudioMixerGroup* Parent() const { return parent_; }
    const std::string& VolumeParameter() const { return volumeParameter_; }
    // "Mixer/Group", as scene files write a reference to it.
    std::string Path() const;
    // The linear factor on everything routed here.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(const AudioMixer& mixer, std::string name, std::string volumeParameter,
                    const AudioMixerGroup* parent)
        : mixer_(&mixer), name_(std::move(name)), volumeParameter_(std::move(volumeParameter)), parent_(parent) {}

    const AudioMixer* mixer_;
    std::string name_;
    std::string volumeParameter_;
    const AudioMixerGroup* parent_;
};

// A named mixer with parameters exposed in decibels (the settings screen's music and effects
// volumes) and the groups sources route to. Mixers are shared assets, held by the audio service
// and named in scene files; they are not scene objects, because the levels a player chose must
// hold across every scene and do not belong to any one of them.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // Made only as a shared object, since group references share its ownership. Every mixer has
    // a "Master" group with no volume parameter.
    static AudioMixerRef Create(std::string name);

    const std::string& Name() const { return name_; }

    // Exposing a parameter again sets its default and its value.
    void ExposeParameter(std::string name, float decibels = 0.0f);
    bool HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }
    // False (and nothing changes) for a parameter that is not exposed. Values are held to
    // kSilentDecibels..kLoudestDecibels; a value that is not a number counts as silence.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // Back to the parameter's default.
    bool ClearFloat(std::string_view name);

    // A new group feeding `parent`. A volume parameter not yet exposed is exposed at 0 dB.
    // Throws std::logic_error for a name already taken or a parent that does not exist: both are
    // mistakes in the game's own set-up.
    AudioMixerGroupRef AddGroup(std::string name, std::string volumeParameter = {},
                                std::string_view parent = "Master");
    // Null when there is none of that name.
    AudioMixerGroupRef FindGroup(std::string_view name) const;
    AudioMixerGroupRef Master() const { return FindGroup("Master"); }

    // The linear gain of a parameter; 1 for a name that is not exposed.
    float ParameterGain(std::string_view name) const;

private:
    // Keeps the constructor to Create; explicit, so `{}` cannot stand in for it.
    struct Token {
        explicit Token() = default;
    };

public:
    AudioMixer(Token, std::string name);

private:
    struct Parameter {
        std::string name;
        float value;
        float defaultValue;
    };
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;
    const AudioMixerGroup* FindGroupRaw(std::string_view name) const;

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // group addresses never move
};

}  // namespace vt
