#include <gtest/gtest.h>

#include "BusFixture.h"
#include "platform/physics/ComputerDriver.h"

namespace vt::test {
namespace {

// Hands that hold whatever the test says.
class TestDriver : public Component, public VehicleDriver {
public:
    VehicleInputs in;
    int asked = 0;
    VehicleInputs Drive(const VehicleController&) override {
        ++asked;
        return in;
    }
    bool SetSpeed(VehicleController& v, float kmh) const { return SetSpeedOf(v, kmh); }
};

// A block to drive round, clockwise from the start line.
GameObject& Loop(Engine& engine) {
    GameObject& loop = engine.CreateObject("AIPath");
    for (const glm::vec3& c : {glm::vec3{0, 0, 150}, {300, 0, 150}, {300, 0, -50}, {0, 0, -50}})
        engine.CreateObject("Waypoint", &loop).SetPosition(c);
    return loop;
}

TEST(VehicleDriver, ADriverOnTheBusTakesTheWheelFromThePlayerAndHandsItBack) {
    BusFixture f;
    f.controls.Hold(0, 1, 0);  // the player stands on the brake
    auto& hands = f.bus->AddComponent<TestDriver>();
    hands.in = {.gas = 1.0f, .steer = 0.5f, .startEngine = true};
    f.Steps(150);
    EXPECT_EQ(f.vc->Driver(), static_cast<VehicleDriver*>(&hands));
    EXPECT_GT(hands.asked, 100) << "asked once a step";
    EXPECT_TRUE(f.vc->engineRunning) << "its key, not the player's gas";
    EXPECT_GT(f.vc->Speed(), 5.0f) << "its gas, not the player's brake";
    EXPECT_FLOAT_EQ(f.vc->Inputs().brake, 0.0f);
    EXPECT_FLOAT_EQ(f.vc->Inputs().steer, 0.5f);

    // Switched off, the player's seat drives again, at the next step.
    hands.SetEnabled(false);
    f.Steps(1);
    EXPECT_EQ(f.vc->Driver(), static_cast<VehicleDriver*>(&f.seat));
    EXPECT_FLOAT_EQ(f.vc->Inputs().brake, 1.0f);
    EXPECT_FLOAT_EQ(f.vc->Inputs().gas, 0.0f);

    // A bus the player may not drive, its driver gone, stands on the hand brake.
    f.vc->canControl = false;
    hands.SetEnabled(true);
    f.Steps(5);
    f.engine.Destroy(hands);
    f.Steps(5);
    EXPECT_EQ(f.vc->Driver(), nullptr);
    EXPECT_FLOAT_EQ(f.vc->Inputs().handbrake, 1.0f);
    EXPECT_FLOAT_EQ(f.vc->Inputs().gas, 0.0f);
    EXPECT_FLOAT_EQ(f.vc->Inputs().steer, 0.0f);

    // One that nobody ever drove is left as it was set up: nothing held.
    GameObject& other = f.engine.CreateObject("Parked");
    other.SetPosition({20, 0.5f, 0});
    other.AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12.0f};
    other.AddComponent<Rigidbody>().SetMass(5000);
    auto& parked = other.AddComponent<VehicleController>();
    parked.canControl = false;
    f.Steps(5);
    EXPECT_FLOAT_EQ(parked.Inputs().handbrake, 0.0f);
}

TEST(VehicleDriver, RulesActAtOnceButOnlyThroughTheDriverAtTheWheel) {
    BusFixture f;
    EXPECT_TRUE(f.seat.SetSpeed(*f.vc, 30.0f));
    EXPECT_NEAR(f.vc->Speed(), 30.0f, 0.01f) << "at once, not at the next step";

    // The autopilot at the wheel: the player's seat is refused, the computer driver is heard.
    auto& driver = f.bus->AddComponent<ComputerDriver>();
    driver.waypoints = &Loop(f.engine);
    f.Steps(1);
    EXPECT_FALSE(f.seat.SetSpeed(*f.vc, 0.0f));
    EXPECT_GT(f.vc->Speed(), 25.0f);
    ASSERT_FALSE(f.vc->engineRunning);
    EXPECT_TRUE(driver.StartRace(2));
    EXPECT_TRUE(f.vc->engineRunning) << "warm, without the key's wait";
    EXPECT_EQ(f.vc->currentGear, 2);
    EXPECT_FLOAT_EQ(f.vc->fuelInput, 1.0f);

    // Nor is a driver that is switched off, or one on another vehicle.
    driver.SetEnabled(false);
    f.vc->KillEngine();
    EXPECT_FALSE(driver.StartRace(2));
    EXPECT_FALSE(f.vc->engineRunning);
    auto& stranger = f.engine.CreateObject("Stranger").AddComponent<TestDriver>();
    EXPECT_FALSE(stranger.SetSpeed(*f.vc, 80.0f));
    EXPECT_LT(f.vc->Speed(), 35.0f);
}

// A run of frames where physics steps come and go (a frame of 0.005 s steps one in four) and
// a ray cast between them, which brings the world's bodies up to date (freeing a body let go).
void UnevenFrames(BusFixture& f, int n) {
    f.host.SetStep(0.005);
    for (int i = 0; i < n; ++i) {
        RaycastHit hit;
        f.physics->Raycast({0, 50, 0}, {0, -1, 0}, 100.0f, hit);
        f.host.RunFrames(1);
    }
}

TEST(VehicleDriver, ADestroyedRigidbodyStopsTheVehicleWithoutTouchingIt) {
    BusFixture f;
    f.Drive(1, 0, 0.3f, 4);
    ASSERT_GT(f.vc->Speed(), 10.0f);
    ASSERT_EQ(f.vc->WheelsOnGround(), 4);
    f.engine.Destroy(*f.rb);
    UnevenFrames(f, 40);
    EXPECT_EQ(f.vc->WheelsOnGround(), 0) << "no body, no vehicle in the world";
    EXPECT_EQ(f.vc->Speed(), 0.0f);
    EXPECT_EQ(f.vc->ForwardSpeed(), 0.0f);
    // What reaches for the body does nothing now.
    f.vc->SetSpeed(50.0f);
    f.vc->ResetVehicle();
    f.Drive(1, 0, -0.3f, 1);
    EXPECT_EQ(f.vc->Speed(), 0.0f);
    EXPECT_GE(f.physics->StepCount(), 60u);
}

// Adds a collider to the bus from its own physics step, which comes after the vehicle's: the
// bus's Bullet body is rebuilt by the simulation's step, after the vehicle last looked at it.
class LateFitter : public Component {
public:
    int atStep = 0, steps = 0;
    void FixedUpdate() override {
        if (++steps != atStep) return;
        auto& roofBox = GetEngine().CreateObject("RoofBox", &Owner()).AddComponent<BoxCollider>();
        roofBox.size = {2.0f, 0.5f, 3.0f};
        roofBox.center = {0, 3.6f, 0};
    }
};

TEST(VehicleDriver, ABodyRebuiltAfterTheVehiclesStepIsNotUsedByItsOldVehicle) {
    BusFixture f;
    f.bus->AddComponent<LateFitter>().atStep = 20;
    f.Drive(1, 0, 0, 0.38f);  // up to the step before the fitting
    const btRigidBody* before = f.physics->BulletBodyNow(*f.rb);
    f.Steps(1);
    // The old body is freed. Where the new one is elsewhere (always under the address sanitizer,
    // which holds freed memory back), the vehicle built on the old one must be gone, not placing
    // its wheels from freed memory.
    if (f.physics->BulletBodyNow(*f.rb) != before) {
        EXPECT_EQ(f.vc->WheelsOnGround(), 0);
    }
    f.Drive(1, 0, 0, 4);
    EXPECT_EQ(f.vc->WheelsOnGround(), 4) << "built again on the new body";
    EXPECT_GT(f.vc->Speed(), 10.0f);
    EXPECT_FALSE(f.vc->IsOverturned());
}

TEST(ComputerDriver, ADestroyedVehicleLeavesItsDriverIdle) {
    BusFixture f;
    f.vc->canControl = false;
    auto& driver = f.bus->AddComponent<ComputerDriver>();
    driver.waypoints = &Loop(f.engine);
    f.Steps(1);
    ASSERT_TRUE(driver.StartRace(1));
    f.Steps(150);
    ASSERT_GT(f.vc->Speed(), 20.0f);
    const std::size_t at = driver.CurrentWaypoint();
    f.engine.Destroy(*f.vc);
    UnevenFrames(f, 20);
    f.Steps(400);  // far enough to reach the next waypoint, had anything still driven
    EXPECT_EQ(f.bus->GetComponent<VehicleController>(), nullptr);
    EXPECT_EQ(driver.CurrentWaypoint(), at) << "its steps are skipped";
    EXPECT_TRUE(driver.Enabled());
}

// Stops a test names, held as long as the test says.
class ToldStops : public DriverStops {
public:
    std::vector<DriverStop> stops;
    bool held = false;
    void Collect(std::vector<DriverStop>& into) const override { into.insert(into.end(), stops.begin(), stops.end()); }
    bool Holds(const VehicleController&) const override { return held; }
};

// A straight road north along x = 0, its route ending at z = 300, one stop told of on the way.
// A stop that holds does it as the game's do: from the moment the bus's nose reaches its volume,
// the bus frozen, for as long as the case says.
TEST(ComputerDriver, MakesTheStopsItIsToldOfOnItsWay) {
    struct Case {
        const char* what;
        float x, z;       // the stop's middle
        bool last;
        double holdFor;   // seconds; 0 for a stop that never holds
        bool stands;      // comes to a standstill in it
        int made;         // stops made by the end
        float endsAtZ;    // where the drive ends (its nose, for a stop; the bus, at the path's end)
    };
    const Case cases[] = {
        {"a stop that holds", 0, 120, false, 12, true, 1, 300},
        {"a stop that never holds is left after a while", 0, 120, false, 0, true, 1, 300},
        {"a bay beside the lane", 8, 120, false, 12, true, 1, 300},
        {"a stop well off the way is driven past", 40, 120, false, 12, false, 0, 300},
        {"the last stop, held", 0, 200, true, 6, true, 1, 200},
        {"the last stop, never held", 0, 200, true, 0, true, 1, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BusFixture f;
        f.vc->canControl = false;
        GameObject& route = f.engine.CreateObject("Route");
        for (float z : {50.0f, 200.0f, 300.0f}) f.engine.CreateObject("Waypoint", &route).SetPosition({0, 0, z});
        GameObject& place = f.engine.CreateObject("Stop");
        auto told = std::make_shared<ToldStops>();
        told->stops.push_back({&place, {c.x, 0, c.z}, 3.0f, c.last});
        auto& driver = f.bus->AddComponent<ComputerDriver>();
        driver.waypoints = &route;
        driver.loop = false;
        driver.startsEngine = true;
        driver.stops = told;

        double heldSince = -1, stoodFor = 0;
        float slowestNear = 1e9f;
        bool wasHeld = false;
        for (int i = 0; i < 50 * 150 && !(driver.Arrived() && f.vc->Speed() < 0.5f); ++i) {
            f.Steps(1);
            const double now = f.engine.GetTime().GameTime();
            const glm::vec3 p = f.bus->Position();
            const float nose = p.z + 6.0f;
            const bool inside = std::abs(p.x - c.x) < 3.0f + 1.25f && nose >= c.z - 3.0f && nose <= c.z + 3.0f;
            if (std::abs(nose - c.z) < 10.0f) slowestNear = std::min(slowestNear, f.vc->Speed());
            if (inside && f.vc->Speed() < 1.0f && !told->held) stoodFor += 0.02;
            if (c.holdFor > 0 && inside && heldSince < 0) {
                heldSince = now;
                told->held = wasHeld = true;
                f.rb->SetIsKinematic(true);
            }
            if (told->held) {
                ASSERT_FLOAT_EQ(f.vc->Inputs().gas, 0.0f) << "held, at " << now - heldSince << " s";
                if (now - heldSince >= c.holdFor) {
                    told->held = false;
                    f.rb->SetIsKinematic(false);
                }
            }
        }
        EXPECT_TRUE(driver.Arrived());
        EXPECT_EQ(driver.StopsMade(), c.made);
        if (c.stands) {
            EXPECT_LT(slowestNear, 1.0f) << "stood still at the stop";
            if (c.holdFor > 0) EXPECT_TRUE(wasHeld) << "the nose reached the stop";
            else EXPECT_NEAR(stoodFor, 5.0, 0.5) << "waited a while for the stop to take hold";
        } else {
            EXPECT_GT(slowestNear, 30.0f) << "braked for a stop not on its way";
            EXPECT_FALSE(wasHeld);
        }
        const float endZ = f.bus->Position().z + (c.last ? 6.0f : 0.0f);
        EXPECT_NEAR(endZ, c.endsAtZ, 10.0f);
    }
}

}  // namespace
}  // namespace vt::test
