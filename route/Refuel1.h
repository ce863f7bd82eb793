#pragma once

// A fuel station's forecourt: the player's bus pulling in is offered a refill (the session's
// refuel pop-up, for cash or a video). Once offered, no station offers again for half a minute,
// so a bus that rolls in and out, or on to the next pump, is not asked over and over.

#include "platform/runtime/Component.h"

namespace vt {

class Refuel1 : public Component {
public:
    // Shared by every station; the level session clears it when a level starts.
    static inline bool refillBool = false;
    static constexpr double kCoolDownSeconds = 30.0;

    Refuel1();

    void OnTriggerEnter(Collider& other) override;
    void SetRefillBoolFalse();
};

}  // namespace vt
