// The distance keeper of a traffic car: its sensor ahead of the car meets what comes into its way
// as the car drives up to it; the test moves the blockers and the bus about.

#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "route/get_distance.h"

namespace vt {
namespace {

using testing::kFrame;
using testing::TrafficFixture;

constexpr float kKeep = 30.0f;     // metres the bus must be away
constexpr float kBlockZ = 20.0f;   // where a blocker stands
const glm::vec3 kAway{50, 0, -500};

struct KeptCar : TrafficFixture {
    Car car;
    get_distance* keeper = nullptr;
    GameObject* bus = nullptr;

    KeptCar() {
        engine.Build([&] {
            bus = &engine.CreateObject("Bus");
            bus->SetTag("Player");
            bus->SetPosition({0, 0, 400});
        });
        car = AddCar("Car", "car1", 0);
        engine.Build([&] {
            // The sensor rides on the car's own body, 6 m of road ahead of its front.
            GameObject& sensor = engine.CreateObject("Sensor", car.object);
            sensor.SetLocalPosition({0, 0, 5});
            auto& box = sensor.AddComponent<BoxCollider>();
            box.size = {2, 1.5f, 6};
            box.isTrigger = true;
            keeper = &car.object->AddComponent<get_distance>();
            keeper->distance = kKeep;
        });
    }

    GameObject* Blocker(const char* tag) { return AddVolume("Blocker", {0, 0, kBlockZ}, {2, 2, 2}, tag); }
    // The blocker's far edge is 1 m nearer than its middle; the sensor's front is 8 m ahead of the car.
    static float StandsAt() { return kBlockZ - 1.0f - 8.0f; }
};

TEST(get_distance, HaltsForTheBusOrAnotherCarButNotForItsOwnVolumes) {
    struct Case {
        const char* what;
        const char* tag;
        bool own;  // the volume rides on the keeper's own car
        bool halts;
    };
    const Case cases[] = {
        {"the bus's traffic volume", "PlayerTrafic", false, true},
        {"another car's traffic volume", "trafic", false, true},
        {"its own traffic volume", "trafic", true, false},
        {"the bus's own body", "Player", false, false},
        {"anything else", "car1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptCar f;
        if (c.own)
            // A body of its own, inside the car's sensor from the start: the pair is made.
            f.AddVolume("OwnTrafic", {0, 0, 5}, {2, 2, 2}, c.tag, f.car.object);
        else
            f.Blocker(c.tag);
        f.Run(3.0);
        if (c.halts) {
            EXPECT_TRUE(f.car.Halted());
            EXPECT_NEAR(f.car.Z(), KeptCar::StandsAt(), 0.5f);
        } else {
            EXPECT_TRUE(f.car.Moving());
            EXPECT_GT(f.car.Z(), 25.0f);
        }
    }
}

// What has to be true before a halted car drives on: everything in its way has left, and the bus
// is far enough away; then it goes half a second later.
TEST(get_distance, DrivesOnHalfASecondAfterTheWayIsClearAndTheBusIsFar) {
    struct Case {
        const char* what;
        bool blockerLeaves;
        float busZ;     // where the bus stands meanwhile
        bool drivesOn;  // within 10 s
    };
    const Case cases[] = {
        {"blocker gone, bus far", true, 400, true},
        {"blocker gone, bus just beyond the distance", true, 11.0f + kKeep + 0.5f, true},
        {"blocker gone, bus still near", true, 11.0f + kKeep - 1.0f, false},
        {"blocker still there, bus far", false, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptCar f;
        GameObject* blocker = f.Blocker("trafic");
        f.Run(3.0);
        ASSERT_TRUE(f.car.Halted());
        f.bus->SetPosition({0, 0, c.busZ});
        if (c.blockerLeaves) blocker->SetPosition(kAway);
        f.engine.Frame(kFrame);
        f.engine.Frame(kFrame);
        EXPECT_EQ(f.keeper->ExitBusCollider, c.blockerLeaves);
        f.Run(0.4);
        EXPECT_TRUE(f.car.Halted()) << "not before half a second";
        f.Run(10.0);
        EXPECT_EQ(f.car.Moving(), c.drivesOn);
        EXPECT_EQ(f.keeper->ExitBusCollider, c.blockerLeaves && !c.drivesOn);
    }
}

// The bus near when the car ahead moved off: the car waits until the bus has gone, then goes.
TEST(get_distance, WaitsForTheBusToBeFarEvenWhenAnotherCarBlockedIt) {
    KeptCar f;
    GameObject* blocker = f.Blocker("trafic");
    f.bus->SetPosition({4.5f, 0, 20});
    f.Run(3.0);
    ASSERT_TRUE(f.car.Halted());
    blocker->SetPosition(kAway);
    f.Run(20.0);
    EXPECT_TRUE(f.car.Halted());
    f.bus->SetPosition({4.5f, 0, 200});
    f.Run(0.4);
    EXPECT_TRUE(f.car.Halted());
    f.Run(0.2);
    EXPECT_TRUE(f.car.Moving());
    EXPECT_FALSE(f.keeper->ExitBusCollider);
}

// The way is clear only when the last thing in it has gone, and a release already asked for does
// not drive the car into something that has come into its way since.
TEST(get_distance, AReleaseNeverDrivesItIntoWhatIsStillInItsWay) {
    struct Case {
        const char* what;
        bool secondFirst;  // a second blocker is in the way before the first leaves
    };
    for (const Case& c : {Case{"two in the way, one leaves", true}, Case{"a new one while the release is due", false}}) {
        SCOPED_TRACE(c.what);
        KeptCar f;
        GameObject* first = f.Blocker("trafic");
        f.Run(3.0);
        ASSERT_TRUE(f.car.Halted());
        const float stoodAt = f.car.Z();
        GameObject* second = nullptr;
        if (c.secondFirst) {
            second = f.Blocker("PlayerTrafic");
            f.Run(0.1);
        }
        first->SetPosition(kAway);
        f.Run(0.2);
        if (!c.secondFirst) {
            ASSERT_TRUE(f.keeper->IsInvoking("Resume"));
            second = f.Blocker("PlayerTrafic");
        }
        f.Run(5.0);
        EXPECT_TRUE(f.car.Halted());
        EXPECT_NEAR(f.car.Z(), stoodAt, 0.01f) << "not a step nearer what is in its way";
        second->SetPosition(kAway);
        f.Run(0.7);
        EXPECT_TRUE(f.car.Moving());
    }
}

TEST(get_distance, FindsTheBusShownAfterTheCarStarted) {
    KeptCar f;
    f.bus->SetActive(false);
    f.engine.Frame(kFrame);
    GameObject* blocker = f.Blocker("trafic");
    f.Run(3.0);
    ASSERT_TRUE(f.car.Halted());
    blocker->SetPosition(kAway);
    f.Run(2.0);
    EXPECT_TRUE(f.car.Halted()) << "no bus yet to be far from";
    f.bus->SetActive(true);
    f.Run(0.6);
    EXPECT_TRUE(f.car.Moving());
}

}  // namespace
}  // namespace vt
