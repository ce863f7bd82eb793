#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

// The HUD's speedometer and gear letter, read every frame from how the player's bus really moves:
// "D" rolling forward, "R" rolling backwards, "N" standing, whatever gear its box is in or which
// pedal is held. The reverse button only asks for reverse; this shows what the bus does with it.
class GearDisplay : public Component {
public:
    enum Gear { Reverse, Neutral, Forward };

    Handle<Image> gearImage;  // its picture becomes the gear's
    Handle<Text> speedText;   // "42 km/h"
    std::vector<std::string> gearSprites{"gear_r", "gear_n", "gear_d"};  // reverse, neutral, forward
    float standingSpeed = 1.0f;  // km/h: slower than this either way is standing

    // What it shows, as of the last frame.
    Gear Shown() const { return shown_; }

    void Update() override;

    // The gear a bus moving at `forwardKmh` (negative backwards) is shown in.
    static Gear GearFor(float forwardKmh, float standingKmh);
    // "0 km/h", "42 km/h": whole km/h, whichever way.
    static std::string SpeedLabel(float kmh);

private:
    Gear shown_ = Neutral;
};

}  // namespace vt
