/*
 * Describes the physics components to the type registry, so that their fields, properties and
 * operations can be reached by name, with limits on the numbers. Plain members are registered
 * directly, while values that must pass through a setter are registered as properties. Wheels are
 * a nested record, so the FieldTraits specialisation here converts them to and from JSON and
 * checks their numbers itself. It has to stand before RegisterPhysicsTypes, which uses it when it
 * registers the "wheels" field.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/NavDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Reflection.h"

namespace vt {

namespace {
// A wheel's own numbers, bounded where they are read (a wheel is one record of the "wheels" list):
// a radius of 0 divides the wheel's turn by zero.
constexpr FieldRange kWheelRadius{0.05, 5.0};        // metres
constexpr FieldRange kWheelPosition{-100.0, 100.0};  // metres from the bus's origin

}  // namespace

// Wheels are written {"position": [x, y, z], "radius": r, "steers": bool, "driven": bool, "model": "./path"}.
template <>
struct FieldTraits<VehicleController::Wheel> {
    // A wheel is handled as one value, and the "wheels" field is registered without a range, so
    // the limits on its numbers are applied in Set.
    static constexpr FieldKind kind = FieldKind::Record;
    // Writes the same five keys that Set accepts. The model is stored as an object path and not as
    // a handle; Set turns the path back into a handle through the resolver.
    static Json Get(const VehicleController::Wheel& w) {
        return Json{{"position", {w.position.x, w.position.y, w.position.z}},
                    {"radius", w.radius},
                    {"steers", w.steers},
                    {"driven", w.driven},
                    {"model", detail::PathOf(w.model.Get())}};
    }
    // Returns an empty string on success, otherwise the reason. Keys that are absent keep their
    // present values, so {"radius": 0.5} changes the radius alone and {} changes nothing. Keys are
    // applied one by one: when one fails, those handled before it have already been written to
    // `w`.
    static std::string Set(VehicleController::Wheel& w, const Json& j, const RefResolver& r) {
        if (!j.is_object()) return detail::Expected("a wheel {...}", j);
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "position") {
                // The range is checked before anything is assigned, so a position outside it
                // leaves the old one in place. The radius below follows the same order.
                error = kWheelPosition.Check(value, FieldKind::Vec3);
                if (error.empty()) error = FieldTraits<glm::vec3>::Set(w.position, value, r);
            } else if (key == "radius") {
                error = kWheelRadius.Check(value, FieldKind::Float);
                if (error.empty()) error = FieldTraits<float>::Set(w.radius, value, r);
            }
            else if (key == "steers") error = FieldTraits<bool>::Set(w.steers, value, r);
            else if (key == "driven") error = FieldTraits<bool>::Set(w.driven, value, r);
            else if (key == "model") error = FieldTraits<Handle<GameObject>>::Set(w.model, value, r);
            else error = "unknown wheel key \"" + key + "\"";
            // The first error ends the loop and is prefixed with its key, so the message tells
            // which part of the wheel was refused. An unknown key is an error too, which brings a
            // misspelt one to light.
            if (!error.empty()) return key + ": " + error;
        }
        return "";
    }
};

// Each Range belongs to the entry just before it in the chain, so a new entry must not be slipped
// between the two. Drag and angular drag share one setter, so each property passes the other's
// current value back; otherwise setting one would overwrite the other. Constraints travel as an
// int and are narrowed to eight bits in the setter; their upper limit is all the freeze flags
// combined.
void RegisterPhysicsTypes(TypeRegistry& types) {
    // The ranges are what the simulation stays sane within (Bullet's numbers in metres, kilograms,
    // seconds), wide enough for any bus, car or road the game builds.
    types.Add<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass).Range(0.001, 1e7)
        .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
        .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Property("centerOfMass", &Rigidbody::CenterOfMass, &Rigidbody::SetCenterOfMass).Range(-1000, 1000)
        .Property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity).Range(-1e4, 1e4)
        .Property(
            "drag", &Rigidbody::Drag, [](Rigidbody& rb, float d) { rb.SetDrag(d, rb.AngularDrag()); })
        .Range(0, 1e6)
        .Property(
            "angularDrag", &Rigidbody::AngularDrag, [](Rigidbody& rb, float d) { rb.SetDrag(rb.Drag(), d); })
        .Range(0, 1e6)
        .Property(
            "constraints", [](const Rigidbody& rb) { return static_cast<int>(rb.Constraints()); },
            [](Rigidbody& rb, int c) { rb.SetConstraints(static_cast<std::uint8_t>(c)); })
        .Range(0, Rigidbody::FreezePositionX | Rigidbody::FreezePositionY | Rigidbody::FreezePositionZ |
                      Rigidbody::FreezeRotation);
    // The shapes below name "Collider" as their second argument, which ties them to this entry;
    // the trigger flag and centre are therefore listed here alone. The string must match the name
    // registered here.
    types.Add<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center).Range(-1e5, 1e5);
    types.Add<BoxCollider>("BoxCollider", "Collider").Field("size", &BoxCollider::size).Range(0, 1e5);
    types.Add<SphereCollider>("SphereCollider", "Collider").Field("radius", &SphereCollider::radius).Range(0, 1e5);
    types.Add<CapsuleCollider>("CapsuleCollider", "Collider")
        .Field("radius", &CapsuleCollider::radius).Range(0, 1e5)
        .Field("height", &CapsuleCollider::height).Range(0, 1e5)
        .Field("direction", &CapsuleCollider::direction).Range(0, 2);
    // The coordinates alone carry a range: a limit for the indices would depend on the number of
    // vertices, which a fixed pair of numbers cannot express.
    types.Add<MeshCollider>("MeshCollider", "Collider")
        .Field("vertices", &MeshCollider::vertices).Range(-1e6, 1e6)
        .Field("indices", &MeshCollider::indices);

    // Speed is a property because writing it goes through SetSpeed, whereas most entries here are
    // plain fields. The upper limit of currentGear equals the greatest gearCount allowed, 20, so
    // it covers every vehicle's gears, but it does not follow the gearCount of the one being
    // edited. The steering angles stop at 89 degrees, short of a right angle.
    types.Add<VehicleController>("VehicleController")
        .Field("wheels", &VehicleController::wheels)
        // Speeds in km/h; the gears split the top speed into bands, so it cannot be 0.
        .Field("topSpeed", &VehicleController::topSpeed).Range(1, 1000)
        .Field("reverseTopSpeed", &VehicleController::reverseTopSpeed).Range(0, 1000)
        .Field("engineForce", &VehicleController::engineForce).Range(0, 1e7)
        .Field("brakeForce", &VehicleController::brakeForce).Range(0, 1e6)
        .Field("handbrakeForce", &VehicleController::handbrakeForce).Range(0, 1e6)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle).Range(0, 89)
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle).Range(0, 89)
        .Field("gearCount", &VehicleController::gearCount).Range(1, 20)
        .Field("engineStartSeconds", &VehicleController::engineStartSeconds).Range(0, 60)
        .Field("canControl", &VehicleController::canControl)
        .Field("autoStartEngine", &VehicleController::autoStartEngine)
        .Field("suspensionRest", &VehicleController::suspensionRest).Range(0.01, 10)
        .Field("suspensionStiffness", &VehicleController::suspensionStiffness).Range(0, 1e4)
        .Field("wheelFriction", &VehicleController::wheelFriction).Range(0, 100)
        .Field("engineOnLoadSound", &VehicleController::engineOnLoadSound)
        .Field("engineOffLoadSound", &VehicleController::engineOffLoadSound)
        .Field("engineIdleSound", &VehicleController::engineIdleSound)
        // What its driver gave it at the last step: only the driver writes them.
        .ReadOnly("gasInput", [](const VehicleController& v) { return v.Inputs().gas; })
        .ReadOnly("brakeInput", [](const VehicleController& v) { return v.Inputs().brake; })
        .ReadOnly("handbrakeInput", [](const VehicleController& v) { return v.Inputs().handbrake; })
        .ReadOnly("steerInput", [](const VehicleController& v) { return v.Inputs().steer; })
        .Field("fuelInput", &VehicleController::fuelInput).Range(0, 1)
        .Field("engineRunning", &VehicleController::engineRunning)
        .Field("engineStarting", &VehicleController::engineStarting)
        .Field("currentGear", &VehicleController::currentGear).Range(-1, 20)
        .Property("speed", &VehicleController::Speed, &VehicleController::SetSpeed).Range(-1000, 1000)
        .Operation("StartEngine", &VehicleController::StartEngine)
        .Operation("KillEngine", &VehicleController::KillEngine)
        .Operation("ResetVehicle", &VehicleController::ResetVehicle)
        .Operation("OffBusSounds", &VehicleController::OffBusSounds);

    // The driver's `stops` is not listed, being a shared pointer to an interface that code hands
    // over. A lookAhead of 0 is within range on purpose, as it means that the driver does not look
    // for traffic.
    types.Add<ComputerDriver>("ComputerDriver")
        .Field("waypoints", &ComputerDriver::waypoints)
        .Field("reachRadius", &ComputerDriver::reachRadius).Range(0, 1e4)
        .Field("bendSlowdown", &ComputerDriver::bendSlowdown).Range(0, 1)
        .Field("minimumCornerSpeed", &ComputerDriver::minimumCornerSpeed).Range(0, 1000)
        .Field("loop", &ComputerDriver::loop)
        .Field("fromFirstWaypoint", &ComputerDriver::fromFirstWaypoint)
        .Field("startsEngine", &ComputerDriver::startsEngine)
        .Field("lookAhead", &ComputerDriver::lookAhead).Range(0, 500)
        .Field("followGap", &ComputerDriver::followGap).Range(0, 100);

    // The braking distance rule in NavDriver shows what deceleration does: at 4 m/s² with 50 m
    // left to a standstill it allows 3.6 * sqrt(2 * 4 * 50) = 72 km/h, at 0.1 only about 11 km/h.
    // The lower limit of fullLockAngle matches the floor of 1 degree applied before the turn is
    // divided by it; at 35, being 17.5 degrees off gives half lock. The target speed is read-only
    // because the driver works it out anew as it drives.
    types.Add<NavDriver>("NavDriver")
        .Field("cruiseSpeed", &NavDriver::cruiseSpeed).Range(0, 1000)
        .Field("cornerSpeed", &NavDriver::cornerSpeed).Range(0, 1000)
        // Planned braking of 0 would never slow down for anything.
        .Field("deceleration", &NavDriver::deceleration).Range(0.1, 50)
        .Field("fullLockAngle", &NavDriver::fullLockAngle).Range(1, 180)
        .ReadOnly("targetSpeed", [](const NavDriver& d) { return d.TargetSpeed(); });
}

}  // namespace vt
