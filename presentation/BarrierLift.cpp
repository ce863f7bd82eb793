#include "presentation/BarrierLift.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/runtime/GameObject.h"

namespace vt {

void BarrierLift::Update() {
    GameObject& arm = Owner();
    // The pose it was laid out in is the barrier down; taken once, so the lift never adds up.
    const bool first = !haveRest_;
    if (first) {
        rest_ = arm.LocalRotation();
        haveRest_ = true;
    }
    const Animator* machine = arm.GetComponentInParent<Animator>();
    float raised = 0.0f;
    if (machine && machine->IsActiveAndEnabled() && !machine->CurrentState().empty())
        raised = static_cast<float>(std::clamp(machine->NormalizedTime(), 0.0, 1.0));
    // A barrier at rest (most of them, most of the time) leaves its transform alone.
    if (!first && raised == raised_) return;
    raised_ = raised;
    arm.SetLocalRotation(rest_ * glm::angleAxis(glm::radians(liftDegrees * raised), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace vt
