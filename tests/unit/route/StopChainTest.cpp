// What leaves a level unable to end, or its passengers unable to board, read off a chain of stops
// as `vantrell check` reads it (a scene built and never woken), and what a stop says in the log
// when such a chain comes into play, while the level goes on as far as the chain lets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "RouteFixture.h"
#include "platform/scene_io/SceneFile.h"
#include "route/StopChain.h"

namespace vt {
namespace {

using testing::kStep;
using testing::RouteFixture;

// A route group of two stops and an end stand. Each @KEY@ is a part a case may replace.
const std::map<std::string, std::string> kGoodParts = {
    {"@SHOWN1@", "true"},
    {"@VOLUME1@", "true"},
    {"@NEXT1@", "\"Route/stand 2\""},
    {"@NEXT2@", "\"Route/endstand\""},
    {"@VOLUME_END@", "true"},
    {"@LEFT_POINTS@", R"({"name": "P0", "position": [1, 0, 0]}, {"name": "P1", "position": [2, 0, 0]})"},
    {"@PATHS1@", ""},  // the twelve walks below
    {"@PASSENGER@", R"({"type": "PathFollower", "enabled": false})"},
};

// A stop's twelve walks, its own two walks to the doors taken in turn.
std::string TwelveWalks() {
    std::string out = "[";
    for (int k = 0; k < StopChain::kWalks; ++k)
        out += std::string(k ? ", " : "") + (k % 2 ? "\"./Walks/ToRightDoor\"" : "\"./Walks/ToLeftDoor\"");
    return out + "]";
}

constexpr const char* kRouteGroup = R"({"objects": [{"name": "Route", "children": [
  {"name": "stand 1", "active": @SHOWN1@, "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": @VOLUME1@, "size": [6, 4, 6]}},
     {"type": "pickupPoints", "fields": {"currentpoint": "Route/stand 1", "nextpoint": @NEXT1@,
        "StandPasengers": "./Waiting", "paths": @PATHS1@}}],
   "children": [
     {"name": "Waiting", "children": [{"name": "Level1", "active": false, "children": [
        {"name": "Passenger0", "tag": "station1", "components": [@PASSENGER@]}]}]},
     {"name": "Walks", "children": [
        {"name": "ToLeftDoor", "children": [@LEFT_POINTS@]},
        {"name": "ToRightDoor", "children": [{"name": "P0", "position": [-1, 0, 0]}]}]}]},
  {"name": "stand 2", "active": false, "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 6]}},
     {"type": "pickupPoints", "fields": {"currentpoint": "Route/stand 2", "nextpoint": @NEXT2@,
        "StandPasengers": "./Waiting", "paths": @WALKS@}}],
   "children": [
     {"name": "Waiting", "children": [{"name": "Level1", "active": false}]},
     {"name": "Walks", "children": [
        {"name": "ToLeftDoor", "children": [{"name": "P0", "position": [1, 0, 0]}]},
        {"name": "ToRightDoor", "children": [{"name": "P0", "position": [-1, 0, 0]}]}]}]},
  {"name": "endstand", "active": false, "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": @VOLUME_END@, "size": [6, 4, 6]}},
     {"type": "EndStand"}]},
  {"name": "Arrow"}]}]})";

std::string RouteGroup(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> parts = kGoodParts;
    parts["@PATHS1@"] = TwelveWalks();
    for (const auto& [key, value] : changes) parts[key] = value;
    parts["@WALKS@"] = TwelveWalks();
    std::string text = kRouteGroup;
    for (const auto& [key, value] : parts)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

// The scene built as the checker builds it: every object made and every reference set, and
// nothing woken (the build is never ended).
struct Built {
    test::ScratchApp app;
    Log quiet;
    Engine scratch{(quiet.SetSinks({}), quiet)};
    std::vector<SceneProblem> problems;

    explicit Built(const std::string& text) {
        auto scene = SceneFile::Parse(text, "route.json", "", app.engine.Service<TypeRegistry>(), nullptr, problems);
        scratch.BeginBuild();
        if (scene) scene->Build(scratch, problems);
    }
};

std::vector<std::string> Lines(const std::vector<StopFault>& faults) {
    std::vector<std::string> out;
    for (const StopFault& f : faults) out.push_back(f.Line());
    return out;
}

// Each expected text begins one line, in order, and nothing else is said.
void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what << ":\n" << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].rfind(expected[i], 0), 0u) << what << ": line " << i << " is\n" << got[i] << "\nnot\n" << expected[i];
}

