// A stop's arrival as it plays out in game time: what happens at the entry, when the passengers
// walk, when boarding ends, when the bus is let go and when the stop is gone, and how the level,
// the mode and the entering bus change it.

#include <gtest/gtest.h>

#include "RouteFixture.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; }

// The walk a passenger was given: the path whose first point it heads for.
int WalkOf(const RouteFixture::Stop& s, GameObject* passenger) {
    const PathFollower* f = passenger->GetComponent<PathFollower>();
    if (!f->HasPath()) return -1;
    for (std::size_t k = 0; k < s.paths.size(); ++k)
        if (Near(f->Path().Point(0), s.paths[k]->Child(0)->Position())) return static_cast<int>(k);
    return -2;
}

TEST(PickupPoints, ArrivalTimeline) {
    RouteFixture r(1, 2);
    GameObject* next = r.MakeObject("stand 2", nullptr, false);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, 1, true, next);
    r.Run(kStep);
    r.Drive(10);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
    const double arrived = r.Now();

    // The entry: the bus held, the pedals and the session's buttons taken, the arrow gone.
    EXPECT_TRUE(r.Frozen());
    EXPECT_FALSE(r.gas->Enabled());
    EXPECT_FALSE(r.brake->Enabled());
    for (Button* b : {r.respawn, r.pause, r.video}) EXPECT_FALSE(b->interactable);
    EXPECT_FALSE(s.arrow->ActiveSelf());
    EXPECT_EQ(pickupPoints::instance.Get(), s.point);

    // The waiting group of level 2 came out when the stop started; nobody walks yet.
    EXPECT_TRUE(s.groups->Child(1)->ActiveSelf());
    r.RunUntil([&] { return r.Now() >= arrived + 2.9; });
    for (GameObject* p : s.passengers) EXPECT_FALSE(p->GetComponent<PathFollower>()->Enabled());

    // 3 s: they walk to the left door of the bus in use (entry 1 of the buses: walk 2).
    r.RunUntil([&] { return r.Now() >= arrived + 3.05; });
    for (GameObject* p : s.passengers) {
        EXPECT_TRUE(p->GetComponent<PathFollower>()->Enabled());
        EXPECT_EQ(WalkOf(s, p), 2);
        EXPECT_EQ(p->GetComponent<Animation>()->CurrentClip(), "maleWalk");
    }

    // 11 s: boarding ends; the next link shows, the riders sit inside, the buttons come back.
    r.parking->SetFillAmount(0.6f);
    r.RunUntil([&] { return r.Now() >= arrived + 10.95; });
    EXPECT_TRUE(s.object->ActiveSelf());
    EXPECT_FALSE(next->ActiveSelf());
    r.RunUntil([&] { return r.Now() >= arrived + 11.05; });
    EXPECT_FALSE(s.object->ActiveSelf());
    EXPECT_TRUE(next->ActiveSelf());
    EXPECT_TRUE(r.seated->ActiveSelf());
    EXPECT_EQ(r.parking->FillAmount(), 0.0f);
    for (Button* b : {r.respawn, r.pause, r.video}) EXPECT_TRUE(b->interactable);
    EXPECT_TRUE(r.Frozen());

    // 12 s: the bus goes; 14 s: the stop is gone.
    r.RunUntil([&] { return r.Now() >= arrived + 12.05; });
    EXPECT_FALSE(r.Frozen());
    Handle<GameObject> stop(s.object);
    r.RunUntil([&] { return r.Now() >= arrived + 13.9; });
    EXPECT_TRUE(stop);
    r.RunUntil([&] { return r.Now() >= arrived + 14.1; });
    EXPECT_FALSE(stop);
    EXPECT_FALSE(r.Won()) << "only level 1 is won at a stop";
}

TEST(PickupPoints, FirstLevelIsWonAtItsStopSoonerAfterAWrongParkTouch) {
    struct Case {
        bool wrongPark;
        double wonAfter;
    };
    for (const Case c : {Case{false, 12.0}, Case{true, 10.0}}) {
        SCOPED_TRACE(c.wrongPark ? "wrong park" : "clean");
        RouteFixture r(1, 1);
        RouteFixture::Stop s = r.AddStop("stand 1", 20, 0);
        r.Run(kStep);
        // The bus's rules clear the flag when it touches a wrong parking volume on the way.
        if (c.wrongPark) PassengerTrigger::IsCamToAnimate = false;
        r.Drive(10);
        ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
        const double arrived = r.Now();
        r.RunUntil([&] { return r.Now() >= arrived + c.wonAfter - 0.05; });
        EXPECT_FALSE(r.Won());
        r.RunUntil([&] { return r.Now() >= arrived + c.wonAfter + 0.05; });
        EXPECT_TRUE(r.Won());
        // Without the camera's swing there is no door opening either; the passengers board all the same.
        EXPECT_EQ(r.leftDoor->GetComponent<Animator>()->Enabled(), !c.wrongPark);
        for (GameObject* p : s.passengers) EXPECT_EQ(WalkOf(s, p), 2);
    }
}

