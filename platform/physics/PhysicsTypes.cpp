#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Reflection.h"

namespace vt {

namespace {
// Wheels are written {"position": [x, y, z], "radius": r, "steers": bool, "driven": bool, "model": "./path"}.
struct WheelTraits {
    static Json Get(const VehicleController::Wheel& w) {
        return Json{{"position", {w.position.x, w.position.y, w.position.z}},
                    {"radius", w.radius},
                    {"steers", w.steers},
                    {"driven", w.driven},
                    {"model", detail::PathOf(w.model.Get())}};
    }
    static std::string Set(VehicleController::Wheel& w, const Json& j, const RefResolver& r) {
        if (!j.is_object()) return detail::Expected("a wheel {...}", j);
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "position") error = FieldTraits<glm::vec3>::Set(w.position, value, r);
            else if (key == "radius") error = FieldTraits<float>::Set(w.radius, value, r);
            else if (key == "steers") error = FieldTraits<bool>::Set(w.steers, value, r);
            else if (key == "driven") error = FieldTraits<bool>::Set(w.driven, value, r);
            else if (key == "model") error = FieldTraits<Handle<GameObject>>::Set(w.model, value, r);
            else error = "unknown wheel key \"" + key + "\"";
            if (!error.empty()) return key + ": " + error;
        }
        return "";
    }
};
}  // namespace

template <>
struct FieldTraits<VehicleController::Wheel> : WheelTraits {
    static constexpr FieldKind kind = FieldKind::Record;
};

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Add<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
        .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
        .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Property("centerOfMass", &Rigidbody::CenterOfMass, &Rigidbody::SetCenterOfMass)
        .Property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity)
        .Property(
            "drag", &Rigidbody::Drag, [](Rigidbody& rb, float d) { rb.SetDrag(d, rb.AngularDrag()); })
        .Property(
            "angularDrag", &Rigidbody::AngularDrag, [](Rigidbody& rb, float d) { rb.SetDrag(rb.Drag(), d); })
        .Property(
            "constraints", [](const Rigidbody& rb) { return static_cast<int>(rb.Constraints()); },
            [](Rigidbody& rb, int c) { rb.SetConstraints(static_cast<std::uint8_t>(c)); });
    types.Add<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    types.Add<BoxCollider>("BoxCollider", "Collider").Field("size", &BoxCollider::size);
    types.Add<SphereCollider>("SphereCollider", "Collider").Field("radius", &SphereCollider::radius);
    types.Add<CapsuleCollider>("CapsuleCollider", "Collider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    types.Add<MeshCollider>("MeshCollider", "Collider")
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);

    types.Add<VehicleController>("VehicleController")
        .Field("wheels", &VehicleController::wheels)
        .Field("topSpeed", &VehicleController::topSpeed)
        .Field("reverseTopSpeed", &VehicleController::reverseTopSpeed)
        .Field("engineForce", &VehicleController::engineForce)
        .Field("brakeForce", &VehicleController::brakeForce)
        .Field("handbrakeForce", &VehicleController::handbrakeForce)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Field("gearCount", &VehicleController::gearCount)
        .Field("engineStartSeconds", &VehicleController::engineStartSeconds)
        .Field("canControl", &VehicleController::canControl)
        .Field("autoStartEngine", &VehicleController::autoStartEngine)
        .Field("suspensionRest", &VehicleController::suspensionRest)
        .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .Field("wheelFriction", &VehicleController::wheelFriction)
        .Field("engineOnLoadSound", &VehicleController::engineOnLoadSound)
        .Field("engineOffLoadSound", &VehicleController::engineOffLoadSound)
        .Field("engineIdleSound", &VehicleController::engineIdleSound)
        // What its driver gave it at the last step: only the driver writes them.
        .ReadOnly("gasInput", [](const VehicleController& v) { return v.Inputs().gas; })
        .ReadOnly("brakeInput", [](const VehicleController& v) { return v.Inputs().brake; })
        .ReadOnly("handbrakeInput", [](const VehicleController& v) { return v.Inputs().handbrake; })
        .ReadOnly("steerInput", [](const VehicleController& v) { return v.Inputs().steer; })
        .Field("fuelInput", &VehicleController::fuelInput)
        .Field("engineRunning", &VehicleController::engineRunning)
        .Field("engineStarting", &VehicleController::engineStarting)
        .Field("currentGear", &VehicleController::currentGear)
        .Property("speed", &VehicleController::Speed, &VehicleController::SetSpeed)
        .Operation("StartEngine", &VehicleController::StartEngine)
        .Operation("KillEngine", &VehicleController::KillEngine)
        .Operation("ResetVehicle", &VehicleController::ResetVehicle)
        .Operation("OffBusSounds", &VehicleController::OffBusSounds);

    types.Add<ComputerDriver>("ComputerDriver")
        .Field("waypoints", &ComputerDriver::waypoints)
        .Field("reachRadius", &ComputerDriver::reachRadius)
        .Field("bendSlowdown", &ComputerDriver::bendSlowdown)
        .Field("minimumCornerSpeed", &ComputerDriver::minimumCornerSpeed)
        .Field("loop", &ComputerDriver::loop)
        .Field("fromFirstWaypoint", &ComputerDriver::fromFirstWaypoint)
        .Field("startsEngine", &ComputerDriver::startsEngine);
}

}  // namespace vt
