/*
 * Finds mixers and clips by name and follows sounds played at a point, which have no source of
 * their own. PlayClipAtPoint records the play and starts a voice, and a hook after LateUpdate ages
 * the voices until their clips end. The hook captures this object, so the destructor removes it,
 * and the engine must outlive the system.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    hookId_ = engine_.AddHook(FramePhase::AfterLateUpdate, [this] { AdvanceVoices(); });
}

AudioSystem::~AudioSystem() { engine_.RemoveHook(hookId_); }

AudioMixerRef AudioSystem::AddMixer(std::string name) {
    // A replaced mixer lives on while references to it or its groups remain.
    std::erase_if(mixers_, [&](const AudioMixerRef& m) { return m->Name() == name; });
    mixers_.push_back(AudioMixer::Create(std::move(name)));
    return mixers_.back();
}

AudioMixerRef AudioSystem::FindMixer(std::string_view name) const {
    for (const auto& m : mixers_)
        if (m->Name() == name) return m;
    return nullptr;
}

std::shared_ptr<const void> AudioSystem::FindAsset(std::string_view kind, std::string_view name) const {
    if (kind == "clip") return clips_.Find(name);
    if (kind == "mixer") return FindMixer(name);
    if (kind == "mixergroup") {
        // Splits at the first slash: "Main/Music" means group "Music" in mixer "Main".
        const auto slash = name.find('/');
        if (slash == std::string_view::npos) return nullptr;
        const AudioMixerRef mixer = FindMixer(name.substr(0, slash));
        return mixer ? mixer->FindGroup(name.substr(slash + 1)) : nullptr;
    }
    return nullptr;
}

void AudioSystem::PlayClipAtPoint(const AudioClipRef& clip, const glm::vec3& position, float volume) {
    if (!clip) return;
    const float level = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    played_.push_back({clip->name, position, level, engine_.GetTime().FrameCount()});
    if (played_.size() > kMaxPlayedKept) played_.pop_front();
    voices_.push_back({clip, 0.0});
}

void AudioSystem::AdvanceVoices() {
    // A pause keeps the voices where they are, to go on afterwards.
    if (paused_ || voices_.empty()) return;
    const double step = engine_.GetTime().UnscaledDeltaTime();
    std::erase_if(voices_, [step](Voice& v) {
        v.position += step;
        return v.position >= v.clip->length;
    });
}

}  // namespace vt
