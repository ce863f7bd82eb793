#pragma once

#include "platform/runtime/Component.h"

namespace vt {

// Classic level 4's rival bus, on its own path follower. It sets off when the player confirms
// the level (the "OK" the level's clock waits for too): the description is read with the world
// running behind it, and reading it must not give the rival a head start. Its wheels turn only
// while it is under way, so a rival held at a detector or a stop stands with them still.
//
// The stops and the arrival detectors halt and release it through the follower itself; this
// only starts it once and keeps the wheels in step.
class RivalBus : public Component {
public:
    bool Departed() const { return departed_; }

    void Update() override;

private:
    bool departed_ = false;
    bool wheelsTurning_ = true;  // as the scene builds them
};

}  // namespace vt
