/*
 * Checks the script runner from the words of a target up to whole runs. The target tests parse
 * text into a start and steps with ParseTarget, then resolve it with ResolveTarget against a small
 * scene built by hand. The runner tests pass script text through Play, or files through
 * RunScripts, and compare the exit status and the exact output. A script that cannot be read gives
 * status 2 and a single ERROR line before any command runs, a failed command or expectation gives
 * 1, and a run cut short at its bounds gives 0 with a STOP line.
 */
#include "app/ScriptRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ScriptTarget.h"
#include "platform/runtime/Reflection.h"
#include "tests/support/TempDir.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt {
namespace {

// Has one single handle and one list of handles, so that targets can go through a field both with
// and without an index.
class Holder : public Component {
public:
    Handle<GameObject> target;
    std::vector<Handle<GameObject>> markers;
};
// Carries no data: the tests only ask whether an object has one.
class Marker : public Component {};

// TARGET as it reads: the start, then each step, as one line.
std::string Describe(const script::TargetForm& f) {
    using Start = script::TargetForm::Start;
    using Kind = script::TargetForm::Step::Kind;
    // Writes the start as its kind and name. A field start also shows its entry, which is 0 when
    // the text gave no index: "Holder.target/@0" reads as "field Holder.target[0] / @0".
    std::string s = f.start == Start::Root ? "root " + f.name
                  : f.start == Start::Tag  ? "tag " + f.name
                  : f.start == Start::Name ? "name " + f.name
                  : f.start == Start::Type ? "type " + f.name
                                           : "field " + f.name + "." + f.field + "[" + std::to_string(f.entry) + "]";
    // The last branch takes the remaining kind, a step to a component, and writes it as " : Type".
    for (const auto& step : f.steps)
        s += step.kind == Kind::Child   ? " / " + step.name
           : step.kind == Kind::Index   ? " / @" + std::to_string(step.index)
           : step.kind == Kind::Parent  ? " / .."
                                        : " : " + step.name;
    return s;
}

// The scene the targets are resolved against: Route with children W0, W1 and W2, a hidden Markers
// with child Depot, and Manager with the Holder. Both W1 and Depot carry a Marker, one in the open
// and one under a hidden parent. The expected paths below depend on these names and on the order
// of the children.
struct Scene {
    TypeRegistry types;
    test::EngineFixture f;
    Scene() {
        // Type and field names in targets are looked up in this registry, so "Holder" and "Marker"
        // mean component types only because they are added here. A word that is not registered,
        // such as BUS, is read as the name of a root object.
        types.Add<Holder>("Holder").Field("target", &Holder::target).Field("markers", &Holder::markers);
        types.Add<Marker>("Marker");
        Engine& e = f.engine;
        GameObject& route = e.CreateObject("Route");
        route.SetTag("Route");
        for (const char* name : {"W0", "W1", "W2"}) e.CreateObject(name, &route);
        route.Child(1)->AddComponent<Marker>();
        GameObject& hidden = e.CreateObject("Markers");
        hidden.SetActive(false);
        e.CreateObject("Depot", &hidden).AddComponent<Marker>();
        Holder& holder = e.CreateObject("Manager").AddComponent<Holder>();
        holder.target = route.Child(2);
        // Three entries for three outcomes: [0] is W0, [1] is deliberately empty, and [2] is the
        // hidden Markers object.
        holder.markers = {Handle<GameObject>(route.Child(0)), Handle<GameObject>(nullptr), Handle<GameObject>(&hidden)};
    }
    // The path of what the target names (with ":Type" when it names a component), or its error.
    std::string Resolve(const std::string& text) {
        script::Target t;
        // An empty string from ResolveTarget means success, and t is used only then. The prefix
        // keeps an error from being mistaken for a path in the tables.
        if (std::string error = script::ResolveTarget(f.engine, types, text, t); !error.empty()) return "error: " + error;
        std::string path = detail::PathOf(t.object).get<std::string>();
        // The component is null when the target names just an object, and then the path stands
        // alone.
        if (t.component) path += ":" + types.Of(*t.component)->name;
        return path;
    }
};

TEST(ScriptTarget, FormsReadIntoAStartAndSteps) {
    Scene s;
    // Each pair is the text and either its parsed form as Describe writes it or the error. A dot
    // starts a field only after a registered type: "Holder.markers[2]" is a field, while
    // "Canvas.v2" stays one root name and "Level 1.5" stays whole after "name:".
    const std::pair<const char*, const char*> cases[] = {
        {"Menu_Canvas/Panel/Play", "root Menu_Canvas / Panel / Play"},
        {"levelsdata/@3", "root levelsdata / @3"},
        {"tag:Player", "tag Player"},
        {"tag:Player:Holder", "tag Player : Holder"},
        {"tag:Player/@1/@0", "tag Player / @1 / @0"},
        {"name:PositionDisplay/..", "name PositionDisplay / .."},
        {"name:Level 1.5/x", "name Level 1.5 / x"},
        {"Holder", "type Holder"},
        {"Holder.markers[2]/..:Marker", "field Holder.markers[2] / .. : Marker"},
        {"Holder.target/@0", "field Holder.target[0] / @0"},
        {"Canvas.v2/Play", "root Canvas.v2 / Play"},
        {"BUS:Holder/..", "root BUS : Holder / .."},
        // Refused as written, whatever the scenes hold.
        {"", "an empty target"},
        {"tag:", "no name after \"tag:\""},
        {"tag:Player//W1", "an empty step in \"tag:Player//W1\""},
        {"Route/", "an empty step in \"Route/\""},
        {":Holder", "nothing before \":\""},
        {"Route/@x", "\"@x\" is no child index"},
        {"Route/@-1", "\"@-1\" is no child index"},
        {"Route/@99999999999999999999999", "\"@99999999999999999999999\" is no child index"},
        {"Holder.markers[x]", "bad index in Holder.markers[x]"},
        {"Holder.", "no field after \"Holder.\""},
        {"BUS:", "no component type after \":\""},
        {"BUS:Nonsense", "no component type \"Nonsense\""},
    };
    for (const auto& [text, want] : cases) {
        script::TargetForm form;
        // Parsing gets the type registry but no engine, so it can refuse an unknown component type
        // yet cannot tell whether an object exists. That is left to the resolving step, tested
        // next.
        const std::string error = script::ParseTarget(text, s.types, form);
        EXPECT_EQ(error.empty() ? Describe(form) : error, want) << text;
    }
}

TEST(ScriptTarget, ComposedFormsNameWhatTheScenesHold) {
    Scene s;
    // Steps apply from left to right. "Holder.target/../W1:Marker" starts at W2, goes up to Route,
    // down to W1 and ends at its Marker. "Holder/.." fails because Manager is a root and has no
    // parent. An empty entry such as [1] and an index past the end such as [9] give the same kind
    // of error.
    const std::pair<const char*, const char*> cases[] = {
        {"Route/W1", "Route/W1"},
        {"Route/@2", "Route/W2"},
        {"tag:Route/@1:Marker", "Route/W1:Marker"},
        {"tag:Route/W2/../@0", "Route/W0"},
        {"Holder", "Manager:Holder"},
        {"Holder/..", "error: nothing at \"Holder/..\""},
        {"Holder.target/..:Marker", "error: \"Holder.target/..\" has no Marker"},
        {"Holder.target/../W1:Marker", "Route/W1:Marker"},
        {"Holder.markers[0]", "Route/W0"},
        {"Holder.markers[1]", "error: Holder.markers[1] is empty"},
        {"Holder.markers[9]", "error: Holder.markers[9] is empty"},
        {"Holder.markers[2]/Depot:Marker", "Markers/Depot:Marker"},
        {"Holder.nothing", "error: Holder has no field \"nothing\""},
        // Only tag: keeps to visible objects; a path and name: walk hidden ones too.
        {"name:Depot/..", "Markers"},
        {"Markers/Depot", "Markers/Depot"},
        {"Marker", "Route/W1:Marker"},
        {"Route/@3", "error: nothing at \"Route/@3\""},
        {"Nowhere", "error: nothing at \"Nowhere\""},
        {"tag:Player", "error: nothing at \"tag:Player\""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(s.Resolve(text), want) << text;
    // The tag now exists, but on an inactive object, so the lookup by tag must still find nothing,
    // although "Markers/Depot" above was reached by its path.
    s.f.engine.FindPath("Markers")->SetTag("Hidden");
    EXPECT_EQ(s.Resolve("tag:Hidden"), "error: nothing at \"tag:Hidden\"");
}

// The in-memory way in, against the fixture scenes.
struct Played {
    // As the tests below expect it: 0 when nothing failed, even if a bound stopped the run; 1 when
    // a command or expectation failed; 2 when the script was refused.
    int status;
    std::string out;
};
// Runs the text with the fixture scenes as its scene folder. The name "t.vts" is what messages
// show before the line number. Limits left out keep the defaults of ScriptLimits.
Played Play(const std::string& text, ScriptLimits limits = {}) {
    ScriptOptions options;
    options.sceneDir = std::filesystem::path(VANTRELL_TEST_FIXTURES) / "scenes";
    options.limits = limits;
    std::ostringstream out;
    const ScriptResult result = RunScriptText(text, options, out, "t.vts");
    return {result.status, out.str()};
}

TEST(ScriptRunner, AScriptThatCannotRunIsRefusedWhenReadWithTheFormItMisses) {
    // The text after a refusal lists the forms the command accepts. Where the second line is at
    // fault, the output holds that one error and no "passed, failed" count, because the whole
    // script is read before its first line runs.
    const std::pair<const char*, const char*> cases[] = {
        {"frobnicate", "ERROR t.vts:1: unknown command \"frobnicate\"\n"},
        {"load Yard\npref frob X", "ERROR t.vts:2: unknown command \"pref frob\" (pref set KEY int|float|string VALUE; "
                                   "pref delete KEY; pref save; pref get KEY)\n"},
        {"load Yard\nset active BUS", "ERROR t.vts:2: \"set\" needs more words (set active TARGET true|false)\n"},
        {"static set MenuManager.CurrentModeSelected", "ERROR t.vts:1: \"static\" needs more words (static set Class.field VALUE)\n"},
        {"expect frob BUS true", "ERROR t.vts:1: unknown expectation \"frob\"\n"},
        {"expect color BUS == 1 0", "ERROR t.vts:1: \"color\" needs more words (expect color TARGET == R G B A)\n"},
        {"wait-until speed BUS within 3", "ERROR t.vts:1: \"speed\" needs more words (expect speed TARGET OP KMH)\n"},
        {"expect log has \"x\"", "ERROR t.vts:1: unknown expectation \"log has\" (expect log contains \"text\"; "
                                 "expect log lacks \"text\")\n"},
        {"print \"open", "ERROR t.vts:1: a quoted word is not closed\n"},
    };
    for (const auto& [script, want] : cases) {
        const Played run = Play(script);
        EXPECT_EQ(run.status, 2) << script;
        EXPECT_EQ(run.out, want) << script;
    }
}

// A number no run can mean (negative, a fraction where frames are counted, beyond the runner's
// limits, not finite, or more of them than the command takes) stops the script when it is read:
// nothing of it runs, not even the line before.
TEST(ScriptRunner, ANumberNoRunCanMeanIsRefusedWhenReadWithWhatTheCommandTakes) {
    // The last two cases are refused for the frames they come to, not for their seconds, which are
    // within 21600: 1001 s at 0.0001 s a frame is 10010000 frames and 2000 s is 20000000, both
    // over the 10000000 allowed.
    const std::pair<const char*, const char*> cases[] = {
        {"frames 1e20", "\"frames\" takes a whole number of frames from 0 to 10000000, not \"1e20\""},
        {"frames -1", "\"frames\" takes a whole number of frames from 0 to 10000000, not \"-1\""},
        {"frames 1.5", "\"frames\" takes a whole number of frames from 0 to 10000000, not \"1.5\""},
        {"frames nan", "\"frames\" takes a whole number of frames from 0 to 10000000, not \"nan\""},
        {"frames 1 2 3", "\"frames\" has more words than it takes (frames N)"},
        // Numbers are decimal: no hex, no '+'.
        {"frames 0x10", "\"frames\" takes a whole number of frames from 0 to 10000000, not \"0x10\""},
        {"wait +1", "\"wait\" takes seconds from 0 to 21600, not \"+1\""},
        {"wait 1e308", "\"wait\" takes seconds from 0 to 21600, not \"1e308\""},
        {"wait -1", "\"wait\" takes seconds from 0 to 21600, not \"-1\""},
        {"load 1.5", "\"load\" takes a scene name or a whole build index, not \"1.5\""},
        {"load Yard Empty", "\"load\" has more words than it takes (load SCENE)"},
        {"dt 1e30", "\"dt\" takes a step of more than 0 and at most 1 s, not \"1e30\""},
        {"dt 0", "\"dt\" takes a step of more than 0 and at most 1 s, not \"0\""},
        {"set timescale 1e30", "\"set timescale\" takes a time scale from 0 to 100, not \"1e30\""},
        {"set timescale -0.5", "\"set timescale\" takes a time scale from 0 to 100, not \"-0.5\""},
        {"sleep -1", "\"sleep\" takes seconds from 0 to 21600, not \"-1\""},
        {"ads latency inf", "\"ads latency\" takes seconds from 0 to 21600, not \"inf\""},
        {"wait-until exists BUS false within -1", "\"within\" takes seconds from 0 to 21600, not \"-1\""},
        // A wait is measured in the frames it runs at the step the lines before it set.
        {"dt 0.0001\nwait 1001", "\"wait 1001\" at a step of 0.0001 s runs more than the 10000000 frames one command may run"},
        {"dt 0.0001\nwait-until exists BUS false within 2000",
         "\"within 2000\" at a step of 0.0001 s runs more than the 10000000 frames one command may run"},
    };
    for (const auto& [line, error] : cases) {
        // The line under test sits between a valid load and a print. The expected output is the
        // error alone, which shows that neither neighbour ran.
        const std::string script = std::string("load Yard\n") + line + "\nprint after";
        const Played run = Play(script);
        EXPECT_EQ(run.status, 2) << script;
        const std::string where = std::string(line).find('\n') == std::string::npos ? "t.vts:2" : "t.vts:3";
        EXPECT_EQ(run.out, "ERROR " + where + ": " + error + "\n") << script;
    }
}

// The limits themselves are numbers a script may write, and a `dt` before a wait is what the
// wait is measured at.
TEST(ScriptRunner, NumbersAtTheLimitsStillRun) {
    // The wait-until is meant to fail: BUS exists in the scene, so it never becomes false within
    // the one second, or two frames at a step of 0.5. The failure does not end the script, and the
    // expect after it still passes, hence one of each and status 1.
    const Played run = Play(
        "load 0\nframes 0\nwait 0\nsleep 0\nads latency 0\nset timescale 0\nset timescale 100\ndt 1\nwait 3\n"
        "set timescale 1\ndt 0.5\nwait-until exists BUS false within 1\nexpect exists BUS true");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out, "FAIL t.vts:12: wait-until exists BUS false within 1 \u2014 got true\n1 passed, 1 failed\n");
}

// A path given to the runner that is no script file is an error before anything runs, never an
// empty script's "0 passed, 0 failed".
TEST(ScriptRunner, AScriptPathThatIsNoFileIsAnErrorNotAnEmptyScript) {
    test::TempDir dir("vt-scripts");
    const auto good = dir.Write("good.vts", "load Yard\nexpect exists BUS true\n");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir.Path(), "ERROR " + dir.Path().string() + ":0: is a folder, not a script\n"},
        {dir / "missing.vts", "ERROR " + (dir / "missing.vts").string() + ":0: cannot be read: no such file\n"},
        {dir / "good.vts" / "x.vts", "ERROR " + (dir / "good.vts" / "x.vts").string() + ":0: cannot be read: no such file\n"},
    };
    ScriptOptions options;
    options.sceneDir = std::filesystem::path(VANTRELL_TEST_FIXTURES) / "scenes";
    for (const auto& [path, want] : cases) {
        std::ostringstream out;
        // The good script comes first and would pass if it ran. The output has only the error for
        // the second path, so the whole list has to be read before the first script starts.
        EXPECT_EQ(RunScripts({good, path}, options, out), 2) << path;
        EXPECT_EQ(out.str(), want);
    }
}

