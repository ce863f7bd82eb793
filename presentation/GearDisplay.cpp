/*
 * Each frame, turns the current bus's signed forward speed into a gear picture and its overall
 * speed into text. With no current bus both speeds count as zero, which shows neutral and "0
 * km/h".
 */
#include "presentation/GearDisplay.h"

#include <cmath>

#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"

namespace vt {

GearDisplay::Gear GearDisplay::GearFor(float forwardKmh, float standingKmh) {
    // An infinite speed would otherwise pass one of the tests below and show as driving.
    if (!std::isfinite(forwardKmh)) return Neutral;
    if (forwardKmh > standingKmh) return Forward;
    if (forwardKmh < -standingKmh) return Reverse;
    return Neutral;
}

std::string GearDisplay::SpeedLabel(float kmh) {
    const float v = std::isfinite(kmh) ? std::fabs(kmh) : 0.0f;
    return std::to_string(static_cast<long long>(std::lround(std::fmin(v, 9999.0f)))) + " km/h";
}

void GearDisplay::Update() {
    const VehicleController* bus = VehicleController::Current(GetEngine());
    const float forward = bus ? bus->ForwardSpeed() : 0.0f;
    shown_ = GearFor(forward, standingSpeed);
    // The enum's order is the index into gearSprites; with too short a list the picture stays as
    // it was.
    if (Image* image = gearImage.Get(); image && static_cast<std::size_t>(shown_) < gearSprites.size())
        image->sprite = gearSprites[static_cast<std::size_t>(shown_)];
    if (Text* text = speedText.Get()) text->text = SpeedLabel(bus ? bus->Speed() : 0.0f);
}

}  // namespace vt
