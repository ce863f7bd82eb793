/*
 * Keeps a list of running clips, playing_, and moves their time and fade weight on each frame.
 * Play replaces the list with one entry; CrossFade sends the others towards weight 0 and appends
 * the new one; Update removes entries that have ended or faded out. current_ keeps its name when a
 * clip ends by itself, so CurrentClip first checks that it is still in the list.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

namespace {
// Gives CurrentClip something lasting to return by reference when no clip is current.
const std::string kNoClip;
}

const AnimationClip* Animation::Clip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const Animation::Playing* Animation::Find(std::string_view name) const {
    for (const auto& p : playing_)
        if (p.name == name) return &p;
    return nullptr;
}

Animation::Playing* Animation::Find(std::string_view name) {
    for (auto& p : playing_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animation::Known(const std::string& name) {
    if (Clip(name)) return true;
    GetEngine().GetLog().Write("Animation on " + Owner().Name() + ": no clip \"" + name + "\"");
    return false;
}

void Animation::Play() {
    if (!defaultClip.empty()) Play(defaultClip);
    else if (!clips.empty()) Play(clips.front().name);
}

void Animation::Play(const std::string& name) {
    if (!IsActiveAndEnabled() || !Known(name)) return;
    playing_.clear();
    playing_.push_back(Playing{name});
    current_ = name;
}

void Animation::CrossFade(const std::string& name, double fadeSeconds) {
    if (!IsActiveAndEnabled() || !Known(name)) return;
    // Zero, negative and NaN fades all fail the comparison and become a plain Play; an infinite
    // one would never move the weight.
    if (!(fadeSeconds > 0.0) || std::isinf(fadeSeconds)) {
        Play(name);
        return;
    }
    if (current_ == name && Find(name)) return;
    // Fades start from the present weight, so nothing jumps: a clip turned round at 0.5 climbs
    // from 0.5 to 1 over the full fadeSeconds.
    auto fade = [fadeSeconds](Playing& p, float to) {
        p.fadeFrom = p.weight;
        p.fadeTo = to;
        p.fadeTime = 0.0;
        p.fadeLength = fadeSeconds;
    };
    Playing incoming{name, 0.0, 0.0f};
    if (Playing* p = Find(name)) {
        incoming = *p;  // already on its way out: turn it round where it is
        std::erase_if(playing_, [&](const Playing& q) { return q.name == name; });
    }
    for (Playing& p : playing_) fade(p, 0.0f);
    fade(incoming, 1.0f);
    playing_.push_back(std::move(incoming));
    current_ = name;
}

void Animation::Stop() {
    playing_.clear();
    current_.clear();
}

const std::string& Animation::CurrentClip() const { return Find(current_) ? current_ : kNoClip; }

double Animation::ClipTime(std::string_view name) const {
    const Playing* p = Find(name);
    return p ? p->time : 0.0;
}

float Animation::Weight(std::string_view name) const {
    const Playing* p = Find(name);
    return p ? p->weight : 0.0f;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::Update() {
    if (playing_.empty()) return;
    const double step = unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    // The lambda returns true for entries to drop.
    std::erase_if(playing_, [&](Playing& p) {
        const AnimationClip* clip = Clip(p.name);
        if (!clip) return true;  // taken out of the list while it played
        p.time += step;
        if (p.fadeLength > 0.0) {
            p.fadeTime += step;
            const double k = std::min(p.fadeTime / p.fadeLength, 1.0);
            p.weight = p.fadeFrom + static_cast<float>(k) * (p.fadeTo - p.fadeFrom);
            if (k >= 1.0) {
                // Set exactly, so the comparison with 0 below does not depend on rounding.
                p.weight = p.fadeTo;
                p.fadeLength = 0.0;
                if (p.fadeTo == 0.0f) return true;
            }
        }
        if (clip->wrap == WrapMode::Loop) {
            // Keeps the overshoot: with length 1, a time of 1.02 becomes 0.02. Length 0 is skipped
            // because fmod by zero gives NaN.
            if (clip->length > 0.0) p.time = std::fmod(p.time, clip->length);
            return false;
        }
        // A clip of length 0 that plays once ends at its first Update.
        return !(p.time < clip->length);
    });
}

}  // namespace vt
