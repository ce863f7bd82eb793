#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class SmoothFollow;

// A view of the bus's own that the chase camera must keep out of: while it is shown it holds the
// chase camera off and its own camera (`OurVehicleCam`) on. It sits on a pivot at the bus's middle
// with the camera out ahead on it, so turning the pivot round takes the camera to the back of the
// bus looking out behind: the look-back button.
class CustomCamOrbit : public Component {
public:
    static constexpr double kTurnSeconds = 0.1;

    // The pointer's axes; on the desktop the pointer works the on-screen controls instead, so
    // nothing reads them into here.
    float mouseX = 0.0f, mouseY = 0.0f;
    Handle<SmoothFollow> smoothfollow;  // the chase camera; found in the scene when left empty
    Handle<GameObject> target;
    float distance = 10.0f;
    float xSpeed = 250.0f, ySpeed = 120.0f;
    float yMinLimit = -20.0f, yMaxLimit = 80.0f;
    float x = 0.0f, y = 0.0f;
    std::string xAxis = "Mouse X", yAxis = "Mouse Y";
    Handle<GameObject> OurVehicleCam;  // carries the Camera this view is seen through
    bool FrwdDirection = true;  // looking the way the bus goes
    // The look-back button: on the screen while this view is shown, and only then.
    Handle<GameObject> lookBackButton;
    // Orbiting by the pointer instead of holding the view; nothing in the game turns it on.
    static inline bool RotateIt = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    // Looks ahead (true) or back (false).
    void ChangeCamDirection(bool b);
    // The look-back button: back when looking ahead, ahead again when looking back.
    void ToggleCamDirection() { ChangeCamDirection(!FrwdDirection); }
};

}  // namespace vt
