// The real program on a small route the test writes: a chain of stops that stops short of its end
// stand, and an end stand the bus cannot drive into. `vantrell check` names each fault with the
// file, the object and the field; played, the game says the same in its log as the chain comes
// into play and goes on as far as the chain lets it; a reference to no object at all keeps the
// scene from loading, and says where.

#include "tests/support/ChildRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

using test::ChildEnd;
using test::FinishChild;
using test::StartChild;

std::string Walks() {
    std::string out = "[";
    for (int k = 0; k < 12; ++k) out += std::string(k ? ", " : "") + (k % 2 ? "\"Route/Walks/Right\"" : "\"Route/Walks/Left\"");
    return out + "]";
}

// Stand 1 leads to stand 2, which leads nowhere (`next` of stand 2); the end stand has a solid box.
std::string Route(const std::string& next) {
    return R"({"objects": [{"name": "Route", "children": [
  {"name": "Walks", "children": [
     {"name": "Left", "children": [{"name": "P0", "position": [-3, 0, 0]}]},
     {"name": "Right", "children": [{"name": "P0", "position": [3, 0, 0]}]}]},
  {"name": "stand 1", "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 6]}},
     {"type": "pickupPoints", "fields": {"currentpoint": "Route/stand 1", "nextpoint": "Route/stand 2", "paths": )" +
           Walks() + R"(}}]},
  {"name": "stand 2", "active": false, "position": [0, 0, 80], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 6]}},
     {"type": "pickupPoints", "fields": {"currentpoint": "Route/stand 2", "nextpoint": )" +
           next + R"(, "paths": )" + Walks() + R"(}}]},
  {"name": "endstand", "position": [0, 0, 160], "components": [
     {"type": "BoxCollider", "fields": {"size": [6, 4, 6]}},
     {"type": "EndStand"}]}]}]})";
}

struct Game {
    test::TempDir dir{"vt-stop-chain"};
    std::filesystem::path scene;

    explicit Game(const std::string& next) {
        std::filesystem::create_directories(dir / "scenes");
        dir.Write("scenes/buildlist.json", R"({"scenes": [{"name": "Stops", "file": "stops.json"}]})");
        scene = dir.Write("scenes/stops.json", Route(next));
    }
    ChildEnd Script(const std::string& lines) const {
        const auto script = dir.Write("play.vts", lines);
        return FinishChild(StartChild(VANTRELL_BIN, {"script", "--scenes", (dir / "scenes").string(), script.string()}));
    }
};

const std::string kNoNext = "Route/stand 2: pickupPoints.nextpoint: is not set, so when its passengers are aboard nothing "
                            "more comes out: the route stops here, short of any end stand";
const std::string kSolidEnd = "Route/endstand: EndStand: its object has no trigger volume (an enabled collider with "
                              "isTrigger), so the bus never arrives here and the level cannot end at it";

TEST(StopChainRun, TheCheckNamesEachFaultByFileObjectAndField) {
    const Game game("null");
    const ChildEnd run = FinishChild(StartChild(VANTRELL_BIN, {"check", game.scene.string()}));
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string file = game.scene.string() + ": ";
    EXPECT_EQ(run.output, file + kNoNext + "\n" + file + kSolidEnd + "\n1 scene file checked, 2 problems\n");
}

// Played: each fault once in the log as it comes into play (the end stand is out from the start,
// the chain is told by its first stop); boarding at the last stop brings nothing out, and nothing
// breaks.
TEST(StopChainRun, PlayedTheFaultsAreLoggedOnceAndTheChainPlaysAsFarAsItGoes) {
    const Game game("null");
    const ChildEnd run = game.Script(R"(load Stops
frames 2
expect log contains "Stops: )" + kNoNext + R"("
expect log contains "Stops: )" + kSolidEnd + R"("
log-clear
call "Route/stand 1:pickupPoints.disablepasenger"
frames 2
expect self-active "Route/stand 1" false
expect self-active "Route/stand 2" true
expect log lacks "pickupPoints.nextpoint"
call "Route/stand 2:pickupPoints.disablepasenger"
frames 200
expect exists "Route/stand 2" false
expect log lacks "pickupPoints.nextpoint"
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("7 passed, 0 failed"), std::string::npos) << run.output;
}

// A next written as an empty path names no object: the scene is refused as it is read, with the
// file, the object and the field, by the check and by the game alike.
TEST(StopChainRun, ANextThatNamesNoObjectKeepsTheSceneFromLoadingAndSaysWhere) {
    const Game game("\"\"");
    const std::string line = "stops.json: Route/stand 2: pickupPoints.nextpoint: no object at \"\"";
    const ChildEnd check = FinishChild(StartChild(VANTRELL_BIN, {"check", game.scene.string()}));
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find(line), std::string::npos) << check.output;
    // The runner counts a scene it cannot load as a failed command, with the reason.
    const ChildEnd run = game.Script("load Stops\nexpect scene == Stops\n");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("load Stops — got scene \"Stops\" could not be loaded: " + game.scene.string() +
                              ": Route/stand 2: pickupPoints.nextpoint: no object at \"\""),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("0 passed, 2 failed"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vt