TEST(PickupPoints, BoardingSideFollowsTheLevelAndTheArrival) {
    struct Case {
        int mode;
        int level;
        int firstWalk;   // at the first arrival (bus entry 1: 2 left, 3 right)
        int secondWalk;  // at the second
    };
    const Case cases[] = {
        {1, 8, 3, 2}, {1, 4, 3, 2}, {1, 19, 3, 2}, {1, 20, 3, 2}, {1, 7, 2, 2},
        {2, 2, 3, 3}, {2, 5, 3, 3}, {2, 3, 2, 2}, {2, 1, 2, 2},
        {3, 2, -1, -1},  // no one walks in a race
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
        RouteFixture r(c.mode, c.level);
        const int group = c.mode == 1 ? c.level - 1 : c.mode == 2 ? 19 + c.level : -1;
        RouteFixture::Stop second = r.AddStop("stand 2", 60, group, false);
        RouteFixture::Stop first = r.AddStop("stand 1", 20, group, true, second.object);
        r.Run(kStep);
        r.Drive(10);
        ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
        r.Run(3.1);
        for (GameObject* p : first.passengers) EXPECT_EQ(WalkOf(first, p), c.firstWalk);
        r.Run(9.0);  // released at 12 s, the second stop shown since 11 s
        ASSERT_FALSE(r.Frozen());
        ASSERT_TRUE(second.object->ActiveSelf());
        r.Drive(10, 52);
        ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 2; }, 3.0));
        r.Run(3.1);
        for (GameObject* p : second.passengers) EXPECT_EQ(WalkOf(second, p), c.secondWalk);
        if (c.mode == 3) {
            EXPECT_TRUE(r.Frozen()) << "held for its stop all the same";
        }
    }
}

TEST(PickupPoints, RaceModeShowsNoWaitingGroup) {
    RouteFixture r(3, 2);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, -1);
    r.Run(kStep);
    for (std::size_t g = 0; g < s.groups->ChildCount(); ++g) EXPECT_FALSE(s.groups->Child(g)->ActiveSelf());
}

TEST(PickupPoints, NoSelectableBusLeavesTheScenesWalk) {
    RouteFixture r(1, 2);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, 1);
    r.Run(kStep);
    r.gm->BusesToEnable.clear();
    r.Drive(10);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
    r.Run(3.1);
    for (GameObject* p : s.passengers) {
        EXPECT_TRUE(p->GetComponent<PathFollower>()->Enabled());
        EXPECT_EQ(WalkOf(s, p), -1);
        EXPECT_EQ(p->GetComponent<Animation>()->CurrentClip(), "maleWalk");
    }
}

// Level 4's rival drives through the stop on its path.
struct RivalRace : RouteFixture {
    GameObject* rival = nullptr;
    PathFollower* follower = nullptr;

    RivalRace() : RouteFixture(1, 4) {
        engine.Build([&] {
            rival = MakeObject("Rival", nullptr, true);
            rival->SetTag("bus1");
            rival->SetPosition({0, 0, 10});
            rival->AddComponent<BoxCollider>().size = {2, 2, 4};
            rival->AddComponent<Rigidbody>().SetIsKinematic(true);
            follower = &rival->AddComponent<PathFollower>();
            follower->speed = 10.0f;
            follower->SetPath(WaypointPath({{0, 0, 10}, {0, 0, 200}}));
        });
    }
};

TEST(PickupPoints, LevelFourRivalWaitsAtTheStopOnlyWhileThePlayerIsNotLate) {
    for (const int late : {0, 1}) {
        SCOPED_TRACE(late);
        RivalRace r;
        RouteFixture::Stop s = r.AddStop("stand 1", 20, 3);
        r.Run(kStep);
        PosDetect::CountForLateArrivals = late;
        ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
        const double arrived = r.Now();
        EXPECT_FALSE(r.Frozen()) << "the player's bus is not at the stop";
        EXPECT_FALSE(r.gas->Enabled());
        EXPECT_EQ(r.follower->IsPaused(), late == 0);
        r.RunUntil([&] { return r.Now() >= arrived + 11.05; });
        EXPECT_FALSE(s.object->ActiveSelf()) << "the stop is used up by the rival";
        r.RunUntil([&] { return r.Now() >= arrived + 12.05; });
        EXPECT_FALSE(r.follower->IsPaused());
    }
}

