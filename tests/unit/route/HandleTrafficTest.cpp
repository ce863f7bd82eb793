// The finish line's rule on a racing bus and what happens to a path car the bus runs into.

#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "platform/controls/DrivingControls.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "route/HandleTraffic.h"

namespace vt {
namespace {

using testing::kFrame;
using testing::TrafficFixture;

// RaceBus sets a bus under the rule beside an opponent moving on its own, and the tests then make
// a trigger volume around the bus and run frames to let physics report the contact. What is
// checked is where the braking shows up: in the computer driver, in the player's pedal, in the
// vehicle's inputs, and in the opponent's speed. The last test leaves RaceBus aside and drives a
// plain heavy body into a car that follows a path, comparing the car's state and position some
// time after the hit. In both setups a first frame runs before velocities are given.
constexpr float kOpponentSpeed = 10.0f;  // m/s

struct RaceBus : TrafficFixture {
    GameObject* bus = nullptr;
    VehicleController* vehicle = nullptr;
    ComputerDriver* driver = nullptr;
    PedalHandler* handbrake = nullptr;
    Rigidbody* opponent = nullptr;

    // The flag picks who has the wheel for the whole life of the fixture. With the computer, a
    // ComputerDriver and its waypoints are added and canControl is off; with the player there is
    // no driver component at all and `driver` stays null, so tests must check the flag before
    // using it.
    explicit RaceBus(bool computerDriven) {
        engine.Build([&] {
            handbrake = &engine.CreateObject("HandBrake").AddComponent<PedalHandler>();
            handbrake->role = PedalHandler::Role::Handbrake;
            bus = &engine.CreateObject("Bus");
            bus->SetTag("Player");
            bus->AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12};
            auto& body = bus->AddComponent<Rigidbody>();
            body.SetMass(9000);
            body.SetUseGravity(false);
            vehicle = &bus->AddComponent<VehicleController>();
            vehicle->canControl = !computerDriven;
            if (computerDriven) {
                GameObject& lap = engine.CreateObject("Lap");
                // All three points lie straight ahead of the bus, which starts at the origin, so
                // the computer has no reason to steer away from the line.
                for (float z : {100.0f, 200.0f, 300.0f}) engine.CreateObject("Waypoint", &lap).SetPosition({0, 0, z});
                driver = &bus->AddComponent<ComputerDriver>();
                driver->waypoints = &lap;
            }
            bus->AddComponent<HandleTraffic>();
            GameObject& ai = engine.CreateObject("Opponent");
            ai.SetTag("AI");
            // 200 m to the side, well clear of the bus and of a line that reaches 10 m either way:
            // a change in its speed can come from the rule alone, not from contact.
            ai.SetPosition({200, 0, 0});
            ai.AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12};
            opponent = &ai.AddComponent<Rigidbody>();
            opponent->SetUseGravity(false);
            opponent->SetMass(9000);
        });
        engine.Frame(kFrame);
        opponent->SetVelocity({0, 0, kOpponentSpeed});
    }

    // Makes the volume where the bus already stands instead of driving the bus to it. The bus
    // reaches 6 m each way and the box 1 m, so they overlap as long as the bus is within 7 m of
    // the origin along z.
    void Line(const char* name) {
        engine.Build([&] {
            GameObject& line = engine.CreateObject(name);
            line.SetPosition({0, 0, 0});
            auto& box = line.AddComponent<BoxCollider>();
            box.size = {20, 4, 2};
            box.isTrigger = true;
        });
    }
};

