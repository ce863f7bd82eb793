// Level 4's race to the stops: at a detector, the bus that gets there second is late. The buses
// are walked into the detectors' volumes as kinematic bodies.

#include <gtest/gtest.h>

#include "RouteFixture.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

// Both buses are kept apart and away from the detectors: the rival waits at x = 50 and the
// player's bus at x = -50, both at z = 0, while detectors stand at z = 100. Nothing is counted
// until a test moves a bus in.
struct Race : RouteFixture {
    GameObject* rival = nullptr;

    Race() : RouteFixture(1, 4) {
        engine.Build([&] {
            rival = MakeObject("Rival", nullptr, true);
            rival->SetTag("bus1");
            rival->SetPosition({50, 0, 0});
            rival->AddComponent<BoxCollider>().size = {2, 2, 4};
            rival->AddComponent<Rigidbody>().SetIsKinematic(true);
            // The follower gets no path, so the rival moves only when a test places it; it is here
            // to be paused.
            rival->AddComponent<PathFollower>();
        });
        // A kinematic bus stays exactly where it is put, even when both buses stand in the same
        // detector at once.
        bus->GetComponent<Rigidbody>()->SetIsKinematic(true);
        Park(bus, {-50, 0, 0});
    }

    // What a test checks of one detector. The component is held by its base type so that one
    // struct serves both detector classes.
    struct Detector {
        Component* detector = nullptr;
        GameObject* object = nullptr;
        GameObject* next = nullptr;
        GameObject* notice = nullptr;
    };

    // D is the detector class under test; it must have the NextPickup and LateArrivalText fields.
    // Both targets start hidden, so a test can tell whether the detector showed them.
    template <class D>
    Detector Add(float x) {
        Detector d;
        engine.Build([&] {
            d.object = MakeObject("Detector", nullptr, true);
            d.object->SetPosition({x, 0, 100});
            auto& box = d.object->AddComponent<BoxCollider>();
            box.size = {4, 4, 4};
            box.isTrigger = true;
            auto& detector = d.object->AddComponent<D>();
            d.next = MakeObject("NextPickup", nullptr, false);
            d.notice = MakeObject("LateArrivalText", nullptr, false);
            detector.NextPickup = d.next;
            detector.LateArrivalText = d.notice;
            d.detector = &detector;
        });
        engine.Frame(kStep);
        return d;
    }

    // The frames after the move let the physics notice the new place and report the entry before
    // the caller reads any counter.
    void Park(GameObject* who, const glm::vec3& at) {
        who->SetPosition(at);
        engine.Frame(kStep);
        engine.Frame(kStep);
    }
    void Into(GameObject* who, const Detector& d) { Park(who, d.object->Position()); }
    void Away(GameObject* who) { Park(who, {who == bus ? -50.0f : 50.0f, 0, 0}); }
};

TEST(PosDetect, ThePlayerSecondIsLateTheSecondLateFails) {
    Race r;
    Race::Detector first = r.Add<PosDetect>(0);
    Race::Detector second = r.Add<PosDetect>(30);
    r.Into(r.rival, first);
    EXPECT_EQ(PosDetect::PosCount, 1);
    r.Into(r.bus, first);
    EXPECT_EQ(PosDetect::PosCount, 2);
    EXPECT_EQ(PosDetect::CountForLateArrivals, 1);
    EXPECT_EQ(r.prefs.GetInt("lateArrival"), 1);
    EXPECT_TRUE(first.next->ActiveSelf());
    EXPECT_TRUE(first.notice->ActiveSelf());
    EXPECT_FALSE(first.object->GetComponent<BoxCollider>()->Enabled()) << "fires once";
    EXPECT_FALSE(r.gm->levelFailedPanel->ActiveSelf());
    // The notice goes after 4 s of real time, also with the game held still.
    r.engine.GetTime().SetTimeScale(0.000001);
    // The frames still pass 3.9 s of real time, while game time moves only about 0.000004 s.
    r.Run(3.9);
    EXPECT_TRUE(first.notice->ActiveSelf());
    r.Run(0.2);
    EXPECT_FALSE(first.notice->ActiveSelf());
    // The moves below need frames that advance game time by a whole step again.
    r.engine.GetTime().SetTimeScale(1.0);

    // The same class's race is decided: the next detector of that class counts the player late again.
    r.Away(r.bus);
    r.Into(r.bus, second);
    EXPECT_EQ(PosDetect::CountForLateArrivals, 2);
    EXPECT_TRUE(r.gm->levelFailedPanel->ActiveSelf());
    // The late arrival that fails the level shows its notice but no further pickup.
    EXPECT_FALSE(second.next->ActiveSelf());
    EXPECT_TRUE(second.notice->ActiveSelf());
}

TEST(PosDetect, ThePlayerFirstHoldsTheRivalAtTheDetector) {
    Race r;
    Race::Detector d = r.Add<PosDetect>(0);
    r.Into(r.bus, d);
    EXPECT_EQ(PosDetect::CountForLateArrivals, 0);
    EXPECT_FALSE(d.notice->ActiveSelf());
    r.Into(r.rival, d);
    EXPECT_TRUE(r.rival->GetComponent<PathFollower>()->IsPaused());
    EXPECT_EQ(r.prefs.GetInt("lateArrival"), 0);
}

// Were the counts shared, the player's entry at b would be a second late arrival and fail the
// level.
TEST(PosDetect, EachClassKeepsItsOwnRace) {
    Race r;
    Race::Detector a = r.Add<PosDetect>(0);
    Race::Detector b = r.Add<PosDetect1>(30);
    r.Into(r.rival, a);
    r.Into(r.bus, a);
    EXPECT_EQ(PosDetect::CountForLateArrivals, 1);
    // The other class's race is still open: the player comes first there.
    r.Away(r.bus);
    r.Into(r.bus, b);
    EXPECT_EQ(PosDetect1::PosCountNew, 1);
    EXPECT_EQ(PosDetect1::CountForLateArrivals, 0);
    EXPECT_FALSE(b.notice->ActiveSelf());
    EXPECT_FALSE(r.gm->levelFailedPanel->ActiveSelf());
}

}  // namespace
}  // namespace vt
