#include "presentation/PresentationTypes.h"

#include "platform/runtime/Reflection.h"
#include "presentation/BarrierLift.h"
#include "presentation/FinishCam.h"
#include "presentation/GearDisplay.h"
#include "presentation/SmoothFollow.h"

namespace vt {

void RegisterPresentationTypes(TypeRegistry& types) {
    // Rates below zero would push the camera away from the bus faster every frame.
    types.Add<SmoothFollow>("SmoothFollow")
        .Field("targets", &SmoothFollow::targets)
        .Field("isStore", &SmoothFollow::isStore)
        .Field("playerRigid", &SmoothFollow::playerRigid)
        .Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance).Range(0, 1e4)
        .Field("height", &SmoothFollow::height).Range(-1e4, 1e4)
        .Field("speed", &SmoothFollow::speed)
        .Field("rotationDamping", &SmoothFollow::rotationDamping).Range(0, 1e3)
        .Field("heightDamping", &SmoothFollow::heightDamping).Range(0, 1e3)
        .Operation("find_target", &SmoothFollow::find_target);
    types.Add<FinishCam>("FinishCam");
    types.Add<GearDisplay>("GearDisplay")
        .Field("gearImage", &GearDisplay::gearImage)
        .Field("speedText", &GearDisplay::speedText)
        .Field("gearSprites", &GearDisplay::gearSprites)
        .Field("standingSpeed", &GearDisplay::standingSpeed).Range(0, 100);
    types.Add<BarrierLift>("BarrierLift").Field("liftDegrees", &BarrierLift::liftDegrees).Range(-180, 180);
}

}  // namespace vt
