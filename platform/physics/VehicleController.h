#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/physics/VehicleDriver.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class btRaycastVehicle;
class btRigidBody;
class btVehicleRaycaster;

namespace vt {

class PhysicsWorld;
class Rigidbody;
class VehicleChassisGuard;

// Drives a bus (the player's, or a computer-driven one) on Bullet's raycast vehicle: wheels on
// springs under the Rigidbody of the same object, an engine that must be started, automatic
// gears with reverse, brakes, a hand brake and steering. Each physics step it takes its inputs
// from its one driver (VehicleDriver.h): a driver component on its object, or else, if the
// player may drive it, the player's seat. With neither it stands: as it was left, parked on the
// hand brake once someone has driven it.
//
// The world here is x right, y up, z forward; a positive steer turns right.
class VehicleController : public Component {
public:
    struct Wheel {
        glm::vec3 position{0.0f};  // where the wheel hangs, in the bus's own space
        float radius = 0.55f;
        bool steers = false;
        bool driven = false;
        Handle<GameObject> model;  // turned and steered to match, if given
    };

    // Set-up.
    std::vector<Wheel> wheels;  // none given: a two-axle coach layout at Awake
    float topSpeed = 110.0f;           // km/h; no drive force above it
    float reverseTopSpeed = 25.0f;     // km/h
    float engineForce = 7000.0f;       // newtons at each driven wheel, gas to the floor
    float brakeForce = 220.0f;         // per wheel and step (Bullet's brake impulse)
    float handbrakeForce = 400.0f;     // on the wheels that do not steer
    float maxSteerAngle = 35.0f;       // degrees at a standstill
    float highSpeedSteerAngle = 10.0f; // degrees at top speed
    float steerRate = 3.0f;            // full turns of the input per second the wheels follow
    int gearCount = 6;
    float engineStartSeconds = 1.0f;   // game time from the key to a running engine
    bool canControl = true;            // the player may drive it (their seat, while it has no driver of its own)
    bool autoStartEngine = true;       // the player's gas starts a stopped engine
    // Suspension, per unit of bus mass, so the same numbers suit any weight.
    float suspensionRest = 0.45f;
    float suspensionStiffness = 40.0f;
    float suspensionDamping = 4.0f;
    float suspensionCompression = 3.0f;
    float wheelFriction = 2.5f;
    float rollInfluence = 0.05f;  // small: a tall coach must not roll over in a bend
    // The three engine loops: under load (gas held), off load (coasting in gear), idle.
    Handle<AudioSource> engineOnLoadSound, engineOffLoadSound, engineIdleSound;

    float fuelInput = 1.0f;  // 0 starves the engine of fuel: no drive force

    // What it took from its driver at the last step.
    const VehicleInputs& Inputs() const { return inputs_; }
    // The one at its wheel now, if any.
    VehicleDriver* Driver();

    // State.
    bool engineRunning = false;
    bool engineStarting = false;
    int currentGear = 0;  // -1 reverse, 0 neutral, 1.. forward

    // Speed in km/h (the body's speed, whichever way). Writing it sets the forward speed at once.
    float Speed() const;
    void SetSpeed(float kmh);
    float ForwardSpeed() const;  // km/h, negative when rolling backwards

    void StartEngine();
    void KillEngine();
    // Puts an overturned bus back on its wheels where it lies, facing the way it faced.
    void ResetVehicle();
    bool IsOverturned() const;
    // Silences the three engine loops (stopped, volume 0) until the engine is next started.
    void OffBusSounds();
    float EngineRpm() const { return rpm_; }
    int WheelsOnGround() const;

    // The bus the player drives in this engine, if any.
    static VehicleController* Current(const Engine& engine);

    VehicleController();
    ~VehicleController() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool EnsureVehicle();
    void DropVehicle();
    bool KeepWheelsFinite();
    void ReadDriver();
    friend class VehicleDriver;
    bool TakeSpeed(const VehicleDriver& from, float kmh);
    bool TakeWarmStart(const VehicleDriver& from, int gear);
    // The Bullet body of its Rigidbody, if both are still there and in play.
    btRigidBody* Chassis();
    void ChooseGear(float forwardKmh);
    void UpdateSounds();
    Routine EngineStart();

    Handle<Rigidbody> body_;
    Handle<Component> ownDriver_;  // a driver component on its object, found again when it leaves
    bool driven_ = false;          // someone has driven it: left alone, it stands on the hand brake
    VehicleInputs inputs_;
    PhysicsWorld* world_ = nullptr;
    btRigidBody* chassis_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::unique_ptr<VehicleChassisGuard> guard_;  // what the world runs: the vehicle, while its chassis holds
    float steer_ = 0.0f;  // the wheels' angle, following the input
    float rpm_ = 0.0f;
    bool silenced_ = false;
    bool toldNonFinite_ = false;  // the log has said once that its wheels broke
};

}  // namespace vt
