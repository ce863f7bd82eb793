// `vantrell check` against values that once passed it and then broke the simulation: a wheel of
// radius 0 (NaN after a second of driving), a position or rotation beyond a float (NaN from the
// start), a mass of 0, below 0 or far too large, a negative top speed. Each is named on its own
// line with the file, the object and the field, and the check fails.

#include "tests/support/ChildRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>


#include <string>

namespace vt {
namespace {

using test::ChildEnd;
using test::FinishChild;
using test::StartChild;

ChildEnd Check(const std::filesystem::path& scene) {
    return FinishChild(StartChild(VANTRELL_BIN, {"check", scene.string()}));
}

// A coach on a road, as a level writes one; each case puts one bad value in.
std::string Scene(const std::string& position, const std::string& rotation, const std::string& mass,
                  const std::string& topSpeed, const std::string& radius) {
    std::string wheels;
    for (const char* at : {"[-1.05, 0.6, 3.2]", "[1.05, 0.6, 3.2]", "[-1.05, 0.6, -3.6]", "[1.05, 0.6, -3.6]"})
        wheels += std::string(wheels.empty() ? "" : ", ") + "{\"position\": " + at + ", \"radius\": " +
                  (wheels.empty() ? radius : "0.55") + "}";
    return R"({"objects": [
  {"name": "Road", "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "BUS", "position": )" + position + R"(, "rotation": )" + rotation + R"(, "components": [
    {"type": "BoxCollider", "fields": {"size": [2.5, 2.8, 12], "center": [0, 2, 0]}},
    {"type": "Rigidbody", "fields": {"mass": )" + mass + R"(, "centerOfMass": [0, 0.9, 0]}},
    {"type": "VehicleController", "fields": {"topSpeed": )" + topSpeed + R"(, "wheels": [)" + wheels + R"(]}}]}
]})";
}

TEST(CheckRanges, EveryValueThatBreaksTheSimulationIsNamedAndFailsTheCheck) {
    test::TempDir dir("vt-check-ranges");
    const std::string good[] = {"[0, 0.5, 0]", "[0, 90, 0]", "9000", "100", "0.55"};
    {
        const auto file = dir.Write("good.json", Scene(good[0], good[1], good[2], good[3], good[4]));
        const ChildEnd run = Check(file);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "1 scene file checked, 0 problems\n");
    }
    struct Case {
        const char* what;
        int slot;  // which of the good values is replaced
        const char* value;
        const char* line;  // after "<file>: "
    };
    const Case cases[] = {
        {"wheel radius 0", 4, "0", "BUS: VehicleController.wheels: entry 0: radius: 0 is out of range [0.05, 5]"},
        {"position 1e39", 0, "[0, 1e39, 0]", "BUS: \"position\" entry 1: 1e+39 is out of range [-1000000, 1000000]"},
        {"rotation 1e39", 1, "[0, 1e39, 0]", "BUS: \"rotation\" entry 1: 1e+39 is out of range [-1000000, 1000000]"},
        {"mass 0", 2, "0", "BUS: Rigidbody.mass: 0 is out of range [0.001, 10000000]"},
        {"mass -1", 2, "-1", "BUS: Rigidbody.mass: -1 is out of range [0.001, 10000000]"},
        {"mass 1e300", 2, "1e300", "BUS: Rigidbody.mass: 1e+300 is out of range [0.001, 10000000]"},
        {"top speed -5", 3, "-5", "BUS: VehicleController.topSpeed: -5 is out of range [1, 1000]"},
    };
    for (const Case& c : cases) {
        std::string values[5];
        std::copy(std::begin(good), std::end(good), values);
        values[c.slot] = c.value;
        const auto file = dir.Write("bad.json", Scene(values[0], values[1], values[2], values[3], values[4]));
        const ChildEnd run = Check(file);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.output, file.string() + ": " + c.line + "\n1 scene file checked, 1 problem\n") << c.what;
    }
}

}  // namespace
}  // namespace vt
