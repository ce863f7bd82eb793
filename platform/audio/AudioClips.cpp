/*
 * Keeps one shared clip per name, handing out read-only references while holding a writable one.
 * SetSamples therefore reaches everyone who holds the clip, whereas Add under a known name puts a
 * new object in the map.
 */
#include "platform/audio/AudioClips.h"

#include <cmath>
#include <memory>
#include <utility>

namespace vt {

AudioClipRef AudioClips::Add(std::string name, double length) { return Add(AudioClip{std::move(name), length}); }

// NaN fails every comparison, so the negated test catches it along with negatives; infinity needs
// its own check.
AudioClipRef AudioClips::Add(AudioClip clip) {
    // Every source divides by the length and compares against it; a broken one would leave a
    // sound playing for ever.
    if (!(clip.length >= 0.0) || std::isinf(clip.length)) clip.length = 0.0;
    // clip is moved from here, so the map key is taken from ref.
    auto ref = std::make_shared<AudioClip>(std::move(clip));
    clips_[ref->name] = ref;
    return ref;
}

bool AudioClips::SetSamples(std::string_view name, std::shared_ptr<const std::vector<std::int16_t>> samples,
                            int sampleRate) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    it->second->samples = std::move(samples);
    it->second->sampleRate = sampleRate;
    return true;
}

AudioClipRef AudioClips::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace vt
