// The computer driver in traffic: what it meets in its lane on a straight road north.

#include <algorithm>

#include <gtest/gtest.h>

#include "BusFixture.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/ComputerDriver.h"

namespace vt::test {
namespace {

constexpr float kNose = 6.0f;  // the coach's nose ahead of its middle

struct OnTheRoad : BusFixture {
    ComputerDriver* driver = nullptr;

    OnTheRoad() {
        // The player may not drive this bus, so the inputs the tests read are the computer
        // driver's.
        vc->canControl = false;
        GameObject& route = engine.CreateObject("Route");
        // Children of the route in driving order. With looping off below, the drive has an end,
        // which the first test waits for through Arrived().
        for (float z : {100.0f, 250.0f, 400.0f}) engine.CreateObject("Waypoint", &route).SetPosition({0, 0, z});
        driver = &bus->AddComponent<ComputerDriver>();
        driver->waypoints = &route;
        driver->loop = false;
        driver->startsEngine = true;
    }

    // A car-sized body standing on the road, its back at `backZ`.
    GameObject& Car(float x, float backZ, float mass, bool kinematic = true, bool trigger = false) {
        // The box is 4 m long and 1.5 m high, so its middle goes 2 m beyond backZ and 0.75 m up:
        // backZ 150 gives a middle at z = 152 and a base at y = 0.
        GameObject& car = Box("Car", {x, 0.75f, backZ + 2.0f}, {2.0f, 1.5f, 4.0f}, trigger);
        auto& body = car.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetIsKinematic(kinematic);
        return car;
    }
    // Holds only while the bus faces north, since it adds the nose's length along z.
    float NoseZ() const { return bus->Position().z + kNose; }
};

TEST(ComputerDriver, StandsBehindAVehicleInItsLaneAndDrivesOnWhenItMoves) {
    struct Case {
        const char* what;
        float x;
        float mass;
        bool kinematic, trigger;
        bool waits;
    };
    // The car is 2 m wide: at x = 1.8 it covers 0.8 to 2.8 and still reaches into the path of a
    // bus driving along x = 0; at 4.5 it covers 3.5 to 5.5.
    const Case cases[] = {
        {"a car standing in its lane", 0.0f, 1200, true, false, true},
        {"a car standing half in its lane", 1.8f, 1200, true, false, true},
        {"a car standing in the next lane", 4.5f, 1200, true, false, false},
        {"a crate in its lane", 0.0f, 30, false, false, false},
        {"a zone's volume across its lane", 0.0f, 1200, true, true, false},
    };
    constexpr float kBack = 150.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnTheRoad f;
        GameObject& car = f.Car(c.x, kBack, c.mass, c.kinematic, c.trigger);
        // Until it stands for 3 s, or it is past the car's place.
        double stood = 0.0;
        float slowest = 1e9f;
        // At most 60 s of steps of 0.02 s.
        for (int i = 0; i < 50 * 60 && stood < 3.0 && f.NoseZ() < kBack + 10.0f; ++i) {
            f.Steps(1);
            // Measured from z = 110 on, so that pulling away from rest does not count as braking.
            if (f.NoseZ() > kBack - 40.0f) slowest = std::min(slowest, f.vc->Speed());
            // Any movement sets the count back to zero, and the bus's standstill at the start,
            // before z = 50, is left out.
            stood = f.vc->Speed() < 0.5f && f.NoseZ() > 50.0f ? stood + 0.02 : 0.0;
        }
        if (!c.waits) {
            EXPECT_GT(f.NoseZ(), kBack) << "went on past it";
            // Of the cases that drive on, only the car in the next lane is held to a speed; the
            // crate and the zone need only be passed.
            if (!c.trigger && c.mass > 500) {
                EXPECT_GT(slowest, 30.0f) << "did not brake for it";
            }
            continue;
        }
        ASSERT_GE(stood, 3.0) << "stood behind it";
        EXPECT_LT(f.NoseZ(), kBack - 1.0f) << "short of it, not touching it";
        EXPECT_GT(f.NoseZ(), kBack - f.driver->followGap - 4.0f) << "not far short of it";
        EXPECT_EQ(f.driver->Following(), &car);
        EXPECT_FLOAT_EQ(f.vc->Inputs().gas, 0.0f);
        EXPECT_FLOAT_EQ(f.vc->Inputs().handbrake, 1.0f) << "at a standstill the foot brake would select reverse";
        f.Steps(250);
        EXPECT_LT(f.vc->Speed(), 0.5f) << "still waiting while it stands";
        // It drives off the road.
        car.GetComponent<Rigidbody>()->Teleport({40, 0.75f, kBack}, glm::quat(1, 0, 0, 0));
        for (int i = 0; i < 50 * 60 && !f.driver->Arrived(); ++i) f.Steps(1);
        EXPECT_TRUE(f.driver->Arrived()) << "drove on to the end of its way";
        EXPECT_EQ(f.driver->Following(), nullptr);
    }
}

// A slower car ahead on its own way: it closes up, then follows at a distance at the car's speed.
TEST(ComputerDriver, FollowsASlowerCarAtADistance) {
    OnTheRoad f;
    GameObject& car = f.Car(0, 120, 1200);
    GameObject& path = f.engine.CreateObject("CarPath");
    // The path begins at the car's own middle, 120 + 2, so it does not jump when it sets off.
    f.engine.CreateObject("P0", &path).SetPosition({0, 0.75f, 122});
    f.engine.CreateObject("P1", &path).SetPosition({0, 0.75f, 2000});
    auto& follower = car.AddComponent<PathFollower>();
    follower.speed = 6.0f;  // about 22 km/h
    follower.SetPath(path);
    float closest = 1e9f;
    // In these 40 s the car covers about 240 m, to z = 362, short of the route's end at 400, so
    // the bus is still behind it when the checks run.
    for (int i = 0; i < 50 * 40; ++i) {
        f.Steps(1);
        closest = std::min(closest, car.Position().z - 2.0f - f.NoseZ());
    }
    EXPECT_GT(closest, 1.0f) << "never ran into it";
    EXPECT_LT(car.Position().z - 2.0f - f.NoseZ(), 25.0f) << "kept up with it";
    // Speed() is in km/h and the follower's speed in m/s: 6 becomes 21.6.
    EXPECT_NEAR(f.vc->Speed(), 6.0f * 3.6f, 5.0f);
    EXPECT_EQ(f.driver->Following(), &car);
}

}  // namespace
}  // namespace vt::test
