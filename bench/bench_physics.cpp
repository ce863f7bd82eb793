// One physics step of a town: the bus, 50 scripted cars driving and 2,000 static colliders,
// through our layer and through a bare Bullet world built of the same shapes (goal: our step at
// most 1.2x the bare one). Also how many seconds of driving the bus alone simulates per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"

namespace {

constexpr int kCars = 50;
constexpr int kStatics = 2000;

glm::vec3 StaticPosition(int i) {
    // Buildings in blocks along a grid of streets, 12 m apart.
    return {static_cast<float>(i % 45) * 12.0f - 270.0f, 2.0f, static_cast<float>(i / 45) * 12.0f - 270.0f};
}
glm::vec3 CarPosition(int i, int step) {
    // Cars drive along the streets between the blocks, 6 m off the building rows.
    const float x = std::fmod(static_cast<float>(step) * 0.2f + static_cast<float>(i) * 11.0f, 540.0f) - 270.0f;
    return {x, 0.8f, static_cast<float>(i) * 12.0f - 264.0f};
}

// A driver whose foot and hands stay where they are put.
class SteadyDriver : public vt::Component, public vt::VehicleDriver {
public:
    vt::VehicleInputs in{.gas = 0.4f};
    vt::VehicleInputs Drive(const vt::VehicleController&) override { return in; }
};

// The coach as the game builds it: a chassis box over four wheels on springs, gas held.
vt::VehicleController& MakeBus(vt::Engine& engine, glm::vec3 at) {
    vt::GameObject& bus = engine.CreateObject("Bus");
    bus.SetPosition(at);
    auto& chassis = bus.AddComponent<vt::BoxCollider>();
    chassis.size = {2.5f, 2.8f, 12};
    chassis.center = {0, 2.1f, 0};
    auto& rb = bus.AddComponent<vt::Rigidbody>();
    rb.SetMass(5000);
    rb.SetCenterOfMass({0, 0.9f, 0});
    auto& vc = bus.AddComponent<vt::VehicleController>();
    vc.canControl = false;
    vc.engineRunning = true;
    bus.AddComponent<SteadyDriver>();
    return vc;
}

struct Town {
    vt::Log log;
    vt::Engine engine{(log.SetSinks({}), log)};
    vt::PhysicsWorld physics{engine};
    std::vector<vt::GameObject*> cars;
    int step = 0;

    Town() {
        engine.Provide<vt::PhysicsWorld>(&physics);
        vt::GameObject& ground = engine.CreateObject("Ground");
        ground.SetPosition({0, -0.5f, 0});
        ground.AddComponent<vt::BoxCollider>().size = {600, 1, 600};
        for (int i = 0; i < kStatics; ++i) {
            vt::GameObject& b = engine.CreateObject("Building");
            b.SetPosition(StaticPosition(i));
            b.AddComponent<vt::BoxCollider>().size = {6, 4, 6};
        }
        for (int i = 0; i < kCars; ++i) {
            vt::GameObject& c = engine.CreateObject("Car");
            c.SetPosition(CarPosition(i, 0));
            c.AddComponent<vt::BoxCollider>().size = {1.8f, 1.5f, 4.2f};
            c.AddComponent<vt::Rigidbody>().SetIsKinematic(true);
            cars.push_back(&c);
        }
        MakeBus(engine, {0, 0.5f, 0});
        physics.Refresh();
    }
    void Step() {
        ++step;
        for (int i = 0; i < kCars; ++i) cars[static_cast<std::size_t>(i)]->SetPosition(CarPosition(i, step));
        physics.Step();
    }
};

struct BareTown {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(300, 0.5f, 300)};
    btBoxShape buildingShape{btVector3(3, 2, 3)};
    btBoxShape carShape{btVector3(0.9f, 0.75f, 2.1f)};
    std::vector<std::unique_ptr<btRigidBody>> statics;
    btBoxShape chassisShape{btVector3(1.25f, 1.4f, 6)};
    btCompoundShape busShapeWithOffset;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    int step = 0;

    void AddStatic(btCollisionShape* shape, const btVector3& at) {
        // The plain way: a static rigid body, which the stock vehicle raycaster can stand on.
        auto o = std::make_unique<btRigidBody>(0.0f, nullptr, shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setActivationState(ISLAND_SLEEPING);  // static: no box refresh at every step
        world.addRigidBody(o.get());
        statics.push_back(std::move(o));
    }
    btRigidBody* AddBody(btCollisionShape* shape, const btVector3& at, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        auto b = std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia);
        if (mass == 0) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }

    BareTown() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        AddStatic(&groundShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kStatics; ++i) {
            const glm::vec3 p = StaticPosition(i);
            AddStatic(&buildingShape, btVector3(p.x, p.y, p.z));
        }
        for (int i = 0; i < kCars; ++i) {
            const glm::vec3 p = CarPosition(i, 0);
            AddBody(&carShape, btVector3(p.x, p.y, p.z), 0);
        }
        // Chassis box 1.2 m above the centre of mass, which is 0.9 m above the bus's origin.
        busShapeWithOffset.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)), &chassisShape);
        btRigidBody* bus = AddBody(&busShapeWithOffset, btVector3(0, 1.4f, 0), 5000);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 40;
        tuning.m_suspensionDamping = 4;
        tuning.m_suspensionCompression = 3;
        tuning.m_frictionSlip = 2.5f;
        tuning.m_maxSuspensionTravelCm = 60;
        tuning.m_maxSuspensionForce = 1e7f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, bus, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (float z : {3.2f, -3.6f})
            for (float x : {-1.05f, 1.05f})
                vehicle->addWheel(btVector3(x, -0.3f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.45f, 0.55f,
                                  tuning, z > 0);
        world.addAction(vehicle.get());
    }
    void Step() {
        ++step;
        for (int i = 0; i < kCars; ++i) {
            const glm::vec3 p = CarPosition(i, step);
            motions[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        for (int w = 2; w < 4; ++w) vehicle->applyEngineForce(0.4f * 7000.0f, w);
        world.stepSimulation(0.02f, 0);
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    BareTown town;
    for (int i = 0; i < 10; ++i) town.Step();
    for (auto _ : state) town.Step();
}
BENCHMARK(BM_BareBulletStep);

void BM_PhysicsWorldStep(benchmark::State& state) {
    Town town;
    for (int i = 0; i < 10; ++i) town.Step();
    for (auto _ : state) town.Step();
}
BENCHMARK(BM_PhysicsWorldStep);

// The bus alone on a flat road, gas held: simulated seconds of driving per second of wall time
// (items per second below).
void BM_DrivingAlone(benchmark::State& state) {
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    vt::PhysicsWorld physics(engine);
    engine.Provide<vt::PhysicsWorld>(&physics);
    auto& road = engine.CreateObject("Road").AddComponent<vt::MeshCollider>();
    road.vertices = {{-5000, 0, -5000}, {5000, 0, -5000}, {5000, 0, 5000}, {-5000, 0, 5000}};
    road.indices = {0, 2, 1, 0, 3, 2};
    // Round and round in a wide circle, so it never runs off the end of the road.
    auto& bus = MakeBus(engine, {0, 0.5f, 0});
    bus.GetComponent<SteadyDriver>()->in = {.gas = 1.0f, .steer = 0.3f};
    // Frames of one physics step each, the whole engine frame included.
    for (auto _ : state) engine.Frame(vt::Time::kFixedDeltaTime);
    state.SetItemsProcessed(state.iterations());
    state.counters["sim_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * vt::Time::kFixedDeltaTime, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrivingAlone);

}  // namespace
