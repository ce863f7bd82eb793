#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TrafficFixture.h"
#include "platform/traffic/LaneGraph.h"

namespace vt::test {
namespace {

class CrossingFixture : public ::testing::Test, public Crossing {};

TEST(LaneGraph, RefusesLanesThatDoNotMakeARoad) {
    struct Case {
        const char* what;
        std::vector<TrafficLane> lanes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"one point", {TrafficLane{{{0, 0, 0}}, {}, 12.0f, false, false, {}}}, "lane 0: a lane needs at least two points"},
        {"successor missing", {Straight({0, 0, 0}, {0, 0, 20}, {3})}, "lane 0: successor 3 is not a lane"},
        {"successor elsewhere",
         {Straight({0, 0, 0}, {0, 0, 20}, {1}), Straight({5, 0, 20}, {5, 0, 40}, {})},
         "lane 0: successor 1 begins 5.000000 m from its end"},
        {"no speed", {Straight({0, 0, 0}, {0, 0, 20}, {}, false, 0.0f)}, "lane 0: its speed must be above 0"},
        // Thirty lanes of 200 km, 40000 cells each.
        {"too many cells",
         [] {
             std::vector<TrafficLane> lanes;
             for (int k = 0; k < 30; ++k)
                 lanes.push_back(Straight({-1e5f, 0, 100.0f * k}, {1e5f, 0, 100.0f * k}, {}));
             return lanes;
         }(),
         "the lanes make 1200000 cells, more than 1000000"},
    };
    for (const Case& c : cases) {
        LaneGraph graph;
        EXPECT_EQ(graph.Build(c.lanes, 5.0f, 2.3f), c.message) << c.what;
    }
}

TEST(LaneGraph, CellsOfCrossingLanesOverlapAndParallelLanesDoNot) {
    LaneGraph graph;
    ASSERT_EQ(graph.Build({Straight({-10, 0, 0}, {10, 0, 0}, {}), Straight({0, 0, -10}, {0, 0, 10}, {}),
                           Straight({-10, 0, 5}, {10, 0, 5}, {})},
                          5.0f, 2.3f),
              "");
    ASSERT_EQ(graph.CellCount(), 12u);
    auto overlaps = [&](std::uint32_t a, std::uint32_t b) {
        const LaneGraph::Cell& c = graph.GetCell(a);
        for (std::uint32_t k = c.conflictBegin; k < c.conflictEnd; ++k)
            if (graph.Conflicts()[k] == b) return true;
        return false;
    };
    const std::uint32_t eastMiddle = graph.CellAt(0, 9.0f), northMiddle = graph.CellAt(1, 9.0f);
    EXPECT_TRUE(overlaps(eastMiddle, northMiddle));
    EXPECT_TRUE(overlaps(northMiddle, eastMiddle));
    // Five metres apart side by side: two cars pass.
    for (std::uint32_t k = 0; k < 4; ++k) EXPECT_FALSE(overlaps(graph.CellAt(0, 2.5f + 5.0f * k), graph.CellAt(2, 2.5f + 5.0f * k)));
    // The north lane crosses the one at z = 5 too, in its third cell.
    EXPECT_TRUE(overlaps(graph.CellAt(1, 16.0f), graph.CellAt(2, 9.0f)));
}

TEST_F(CrossingFixture, ACarStopsAtRedAndGoesAtGreen) {
    TrafficCar& car = Car("Car");
    // Red for the east lane from the start (12 s of it), while the north lane has its green.
    east->offset = 12.0f;
    ASSERT_TRUE(system.PlaceCar(car, 0, 10.0f));
    int crossedOnRed = 0;
    int lastLane = 0;
    auto watch = [&](double t) {
        if (car.Lane() != lastLane && lastLane == 0 && east->LightAt(t) == TrafficLightGroup::Light::Red) ++crossedOnRed;
        lastLane = car.Lane();
    };
    double t = Drive(0.0, 11.5, 0.05, watch);
    EXPECT_EQ(car.Lane(), 0);
    EXPECT_LE(Front(car) + system.gap, 50.0f + 1e-3f) << "past the stop line on red";
    EXPECT_GT(Front(car), 50.0f - system.gap - system.cellLength - 0.5f) << "it did not drive up to the line";
    EXPECT_LT(car.Speed(), 0.01f);
    EXPECT_TRUE(car.Braking());
    // Green from 12 s on: over the junction and away.
    t = Drive(t, 24.0, 0.05, watch);
    EXPECT_EQ(car.Lane(), 2);
    EXPECT_GT(car.Speed(), 5.0f);
    EXPECT_EQ(crossedOnRed, 0);
}

TEST_F(CrossingFixture, OnlyOneOfTwoCarsHoldsTheCrossingAtATime) {
    // Both lights green: the crossing itself decides who goes first.
    east->offset = 0.0f;
    north->offset = 0.0f;
    east->green = north->green = 1000.0f;
    TrafficCar& a = Car("A");
    TrafficCar& b = Car("B");
    ASSERT_TRUE(system.PlaceCar(a, 0, 40.0f));
    ASSERT_TRUE(system.PlaceCar(b, 3, 40.0f));
    int together = 0;
    Drive(0.0, 20.0, 0.05, [&](double) { together += a.Lane() == 1 && b.Lane() == 4; });
    EXPECT_EQ(together, 0);
    EXPECT_EQ(a.Lane(), 2);
    EXPECT_EQ(b.Lane(), 5);
}

// What stands on the road ahead of a car driving east on the lane out (lane 2):
// another car braked to a standstill, or the player's bus.
struct ObstacleCase {
    const char* what;
    bool bus;
};

class WaitsBehind : public ::testing::TestWithParam<ObstacleCase>, public Crossing {};

TEST_P(WaitsBehind, ItAndDrivesOnOnceItHasGone) {
    TrafficCar& car = Car("Follower");
    TrafficCar* ahead = nullptr;
    GameObject* bus = nullptr;
    float obstacleRear = 0.0f;
    if (GetParam().bus) {
        bus = &engine.CreateObject("Bus");
        bus->SetTag("Player");
        bus->AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
        bus->SetPosition({10.0f + 40.0f, 0.0f, 0.0f});
        bus->SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing east, standing
        obstacleRear = 40.0f - 6.0f - system.blockerMargin;
    } else {
        ahead = &Car("Ahead");
        ahead->brake = true;
    }
    ASSERT_TRUE(system.PlaceCar(car, 2, 5.0f));
    if (ahead) {
        ASSERT_TRUE(system.PlaceCar(*ahead, 2, 40.0f));
        obstacleRear = Rear(*ahead);
    }
    double t = Drive(0.0, 15.0);
    EXPECT_EQ(car.Lane(), 2);
    EXPECT_LT(car.Speed(), 0.01f);
    const float room = obstacleRear - Front(car);
    EXPECT_GE(room, system.gap - 1e-3f) << "too close";
    EXPECT_LE(room, system.gap + system.cellLength + 2.0f) << "stopped far short";
    // It goes: the car ahead lets go of its brake, the bus is driven away.
    if (ahead) ahead->brake = false;
    if (bus) bus->SetActive(false);
    const float before = car.Along();
    Drive(t, t + 3.0);
    EXPECT_GT(car.Along(), before + 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, WaitsBehind,
                         ::testing::Values(ObstacleCase{"a standing car", false}, ObstacleCase{"the bus", true}),
                         [](const auto& info) { return info.param.bus ? std::string("Bus") : std::string("StandingCar"); });

// The bus right behind a car (come up after it, or turned in behind it) holds the road the car
// stands on, but the car is not held up by it: it drives on, out of the bus's way.
TEST_F(CrossingFixture, ABusBehindACarDoesNotHoldItUp) {
    TrafficCar& car = Car("Car");
    ASSERT_TRUE(system.PlaceCar(car, 2, 30.0f));
    GameObject& bus = engine.CreateObject("Bus");
    bus.SetTag("Player");
    bus.AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
    bus.SetPosition({10.0f + 23.0f, 0.0f, 0.0f});
    bus.SetEulerAngles({0.0f, 90.0f, 0.0f});
    Drive(0.0, 3.0);
    EXPECT_GT(car.Along(), 35.0f);
    // Turned round, the same bus is ahead of it: the car stops short.
    TrafficCar& other = Car("Other");
    ASSERT_TRUE(system.PlaceCar(other, 2, 5.0f));
    Drive(3.0, 10.0);
    EXPECT_LT(Front(other) + system.gap, 23.0f - 6.0f);
}

// A car standing on the way across the junction (lane 1, east along z = 0) while the bus stands
// by it: the car drives on when that takes it across the bus's front and out of its way, and
// waits when driving on would take it into the bus's way or head-on into the bus.
struct JunctionCase {
    const char* name;
    float carAlong;   // on lane 1, from x = -10
    glm::vec3 busAt;  // the bus's middle
    float busYaw;     // degrees: 0 faces north, 90 east
    bool drivesOn;
    float frontLimit;  // when it waits: how far east its front may get
};

class CaughtInTheJunction : public ::testing::TestWithParam<JunctionCase>, public Crossing {};

TEST_P(CaughtInTheJunction, TheCarGetsOutOfTheBussWayOrWaitsShortOfIt) {
    const JunctionCase& k = GetParam();
    TrafficCar& car = Car("Car");
    ASSERT_TRUE(system.PlaceCar(car, 1, k.carAlong));
    GameObject& bus = engine.CreateObject("Bus");
    bus.SetTag("Player");
    bus.AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
    bus.SetPosition(k.busAt);
    bus.SetEulerAngles({0.0f, k.busYaw, 0.0f});
    float furthest = -1e9f;
    Drive(0.0, 8.0, 0.05, [&](double) { furthest = std::max(furthest, car.Owner().Position().x + 0.5f * car.length); });
    const float rear = car.Owner().Position().x - 0.5f * car.length;
    if (k.drivesOn) {
        EXPECT_GT(rear, 1.25f + system.blockerMargin) << "still in front of the bus";
        EXPECT_GT(car.Speed(), 1.0f);
    } else {
        EXPECT_LE(furthest, k.frontLimit);
        EXPECT_LT(car.Speed(), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, CaughtInTheJunction,
    ::testing::Values(
        // The bus's nose against the car's side, the bus facing north across the car's way.
        JunctionCase{"InFrontOfTheBus", 8.0f, {0.0f, 0.0f, -7.0f}, 0.0f, true, 0.0f},
        // The bus pushed askew against it, its room round it over the car's way.
        JunctionCase{"InFrontOfAnAskewBus", 8.0f, {0.0f, 0.0f, -7.5f}, 20.0f, true, 0.0f},
        // The car still short of the bus's way: it does not pull out in front of it.
        JunctionCase{"ShortOfTheBussWay", 3.0f, {0.0f, 0.0f, -7.0f}, 0.0f, false, -1.25f},
        // The bus across the lane ahead, facing the car: the car does not drive at it.
        JunctionCase{"FacingTheBus", 8.0f, {12.0f, 0.0f, 0.0f}, -90.0f, false, 12.0f - 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossingFixture, TheBrakeFlagStopsACarWhereItIsAndClearingItLetsItGo) {
    TrafficCar& car = Car("Car");
    ASSERT_TRUE(system.PlaceCar(car, 2, 5.0f));
    double t = Drive(0.0, 4.0);
    ASSERT_GT(car.Speed(), 5.0f);
    car.brake = true;
    t = Drive(t, t + 4.0);
    EXPECT_LT(car.Speed(), 0.01f);
    EXPECT_TRUE(car.Braking());
    const float stood = car.Along();
    t = Drive(t, t + 2.0);
    EXPECT_FLOAT_EQ(car.Along(), stood);
    car.brake = false;
    Drive(t, t + 2.0);
    EXPECT_GT(car.Along(), stood + 1.0f);
    EXPECT_FALSE(car.Braking());
}

TEST_F(CrossingFixture, BrakeLightsShowWhileItSlowsOrStands) {
    TrafficCar& car = Car("Car");
    GameObject& lamp = engine.CreateObject("BrakeLight", &car.Owner());
    car.brakeLights = {&lamp};
    ASSERT_TRUE(system.PlaceCar(car, 2, 5.0f));
    double t = Drive(0.0, 3.0);
    EXPECT_FALSE(lamp.ActiveSelf()) << "lit while speeding up";
    car.brake = true;
    Drive(t, t + 0.5);
    EXPECT_TRUE(lamp.ActiveSelf());
}

TEST_F(CrossingFixture, PlacingACarOnRoadAnotherHoldsIsRefused) {
    TrafficCar& a = Car("A");
    TrafficCar& b = Car("B");
    ASSERT_TRUE(system.PlaceCar(a, 2, 20.0f));
    EXPECT_FALSE(system.PlaceCar(b, 2, 22.0f));
    EXPECT_FALSE(system.PlaceCar(b, 2, 1.0f)) << "its rear would hang off the lane";
    EXPECT_FALSE(system.PlaceCar(b, 9, 10.0f));
    EXPECT_TRUE(system.PlaceCar(b, 2, 40.0f));
}

// The bus comes up to the east way's stop line while it is red and the north way has its green:
// the north green is cut short once it has had its minimum, by way of its yellow, and the east
// green follows; the cars on the north way are not caught on the crossing by it.
TEST_F(CrossingFixture, TheBusComingUpToARedLightCutsTheOtherGreenShort) {
    using L = TrafficLightGroup::Light;
    GameObject& junction = engine.CreateObject("Junction");
    east->Owner().SetParent(&junction);
    north->Owner().SetParent(&junction);
    for (TrafficLightGroup* g : {east, north}) {
        g->green = 20.0f;
        g->yellow = 2.0f;
        g->red = 22.0f;
    }
    east->offset = 0.0f;    // green from 0 s, red from 22 s to 44 s
    north->offset = 22.0f;  // green from 22 s to 42 s
    system.minimumGreen = 8.0f;
    GameObject& line = engine.CreateObject("StopLine", &east->Owner());
    line.SetPosition({-20.0f, 0.0f, 0.0f});
    line.SetEulerAngles({0.0f, 90.0f, 0.0f});
    east->stopLines = {&line};
    GameObject& bus = engine.CreateObject("Bus");
    bus.SetTag("Player");
    bus.AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
    bus.SetPosition({-50.0f, 0.0f, 0.0f});
    bus.SetEulerAngles({0.0f, 90.0f, 0.0f});
    bus.SetActive(false);
    TrafficCar& car = Car("Car");
    ASSERT_TRUE(system.PlaceCar(car, 3, 20.0f));
    int crossedOnRed = 0;
    auto watch = [&](double t) {
        if (car.Lane() == 4 && car.Along() < 1.5f && north->LightAt(t) == L::Red) ++crossedOnRed;
    };
    double t = Drive(0.0, 24.0, 0.05, watch);
    ASSERT_EQ(east->LightAt(t), L::Red);
    ASSERT_EQ(north->LightAt(t), L::Green);
    bus.SetActive(true);
    // Two seconds into the north green: it keeps it up to its minimum.
    t = Drive(t, 29.5, 0.05, watch);
    EXPECT_EQ(north->LightAt(t), L::Green);
    EXPECT_EQ(east->LightAt(t), L::Red);
    t = Drive(t, 30.5, 0.05, watch);
    EXPECT_EQ(north->LightAt(t), L::Yellow);
    EXPECT_EQ(east->LightAt(t), L::Red);
    t = Drive(t, 32.5, 0.05, watch);
    EXPECT_EQ(north->LightAt(t), L::Red);
    EXPECT_EQ(east->LightAt(t), L::Green) << "twelve seconds before its time";
    EXPECT_EQ(crossedOnRed, 0);
    // A light the bus is not coming up to is left alone: the east green runs its full time.
    bus.SetActive(false);
    Drive(t, 45.0, 0.05, watch);
    EXPECT_EQ(east->LightAt(45.0), L::Green);
}

TEST(TrafficLightGroup, CyclesGreenYellowRedFromItsOffset) {
    TrafficLightGroup g;
    g.green = 25.0f;
    g.yellow = 5.0f;
    g.red = 30.0f;
    using L = TrafficLightGroup::Light;
    const std::vector<std::pair<double, L>> at = {{0.0, L::Green}, {24.9, L::Green}, {25.0, L::Yellow}, {29.9, L::Yellow},
                                                  {30.0, L::Red},  {59.9, L::Red},   {60.0, L::Green}, {145.0, L::Yellow}};
    for (const auto& [t, light] : at) EXPECT_EQ(g.LightAt(t), light) << t;
    g.offset = 30.0f;  // the other group of the junction
    EXPECT_EQ(g.LightAt(0.0), L::Red);
    EXPECT_EQ(g.LightAt(30.0), L::Green);
}

}  // namespace
}  // namespace vt::test