TEST(HandleTraffic, TheFinishLinePullsTheHandbrakeOfWhoeverDrivesAndSlowsTheOpponentOnce) {
    struct Case {
        const char* what;
        bool computerDriven;
        const char* line;
        bool finished;
    };
    // Both drivers against both names: the name of the volume decides, and the driver decides
    // which control is pulled.
    const Case cases[] = {
        {"the computer at the wheel", true, "Finish", true},
        {"the player at the wheel", false, "Finish", true},
        {"another volume", true, "Start", false},
        {"another volume, the player driving", false, "Start", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceBus f(c.computerDriven);
        f.Run(0.2);
        ASSERT_FLOAT_EQ(f.vehicle->Inputs().handbrake, 0.0f);
        f.Line(c.line);
        f.Run(1.0);  // in the line's volume all that while
        EXPECT_FLOAT_EQ(f.vehicle->Inputs().handbrake, c.finished ? 1.0f : 0.0f);
        // Gas is checked after a finish only, since a computer that was not stopped may well be
        // accelerating.
        if (c.finished) {
            EXPECT_FLOAT_EQ(f.vehicle->Inputs().gas, 0.0f);
        }
        if (c.computerDriven) {
            EXPECT_EQ(f.driver->HandbrakeHeld(), c.finished);
        }
        if (!c.computerDriven) {
            EXPECT_EQ(f.handbrake->pressing, c.finished);
        }
        // One slowing gives 10 * 0.95 = 9.5 m/s. A second one during the same stay in the volume
        // would give 9.025, far outside the tolerance, so this also shows that the rule does not
        // repeat each frame.
        EXPECT_NEAR(f.opponent->Velocity().z, c.finished ? kOpponentSpeed * 0.95f : kOpponentSpeed, 1e-3f);
    }
}

// A computer driver that has stood on its hand brake at the line takes it off when it is given
// the wheel again.
TEST(HandleTraffic, TheComputerDriversHandbrakeGoesWithANewDrive) {
    RaceBus f(true);
    f.Line("Finish");
    f.Run(0.5);
    ASSERT_TRUE(f.driver->HandbrakeHeld());
    // Off and on again with no frame between: the brake must be let go by the switching itself,
    // and no physics step can report the line anew before the check.
    f.driver->SetEnabled(false);
    f.driver->SetEnabled(true);
    EXPECT_FALSE(f.driver->HandbrakeHeld());
}

// The bus comes up behind a car at twice its speed.
TEST(HandleTraffic, APathCarTheBusHitsStopsDeadAndStaysPut) {
    struct Case {
        const char* what;
        const char* tag;
        bool kinematic;  // the car as it was before the hit
        bool stops;
    };
    // The tag alone separates the first case from the last; the second shows that the stop also
    // turns a loose body kinematic.
    const Case cases[] = {
        {"a path car", "car1", true, true},
        {"a path car that was loose", "car1", false, true},
        {"another car", "TrafficCar", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficFixture f;
        GameObject* bus = nullptr;
        Rigidbody* busBody = nullptr;
        f.engine.Build([&] {
            bus = &f.engine.CreateObject("Bus");
            bus->SetPosition({0, 0, -20});
            bus->AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12};
            busBody = &bus->AddComponent<Rigidbody>();
            busBody->SetMass(9000);
            busBody->SetUseGravity(false);
            bus->AddComponent<HandleTraffic>();
        });
        auto car = f.AddCar("Car", c.tag, 10);
        Rigidbody* carBody = car.object->GetComponent<Rigidbody>();
        if (!c.kinematic) {
            // Not driven: a body left standing loose on the road.
            car.follower->SetEnabled(false);
            carBody->SetIsKinematic(false);
        }
        f.engine.Frame(kFrame);
        busBody->SetVelocity({0, 0, 2 * testing::kCarSpeed});
        // Runs until the front of the bus, 6 m ahead of its centre, passes the car's rear, 2.5 m
        // behind the car's centre. For a car at z 10 that is once the bus is beyond 1.5.
        ASSERT_TRUE(f.RunUntil([&] { return bus->Position().z + 6.0f > car.Z() - 2.5f; }, 10.0));
        // Half a second lets the contact be handled before the position is noted; the two seconds
        // after it then tell a car that stands from one that is pushed or drives on.
        f.Run(0.5);
        const float hitAt = car.Z();
        f.Run(2.0);
        if (c.stops) {
            EXPECT_TRUE(carBody->IsKinematic());
            EXPECT_NEAR(carBody->Velocity().z, 0.0f, 1e-4f);
            EXPECT_TRUE(car.follower->IsPaused());
            EXPECT_FALSE(car.follower->Enabled());
            EXPECT_FALSE(car.wheel->Enabled());
            EXPECT_NEAR(car.Z(), hitAt, 1e-3f) << "not shoved along by the bus";
        } else {
            EXPECT_TRUE(car.Moving());
            EXPECT_TRUE(car.follower->Enabled());
            // 15 m in those 2 s means more than 7.5 m/s on average, so a car that was merely
            // nudged would not pass.
            EXPECT_GT(car.Z(), hitAt + 15.0f);
        }
    }
}

}  // namespace
}  // namespace vt
