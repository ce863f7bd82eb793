#include "app/Demo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "app/AppContext.h"
#include "core/RunValues.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "session/GameManagerU.h"
#include "tests/support/GameAssetsCopy.h"
#include "tests/support/ScratchApp.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

struct DemoRun : test::ScratchApp {
    std::ostringstream out;
    DemoRun() {
        EXPECT_TRUE(app.LoadAssets(VANTRELL_TEST_ASSETS).empty());
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
};

TEST(Demo, TheAutopilotDrivesTheLevelAndEverySecondIsReported) {
    DemoRun run;
    ASSERT_EQ(RunDemo(run.app, {1, 1, 20.0}, run.out), 0) << run.out.str();
    const auto ticks = run.Lines("t=");
    ASSERT_GE(ticks.size(), 20u) << run.out.str();
    EXPECT_LE(ticks.size(), 21u);
    EXPECT_NE(run.out.str().find("screen: driving"), std::string::npos);
    // The bus has moved off its start marker and is driving.
    const std::regex tick(R"(t=\s*([0-9.]+) pos=\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\) speed=\s*([0-9.]+) km/h fuel=([0-9.]+) timer=(\S*) screen=(.+))");
    std::smatch first, last;
    ASSERT_TRUE(std::regex_match(ticks.front(), first, tick)) << ticks.front();
    ASSERT_TRUE(std::regex_match(ticks.back(), last, tick)) << ticks.back();
    const double moved = std::hypot(std::stod(last[2]) - std::stod(first[2]), std::stod(last[4]) - std::stod(first[4]));
    EXPECT_GT(moved, 50.0) << "20 s on the autopilot";
    EXPECT_GT(std::stod(last[5]), 5.0) << "still driving";
    EXPECT_GT(std::stod(last[6]), 0.0);
    EXPECT_LE(std::stod(last[6]), 1.0);
    EXPECT_EQ(last[8], "driving");
}

TEST(Demo, ALevelThatDoesNotExistIsRefused) {
    DemoRun run;
    EXPECT_EQ(RunDemo(run.app, {2, 9, 5.0}, run.out), 1);
    EXPECT_NE(run.out.str().find("level 9 is not a level of this mode"), std::string::npos);
    EXPECT_EQ(RunDemo(run.app, {7, 1, 5.0}, run.out), 1);
}

// A level the scene lacks the route group or the start marker of is said so, by the session as it
// sets the level up and by the demo, which refuses to drive it.
TEST(Demo, ALevelTheSceneCannotSetUpIsRefusedWithTheReason) {
    using test::GameAssetsCopy;
    struct Case {
        const char* objectName;
        std::size_t kept;  // of its children
        int level;
        const char* expected;
    };
    const Case cases[] = {
        {"levelsdata", 3, 4, "Classic level 4: levelsdata has no child 3 to show as the level's route group (it has 3)"},
        {"playerPositions", 14, 20, "Classic level 20: playerPositions has no child 14 for the bus to start at (it has 14)"},
    };
    for (const Case& c : cases) {
        GameAssetsCopy game(VANTRELL_TEST_ASSETS);
        game.EditObject("gameplay.json", c.objectName, [&](Json& o) { GameAssetsCopy::KeepChildren(o, c.kept); });
        test::ScratchApp run;
        EXPECT_TRUE(run.app.LoadAssets(game.Root()).empty());
        std::ostringstream out;
        EXPECT_EQ(RunDemo(run.app, {1, c.level, 2.0}, out), 1) << out.str();
        EXPECT_NE(out.str().find(std::string("log: ") + c.expected), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(std::string("demo: the level is not set up as it should be: ") + c.expected),
                  std::string::npos)
            << out.str();
    }
}

// A gameplay scene that is a pipe is refused with the reason, not waited on.
TEST(Demo, AGameplaySceneThatIsAPipeIsRefused) {
    test::GameAssetsCopy game(VANTRELL_TEST_ASSETS);
    std::filesystem::remove(game.Scenes() / "gameplay.json");
    test::Fifo pipe(game.Scenes() / "gameplay.json");
    test::ScratchApp run;
    const auto problems = run.app.LoadAssets(game.Root());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("gameplay.json is not a plain file, so the scene cannot be loaded"), std::string::npos)
        << problems[0];
    std::ostringstream out;
    EXPECT_EQ(RunDemo(run.app, {1, 1, 2.0}, out), 1) << out.str();
    EXPECT_NE(out.str().find("log: scene \"Gameplay\" could not be loaded: " + problems[0]), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("demo: the gameplay scene could not be loaded"), std::string::npos) << out.str();
}

// The game's own scenes start every level of every mode: the bus on the level's start marker,
// the autopilot on the route of the level's own group.
TEST(Demo, EveryLevelOfEveryModeStartsOnItsMarkerAndItsRoute) {
    DemoRun run;
    const int levels[] = {RunValues::kClassicLevels, RunValues::kHighwayLevels, RunValues::kMultiplayerLevels};
    for (int mode = 1; mode <= 3; ++mode)
        for (int level = 1; level <= levels[mode - 1]; ++level) {
            const std::string what = "mode " + std::to_string(mode) + " level " + std::to_string(level);
            std::ostringstream out;
            ASSERT_EQ(RunDemo(run.app, {mode, level, 0.05}, out), 0) << what << ":\n" << out.str();
            GameManagerU* gm = GameManagerU::instance.Get();
            ASSERT_NE(gm, nullptr) << what;
            const GameManagerU::LevelPlaces places = GameManagerU::PlacesOf(mode, level);
            const GameObject* marker = gm->playerPositions->Child(static_cast<std::size_t>(places.marker));
            VehicleController* bus = VehicleController::Current(run.engine);
            ASSERT_NE(bus, nullptr) << what;
            const glm::vec3 at = bus->Owner().Position();
            EXPECT_LT(std::hypot(at.x - marker->Position().x, at.z - marker->Position().z), 1.0)
                << what << ": the bus is not on " << marker->Name();
            auto* driver = bus->Owner().GetComponent<ComputerDriver>();
            ASSERT_NE(driver, nullptr) << what;
            ASSERT_NE(driver->waypoints.Get(), nullptr) << what;
            EXPECT_EQ(driver->waypoints->Parent(), gm->levelsdata->Child(static_cast<std::size_t>(places.routeGroup)))
                << what << ": the autopilot drives " << driver->waypoints->Name();
        }
}

