#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

constexpr float kKmh = 3.6f;

// The wheels look for solid ground only: a bus rolling through a stop's trigger volume keeps its
// wheels on the road, and it never stands on itself.
class SolidGroundRaycaster final : public btVehicleRaycaster {
public:
    SolidGroundRaycaster(btDynamicsWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return obj != self && obj->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to, &chassis_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // Bullet's vehicle only asks whether something was hit; it treats the ground as fixed.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btRigidBody& chassis_;
};

// Bullet's vehicle keeps each wheel's turn, spring and contact from one step to the next, so a
// NaN there comes back into the chassis at every step, however often the body is put right.
bool WheelsFinite(const btRaycastVehicle& vehicle) {
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle.getWheelInfo(i);
        for (const btScalar x : {w.m_rotation, w.m_deltaRotation, w.m_suspensionRelativeVelocity, w.m_wheelsSuspensionForce,
                                 w.m_skidInfo, w.m_clippedInvContactDotSuspension, w.m_raycastInfo.m_suspensionLength})
            if (!std::isfinite(x)) return false;
        const btTransform& t = w.m_worldTransform;
        if (!IsFinite(t.getOrigin()) || !IsFinite(t.getBasis()[0]) || !IsFinite(t.getBasis()[1]) ||
            !IsFinite(t.getBasis()[2]))
            return false;
    }
    return true;
}

}  // namespace

// Bullet's vehicle as the world's action, run only while its chassis is still the Rigidbody's
// body: a body let go or rebuilt after the vehicle's own step (a collider added by a later
// component) skips the simulation's use of it, and the next step builds the vehicle again.
class VehicleChassisGuard final : public btActionInterface {
public:
    VehicleChassisGuard(btRaycastVehicle& vehicle, const PhysicsWorld& world, Handle<Rigidbody> body, const btRigidBody* chassis)
        : vehicle_(vehicle), world_(world), body_(std::move(body)), chassis_(chassis) {}

    bool Holds() const {
        const Rigidbody* body = body_.Get();
        return body && world_.BulletBodyNow(*body) == chassis_;
    }
    void updateAction(btCollisionWorld* world, btScalar step) override {
        // A chassis held still (kinematic, as a bus held at a stop is) has no mass to spring: the
        // vehicle's suspension divides by it. Its wheels keep the state they had until it is let go.
        if (Holds() && !chassis_->isStaticOrKinematicObject()) vehicle_.updateAction(world, step);
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    btRaycastVehicle& vehicle_;
    const PhysicsWorld& world_;
    Handle<Rigidbody> body_;
    const btRigidBody* chassis_;
};

VehicleController::VehicleController() {
    RegisterCall("StartEngine", [this] { StartEngine(); });
    RegisterCall("ResetVehicle", [this] { ResetVehicle(); });
    RegisterCall("OffBusSounds", [this] { OffBusSounds(); });
    RegisterRoutine("EngineStart", [this] { return EngineStart(); });
}

VehicleController::~VehicleController() { DropVehicle(); }

VehicleController* VehicleController::Current(const Engine& engine) {
    const auto* seat = engine.FindService<PlayerSeat>();
    return seat ? seat->Vehicle() : nullptr;
}

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
    if (!body_) GetEngine().GetLog().Write("vehicle \"" + Owner().Name() + "\" has no Rigidbody; it will not drive");
    if (wheels.empty()) {
        // A 12 m coach: front axle 3.2 m ahead of the middle, rear axle 3.6 m behind it.
        for (float z : {3.2f, -3.6f})
            for (float x : {-1.05f, 1.05f}) wheels.push_back(Wheel{{x, 0.6f, z}, 0.55f, z > 0.0f, z < 0.0f, {}});
    }
}

void VehicleController::OnEnable() {
    if (canControl)
        if (auto* seat = GetEngine().FindService<PlayerSeat>()) seat->SetVehicle(this);
}

void VehicleController::OnDisable() {
    DropVehicle();
    if (auto* seat = GetEngine().FindService<PlayerSeat>(); seat && seat->Vehicle() == this) seat->SetVehicle(nullptr);
    engineStarting = false;
}

btRigidBody* VehicleController::Chassis() {
    PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>();
    Rigidbody* body = body_.Get();
    if (!world || !body || !body->IsActiveAndEnabled()) return nullptr;
    return world->BulletBody(*body);
}

