/*
 * Runs the asset check on folders damaged in a known way and compares its exit code and its
 * printed text with what is expected. The simplest cases build a tiny game in a temporary folder,
 * while the ones about levels start from a copy of the real assets and edit its scene files as
 * JSON. Tables pair a change with the words the output must hold, and a loop makes a new folder
 * for each row, applies the change, runs the check and searches the text. The change has to be
 * made before the check runs, since the check sees nothing but the files on disk.
 */
#include "app/Check.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "tests/support/GameAssetsCopy.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The exit code and the text of one check, kept together so that a failed expectation can print
// the whole output. The code starts at -1, which is neither the 0 nor the 1 that the tests compare
// it with.
struct CheckRun {
    int code = -1;
    std::string out;
};

// Captures the output in a string stream instead of letting it reach the console. With no files
// given the list is empty, and the check works from the build list of the asset folder; the scenes
// in `files` are for the test that names its own.
CheckRun Check(const fs::path& assets, std::vector<fs::path> files = {}) {
    std::ostringstream out;
    CheckRun run;
    run.code = RunCheck({assets, std::move(files)}, out);
    run.out = out.str();
    return run;
}

// Everything the game reads as it starts and cannot use is a problem of the check, not "0 problems".
TEST(Check, AssetsTheGameCannotStartWithAreProblems) {
    // One row of the table: `make` runs on a small game that is still whole, so what the output
    // complains of comes from that row's change.
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&)> make;  // breaks the small game in `assets`
        std::string expected;                            // a part of the output
    };
    const std::string list = R"({"scenes": [{"name": "Splash", "file": "level.json"}]})";
    // Returns the change rather than making it, because the folder does not exist yet when the
    // table is built. The inner lambda holds its own copy of the text: a reference would dangle
    // once writeList has returned.
    auto writeList = [](const std::string& text) {
        return [text](const test::TempDir& dir) { dir.Write("assets/scenes/buildlist.json", text); };
    };
    // The expected texts leave out the path of the temporary folder, which is not known when the
    // table is written. "assets: is not a folder", for example, begins with the last part of the
    // path.
    const Case cases[] = {
        {"an asset folder that is not there", [](const test::TempDir& dir) { fs::remove_all(dir / "assets"); },
         "assets: no such folder, so there are no assets to check"},
        {"an asset folder that is a file",
         [](const test::TempDir& dir) {
             // The folder has to go first, since a file cannot be written under a name that a
             // directory still holds.
             fs::remove_all(dir / "assets");
             dir.Write("assets", "{}");
         },
         "assets: is not a folder"},
        {"no build list", [](const test::TempDir& dir) { fs::remove(dir / "assets/scenes/buildlist.json"); },
         "buildlist.json: cannot be read"},
        {"a build list of garbage", writeList("\x01\x02 scenes"), "buildlist.json: not valid JSON"},
        {"an empty build list file", writeList(""), "buildlist.json: not valid JSON"},
        {"a build list that is a list", writeList(R"([{"name": "Splash", "file": "level.json"}])"),
         "buildlist.json: the build list holds"},
        {"a build list whose scenes are a number", writeList(R"({"scenes": 4})"), "buildlist.json: the build list holds"},
        {"a build list of no scene", writeList(R"({"scenes": []})"), "buildlist.json: the build list names no scene"},
        {"a scene file that is not there", writeList(R"({"scenes": [{"name": "Gone", "file": "gone.json"}]})"),
         "buildlist.json: scene \"Gone\": "},
        {"a scene file above the scene folder", writeList(R"({"scenes": [{"name": "Up", "file": "../level.json"}]})"),
         "scene file \"../level.json\" must lie in the scene folder"},
        {"a scene file by its absolute path", writeList(R"({"scenes": [{"name": "Abs", "file": "/etc/hostname"}]})"),
         "scene file \"/etc/hostname\" must lie in the scene folder"},
        {"a scene that is a folder",
         [&](const test::TempDir& dir) {
             // The name ends in .json and lies in the scene folder, so nothing about the entry
             // itself is wrong; what is at that path has to be looked at to tell that it is a
             // directory.
             fs::create_directory(dir / "assets/scenes/folder.json");
             dir.Write("assets/scenes/buildlist.json", R"({"scenes": [{"name": "F", "file": "folder.json"}]})");
         },
         "folder.json is a folder, so the scene cannot be loaded"},
        {"services.json that is not JSON", [](const test::TempDir& dir) { dir.Write("assets/config/services.json", "ads ="); },
         "services.json: "},
        {"services.json with a number for an id",
         [](const test::TempDir& dir) { dir.Write("assets/config/services.json", R"({"ads": {"testAppId": 5}})"); },
         "services.json: ads.testAppId: expected a string"},
    };
    // A new folder for each case keeps the damage of one from reaching the next.
    for (const Case& c : cases) {
        test::TempDir dir;
        fs::create_directories(dir / "assets/scenes");
        fs::create_directories(dir / "assets/config");
        dir.Write("assets/scenes/level.json", R"({"objects": [{"name": "A"}]})");
        dir.Write("assets/scenes/buildlist.json", list);
        // Comes after the good files are written, so that a case's own build list replaces the
        // good one and not the other way round.
        c.make(dir);
        const CheckRun run = Check(dir / "assets");
        EXPECT_EQ(run.code, 1) << c.what << ":\n" << run.out;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.what << ":\n" << run.out;
        // The leading space matters: "10 problems" holds "0 problems" but not " 0 problems", so a
        // count that merely ends in zero is not taken for none.
        EXPECT_EQ(run.out.find(" 0 problems"), std::string::npos) << c.what << ":\n" << run.out;
    }
}

