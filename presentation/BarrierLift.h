#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"

namespace vt {

// Swings a barrier's arm up about its own origin (the pivot by the booth) while the state machine
// that opens the barrier plays. The toll plazas' barriers are state machines whose lift clip is
// a name only, so the arm is turned here, through the current state's length: down while the
// machine is switched off, all the way up once its state has played through.
//
// The machine is the nearest Animator on the arm's object or above it. The arm turns about its
// own z axis (the road's direction), so a positive lift raises the end that lies along +x.
class BarrierLift : public Component {
public:
    float liftDegrees = 80.0f;

    // How far up the arm is, 0 (down) to 1 (up), as of the last frame.
    float Raised() const { return raised_; }

    void Update() override;

private:
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    bool haveRest_ = false;
    float raised_ = 0.0f;
};

}  // namespace vt