TEST(StopChain, WhatARouteGroupLacksIsNamedByObjectAndField) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;
        int waitingGroup;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a good chain", {}, 0, {}},
        {"a first stop with no next", {{"@NEXT1@", "null"}}, 0,
         {"Route/stand 1: pickupPoints.nextpoint: is not set, so when its passengers are aboard nothing more comes out"}},
        {"a last stop with no next", {{"@NEXT2@", "null"}}, 0, {"Route/stand 2: pickupPoints.nextpoint: is not set"}},
        {"a next that is no link", {{"@NEXT2@", "\"Route/Arrow\""}}, 0,
         {"Route/stand 2: pickupPoints.nextpoint: points at Route/Arrow, which is neither a stop (pickupPoints) nor an "
          "end stand (EndStand)"}},
        {"a chain that goes back", {{"@NEXT2@", "\"Route/stand 1\""}}, 0,
         {"Route/stand 2: pickupPoints.nextpoint: points back at Route/stand 1, which the bus has already been through"}},
        {"a stop that leads to itself", {{"@NEXT1@", "\"Route/stand 1\""}}, 0,
         {"Route/stand 1: pickupPoints.nextpoint: points back at this stop itself"}},
        {"an end stand with a solid box", {{"@VOLUME_END@", "false"}}, 0,
         {"Route/endstand: EndStand: its object has no trigger volume"}},
        {"a stop with a solid box", {{"@VOLUME1@", "false"}}, 0,
         {"Route/stand 1: pickupPoints: its object has no trigger volume"}},
        {"a walk with no waypoints", {{"@LEFT_POINTS@", ""}}, 0,
         {"Route/stand 1: pickupPoints.paths: entries 0, 2, 4, 6, 8, 10 (Route/stand 1/Walks/ToLeftDoor) have no "
          "waypoints, so passengers given that walk stay where they wait"}},
        {"two walks of twelve",
         {{"@PATHS1@", R"(["./Walks/ToLeftDoor", "./Walks/ToRightDoor"])"}}, 0,
         {"Route/stand 1: pickupPoints.paths: holds 2 walks of the 12"}},
        {"walks left unset",
         {{"@PATHS1@", R"(["./Walks/ToLeftDoor", "./Walks/ToRightDoor", "./Walks/ToLeftDoor", null, "./Walks/ToLeftDoor",
            "./Walks/ToRightDoor", "./Walks/ToLeftDoor", null, "./Walks/ToLeftDoor", "./Walks/ToRightDoor",
            "./Walks/ToLeftDoor", "./Walks/ToRightDoor"])"}},
         0, {"Route/stand 1: pickupPoints.paths: entries 3, 7 are not set"}},
        {"a waiting passenger who cannot walk", {{"@PASSENGER@", ""}}, 0,
         {"Route/stand 1/Waiting/Level1/Passenger0: waits at the stop (tagged \"station1\") but has no PathFollower"}},
        {"a level with no waiting group at its stops", {}, 5,
         {"Route/stand 1: pickupPoints.StandPasengers: has no child 5 for this level's passengers (it has 1)",
          "Route/stand 2: pickupPoints.StandPasengers: has no child 5"}},
        {"a level that boards no one", {{"@PASSENGER@", ""}}, -1, {}},
        {"no stop shown when the level starts", {{"@SHOWN1@", "false"}}, 0,
         {"Route: none of its 2 stops shows with it, so the level starts with no stop to drive to"}},
        {"two faults, each said once", {{"@NEXT2@", "null"}, {"@VOLUME_END@", "false"}}, 0,
         {"Route/stand 2: pickupPoints.nextpoint: is not set", "Route/endstand: EndStand: its object has no trigger volume"}},
    };
    for (const Case& c : cases) {
        Built built(RouteGroup(c.changes));
        for (const SceneProblem& p : built.problems) ADD_FAILURE() << c.what << ": " << p.Line();
        GameObject* group = built.scratch.Find("Route", true);
        ASSERT_TRUE(group) << c.what;
        ExpectLines(Lines(StopChain::OfRouteGroup(*group, c.waitingGroup)), c.expected, c.what);
    }
}