TEST(PickupPoints, TimedStretchStartsWhenItsStopIsShown) {
    struct Case {
        int level;
        const char* stop;
        bool starts;
    };
    const Case cases[] = {{15, "stand 3", true}, {16, "stand 4", true}, {16, "stand 3", false}, {14, "stand 3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.stop);
        RouteFixture r(1, c.level);
        RouteFixture::Stop s = r.AddStop(c.stop, 80, c.level - 1, false);
        r.Run(kStep);
        EXPECT_FALSE(r.gm->TimerText->ActiveSelf());
        s.object->SetActive(true);
        EXPECT_EQ(r.gm->TimerText->ActiveSelf(), c.starts);
        EXPECT_EQ(r.prefs.GetInt("TimeStart"), c.starts ? 1 : 0);
        EXPECT_EQ(r.gm->IsRoutineRunning("CountDown"), c.starts);
    }
}

TEST(PickupPoints, ShowingAStopGivesThePedalsBack) {
    RouteFixture r(1, 2);
    RouteFixture::Stop s = r.AddStop("stand 2", 80, 1, false);
    r.Run(kStep);
    r.gas->SetEnabled(false);
    r.brake->SetEnabled(false);
    s.object->SetActive(true);
    EXPECT_TRUE(r.gas->Enabled());
    EXPECT_TRUE(r.brake->Enabled());
}

TEST(PickupPoints, ParkingIndicatorFillsWhileTheBusStandsInTheStop) {
    RouteFixture r(1, 2);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, 1);
    r.Run(kStep);
    r.Drive(10);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
    EXPECT_TRUE(r.parkingSprite->ActiveSelf());
    r.Run(1.0);
    EXPECT_NEAR(r.parking->FillAmount(), 0.3f, 0.02f);
    r.Run(2.5);  // full after 3.33 s
    EXPECT_EQ(r.parking->FillAmount(), 1.0f);
    EXPECT_FALSE(r.parkingSprite->ActiveSelf());
}

TEST(PickupPoints, LevelEventsOfAnArrival) {
    struct Case {
        int level;
        const char* stopTag;
        bool robbers;  // the robbers' alert when boarding ends
        bool talking;  // level 19's talking passenger is let go
    };
    const Case cases[] = {
        {3, "stand", true, false}, {2, "stand", false, false}, {19, "newtrigger", false, true}, {19, "stand", false, false},
        {18, "newtrigger", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + c.stopTag);
        RouteFixture r(1, c.level);
        RouteFixture::Stop s = r.AddStop("stand 1", 20, c.level - 1);
        s.object->SetTag(c.stopTag);
        r.Run(kStep);
        r.Drive(10);
        ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
        EXPECT_EQ(GameManagerU::femaleTalkingBool, c.talking);
        const double arrived = r.Now();
        r.RunUntil([&] { return r.Now() >= arrived + 10.95; });
        EXPECT_FALSE(r.gm->RobbersAlert->ActiveSelf());
        r.RunUntil([&] { return r.Now() >= arrived + 11.05; });
        EXPECT_EQ(r.gm->RobbersAlert->ActiveSelf(), c.robbers);
    }
}

TEST(PickupPoints, AFadeOverlayUpWhenTheStopStartsGoesThreeSecondsLater) {
    for (const bool up : {true, false}) {
        RouteFixture r(1, 2);
        GameObject* fade = r.MakeObject("fadecamera", nullptr, up);
        RouteFixture::Stop s = r.AddStop("stand 1", 80, 1, false);
        s.point->fadecamera = fade;
        s.object->SetActive(true);
        r.Run(2.9);
        EXPECT_EQ(fade->ActiveSelf(), up);
        EXPECT_EQ(s.point->IsInvoking("offfadecam"), up);
        r.Run(0.2);
        EXPECT_FALSE(fade->ActiveSelf());
    }
}

TEST(PickupPoints, OtherBodiesDoNotArrive) {
    RouteFixture r(1, 2);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, 1);
    r.Run(kStep);
    r.bus->SetTag("car1");
    r.Drive(10);
    r.Run(2.0);
    EXPECT_EQ(pickupPoints::StandNmber, 0);
    EXPECT_TRUE(s.arrow->ActiveSelf());
}

}  // namespace
}  // namespace vt