// Refused with exit 2 and one line, as a script that cannot be read: never run as an empty script
// (which passes), never waited on.
TEST(ScriptRunner, WhatIsNoScriptFileIsRefusedWithoutBeingRead) {
    test::TempDir dir("vt-script-files");
    const auto pipe = dir / "pipe.vts";
    // An ASSERT is fine here, before the thread starts. From there to the join the checks are
    // EXPECTs, because returning early would destroy a thread that can still be joined, and that
    // ends the whole program.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A writer that would hand the pipe a good script if anything opened it for reading.
    std::thread writer([&pipe] {
        // Opening a pipe for writing blocks until some reader opens it, so the thread normally
        // waits here while the cases run.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const std::string script = "print \"hello\"\n";
        EXPECT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
        ::close(fd);
    });
    const struct {
        std::filesystem::path file;
        std::string said;
    } cases[] = {
        {dir.Path(), "is a folder, not a script"},
        {pipe, "a named pipe (FIFO), not a regular file"},
        {dir / "none.vts", "cannot be read: no such file"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        // A runner that opened the pipe would release the writer, read its valid script and report
        // status 0 instead of 2.
        EXPECT_EQ(RunScripts({c.file}, {}, out), 2) << c.file;
        EXPECT_EQ(out.str(), "ERROR " + c.file.string() + ":0: " + c.said + "\n");
    }
    // Lets the writer go when nothing opened the pipe (its reading end open until it is done).
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The reader opened without blocking, so it did not need a writer to be there. It must stay
    // open across this join: the 14 bytes fit in the pipe's buffer without being read, but writing
    // to a pipe with no reader raises SIGPIPE, which would kill the test program.
    writer.join();
    ::close(reader);
}

TEST(ScriptRunner, ARunStopsAtItsBoundsBeforeTheFrameThatWouldPassThem) {
    struct Case {
        const char* script;
        ScriptLimits limits;
        const char* out;
    };
    // Game time is the step times the time scale. One frame at dt 1 and scale 100 is 100 s, over
    // the bound of 60, and so is "wait 1" at scale 100, since a wait is not shortened by the
    // scale. The last case stays inside both of its bounds and finishes normally.
    const Case cases[] = {
        {"load Yard\nframes 100000\nprint after", {.frames = 30},
         "STOP t.vts:2: frames 100000 \u2014 the run's bound of 30 frames is reached\n0 passed, 0 failed\n"},
        // One frame at this step and time scale would run five thousand physics steps, past the
        // bound: it is never started.
        {"load Yard\ndt 1\nset timescale 100\nframes 1\nprint after", {.gameSeconds = 60},
         "STOP t.vts:4: frames 1 \u2014 the run's bound of 60 s of game time is reached\n0 passed, 0 failed\n"},
        {"load Yard\nset timescale 100\nwait 1", {.gameSeconds = 60},
         "STOP t.vts:3: wait 1 \u2014 the run's bound of 60 s of game time is reached\n0 passed, 0 failed\n"},
        {"sleep 100\nprint after", {.sleepSeconds = 0.01},
         "STOP t.vts:1: sleep 100 \u2014 the run's bound of 0.01 s of sleep is reached\n0 passed, 0 failed\n"},
        {"load Yard\nwait 10\nexpect exists BUS true", {.frames = 700, .gameSeconds = 11}, "1 passed, 0 failed\n"},
    };
    for (const Case& c : cases) {
        const Played run = Play(c.script, c.limits);
        // Reaching a bound is not a failure: the status stays 0 and the count line is still
        // printed, while the commands after the stop leave no trace in the output.
        EXPECT_EQ(run.status, 0) << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
    }
}

TEST(ScriptRunner, ASetOutsideAFieldsRangeFailsAndLeavesTheFieldAsItWas) {
    // The expectations after the two bad sets read the values from before them, so a refused set
    // may not store a clamped or partial value. The set to 6000 shows that the same field does
    // accept a number within its range.
    const Played run = Play(
        "load Yard\n"
        "set BUS:VehicleController.topSpeed -5\n"
        "set BUS:Rigidbody.mass 1e300\n"
        "expect field BUS:VehicleController.topSpeed == 110\n"
        "expect field BUS:Rigidbody.mass == 5000\n"
        "set BUS:Rigidbody.mass 6000\n"
        "expect field BUS:Rigidbody.mass == 6000\n");
    EXPECT_EQ(run.status, 1);
    // A set that works is not counted, but one that fails is: three expectations pass and two sets
    // fail. The script carries on after each failure.
    EXPECT_EQ(run.out,
              "FAIL t.vts:2: set BUS:VehicleController.topSpeed -5 \u2014 got -5 is out of range [1, 1000]\n"
              "FAIL t.vts:3: set BUS:Rigidbody.mass 1e300 \u2014 got 1e+300 is out of range [0.001, 10000000]\n"
              "3 passed, 2 failed\n");
}

}  // namespace
}  // namespace vt