// A scene given by itself is read chain by chain from where each starts, whatever shows it; a
// chain that goes round with no way in is found all the same, and a group with no stop at all is
// said to be one.
TEST(StopChain, EveryChainOfASceneIsWalkedFromWhereItStarts) {
    {
        Built built(RouteGroup({{"@SHOWN1@", "false"}, {"@NEXT2@", "null"}}));
        ExpectLines(Lines(StopChain::OfScene(built.scratch)), {"Route/stand 2: pickupPoints.nextpoint: is not set"},
                    "a hidden chain");
    }
    {
        Built built(RouteGroup({{"@NEXT2@", "\"Route/stand 1\""}}));
        const std::vector<std::string> lines = Lines(StopChain::OfScene(built.scratch));
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("pickupPoints.nextpoint: points back at Route/stand"), std::string::npos) << lines[0];
    }
    {
        Built built(R"({"objects": [{"name": "Route", "children": [{"name": "Arrow"}]}]})");
        ExpectLines(Lines(StopChain::OfRouteGroup(*built.scratch.Find("Route", true), 0)),
                    {"Route: holds no stop (no object with pickupPoints)"}, "a group with no stop");
    }
}

std::size_t LinesWith(const Log& log, const std::string& text) {
    const std::vector<std::string> lines = log.Lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// A chain that stops short: said once, when its first stop comes out, and not again as the rest
// of it does; the stops board as ever, and the last one brings nothing out.
TEST(StopChain, AChainThatStopsShortIsSaidOnceAndPlaysAsFarAsItGoes) {
    RouteFixture r(1, 2);
    RouteFixture::Stop second = r.AddStop("stand 2", 60, 1, false, nullptr);
    RouteFixture::Stop first = r.AddStop("stand 1", 20, 1, true, second.object);
    r.Run(kStep);
    const std::string fault = "stand 2: pickupPoints.nextpoint: is not set";
    EXPECT_EQ(LinesWith(r.app.GetLog(), fault), 1u) << ::testing::PrintToString(r.app.GetLog().Lines());

    r.Drive(10);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
    ASSERT_TRUE(r.RunUntil([&] { return second.object->ActiveSelf(); }, 12.0));
    ASSERT_TRUE(r.RunUntil([&] { return !r.Frozen(); }, 3.0));
    r.Run(0.5);  // the second stop has started
    EXPECT_EQ(LinesWith(r.app.GetLog(), fault), 1u) << "told again by the stop it is about";

    r.Drive(10, 48);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 2; }, 3.0));
    Handle<GameObject> last(second.object);
    ASSERT_TRUE(r.RunUntil([&] { return !last; }, 16.0)) << "the last stop is consumed as any other";
    EXPECT_FALSE(r.Frozen());
    EXPECT_FALSE(r.gas->Enabled()) << "nothing came out to give the pedals back";
    EXPECT_FALSE(r.Won());
    EXPECT_EQ(LinesWith(r.app.GetLog(), fault), 1u);
    EXPECT_EQ(LinesWith(r.app.GetLog(), "pickupPoints"), 1u) << ::testing::PrintToString(r.app.GetLog().Lines());
}

