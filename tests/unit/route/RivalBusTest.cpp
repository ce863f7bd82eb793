// Level 4's rival bus as the level drives it: carried along its path by its follower (not placed
// by the test), it must be met by the arrival checks' and the stops' volumes on its own, be held
// by them and let go by the player's stop, and set off only once the player has confirmed the
// level.

#include <gtest/gtest.h>

#include "RouteFixture.h"
#include "core/Prefs.h"
#include "route/RivalBus.h"
#include "route/WheelRotation.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

constexpr float kRivalSpeed = 10.0f;
constexpr float kCheckZ = 40.0f;
constexpr float kStopZ = 70.0f;

struct RivalOnPath : RouteFixture {
    GameObject* rival = nullptr;
    PathFollower* follower = nullptr;
    WheelRotation* wheel = nullptr;
    GameObject* check = nullptr;
    GameObject* afterStop = nullptr;
    Stop stop;

    RivalOnPath() : RouteFixture(1, 4) {
        engine.Build([&] {
            GameObject* path = MakeObject("RivalPath", nullptr, false);
            MakeObject("WP0", path, true)->SetPosition({0, 0, 0});
            MakeObject("End", path, true)->SetPosition({0, 0, 200});
            rival = MakeObject("RivalBus", nullptr, true);
            rival->SetTag("bus1");
            rival->AddComponent<BoxCollider>().size = {2, 2, 4};
            rival->AddComponent<Rigidbody>().SetIsKinematic(true);
            follower = &rival->AddComponent<PathFollower>();
            follower->speed = kRivalSpeed;
            follower->SetPath(*path);
            follower->SetEnabled(false);
            rival->AddComponent<RivalBus>();
            wheel = &MakeObject("Wheel", MakeObject("Wheels", rival, true), true)->AddComponent<WheelRotation>();

            check = MakeObject("ArrivalCheck", nullptr, true);
            check->SetPosition({0, 0, kCheckZ});
            auto& box = check->AddComponent<BoxCollider>();
            box.size = {8, 4, 4};
            box.isTrigger = true;
            auto& detector = check->AddComponent<PosDetect>();
            detector.LateArrivalText = MakeObject("LateArrivalText", nullptr, false);
            afterStop = MakeObject("NextStop", nullptr, false);
            detector.NextPickup = afterStop;
        });
        stop = AddStop("stand 1", kStopZ, 3, true, afterStop);
        Place(bus, {-50, 0, 0});
    }

    // The player's bus set down at rest (it is no kinematic body unless a stand holds it).
    void Place(GameObject* who, const glm::vec3& at) {
        who->GetComponent<Rigidbody>()->Teleport(at, glm::quat(1, 0, 0, 0));
        engine.Frame(kStep);
        engine.Frame(kStep);
    }
    void Confirm() { prefs.SetInt("OK", 1); }
    float RivalZ() const { return rival->Position().z; }
    // The rival's front just short of a volume's back edge: where it stands when the volume
    // halted it as its front came in.
    static float HeldBefore(float volumeZ, float halfLength) { return volumeZ - halfLength - 2.0f; }
};

TEST(RivalBus, StandsUntilTheLevelIsConfirmedAndItsWheelsTurnOnlyUnderWay) {
    RivalOnPath r;
    r.Run(3.0);
    EXPECT_FLOAT_EQ(r.RivalZ(), 0.0f) << "no head start while the description is read";
    EXPECT_FALSE(r.wheel->Enabled());
    r.Confirm();
    r.Run(1.0);
    EXPECT_NEAR(r.RivalZ(), kRivalSpeed * 1.0f, 0.5f);
    EXPECT_TRUE(r.wheel->Enabled());
    r.follower->Pause();
    r.Run(0.1);
    EXPECT_FALSE(r.wheel->Enabled());
    r.follower->Resume();
    r.Run(0.1);
    EXPECT_TRUE(r.wheel->Enabled());
    // Confirmed once, it is the follower's: the level clearing "OK" later does not stop it again.
    r.prefs.SetInt("OK", 0);
    const float z = r.RivalZ();
    r.Run(0.5);
    EXPECT_GT(r.RivalZ(), z + 1.0f);
}

TEST(RivalBus, SecondAtTheCheckItWaitsThereUntilThePlayersStopLetsBothGo) {
    RivalOnPath r;
    // The player is counted first at the check, then pulls into the stop.
    r.Place(r.bus, r.check->Position());
    r.Place(r.bus, {-50, 0, 0});
    r.Confirm();
    ASSERT_TRUE(r.RunUntil([&] { return r.follower->IsPaused(); }, 10.0)) << "the check never met the rival";
    EXPECT_EQ(PosDetect::PosCount, 2);
    EXPECT_EQ(r.prefs.GetInt("lateArrival"), 0);
    EXPECT_NEAR(r.RivalZ(), RivalOnPath::HeldBefore(kCheckZ, 2.0f), 0.5f);
    r.Place(r.bus, r.stop.object->Position());
    ASSERT_TRUE(r.Frozen());
    const double arrived = r.Now();
    r.Run(5.0);
    EXPECT_NEAR(r.RivalZ(), RivalOnPath::HeldBefore(kCheckZ, 2.0f), 0.5f) << "it waits for the player's stop";
    ASSERT_TRUE(r.RunUntil([&] { return !r.follower->IsPaused(); }, 10.0));
    EXPECT_NEAR(r.Now() - arrived, 12.0, 0.1) << "let go with the player";
    // The stop was put away before it went on: passing its place is no arrival.
    ASSERT_TRUE(r.RunUntil([&] { return r.RivalZ() > kStopZ + 10.0f; }, 10.0));
    EXPECT_EQ(pickupPoints::StandNmber, 1);
}

// First at the check, the rival drives into the stop's volume by itself: the stop holds it for its
// passengers while the player has no late arrival, and lets it through once the player is late.
TEST(RivalBus, FirstAtTheStopItWaitsForItsPassengersOnlyWhileThePlayerIsNotLate) {
    struct Case {
        const char* what;
        bool playerLateFirst;
        bool held;
    };
    for (const Case& c : {Case{"the player not yet late", false, true}, Case{"the player already late", true, false}}) {
        SCOPED_TRACE(c.what);
        RivalOnPath r;
        r.Confirm();
        ASSERT_TRUE(r.RunUntil([&] { return PosDetect::PosCount == 1; }, 10.0)) << "the check never met the rival";
        EXPECT_FALSE(r.follower->IsPaused()) << "first at the check, it drives on";
        if (c.playerLateFirst) {
            r.Place(r.bus, r.check->Position());
            r.Place(r.bus, {-50, 0, 0});
            ASSERT_EQ(PosDetect::CountForLateArrivals, 1);
        }
        ASSERT_TRUE(r.RunUntil([&] { return pickupPoints::StandNmber == 1; }, 10.0)) << "the stop never met the rival";
        EXPECT_FALSE(r.Frozen()) << "the rival's arrival holds no player";
        r.Run(1.0);
        if (c.held) {
            EXPECT_TRUE(r.follower->IsPaused());
            EXPECT_NEAR(r.RivalZ(), RivalOnPath::HeldBefore(kStopZ, 3.0f), 0.5f);
            ASSERT_TRUE(r.RunUntil([&] { return !r.follower->IsPaused(); }, 12.0));
        } else {
            EXPECT_FALSE(r.follower->IsPaused());
            EXPECT_GT(r.RivalZ(), kStopZ);
        }
        ASSERT_TRUE(r.RunUntil([&] { return r.RivalZ() > kStopZ + 20.0f; }, 10.0));
    }
}

}  // namespace
}  // namespace vt
