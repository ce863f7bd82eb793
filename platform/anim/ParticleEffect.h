#pragma once

#include <cstdint>

#include "platform/runtime/Component.h"

namespace vt {

// A particle effect (smoke, sparks, confetti) as the game sees it: on or off, for how long, and
// how many particles it has given off. Drawing them is the renderer's business later.
//
// An effect that does not loop stops by itself after `duration`; a looping one goes on until it
// is stopped. Hiding the object stops it; showing it again starts it afresh when `playOnEnable`
// is set. While hidden, Play is ignored.
class ParticleEffect : public Component {
public:
    double duration = 5.0;  // seconds
    bool looping = true;
    bool playOnEnable = true;
    bool unscaledTime = false;  // real time: effects on the pause screen
    float emissionRate = 10.0f;  // particles per second while playing

    // Starts from the beginning when stopped; an effect already playing goes on undisturbed, so
    // a rule that calls Play every frame does not hold it at its first instant.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

    // Seconds since it was last started; it stops counting when the effect stops.
    double ElapsedTime() const { return elapsed_; }
    // Particles given off since it was last started.
    std::uint64_t EmittedCount() const { return emitted_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    double elapsed_ = 0.0;
    double owed_ = 0.0;  // the part of a particle not yet given off
    std::uint64_t emitted_ = 0;
};

}  // namespace vt
