// The places of the racers: the starting order, the first frame, overtakes, laps, the pass
// radius, a racer that leaves, and the HUD's place text.

#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "platform/ui/Text.h"
#include "race/RacePlaceLabel.h"

namespace vt {
namespace {

using test::kFirstLook;
using test::kSecondLook;
using test::RaceFixture;

glm::vec4 Look(const PositionManager& racer) { return racer.positonDisplay_Object->color; }

// Both start in last place, and the bus nearer the end of the lap leads after the first frame,
// whichever of the two runs first. Level with each other, neither leads.
TEST(PositionManager, TheBusNearerTheEndOfTheLapLeadsAfterTheFirstFrame) {
    struct Case {
        const char* what;
        float playerZ, opponentZ;
        bool playerMadeFirst;
        int playerPlace, opponentPlace;
    };
    const Case cases[] = {
        {"the player ahead, made first", 30, 10, true, 1, 2},
        {"the player ahead, made second", 30, 10, false, 1, 2},
        {"the opponent ahead, made first", 10, 30, true, 2, 1},
        {"the opponent ahead, made second", 10, 30, false, 2, 1},
        {"level with each other", 20, 20, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        PositionManager* player = nullptr;
        PositionManager* opponent = nullptr;
        if (c.playerMadeFirst) {
            player = &f.AddRacer("Bus", "Player", c.playerZ, 4.5f);
            opponent = &f.AddRacer("AIBus", "AI", c.opponentZ, -4.5f);
        } else {
            opponent = &f.AddRacer("AIBus", "AI", c.opponentZ, -4.5f);
            player = &f.AddRacer("Bus", "Player", c.playerZ, 4.5f);
        }
        f.Frames(1);
        EXPECT_EQ(player->total_Contestants, 2);
        EXPECT_EQ(player->position, c.playerPlace);
        EXPECT_EQ(opponent->position, c.opponentPlace);
        EXPECT_EQ(Look(*player), c.playerPlace == 1 ? kFirstLook : kSecondLook);
        EXPECT_EQ(Look(*opponent), c.opponentPlace == 1 ? kFirstLook : kSecondLook);
    }
}

TEST(PositionManager, AnOvertakeOnTheSameLapSwapsThePlacesInThatFrame) {
    RaceFixture f;
    PositionManager& player = f.AddRacer("Bus", "Player", 30, 4.5f);
    PositionManager& opponent = f.AddRacer("AIBus", "AI", 50, -4.5f);
    f.Frames(2);
    ASSERT_EQ(opponent.position, 1);
    ASSERT_EQ(player.position, 2);
    player.Owner().SetPosition({4.5f, 0.5f, 55});
    f.Frames(1);
    EXPECT_EQ(player.position, 1);
    EXPECT_EQ(opponent.position, 2);
    EXPECT_EQ(Look(player), kFirstLook);
    EXPECT_EQ(Look(opponent), kSecondLook);
    // Back again: the places swap back.
    opponent.Owner().SetPosition({-4.5f, 0.5f, 58});
    f.Frames(1);
    EXPECT_EQ(player.position, 2);
    EXPECT_EQ(opponent.position, 1);
}

// A racer on another lap is not compared: the places stay until both are on one lap again.
TEST(PositionManager, ARacerALapAheadIsLeftAloneUntilTheOtherCatchesUp) {
    RaceFixture f;
    PositionManager& player = f.AddRacer("Bus", "Player", 30, 4.5f);
    PositionManager& opponent = f.AddRacer("AIBus", "AI", 50, -4.5f);
    f.Frames(2);
    ASSERT_EQ(opponent.position, 1);
    opponent.lap_No = 2;
    player.Owner().SetPosition({4.5f, 0.5f, 55});
    f.Frames(3);
    EXPECT_EQ(player.position, 2);
    EXPECT_EQ(opponent.position, 1);
    opponent.lap_No = 1;
    f.Frames(1);
    EXPECT_EQ(player.position, 1);
    EXPECT_EQ(opponent.position, 2);
}

// The first waypoint stands at z = 100, the pass radius is 40: a bus exactly 40 away has not
// passed it; the last waypoint passed starts a new lap at the first.
TEST(PositionManager, AWaypointIsPassedStrictlyInsideItsRadius) {
    struct Case {
        const char* what;
        float z;
        int startWaypoint;
        int waypoint, lap, passed;
    };
    const Case cases[] = {
        {"exactly at the radius", 60.0f, 0, 0, 1, 0},
        {"just inside it", 60.5f, 0, 1, 1, 1},
        {"well short of it", 20.0f, 0, 0, 1, 0},
        {"inside the last one's", 790.0f, 7, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        PositionManager& bus = f.AddRacer("Bus", "Player", c.z);
        bus.current_Waypoint = c.startWaypoint;
        f.Frames(1);
        EXPECT_EQ(bus.current_Waypoint, c.waypoint);
        EXPECT_EQ(bus.lap_No, c.lap);
        EXPECT_EQ(bus.totalWaypoint_Passed, c.passed);
    }
}

// A bus just behind the leader that reaches a waypoint does not flash up to first for a frame:
// the distance it still has to drive counts from the waypoint now ahead of it.
TEST(PositionManager, PassingAWaypointBehindTheLeaderKeepsSecondPlace) {
    RaceFixture f;
    PositionManager& leader = f.AddRacer("AIBus", "AI", 65, -4.5f);
    PositionManager& player = f.AddRacer("Bus", "Player", 50, 4.5f);
    f.Frames(1);  // the leader passes the first waypoint
    leader.Owner().SetPosition({-4.5f, 0.5f, 150});
    f.Frames(1);
    ASSERT_EQ(leader.current_Waypoint, 1);
    ASSERT_EQ(player.current_Waypoint, 0);
    ASSERT_EQ(player.position, 2);
    for (float z : {58.0f, 62.0f, 70.0f, 90.0f, 140.0f}) {
        SCOPED_TRACE(z);
        player.Owner().SetPosition({4.5f, 0.5f, z});
        f.Frames(1);
        EXPECT_EQ(player.position, 2);
        EXPECT_EQ(leader.position, 1);
    }
    EXPECT_EQ(player.current_Waypoint, 1);
}

TEST(PositionManager, TheLapIsMeasuredRoundTheLoopAndTheDistanceLeftFromTheWaypointAhead) {
    RaceFixture f;
    PositionManager& bus = f.AddRacer("Bus", "Player", 20);
    f.Frames(1);
    // Seven legs of 100 m and the way back from the last to the first.
    EXPECT_FLOAT_EQ(bus.totalDistance, 1400.0f);
    // 80 m to the first waypoint, then the whole loop from there.
    EXPECT_NEAR(bus.currentDistance, 80.0f, 1e-3f);
    EXPECT_NEAR(bus.tempDistance, 1480.0f, 1e-2f);
}

TEST(PositionManager, ARacerThatLeavesTheRaceIsCountedOut) {
    RaceFixture f;
    PositionManager& player = f.AddRacer("Bus", "Player", 30, 4.5f);
    PositionManager& opponent = f.AddRacer("AIBus", "AI", 50, -4.5f);
    f.Frames(2);
    ASSERT_EQ(player.position, 2);
    f.engine.Destroy(opponent.Owner());
    f.Frames(2);
    EXPECT_EQ(player.total_Contestants, 1);
    EXPECT_EQ(player.position, 1);
    EXPECT_EQ(Look(player), kFirstLook);
}

TEST(PositionManager, KnockoutTakesTheLastOfSeveralOutButNeverThePlayer) {
    struct Case {
        const char* what;
        const char* lastTag;
        bool gone;
    };
    const Case cases[] = {{"the opponent last", "AI", true}, {"the player last", "Player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFixture f;
        PositionManager& leader = f.AddRacer("Leader", std::string(c.lastTag) == "AI" ? "Player" : "AI", 50);
        PositionManager& last = f.AddRacer("Last", c.lastTag, 30);
        f.Frames(2);
        EXPECT_FALSE(leader.Knockout());
        Handle<GameObject> lastBus(&last.Owner());
        EXPECT_TRUE(last.Knockout());
        f.Frames(1);
        EXPECT_EQ(lastBus.Get() == nullptr, c.gone);
    }
}

TEST(PositionManager, PlacesAreNamedAsTheHudShowsThem) {
    const std::pair<int, const char*> names[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                 {22, "22nd"}, {23, "23rd"}, {111, "111th"}, {0, ""}};
    for (const auto& [place, name] : names) EXPECT_EQ(PositionManager::PlaceName(place), name) << place;
}

TEST(RacePlaceLabel, TheHudShowsThePlayersPlaceAsItChanges) {
    RaceFixture f;
    PositionManager& player = f.AddRacer("Bus", "Player", 30, 4.5f);
    f.AddRacer("AIBus", "AI", 50, -4.5f);
    Text* label = nullptr;
    f.engine.Build([&] {
        GameObject& display = f.engine.CreateObject("PositionDisplay");
        label = &display.AddComponent<Text>();
        label->text = "1st";
        display.AddComponent<RacePlaceLabel>();
    });
    f.Frames(2);
    EXPECT_EQ(label->text, "2nd");
    player.Owner().SetPosition({4.5f, 0.5f, 55});
    f.Frames(1);
    EXPECT_EQ(label->text, "1st");
    // Outside a race (its places switched off) the text is left as it is.
    player.SetEnabled(false);
    label->text = "-";
    f.Frames(1);
    EXPECT_EQ(label->text, "-");
}

}  // namespace
}  // namespace vt
