// A car driven by its navigation agent's driver through the real Classic city: the scene loaded
// as the game loads it, the mesh built from its roads, a car-sized vehicle put on the avenue. It
// must get round the corners to the far side on its own wheels (the agent plans, the physics
// moves it), and stand when it has nowhere it can go.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/AppContext.h"
#include "platform/paths/NavAgent.h"
#include "platform/paths/NavMesh.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NavDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

constexpr double kStep = 0.02;
// On the west avenue, north of the city's south-west crossing, facing north; a clear road ahead.
const glm::vec3 kStart{-196.0f, 0.4f, -150.0f};
// Two corners away: west along the middle street, then north up the far west avenue.
const glm::vec3 kAcrossTown{-400.0f, 0.0f, 120.0f};

float Ground(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct CityCar {
    test::TempDir dir{"vt-navdriver"};
    AppContext app{dir / "prefs.sqlite"};
    Engine& engine = app.GetEngine();
    NavMesh mesh;
    GameObject* car = nullptr;
    NavAgent* agent = nullptr;
    NavDriver* driver = nullptr;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;

    CityCar() {
        app.GetLog().SetSinks({});
        const auto problems = app.LoadAssets(VANTRELL_ASSET_DIR);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_TRUE(engine.LoadScene("Gameplay"));
        // The streets to itself, as Classic 3's robbers have their route (the traffic keeps off a
        // level's route): the city's cars are the traffic's own tests' business.
        for (TrafficSystem* traffic : engine.FindObjectsOfType<TrafficSystem>(true)) traffic->Owner().SetActive(false);
        EXPECT_EQ(mesh.Build(NavMesh::GatherRoads(engine)), "");
        mesh.searchExtent = {10.0f, 4.0f, 10.0f};
        engine.Provide<NavMesh>(&mesh);
        engine.Build([&] {
            car = &engine.CreateObject("RobberCar");
            car->SetPosition(kStart);
            auto& box = car->AddComponent<BoxCollider>();
            box.size = {1.9f, 1.1f, 4.4f};
            box.center = {0.0f, 0.95f, 0.0f};
            body = &car->AddComponent<Rigidbody>();
            body->SetMass(1400.0f);
            vehicle = &car->AddComponent<VehicleController>();
            vehicle->wheels = {{{-0.82f, 0.45f, 1.35f}, 0.36f, true, false, {}},
                               {{0.82f, 0.45f, 1.35f}, 0.36f, true, false, {}},
                               {{-0.82f, 0.45f, -1.35f}, 0.36f, false, true, {}},
                               {{0.82f, 0.45f, -1.35f}, 0.36f, false, true, {}}};
            vehicle->topSpeed = 95.0f;
            vehicle->engineForce = 3000.0f;
            vehicle->canControl = false;
            vehicle->autoStartEngine = false;
            agent = &car->AddComponent<NavAgent>();
            agent->stoppingDistance = 3.0f;
            agent->cornerRadius = 4.0f;
            driver = &car->AddComponent<NavDriver>();
            driver->cruiseSpeed = 70.0f;
        });
    }
    ~CityCar() { engine.Provide<NavMesh>(nullptr); }
    CityCar(const CityCar&) = delete;
    CityCar& operator=(const CityCar&) = delete;

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    int LogLinesWith(const std::string& text) {
        const auto lines = app.GetLog().Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

TEST(NavDriverInTheCity, DrivesRoundTwoCornersToTheFarSideOnItsOwnWheels) {
    CityCar f;
    ASSERT_TRUE(f.mesh.Ready());
    f.Run(1.0);  // settled on its springs
    f.agent->SetDestination(kAcrossTown);
    glm::vec3 last = f.car->Position();
    float fastest = 0.0f;
    float worstOffRoad = 0.0f;
    float worstJump = 0.0f;
    double took = -1.0;
    for (double t = 0; t < 90.0; t += kStep) {
        f.engine.Frame(kStep);
        const glm::vec3 at = f.car->Position();
        // Moved by its body, so no further in a frame than its speed carries it.
        const float carried = glm::length(f.body->Velocity()) * static_cast<float>(kStep);
        worstJump = std::max(worstJump, Ground(at, last) - carried);
        last = at;
        fastest = std::max(fastest, f.vehicle->Speed());
        glm::vec3 onMesh;
        ASSERT_TRUE(f.mesh.NearestPoint(at, onMesh)) << "left the roads at t=" << t;
        worstOffRoad = std::max(worstOffRoad, Ground(at, onMesh));
        if (f.agent->Arrived() && f.vehicle->Speed() < 1.0f) {
            took = t;
            break;
        }
    }
    ASSERT_GE(took, 0.0) << "stuck at " << last.x << ", " << last.z;
    EXPECT_LT(took, 60.0);
    EXPECT_LE(Ground(f.car->Position(), kAcrossTown), f.agent->stoppingDistance + 1.0f);
    EXPECT_TRUE(f.agent->Steered()) << "the agent left the moving to the car";
    EXPECT_GT(fastest, 40.0f) << "it drove, not crept";
    EXPECT_LT(worstJump, 0.05f) << "no frame moved it further than its wheels did";
    EXPECT_LT(worstOffRoad, 0.5f) << "it kept to the roads";
    EXPECT_EQ(f.vehicle->WheelsOnGround(), 4);
    // Arrived, it stands on its hand brake.
    f.Run(2.0);
    EXPECT_LT(f.vehicle->Speed(), 1.0f);
    EXPECT_EQ(f.vehicle->Inputs().handbrake, 1.0f);
    EXPECT_EQ(f.vehicle->Inputs().gas, 0.0f);
}

TEST(NavDriverInTheCity, ADestinationOffTheRoadsIsOneLogLineAndTheCarStands) {
    CityCar f;
    f.Run(1.0);
    // In the middle of a block, far from any road.
    f.agent->SetDestination({-300.0f, 0.0f, -100.0f});
    f.Run(3.0);
    // A target off the roads that keeps moving (a bus dragged across a park) is told once too.
    for (int k = 0; k < 20; ++k) {
        f.agent->SetDestination({-300.0f + static_cast<float>(k), 0.0f, -100.0f});
        f.Run(0.2);
    }
    EXPECT_EQ(f.LogLinesWith("NavAgent on \"RobberCar\": cannot reach"), 1);
    EXPECT_LT(Ground(f.car->Position(), kStart), 0.5f);
    EXPECT_LT(f.vehicle->Speed(), 1.0f);
    EXPECT_EQ(f.vehicle->Inputs().handbrake, 1.0f);
    // A reachable one afterwards: it sets off.
    f.agent->SetDestination(kAcrossTown);
    f.Run(4.0);
    EXPECT_GT(Ground(f.car->Position(), kStart), 10.0f);
}

TEST(NavDriverInTheCity, AHaltedAgentLeavesTheCarOnItsHandBrakeWhereverItWasGoing) {
    CityCar f;
    f.Run(1.0);
    f.agent->SetDestination(kAcrossTown);
    f.Run(5.0);
    ASSERT_GT(f.vehicle->Speed(), 20.0f);
    f.agent->SetEnabled(false);
    f.Run(5.0);
    EXPECT_LT(f.vehicle->Speed(), 1.0f);
    EXPECT_EQ(f.vehicle->Inputs().handbrake, 1.0f);
    const glm::vec3 halted = f.car->Position();
    f.Run(2.0);
    EXPECT_LT(Ground(f.car->Position(), halted), 0.3f);
    EXPECT_EQ(f.agent->Destination(), kAcrossTown) << "it keeps its destination";
    f.agent->SetEnabled(true);
    f.Run(3.0);
    EXPECT_GT(Ground(f.car->Position(), halted), 5.0f) << "released, it drives on";
}

TEST(NavDriverInTheCity, RolledOverItIsBackOnItsWheelsAfterAMomentAndDrivesOn) {
    CityCar f;
    f.Run(1.0);
    f.agent->SetDestination(kAcrossTown);
    // On its roof, as a hard ram can leave it.
    f.body->Teleport(kStart + glm::vec3(0.0f, 1.5f, 0.0f), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
    f.Run(1.0);
    ASSERT_TRUE(f.vehicle->IsOverturned());
    f.Run(3.0);
    EXPECT_FALSE(f.vehicle->IsOverturned());
    f.Run(4.0);
    EXPECT_EQ(f.vehicle->WheelsOnGround(), 4);
    EXPECT_GT(Ground(f.car->Position(), kStart), 10.0f) << "on its wheels, it drives on";
}

}  // namespace
}  // namespace vt