bool VehicleController::EnsureVehicle() {
    PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>();
    btRigidBody* chassis = Chassis();
    if (!chassis) {
        DropVehicle();
        return false;
    }
    if (vehicle_ && world == world_ && chassis == chassis_) return true;
    DropVehicle();
    world_ = world;
    chassis_ = chassis;
    raycaster_ = std::make_unique<SolidGroundRaycaster>(world->Bullet(), *chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_frictionSlip = wheelFriction;
    tuning.m_maxSuspensionTravelCm = 60.0f;
    tuning.m_maxSuspensionForce = 1e7f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Bullet works in the body's centre-of-mass frame.
    const glm::vec3 com = body_->CenterOfMass();
    for (const Wheel& w : wheels) {
        btWheelInfo& info = vehicle_->addWheel(Bt(w.position - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               suspensionRest, w.radius, tuning, w.steers);
        info.m_rollInfluence = rollInfluence;
        // Bullet leaves these (and the wheel's transform) unset until the wheel's first step, and
        // the check for numbers that are not finite reads them before that: garbage there once
        // in a while read as NaN and had a new bus's wheels rebuilt.
        info.m_suspensionRelativeVelocity = 0;
        info.m_wheelsSuspensionForce = 0;
        info.m_clippedInvContactDotSuspension = 1;
        info.m_skidInfo = 1;
        info.m_raycastInfo.m_suspensionLength = suspensionRest;
        info.m_raycastInfo.m_isInContact = false;
        vehicle_->updateWheelTransform(vehicle_->getNumWheels() - 1, false);
    }
    guard_ = std::make_unique<VehicleChassisGuard>(*vehicle_, *world, body_, chassis);
    world->Bullet().addAction(guard_.get());
    return true;
}

void VehicleController::DropVehicle() {
    if (guard_ && world_ && GetEngine().FindService<PhysicsWorld>() == world_) world_->Bullet().removeAction(guard_.get());
    guard_.reset();
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    world_ = nullptr;
}

// False when its wheels' state had stopped being numbers: the vehicle is let go then, to be built
// afresh (wheels at rest on their springs) from the body the world has put right.
bool VehicleController::KeepWheelsFinite() {
    if (!vehicle_ || WheelsFinite(*vehicle_)) return true;
    if (!toldNonFinite_) {
        toldNonFinite_ = true;
        GetEngine().GetLog().Write("vehicle \"" + Owner().Name() +
                                   "\": its wheels' state is not a finite number; its wheels are set up again");
    }
    DropVehicle();
    return false;
}

// Along the road, not through it: the springs' bounce (and the step's gravity, which the springs
// hand back every step) is not speed.
float VehicleController::Speed() const {
    const Rigidbody* body = body_.Get();
    if (!body) return 0.0f;
    const glm::vec3 v = body->Velocity();
    const glm::vec3 up = Owner().Up();
    return glm::length(v - up * glm::dot(v, up)) * kKmh;
}

float VehicleController::ForwardSpeed() const {
    const Rigidbody* body = body_.Get();
    return body ? glm::dot(body->Velocity(), Owner().Forward()) * kKmh : 0.0f;
}

void VehicleController::SetSpeed(float kmh) {
    Rigidbody* body = body_.Get();
    if (!body) return;
    const glm::vec3 v = body->Velocity();
    const glm::vec3 forward = Owner().Forward();
    // Keep what is not along the bus (falling, sliding); replace the forward part.
    body->SetVelocity(v - forward * glm::dot(v, forward) + forward * (kmh / kKmh));
}

void VehicleController::StartEngine() {
    if (engineRunning || engineStarting) return;
    engineStarting = true;
    silenced_ = false;
    if (!StartRoutine("EngineStart")) engineStarting = false;
}

Routine VehicleController::EngineStart() {
    co_await WaitSeconds(engineStartSeconds);
    engineStarting = false;
    engineRunning = true;
    if (auto* seat = GetEngine().FindService<PlayerSeat>(); seat && seat->onEngineStarted) seat->onEngineStarted(*this);
}

void VehicleController::KillEngine() {
    StopRoutine("EngineStart");
    engineRunning = engineStarting = false;
    currentGear = 0;
}

bool VehicleController::IsOverturned() const { return glm::dot(Owner().Up(), glm::vec3(0, 1, 0)) < 0.3f; }

void VehicleController::ResetVehicle() {
    Rigidbody* body = body_.Get();
    if (!body) return;
    glm::vec3 forward = Owner().Forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) forward = Owner().Up() * -1.0f;  // nose straight down or up
    forward.y = 0.0f;
    const float yaw = glm::length(forward) > 1e-3f ? std::atan2(forward.x, forward.z) : 0.0f;
    const glm::quat upright = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    body->Teleport(Owner().Position() + glm::vec3(0, 1.0f, 0), upright);
    steer_ = 0.0f;
}

void VehicleController::OffBusSounds() {
    silenced_ = true;
    for (auto* s : {engineOnLoadSound.Get(), engineOffLoadSound.Get(), engineIdleSound.Get()}) {
        if (!s) continue;
        s->Stop();
        s->volume = 0.0f;
    }
}

int VehicleController::WheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

VehicleDriver* VehicleController::Driver() {
    Component* own = ownDriver_.Get();
    if (!own || !own->IsActiveAndEnabled() || &own->Owner() != &Owner()) {
        ownDriver_.Reset();
        own = nullptr;
        for (std::size_t i = 0; i < Owner().ComponentCount() && !own; ++i) {
            Component* c = Owner().ComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<VehicleDriver*>(c)) own = c;
        }
        ownDriver_ = own;
    }
    if (own) return dynamic_cast<VehicleDriver*>(own);
    return canControl ? GetEngine().FindService<PlayerSeat>() : nullptr;
}

