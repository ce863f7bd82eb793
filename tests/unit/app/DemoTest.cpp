#include "app/Demo.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/ScratchApp.h"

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

}  // namespace
}  // namespace vt
