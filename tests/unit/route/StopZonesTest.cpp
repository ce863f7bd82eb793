// The stop zones as traffic meets them: cars driven into a zone by their own followers (the
// physics finds the entry), zones carried away from them as a bus carries its own.

#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "route/StopZones.h"

namespace vt {
namespace {

using testing::kFrame;
using testing::TrafficFixture;

constexpr float kZoneZ = 30.0f;
const glm::vec3 kZoneSize{6, 4, 6};
const glm::vec3 kAway{0, 0, -500};

TEST(trigger, HoldsPathCarsAndTheRivalBusOnlyInClassicLevelFour) {
    struct Case {
        const char* what;
        const char* tag;
        int mode, classicLevel, highwayLevel;
        bool held;
    };
    const Case cases[] = {
        {"a path car", "car1", 1, 8, 0, true},
        {"a path car in another mode", "car1", 2, 0, 3, true},
        {"the rival bus in Classic 4", "bus1", 1, 4, 0, true},
        {"the rival bus with Classic 4 stored, played on the motorway", "bus1", 2, 4, 1, true},
        {"the rival bus in Classic 5", "bus1", 1, 5, 0, false},
        {"the rival bus in Highway 4", "bus1", 2, 0, 4, false},
        {"a traffic car's own volume", "trafic", 1, 4, 0, false},
        {"the player's bus", "Player", 1, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficFixture f;
        RunValues::CurrentModeSelected = c.mode;
        RunValues::currentLevel = c.classicLevel;
        RunValues::currentLevelHighwayMode = c.highwayLevel;
        f.AddVolume("Zone", {0, 0, kZoneZ}, kZoneSize)->AddComponent<trigger>();
        auto car = f.AddCar("Car", c.tag, 0);
        f.Run(6.0);  // 60 m at its speed: well through the zone unless it is held
        if (c.held) {
            EXPECT_TRUE(car.Halted());
            // It stands where its front met the zone, not somewhere inside or beyond it.
            EXPECT_NEAR(car.Z(), kZoneZ - 3.0f - 2.0f, 0.5f);
        } else {
            EXPECT_TRUE(car.Moving());
            EXPECT_GT(car.Z(), 55.0f);
        }
    }
}

// A car the zone has let go drives on only 7 s of real time after the zone left it, however
// slowly game time runs meanwhile.
TEST(trigger, ReleasesSevenSecondsOfRealTimeAfterTheZoneLeftAlsoWhilePaused) {
    struct Case {
        const char* what;
        bool paused;
        double step;  // real seconds a frame
    };
    const Case cases[] = {
        {"in play", false, kFrame},
        {"paused", true, kFrame},
        {"paused, at a slow frame rate", true, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficFixture f;
        RunValues::currentLevel = 8;
        GameObject* zone = f.AddVolume("Zone", {0, 0, kZoneZ}, kZoneSize);
        auto& rule = zone->AddComponent<trigger>();
        auto car = f.AddCar("Car", "car1", 0);
        f.Run(4.0);
        ASSERT_TRUE(car.Halted());
        zone->SetPosition(kAway);
        f.engine.Frame(kFrame);  // the physics sees it go
        ASSERT_TRUE(rule.IsRoutineRunning("ResumeMover"));
        if (c.paused) f.Pause();
        f.RunReal(6.8, c.step);
        EXPECT_TRUE(car.Halted()) << "still standing before 7 s";
        f.RunReal(0.4, c.step);
        EXPECT_TRUE(car.Moving()) << "let go by 7 s";
        EXPECT_FALSE(rule.IsRoutineRunning("ResumeMover"));
    }
}

// A car back in the zone before its release is due stands again at once, and a release that
// comes due while it is inside does not drive it on.
TEST(trigger, ACarBackInTheZoneStandsThroughThePendingRelease) {
    TrafficFixture f;
    RunValues::currentLevel = 8;
    GameObject* zone = f.AddVolume("Zone", {0, 0, kZoneZ}, kZoneSize);
    zone->AddComponent<trigger>();
    auto car = f.AddCar("Car", "car1", 0);
    f.Run(4.0);
    ASSERT_TRUE(car.Halted());
    const float stoodAt = car.Z();
    zone->SetPosition(kAway);
    f.Run(2.0);
    zone->SetPosition({0, 0, kZoneZ});
    f.Run(6.0);  // past the first release
    EXPECT_TRUE(car.Halted());
    EXPECT_NEAR(car.Z(), stoodAt, 0.25f) << "a step's worth at most";
    zone->SetPosition(kAway);
    f.Run(6.8);
    EXPECT_TRUE(car.Halted());
    f.Run(0.4);
    EXPECT_TRUE(car.Moving());
}

TEST(StopZones, TrigHoldsForGoodAndBackTriggerLetsGoAtOnce) {
    struct Case {
        const char* what;
        const char* tag;
        bool backTrigger;
        bool heldInside;
        bool movesWhenLeft;
    };
    const Case cases[] = {
        {"Trig, a path car", "car1", false, true, false},
        {"Trig, the rival bus", "bus1", false, false, true},
        {"BackTrigger, a path car", "car1", true, true, true},
        {"BackTrigger, the rival bus", "bus1", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficFixture f;
        RunValues::currentLevel = 4;
        GameObject* zone = f.AddVolume("Zone", {0, 0, kZoneZ}, kZoneSize);
        if (c.backTrigger)
            zone->AddComponent<BackTrigger>();
        else
            zone->AddComponent<Trig>();
        auto car = f.AddCar("Car", c.tag, 0);
        f.Run(4.0);
        EXPECT_EQ(car.Halted(), c.heldInside);
        zone->SetPosition(kAway);
        f.engine.Frame(kFrame);
        f.engine.Frame(kFrame);
        EXPECT_EQ(car.Moving(), c.movesWhenLeft) << "just after the zone left";
        f.Run(30.0);
        EXPECT_EQ(car.Moving(), c.movesWhenLeft) << "long after";
    }
}

// A zone meets a car through whichever of its colliders comes in first; a collider on a child of
// the car halts the car itself.
TEST(StopZones, ACarMetThroughAChildsColliderIsHaltedWhole) {
    TrafficFixture f;
    f.AddVolume("Zone", {0, 0, kZoneZ}, kZoneSize)->AddComponent<BackTrigger>();
    auto car = f.AddCar("Car", "Untagged", 0);
    f.engine.Build([&] {
        GameObject& bumper = f.engine.CreateObject("Bumper", car.object);
        bumper.SetTag("car1");
        bumper.SetLocalPosition({0, 0, 2.5f});
        bumper.AddComponent<BoxCollider>().size = {2, 1, 1};
    });
    f.Run(4.0);
    EXPECT_TRUE(car.Halted());
    EXPECT_LT(car.Z(), kZoneZ - 3.0f);
}

}  // namespace
}  // namespace vt
