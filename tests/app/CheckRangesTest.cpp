// `vantrell check` against values that once passed it and then broke the simulation: a wheel of
// radius 0 (NaN after a second of driving), a position or rotation beyond a float (NaN from the
// start), a mass of 0, below 0 or far too large, a negative top speed. Each is named on its own
// line with the file, the object and the field, and the check fails.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vt {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome Check(const std::filesystem::path& scene) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string file = scene.string();
        execl(VANTRELL_BIN, VANTRELL_BIN, "check", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Outcome run;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
        const Outcome run = Check(file);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "1 scene files checked, 0 problems\n");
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
        const Outcome run = Check(file);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, file.string() + ": " + c.line + "\n1 scene files checked, 1 problems\n") << c.what;
    }
}

}  // namespace
}  // namespace vt
