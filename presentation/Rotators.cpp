/*
 * Turns props by a per-frame angle scaled to the frame's game time, and starts endless tweens for
 * the flares and the store's promotion. PerFrameRotator works in every Update on angles its
 * subclasses supply; the other two act once, in Start, and without a tween service their objects
 * stay still.
 */
#include "presentation/Rotators.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/tween/TweenSystem.h"

namespace vt {

void PerFrameRotator::Update() {
    // A frame of 1/30 s counts as 2 reference frames, so a speed of 0.3 turns the prop 0.6
    // degrees.
    const double frames = GetTime().DeltaTime() / kReferenceFrame;
    const glm::vec3 degrees = DegreesPerFrame() * static_cast<float>(frames);
    if (degrees == glm::vec3(0.0f)) return;
    GameObject& o = Owner();
    // About its own axes, z then x then y as an Euler turn is composed.
    o.SetLocalRotation(o.LocalRotation() * QuatFromEuler(degrees));
}

void RotateFlare::Start() {
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!tweens) return;
    const std::pair<double, float> turns[] = {{kFirstTurn, 360.0f}, {kSecondTurn, -360.0f}};
    for (std::size_t k = 0; k < 2 && k < flares.size(); ++k)
        if (GameObject* flare = flares[k].Get())
            tweens->Rotate(*flare, {0.0f, 0.0f, turns[k].second}, turns[k].first, RotateMode::WorldAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(kEndlessLoops, LoopType::Restart);
}

void RotateWheel::Start() {
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!tweens) return;
    if (GameObject* wheel = offerwheel.Get())
        tweens->Rotate(*wheel, {0.0f, 0.0f, 360.0f}, kWheelTurn, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(kEndlessLoops, LoopType::Restart);
    // Yoyo runs every second loop backwards, so the sign shrinks smoothly; Restart would snap it
    // back to its first size.
    if (GameObject* sign = PromoSign.Get())
        tweens->Scale(*sign, glm::vec3(kSignScale), kSignSwell).SetEase(Ease::Linear).SetLoops(kEndlessLoops, LoopType::Yoyo);
}

}  // namespace vt