// The lines other tools read: how a level ended, the level in front for a run of every level,
// and the total.
TEST(Demo, TheOutcomeLinesKeepTheirForm) {
    using R = LevelOutcome::Result;
    struct Case {
        LevelOutcome outcome;
        const char* line;
    };
    const Case cases[] = {
        {{R::Won, 134.7, 10000, ""}, "outcome: won in 2:14, paid 10000"},
        {{R::Won, 7.99, 13000, ""}, "outcome: won in 0:07, paid 13000"},
        {{R::Won, 3725.0, 0, ""}, "outcome: won in 62:05, paid 0"},
        {{R::Failed, 0, 0, "ran out of time"}, "outcome: failed: ran out of time"},
        {{R::Failed, 0, 0, "fell in the water"}, "outcome: failed: fell in the water"},
        {{R::None, 600, 0, ""}, "outcome: none after 600 s"},
        {{R::None, 0.5, 0, ""}, "outcome: none after 0.5 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(OutcomeLine(c.outcome), c.line);
    EXPECT_EQ(LevelOutcomeLine(1, 9, {R::Won, 242.0, 32000, ""}), "classic 9: won in 4:02, paid 32000");
    EXPECT_EQ(LevelOutcomeLine(2, 3, {R::Failed, 0, 0, "ran out of fuel"}), "highway 3: failed: ran out of fuel");
    EXPECT_EQ(LevelOutcomeLine(3, 5, {R::None, 600, 0, ""}), "multiplayer 5: none after 600 s");
    EXPECT_EQ(OutcomeTotalLine(12, 3, 15), "total: 12 won, 3 failed, 15 none");
}

// The demo's last line is its one outcome line; a level not ended in the seconds given comes to
// none.
TEST(Demo, TheDemoEndsWithItsOutcome) {
    DemoRun run;
    ASSERT_EQ(RunDemo(run.app, {1, 1, 3.0}, run.out), 0) << run.out.str();
    EXPECT_EQ(run.Lines("outcome:").size(), 1u);
    const std::string text = run.out.str();
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "outcome: none after 3 s\n");
}

// A lost level ends the demo at once with the reason, though the failed screen all but stops the
// game's clock (the run used to go on forever there).
TEST(Demo, ALostLevelEndsTheDemoWithTheReason) {
    // Classic 9 gives 380 s for its 50 coins; with its coins no longer coins, the autopilot
    // reaches the end stand with none and the clock runs out.
    test::GameAssetsCopy game(VANTRELL_TEST_ASSETS);
    const auto scene = game.Scenes() / "gameplay.json";
    std::string text;
    {
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string coin = "\"tag\": \"coin\"";
    for (std::size_t at; (at = text.find(coin)) != std::string::npos;) text.replace(at, coin.size(), "\"tag\": \"Untagged\"");
    std::ofstream(scene, std::ios::trunc) << text;
    test::ScratchApp scratch;
    std::ostringstream out;
    EXPECT_TRUE(scratch.app.LoadAssets(game.Root()).empty());
    ASSERT_EQ(RunDemo(scratch.app, {1, 9, 600.0}, out), 0) << out.str();
    EXPECT_NE(out.str().find("screen: level failed"), std::string::npos);
    EXPECT_NE(out.str().find("outcome: failed: ran out of time\n"), std::string::npos) << out.str();
    EXPECT_LT(scratch.engine.GetTime().GameTime(), 400.0);
}

// Every level, each in an app of its own: one line a level, in order, then the total.
TEST(Demo, AllLevelsArePlayedEachInAFreshApp) {
    std::vector<std::unique_ptr<test::TempDir>> made;
    std::ostringstream out;
    const int result = RunDemoAll(
        [&]() -> std::unique_ptr<AppContext> {
            auto app = std::make_unique<AppContext>(*made.emplace_back(std::make_unique<test::TempDir>()) / "all.sqlite");
            app->GetLog().SetSinks({});
            EXPECT_TRUE(app->LoadAssets(VANTRELL_TEST_ASSETS).empty());
            return app;
        },
        0.5, out);
    EXPECT_EQ(result, 0) << out.str();
    std::vector<std::string> expected;
    const int levels[] = {RunValues::kClassicLevels, RunValues::kHighwayLevels, RunValues::kMultiplayerLevels};
    const char* modes[] = {"classic", "highway", "multiplayer"};
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 1; level <= levels[mode]; ++level)
            expected.push_back(std::string(modes[mode]) + " " + std::to_string(level) + ": none after 0.5 s");
    expected.push_back("total: 0 won, 0 failed, 30 none");
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(made.size(), 30u) << "a fresh app a level";
}

}  // namespace
}  // namespace vt