// A pipe or a folder given as a scene is said to be one, and never opened: a pipe would wait for
// a writer for ever.
TEST(Check, AGivenSceneThatIsNoPlainFileIsSaidSo) {
    test::TempDir dir;
    // Empty but present, because a missing asset folder would be reported as a problem in its own
    // right.
    fs::create_directories(dir / "assets");
    test::Fifo pipe(dir / "pipe.json");
    fs::create_directory(dir / "folder.json");
    // Three paths that fail in three ways: a pipe, a directory and a name with nothing behind it.
    // One run takes them all, which also shows that the first bad file does not end the check.
    const CheckRun run = Check(dir / "assets", {dir / "pipe.json", dir / "folder.json", dir / "gone.json"});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("pipe.json: is not a plain file, so it cannot be checked"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("folder.json: is a folder, so it cannot be checked"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("gone.json: is not there, so it cannot be checked"), std::string::npos) << run.out;
    // And two more: this asset folder has no clip list and no mixer list.
    EXPECT_NE(run.out.find("0 scene files checked, 5 problems"), std::string::npos) << run.out;
}

// Here the pipe is reached through the build list and not given by hand. If the check opened it,
// the test would hang rather than fail.
TEST(Check, ASceneInTheBuildListThatIsAPipeIsSaidSo) {
    test::GameAssetsCopy game(VANTRELL_TEST_ASSETS);
    // The real scene must be removed before the pipe can be made under the same name.
    fs::remove(game.Scenes() / "highway_gameplay.json");
    test::Fifo pipe(game.Scenes() / "highway_gameplay.json");
    const CheckRun run = Check(game.Root());
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("buildlist.json: scene \"HighwayGameplay\": " + (game.Scenes() / "highway_gameplay.json").string() +
                           " is not a plain file, so the scene cannot be loaded"),
              std::string::npos)
        << run.out;
    // The untouched game counts 4 scene files, so the pipe is left out of the count. A single
    // problem also means that the levels played in that scene are not reported one by one on top
    // of it.
    EXPECT_NE(run.out.find("3 scene files checked, 1 problem"), std::string::npos) << run.out;
}