// A walk with no waypoints is said when its stop comes out; the passengers given it keep still
// where they wait instead of being sent anywhere, and the stop lets the bus go as ever.
TEST(StopChain, AWalkWithNoWaypointsIsSaidAndItsPassengersStayPut) {
    RouteFixture r(1, 2);
    RouteFixture::Stand end = r.AddEndStand("endstand", 200, false);
    RouteFixture::Stop s = r.AddStop("stand 1", 20, 1, true, end.object);
    // Bus 1 boards by its left door here: walk 2.
    GameObject* nowhere = r.MakeObject("Nowhere", nullptr, true);
    s.point->paths[2] = nowhere;
    r.Run(kStep);
    EXPECT_EQ(LinesWith(r.app.GetLog(), "stand 1: pickupPoints.paths: entry 2 (Nowhere) has no waypoints"), 1u)
        << ::testing::PrintToString(r.app.GetLog().Lines());
    std::vector<glm::vec3> waited;
    for (GameObject* p : s.passengers) waited.push_back(p->Position());

    r.Drive(10);
    ASSERT_TRUE(r.RunUntil([] { return pickupPoints::StandNmber == 1; }, 3.0));
    r.Run(6.0);
    for (std::size_t i = 0; i < s.passengers.size(); ++i) {
        const PathFollower* walk = s.passengers[i]->GetComponent<PathFollower>();
        EXPECT_TRUE(walk->Enabled());
        EXPECT_FALSE(walk->IsMoving());
        EXPECT_LT(glm::length(s.passengers[i]->Position() - waited[i]), 1e-4f);
    }
    ASSERT_TRUE(r.RunUntil([&] { return end.object->ActiveSelf(); }, 6.0));
    ASSERT_TRUE(r.RunUntil([&] { return !r.Frozen(); }, 2.0));
}

// An end stand the bus cannot enter is said when it comes out.
TEST(StopChain, AnEndStandWithoutAVolumeIsSaidWhenItComesOut) {
    RouteFixture r(1, 2);
    RouteFixture::Stand end = r.AddEndStand("endstand", 60, false);
    end.object->GetComponent<BoxCollider>()->isTrigger = false;
    r.Run(kStep);
    const std::string fault = "endstand: EndStand: its object has no trigger volume";
    EXPECT_EQ(LinesWith(r.app.GetLog(), fault), 0u) << "said before it is in play";
    end.object->SetActive(true);
    r.Run(2 * kStep);
    EXPECT_EQ(LinesWith(r.app.GetLog(), fault), 1u) << ::testing::PrintToString(r.app.GetLog().Lines());
}

// A collection level whose bus reaches its end stand first: when what it has taken and what is
// left on the road fall short of what the level asks, the stand says so as it starts to wait.
TEST(StopChain, AnEndStandWaitingForATaskThatCannotBeFinishedSaysSo) {
    struct Case {
        int level;
        const char* tag;
        int* taken;
        int takenBefore;
        int left;        // on the road, volume on
        int spent;       // shown, volume off: taken before this session's count began
        const char* line;  // none: enough is left
    };
    const Case cases[] = {
        {9, "coin", &PassengerTrigger::CoinsCount, 10, 2, 3,
         "endstand: EndStand: Classic level 9 asks for 50 coins: 10 taken and 2 left on the road, so this end stand "
         "waits for a task that cannot be finished"},
        {9, "coin", &PassengerTrigger::CoinsCount, 48, 2, 0, nullptr},
        {18, "checkpoint", &PassengerTrigger::CheckpostCount, 3, 1, 1,
         "endstand: EndStand: Classic level 18 asks for 5 checkposts: 3 taken and 1 left"},
    };
    for (const Case& c : cases) {
        RouteFixture r(1, c.level);
        r.AddEndStand("endstand", 20);
        r.engine.Build([&] {
            for (int k = 0; k < c.left + c.spent; ++k) {
                GameObject* o = r.MakeObject("Pickup", nullptr, true);
                o->SetTag(c.tag);
                o->SetPosition({40.0f + 6.0f * static_cast<float>(k), 0, 80});
                auto& volume = o->AddComponent<BoxCollider>();
                volume.isTrigger = true;
                if (k >= c.left) volume.SetEnabled(false);
            }
        });
        r.Run(kStep);
        *c.taken = c.takenBefore;
        r.Drive(10);
        ASSERT_TRUE(r.RunUntil([&] { return r.Frozen(); }, 3.0)) << c.level;
        r.Run(0.5);
        const std::size_t told = LinesWith(r.app.GetLog(), "EndStand: Classic level");
        if (c.line) {
            EXPECT_EQ(LinesWith(r.app.GetLog(), c.line), 1u) << ::testing::PrintToString(r.app.GetLog().Lines());
            EXPECT_EQ(told, 1u);
        } else {
            EXPECT_EQ(told, 0u) << ::testing::PrintToString(r.app.GetLog().Lines());
        }
        EXPECT_EQ(r.prefs.GetInt("EndStand"), 1) << "the stand waits for the task all the same";
        *c.taken = 0;
    }
}

}  // namespace
}  // namespace vt