void VehicleController::ReadDriver() {
    if (VehicleDriver* driver = Driver()) {
        inputs_ = driver->Drive(*this);
        driven_ = true;
    } else if (driven_) {
        // Whoever drove it last got out: it stands on the hand brake (the foot brake at a standstill
        // would select reverse).
        inputs_ = VehicleInputs{.handbrake = 1.0f};
    }
}

bool VehicleController::TakeSpeed(const VehicleDriver& from, float kmh) {
    if (Driver() != &from) return false;
    SetSpeed(kmh);
    return true;
}

bool VehicleController::TakeWarmStart(const VehicleDriver& from, int gear) {
    if (Driver() != &from) return false;
    engineRunning = true;
    fuelInput = 1.0f;
    if (currentGear == 0) currentGear = gear;
    return true;
}

void VehicleController::ChooseGear(float forwardKmh) {
    if (!engineRunning) {
        currentGear = 0;
        return;
    }
    // Reverse: braking at a standstill backs up; the gas at a standstill goes forward again.
    const float gas = inputs_.gas, brake = inputs_.brake;
    if (currentGear >= 0 && brake > 0.1f && gas < 0.1f && forwardKmh < 1.0f) currentGear = -1;
    if (currentGear < 0 && gas > 0.1f && forwardKmh > -1.0f) currentGear = 1;
    if (currentGear == 0 && gas > 0.1f) currentGear = 1;
    if (currentGear > 0) {
        // Bounded, so a top speed or a gear count forced out of its range cannot divide by zero.
        const int gears = std::max(1, gearCount);
        const float band = std::max(1.0f, topSpeed) / static_cast<float>(gears);
        const float bands = std::min(std::max(0.0f, forwardKmh) / band, static_cast<float>(gears));
        const int wanted = std::clamp(1 + static_cast<int>(bands), 1, gears);
        // Only up with the speed, and down when it falls well into the lower band, so it does not
        // hunt between two gears at a band edge.
        if (wanted > currentGear) currentGear = wanted;
        else if (wanted < currentGear && forwardKmh < band * static_cast<float>(currentGear - 1) - 3.0f)
            currentGear = wanted;
    }
}

