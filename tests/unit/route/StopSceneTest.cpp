// A stop and an end stand written as a scene file: every field a scene sets reaches the
// component by its name, and the operations a delayed call or a script names are there.

#include <gtest/gtest.h>

#include "RouteFixture.h"
#include "platform/scene_io/SceneFile.h"

namespace vt {
namespace {

// The smallest scene that gives the stop types' fields something to point at; it is not a playable
// route. Targets are written either as "./..." paths, looked up from the object that holds the
// component, or as plain names such as "stand 2". That stand and the end stand are inactive, so
// references to hidden objects are covered too.
constexpr const char* kScene = R"({"objects": [
  {"name": "Screams", "components": [{"type": "AudioSource"}]},
  {"name": "Arrow"},
  {"name": "stand 2", "active": false},
  {"name": "stand 1", "tag": "stand", "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 6]}},
     {"type": "pickupPoints", "fields": {
        "StandPasengers": "./Waiting", "currentpoint": "stand 1", "nextpoint": "stand 2",
        "paths": ["./Walks/W0", "./Walks/W1"], "DirectionalArrow": "Arrow", "Stand_Pasengers": ["./Waiting"]}}],
   "children": [
     {"name": "Waiting", "children": [{"name": "Level1", "active": false}]},
     {"name": "Walks", "children": [
        {"name": "W0", "children": [{"name": "P0", "position": [1, 0, 0]}, {"name": "P1", "position": [2, 0, 0]}]},
        {"name": "W1", "children": [{"name": "P0", "position": [-1, 0, 0]}]}]}]},
  {"name": "endstand", "active": false, "components": [
     {"type": "EndStand", "fields": {"ScreamSounds": "Screams", "DirectionalArrow": "Arrow",
                                     "alertbg": "Arrow", "LateArrivalfineText": "Arrow"}}]},
  {"name": "Detector", "components": [{"type": "PosDetect1", "fields": {"NextPickup": "stand 2", "LateArrivalText": "Arrow"}}]},
  {"name": "Figure", "components": [{"type": "Passengers", "fields": {"des": "Arrow"}},
                                    {"type": "AnimControl", "fields": {"temp": 1}}]}
]})";

// Parses the scene, builds it into a live engine, then compares what the components hold with
// objects looked up separately. Field and operation names are matched as strings at run time, so a
// renamed member shows up here and not at compile time.
TEST(StopScene, AStopAndItsEndStandAreWrittenByName) {
    testing::SessionFixture f;
    const TypeRegistry& types = f.engine.Service<TypeRegistry>();
    std::vector<SceneProblem> problems;
    auto scene = SceneFile::Parse(kScene, "stops.json", "", types, nullptr, problems);
    ASSERT_TRUE(scene);
    for (const SceneProblem& p : problems) ADD_FAILURE() << p.Line();
    f.engine.Build([&] { scene->Build(f.engine, problems); });
    // Parsing and building report into the same list, so this covers both steps.
    ASSERT_TRUE(problems.empty());

    GameObject* stop = f.engine.Find("stand 1");
    auto* point = stop->GetComponent<pickupPoints>();
    ASSERT_TRUE(point);
    EXPECT_EQ(point->StandPasengers.Get(), stop->FindChild("Waiting"));
    EXPECT_EQ(point->currentpoint.Get(), stop);
    // The second argument lets the lookup find an inactive object, which "stand 2" is.
    EXPECT_EQ(point->nextpoint.Get(), f.engine.Find("stand 2", true));
    ASSERT_EQ(point->paths.size(), 2u);
    // Index 1 holding W1 shows that the list keeps the order written in the scene.
    EXPECT_EQ(point->paths[1].Get(), stop->FindChild("Walks/W1"));
    // The scene names only the object "Screams"; the field ends up holding the AudioSource on it.
    EXPECT_EQ(f.engine.Find("endstand", true)->GetComponent<EndStand>()->ScreamSounds.Get(),
              f.engine.Find("Screams")->GetComponent<AudioSource>());
    EXPECT_EQ(f.engine.Find("Detector")->GetComponent<PosDetect1>()->NextPickup.Get(), f.engine.Find("stand 2", true));
    EXPECT_EQ(f.engine.Find("Figure")->GetComponent<AnimControl>()->temp, 1);

    const TypeDecl* decl = types.Find("pickupPoints");
    ASSERT_TRUE(decl);
    // Each name must be known both to the type's declaration and to the built component. The odd
    // spellings are the lookup keys, so tidying one breaks whatever calls it by name.
    for (const char* op : {"EnablePassengers", "disablepasenger", "startplayer", "DestroyPickUP", "CompleteLevell",
                           "offfadecam", "showfadecam", "DisAbleBusPAssengers"}) {
        EXPECT_TRUE(decl->Operation(op)) << op;
        EXPECT_TRUE(point->HasCall(op)) << op;
    }
    for (const char* op : {"CloseLeftSideDoor", "BrakesFailed", "droppasanger", "statrtplayer", "CompleteLevell"})
        EXPECT_TRUE(f.engine.Find("endstand", true)->GetComponent<EndStand>()->HasCall(op)) << op;
    // Routines are asked for separately from plain calls.
    EXPECT_TRUE(f.engine.Find("endstand", true)->GetComponent<EndStand>()->HasRoutine("BringCamBackCoroutien"));
}

}  // namespace
}  // namespace vt