// The object of that name at any depth under `o` (a scene file's object), or null.
Json* Named(Json& o, const std::string& name) {
    // The object itself is tried before its children, and they are searched depth first in file
    // order, so where a name occurs twice the first one in the file is found.
    if (o.value("name", "") == name) return &o;
    // Asking first keeps the search from changing the scene: on a JSON object that can be
    // modified, [] with a missing key would add a null "children" to it.
    if (o.contains("children"))
        for (Json& child : o["children"])
            if (Json* found = Named(child, name)) return found;
    return nullptr;
}

// The component of that type on a scene file's object.
Json& ComponentOf(Json& o, const std::string& type) {
    for (Json& c : o["components"])
        if (c["type"] == type) return c;
    // Throws instead of returning something empty, so that an edit that no longer fits the scene
    // fails the test at once and does not leave the scene unchanged.
    throw std::runtime_error("no " + type + " on " + o.value("name", ""));
}

// A change to one object of a route group: group k of levelsdata, its object of that name.
std::function<void(test::GameAssetsCopy&)> InRouteGroup(const char* scene, std::size_t group, const char* name,
                                                        std::function<void(Json&)> edit) {
    // Captures by copy because the change runs long after this function has returned. `scene` and
    // `name` are copied as pointers only, so they must point to text that lives on, as the string
    // literals in the table do.
    return [=](test::GameAssetsCopy& game) {
        game.EditObject(scene, "levelsdata", [&](Json& o) {
            // Groups count from 0 while the output counts levels from 1: group 2 is reported as
            // Classic level 3, and group 21 as Highway level 2. The search stays inside the one
            // group, which matters as names like "stand 1" occur in several.
            Json* target = Named(o["children"][group], name);
            if (!target) throw std::runtime_error(std::string("no ") + name + " in route group " + std::to_string(group));
            edit(*target);
        });
    };
}

