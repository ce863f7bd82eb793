/*
 * Turns levels in decibels into the linear gain of each group. A mixer owns its parameters and a
 * tree of groups rooted at "Master". Groups store a parameter's name, not its value, and look it
 * up on every Gain call, so a SetFloat takes effect at the next one. They point to their mixer and
 * parent with raw pointers, which is why group references share the mixer's ownership.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vt {

namespace {
float HoldLevel(float decibels) {
    // clamp would hand NaN back unchanged, so it is caught first. Infinities simply land on the
    // nearest end.
    if (std::isnan(decibels)) return kSilentDecibels;
    return std::clamp(decibels, kSilentDecibels, kLoudestDecibels);
}
}  // namespace

float DecibelsToGain(float decibels) {
    const float level = HoldLevel(decibels);
    if (level <= kSilentDecibels) return 0.0f;
    return std::pow(10.0f, level / 20.0f);
}

float GainToDecibels(float gain) {
    // Zero, negatives and NaN all stop here, before the logarithm.
    if (!(gain > 0.0f)) return kSilentDecibels;
    return HoldLevel(20.0f * std::log10(gain));
}

std::string AudioMixerGroup::Path() const { return mixer_->Name() + "/" + name_; }

// Multiplies the gains from this group up to the root: a group at -20 dB feeding another at -20 dB
// gives 0.1 * 0.1 = 0.01. A group without a parameter leaves the product as it is.
float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        if (!g->volumeParameter_.empty()) gain *= mixer_->ParameterGain(g->volumeParameter_);
    return gain;
}

AudioMixerRef AudioMixer::Create(std::string name) { return std::make_shared<AudioMixer>(Token(), std::move(name)); }

AudioMixer::AudioMixer(Token, std::string name) : name_(std::move(name)) {
    // Plain new, because make_unique has no access to the group's private constructor.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", {}, nullptr)));
}

AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) {
    for (auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    return const_cast<AudioMixer*>(this)->FindParameter(name);
}

void AudioMixer::ExposeParameter(std::string name, float decibels) {
    const float level = HoldLevel(decibels);
    if (Parameter* p = FindParameter(name)) {
        p->value = p->defaultValue = level;
        return;
    }
    // Growth can move the parameters, so a pointer from FindParameter must not be kept across this
    // call.
    parameters_.push_back({std::move(name), level, level});
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    Parameter* p = FindParameter(name);
    if (!p) return false;
    p->value = HoldLevel(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    decibels = p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    Parameter* p = FindParameter(name);
    if (!p) return false;
    p->value = p->defaultValue;
    return true;
}

float AudioMixer::ParameterGain(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p ? DecibelsToGain(p->value) : 1.0f;
}

const AudioMixerGroup* AudioMixer::FindGroupRaw(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name_ == name) return g.get();
    return nullptr;
}

AudioMixerGroupRef AudioMixer::AddGroup(std::string name, std::string volumeParameter, std::string_view parent) {
    // Both checks come before any change, so a throw leaves the mixer as it was. As a parent must
    // already exist, the tree can't form a loop and Gain's walk ends.
    if (FindGroupRaw(name)) throw std::logic_error("mixer \"" + name_ + "\" already has a group \"" + name + "\"");
    const AudioMixerGroup* up = FindGroupRaw(parent);
    if (!up)
        throw std::logic_error("mixer \"" + name_ + "\" has no group \"" + std::string(parent) + "\" to feed \"" +
                               name + "\" into");
    if (!volumeParameter.empty() && !HasParameter(volumeParameter)) ExposeParameter(volumeParameter);
    groups_.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, std::move(name), std::move(volumeParameter), up)));
    // The reference points at the group but counts as an owner of the mixer. shared_from_this
    // needs the mixer to be held by a shared_ptr, as Create ensures.
    return AudioMixerGroupRef(shared_from_this(), groups_.back().get());
}

AudioMixerGroupRef AudioMixer::FindGroup(std::string_view name) const {
    const AudioMixerGroup* g = FindGroupRaw(name);
    return g ? AudioMixerGroupRef(shared_from_this(), g) : nullptr;
}

}  // namespace vt
