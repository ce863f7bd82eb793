#pragma once

#include "platform/runtime/Component.h"

namespace vt {

// On the HUD's place text ("PositionDisplay"): writes the player's place in the race as it stands
// after each frame ("1st", "2nd", ...). Without a racing player's bus it leaves the text alone.
class RacePlaceLabel : public Component {
public:
    void LateUpdate() override;
};

}  // namespace vt