void VehicleController::FixedUpdate() {
    if (!EnsureVehicle()) return;
    if (!KeepWheelsFinite() && !EnsureVehicle()) return;
    ReadDriver();
    const float gasInput = std::clamp(inputs_.gas, 0.0f, 1.0f);
    const float brakeInput = std::clamp(inputs_.brake, 0.0f, 1.0f);
    const float handbrakeInput = std::clamp(inputs_.handbrake, 0.0f, 1.0f);
    if (inputs_.startEngine) StartEngine();

    const float forwardKmh = ForwardSpeed();
    ChooseGear(forwardKmh);

    float drive = 0.0f;
    float brake = brakeInput * brakeForce;
    if (engineRunning && currentGear != 0) {
        const float fuel = std::clamp(fuelInput, 0.0f, 1.0f);
        if (currentGear > 0) {
            // The force fades over the last few km/h, so the bus settles at its top speed.
            const float taper = std::clamp((topSpeed - forwardKmh) / 4.0f, 0.0f, 1.0f);
            drive = gasInput * engineForce * fuel * taper;
        } else {
            const float taper = std::clamp((reverseTopSpeed + forwardKmh) / 4.0f, 0.0f, 1.0f);
            drive = -brakeInput * engineForce * 0.6f * fuel * taper;
            brake = gasInput * brakeForce;  // in reverse the pedals swap
        }
    }

    // The wheels follow the input at a steady rate, and turn less the faster the bus goes.
    const float dt = static_cast<float>(GetTime().DeltaTime());
    const float target = std::clamp(inputs_.steer, -1.0f, 1.0f);
    const float step = steerRate * dt;
    steer_ = std::abs(target - steer_) <= step ? target : steer_ + std::copysign(step, target - steer_);
    const float speedShare = std::clamp(std::abs(forwardKmh) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    const float maxAngle = glm::mix(maxSteerAngle, highSpeedSteerAngle, speedShare);
    const float steerRadians = glm::radians(steer_ * maxAngle);

    int driven = 0;
    for (const Wheel& w : wheels) driven += w.driven;
    for (int i = 0; i < vehicle_->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
        const Wheel& w = wheels[static_cast<std::size_t>(i)];
        vehicle_->applyEngineForce(w.driven && driven ? drive : 0.0f, i);
        float wheelBrake = brake;
        if (!w.steers) wheelBrake += handbrakeInput * handbrakeForce;
        vehicle_->setBrake(wheelBrake, i);
        vehicle_->setSteeringValue(w.steers ? steerRadians : 0.0f, i);
    }

    // A rough engine speed for the sound: idle, rising through each gear's band.
    if (engineRunning) {
        const float band = std::max(1.0f, topSpeed) / static_cast<float>(std::max(1, gearCount));
        const float inBand = currentGear > 0 ? std::fmod(std::max(0.0f, forwardKmh), band) / band
                                             : std::abs(forwardKmh) / std::max(1.0f, reverseTopSpeed);
        rpm_ = 800.0f + inBand * 1600.0f + gasInput * 300.0f;
    } else {
        rpm_ = 0.0f;
    }
}

void VehicleController::UpdateSounds() {
    AudioSource* onLoad = engineOnLoadSound.Get();
    AudioSource* offLoad = engineOffLoadSound.Get();
    AudioSource* idle = engineIdleSound.Get();
    if (silenced_ || !engineRunning) {
        if (!silenced_)
            for (AudioSource* s : {onLoad, offLoad, idle})
                if (s && s->IsPlaying()) s->Stop();
        return;
    }
    const float pitch = 0.7f + rpm_ / 2400.0f;
    const float load = std::clamp(inputs_.gas, 0.0f, 1.0f);
    const float moving = std::clamp(Speed() / 20.0f, 0.0f, 1.0f);
    auto run = [&](AudioSource* s, float volume) {
        if (!s) return;
        s->loop = true;
        s->volume = volume;
        s->pitch = pitch;
        if (!s->IsPlaying()) s->Play();
    };
    run(onLoad, load * moving);
    run(offLoad, (1.0f - load) * moving);
    run(idle, 1.0f - moving);
}

void VehicleController::Update() { UpdateSounds(); }

void VehicleController::LateUpdate() {
    if (!vehicle_) return;
    // Its body may have gone since the last step; the wheels are placed from the body.
    if (!guard_->Holds()) {
        DropVehicle();
        return;
    }
    // The wheel models stay where they were rather than go to NaN.
    if (!KeepWheelsFinite()) return;
    for (int i = 0; i < vehicle_->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
        GameObject* model = wheels[static_cast<std::size_t>(i)].model.Get();
        if (!model) continue;
        vehicle_->updateWheelTransform(i, true);
        const btTransform& t = vehicle_->getWheelInfo(i).m_worldTransform;
        model->SetPositionAndRotation(Glm(t.getOrigin()), Glm(t.getRotation()));
    }
}

}  // namespace vt
