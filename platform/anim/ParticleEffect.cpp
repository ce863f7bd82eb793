/*
 * Counts the particles an effect should have emitted as time passes; Update advances the clock and
 * ends a one-off effect at its duration.
 */
#include "platform/anim/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

void ParticleEffect::Play() {
    if (playing_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    elapsed_ = 0.0;
    owed_ = 0.0;
    emitted_ = 0;
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::Update() {
    if (!playing_) return;
    double step = unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    // A broken duration must not leave a one-off effect running for ever.
    const double length = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
    bool ends = false;
    if (!looping && elapsed_ + step >= length) {
        // Trims the last step: with duration 1, elapsed 0.9 and step 0.25, only 0.1 counts.
        step = std::max(length - elapsed_, 0.0);
        ends = true;
    }
    elapsed_ += step;
    if (std::isfinite(emissionRate) && emissionRate > 0.0f) {
        owed_ += step * emissionRate;
        // Fractions carry over: 2.5 owed emits 2 and keeps 0.5. The small addition absorbs
        // rounding just below a whole number.
        const double whole = std::floor(owed_ + 1e-9);
        emitted_ += static_cast<std::uint64_t>(whole);
        owed_ -= whole;
    }
    if (ends) playing_ = false;
}

}  // namespace vt
