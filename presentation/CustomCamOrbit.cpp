/*
 * Keeps the bus's own view on screen: unless RotateIt is set, each LateUpdate switches the chase
 * follower off and this view's camera on, undoing whatever else changed them. ChangeCamDirection
 * turns the pivot with a short tween, and the look-back button comes and goes with the component.
 */
#include "presentation/CustomCamOrbit.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "presentation/SmoothFollow.h"

namespace vt {

void CustomCamOrbit::OnEnable() {
    if (GameObject* button = lookBackButton.Get()) button->SetActive(true);
}

void CustomCamOrbit::OnDisable() {
    if (GameObject* button = lookBackButton.Get()) button->SetActive(false);
}

void CustomCamOrbit::Start() {
    x = Owner().LocalEulerAngles().y;
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetConstraints(body->Constraints() | Rigidbody::FreezeRotation);
}

void CustomCamOrbit::LateUpdate() {
    if (RotateIt) return;
    SmoothFollow* chase = smoothfollow.Get();
    // The camera found is not stored, so an empty handle is searched for again each frame.
    if (!chase) chase = GetEngine().FindObjectOfType<SmoothFollow>(true);
    if (chase && chase->Enabled()) chase->SetEnabled(false);
    if (GameObject* eye = OurVehicleCam.Get())
        if (Camera* camera = eye->GetComponent<Camera>(); camera && !camera->Enabled()) camera->SetEnabled(true);
}

void CustomCamOrbit::ChangeCamDirection(bool b) {
    FrwdDirection = b;
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!tweens) return;
    // A press during a turn drops that turn first, so two tweens don't pull the pivot towards 0
    // and 180 degrees at once.
    tweens->KillAll(Owner());
    tweens->LocalRotate(Owner(), {0.0f, b ? 0.0f : 180.0f, 0.0f}, kTurnSeconds, RotateMode::Fast)
        .SetEase(Ease::Linear);
}

}  // namespace vt