// Every level of every mode finds, in its mode's gameplay scene, what the level session looks up;
// what it does not find is named with the scene, the level and the object.
TEST(Check, ALevelTheGameplaySceneCannotHoldIsAProblem) {
    using test::GameAssetsCopy;
    struct Case {
        const char* what;
        std::function<void(GameAssetsCopy&)> make;
        std::vector<std::string> expected;  // lines of the output, in order; none: no problem at all
    };
    // Where a change hits many levels, the rows name a few of the lines, such as the first and the
    // last, and the search passes over those between.
    const Case cases[] = {
        {"the game as it is", [](GameAssetsCopy&) {}, {}},
        {"three route groups for the twenty Classic levels",
         [](GameAssetsCopy& game) {
             // Children 0 to 2 remain, so levels 1 to 3 still have their group and level 4, which
             // needs child 3, is the first to miss one.
             game.EditObject("gameplay.json", "levelsdata", [](Json& o) { GameAssetsCopy::KeepChildren(o, 3); });
         },
         {"gameplay.json: Classic level 4: levelsdata has no child 3 to show as the level's route group (it has 3), so no "
          "route of the level is shown",
          "gameplay.json: Classic level 20: levelsdata has no child 19"}},
        {"fourteen start markers",
         [](GameAssetsCopy& game) {
             // Children 0 to 13 remain. Markers do not follow the level number: level 7 starts at
             // child 22, level 12 takes its heading from child 20, and level 20 needs child 14,
             // just one past the end.
             game.EditObject("gameplay.json", "playerPositions", [](Json& o) { GameAssetsCopy::KeepChildren(o, 14); });
         },
         {"gameplay.json: Classic level 7: playerPositions has no child 22 for the bus to start at (it has 14), so the bus "
          "starts where the scene put it",
          "gameplay.json: Classic level 12: playerPositions has no child 20 for the bus to take its heading from",
          "gameplay.json: Classic level 20: playerPositions has no child 14 for the bus to start at"}},
        {"no route group for the last race",
         [](GameAssetsCopy& game) {
             // Children 0 to 28 remain, which takes away just the last group, number 29, the one
             // that Multiplayer level 5 shows.
             game.EditObject("highway_gameplay.json", "levelsdata", [](Json& o) { GameAssetsCopy::KeepChildren(o, 29); });
         },
         {"highway_gameplay.json: Multiplayer level 5: levelsdata has no child 29"}},
        {"a route group without its route",
         [](GameAssetsCopy& game) {
             // The route object stays with all its waypoints and loses only its tag, since the tag
             // is what it is looked up by.
             game.EditObject("highway_gameplay.json", "levelsdata", [](Json& o) { o["children"][21]["children"][0].erase("tag"); });
         },
         {"highway_gameplay.json: Highway level 2: levelsdata/Highway2 holds no object tagged \"Route\" that shows with it"}},
        {"no start for the opponent", [](GameAssetsCopy& game) { game.RemoveObject("highway_gameplay.json", "AIStartPoint"); },
         {"highway_gameplay.json: Multiplayer level 1: no object \"AIStartPoint\"",
          "highway_gameplay.json: Multiplayer level 5: no object \"AIStartPoint\""}},
        {"a stop with no next",
         InRouteGroup("gameplay.json", 2, "stand 1",
                      [](Json& o) { ComponentOf(o, "pickupPoints")["fields"]["nextpoint"] = nullptr; }),
         {"gameplay.json: Classic level 3: levelsdata/Classic3/stand 1: pickupPoints.nextpoint: is not set, so when its "
          "passengers are aboard nothing more comes out: the route stops here, short of any end stand",
          "1 problem"}},
        {"a next that names no object",
         InRouteGroup("gameplay.json", 2, "stand 1",
                      [](Json& o) { ComponentOf(o, "pickupPoints")["fields"]["nextpoint"] = "levelsdata/Classic3/nothing"; }),
         {"gameplay.json: levelsdata/Classic3/stand 1: pickupPoints.nextpoint: no object at \"levelsdata/Classic3/nothing\""}},
        {"a last stop that leads back to the second",
         InRouteGroup("gameplay.json", 15, "stand 4",
                      [](Json& o) { ComponentOf(o, "pickupPoints")["fields"]["nextpoint"] = "levelsdata/Classic16/stand 2"; }),
         {"gameplay.json: Classic level 16: levelsdata/Classic16/stand 4: pickupPoints.nextpoint: points back at "
          "levelsdata/Classic16/stand 2, which the bus has already been through, so the chain goes round and never "
          "reaches an end stand",
          "1 problem"}},
        {"an end stand the bus cannot enter",
         InRouteGroup("gameplay.json", 8, "endstand",
                      [](Json& o) { ComponentOf(o, "BoxCollider")["fields"]["isTrigger"] = false; }),
         {"gameplay.json: Classic level 9: levelsdata/Classic9/endstand: EndStand: its object has no trigger volume"}},
        {"a walk with no waypoints",
         InRouteGroup("highway_gameplay.json", 21, "ToLeftDoor", [](Json& o) { o["children"] = Json::array(); }),
         {"highway_gameplay.json: Highway level 2: levelsdata/Highway2/stand 1: pickupPoints.paths: entries 0, 2, 4, 6, 8, "
          "10 (levelsdata/Highway2/stand 1/Walks/ToLeftDoor) have no waypoints"}},
        {"a waiting passenger who cannot walk",
         InRouteGroup("gameplay.json", 4, "Passenger0", [](Json& o) {
             // Collects the components to keep in a new array, as erasing from the old one while
             // looping over it would upset the loop.
             Json kept = Json::array();
             for (Json& c : o["components"])
                 if (c["type"] != "PathFollower") kept.push_back(c);
             o["components"] = kept;
         }),
         {"gameplay.json: Classic level 5: levelsdata/Classic5/stand 1/StandPasengers/Level5/Passenger0: waits at the stop "
          "(tagged \"station1\") but has no PathFollower, so it never walks to the bus"}},
        {"forty coins for a level that asks fifty",
         InRouteGroup("gameplay.json", 8, "Coins", [](Json& o) { GameAssetsCopy::KeepChildren(o, 40); }),
         {"gameplay.json: Classic level 9: levelsdata/Classic9: shows 40 coins (objects tagged \"coin\" with a trigger "
          "volume) of the 50 the level asks for, so a bus at its end stand waits for a task it cannot finish",
          "1 problem"}},
        {"fifty cash notes, just enough",
         InRouteGroup("gameplay.json", 13, "CashNotes", [](Json& o) { GameAssetsCopy::KeepChildren(o, 50); }), {}},
        {"a checkpost the bus cannot drive through",
         InRouteGroup("gameplay.json", 17, "Checkpost2",
                      [](Json& o) { ComponentOf(o, "BoxCollider")["fields"]["isTrigger"] = false; }),
         {"gameplay.json: Classic level 18: levelsdata/Classic18: shows 4 checkposts (objects tagged \"checkpoint\" with a "
          "trigger volume) of the 5"}},
        {"a build list that stops before the gameplay scenes",
         [](GameAssetsCopy& game) {
             // The stream is a temporary, so it is closed at the end of this statement and the
             // list is fully on disk before the check reads it. Scenes count from 0: two entries
             // are scenes 0 and 1, so both 2 and 3 are out of reach.
             std::ofstream(game.Scenes() / "buildlist.json", std::ios::trunc)
                 << R"({"scenes": [{"name": "Splash", "file": "splash.json"}, {"name": "Menu_", "file": "menu.json"}]})";
         },
         {"buildlist.json: Classic is played in scene 2 of the build list, which has 2, so Classic cannot start",
          "buildlist.json: Highway is played in scene 3 of the build list, which has 2"}},
        {"a refused scene before the gameplay scenes, which keep their numbers",
         [](GameAssetsCopy& game) {
             // The refused entry is number 1 and keeps that place, so Gameplay is still scene 2
             // and HighwayGameplay scene 3. Were it dropped from the numbering, both modes would
             // look for the wrong scene and more than one problem would be reported.
             std::ofstream(game.Scenes() / "buildlist.json", std::ios::trunc)
                 << R"({"scenes": [{"name": "Splash", "file": "splash.json"}, {"name": "Menu_", "file": "../menu.json"},)"
                 << R"( {"name": "Gameplay", "file": "gameplay.json"}, {"name": "HighwayGameplay", "file": "highway_gameplay.json"}]})";
         },
         {"buildlist.json: scene file \"../menu.json\" must lie in the scene folder", "4 scene files checked, 1 problem"}},
    };
    for (const Case& c : cases) {
        // A copy of its own for each case, so that edits do not pile up.
        GameAssetsCopy game(VANTRELL_TEST_ASSETS);
        c.make(game);
        const CheckRun run = Check(game.Root());
        EXPECT_EQ(run.code, c.expected.empty() ? 0 : 1) << c.what << ":\n" << run.out;
        // Each search starts where the last text was found, which is how the order is checked: a
        // line that stands only before that point counts as missing.
        std::size_t at = 0;
        for (const std::string& line : c.expected) {
            at = run.out.find(line, at);
            EXPECT_NE(at, std::string::npos) << c.what << ": no \"" << line << "\" (in order) in\n" << run.out;
            // Without this the next search would start from npos and fail too, burying the one
            // line that is really missing.
            if (at == std::string::npos) break;
        }
        // A case that expects nothing has no text to search for, so the summary is checked
        // instead: all four scenes were looked at and no problem was counted.
        if (c.expected.empty()) {
            EXPECT_NE(run.out.find("4 scene files checked, 0 problems"), std::string::npos) << run.out;
        }
    }
}

}  // namespace
}  // namespace vt
