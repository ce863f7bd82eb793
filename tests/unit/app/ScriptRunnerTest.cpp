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

class Holder : public Component {
public:
    Handle<GameObject> target;
    std::vector<Handle<GameObject>> markers;
};
class Marker : public Component {};

// TARGET as it reads: the start, then each step, as one line.
std::string Describe(const script::TargetForm& f) {
    using Start = script::TargetForm::Start;
    using Kind = script::TargetForm::Step::Kind;
    std::string s = f.start == Start::Root ? "root " + f.name
                  : f.start == Start::Tag  ? "tag " + f.name
                  : f.start == Start::Name ? "name " + f.name
                  : f.start == Start::Type ? "type " + f.name
                                           : "field " + f.name + "." + f.field + "[" + std::to_string(f.entry) + "]";
    for (const auto& step : f.steps)
        s += step.kind == Kind::Child   ? " / " + step.name
           : step.kind == Kind::Index   ? " / @" + std::to_string(step.index)
           : step.kind == Kind::Parent  ? " / .."
                                        : " : " + step.name;
    return s;
}

struct Scene {
    TypeRegistry types;
    test::EngineFixture f;
    Scene() {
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
        holder.markers = {Handle<GameObject>(route.Child(0)), Handle<GameObject>(nullptr), Handle<GameObject>(&hidden)};
    }
    // The path of what the target names (with ":Type" when it names a component), or its error.
    std::string Resolve(const std::string& text) {
        script::Target t;
        if (std::string error = script::ResolveTarget(f.engine, types, text, t); !error.empty()) return "error: " + error;
        std::string path = detail::PathOf(t.object).get<std::string>();
        if (t.component) path += ":" + types.Of(*t.component)->name;
        return path;
    }
};

TEST(ScriptTarget, FormsReadIntoAStartAndSteps) {
    Scene s;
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
        const std::string error = script::ParseTarget(text, s.types, form);
        EXPECT_EQ(error.empty() ? Describe(form) : error, want) << text;
    }
}

TEST(ScriptTarget, ComposedFormsNameWhatTheScenesHold) {
    Scene s;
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
    s.f.engine.FindPath("Markers")->SetTag("Hidden");
    EXPECT_EQ(s.Resolve("tag:Hidden"), "error: nothing at \"tag:Hidden\"");
}

// The in-memory way in, against the fixture scenes.
struct Played {
    int status;
    std::string out;
};
Played Play(const std::string& text, ScriptLimits limits = {}) {
    ScriptOptions options;
    options.sceneDir = std::filesystem::path(VANTRELL_TEST_FIXTURES) / "scenes";
    options.limits = limits;
    std::ostringstream out;
    const ScriptResult result = RunScriptText(text, options, out, "t.vts");
    return {result.status, out.str()};
}

TEST(ScriptRunner, AScriptThatCannotRunIsRefusedWhenReadWithTheFormItMisses) {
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

// Refused with exit 2 and one line, as a script that cannot be read: never run as an empty script
// (which passes), never waited on.
TEST(ScriptRunner, WhatIsNoScriptFileIsRefusedWithoutBeingRead) {
    test::TempDir dir("vt-script-files");
    const auto pipe = dir / "pipe.vts";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A writer that would hand the pipe a good script if anything opened it for reading.
    std::thread writer([&pipe] {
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
        {dir.Path(), "a folder, not a file"},
        {pipe, "a named pipe (FIFO), not a regular file"},
        {dir / "none.vts", "cannot be read: no such file"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(RunScripts({c.file}, {}, out), 2) << c.file;
        EXPECT_EQ(out.str(), "ERROR " + c.file.string() + ":0: " + c.said + "\n");
    }
    // Lets the writer go when nothing opened the pipe (its reading end open until it is done).
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(reader);
}

TEST(ScriptRunner, ARunStopsAtItsBoundsBeforeTheFrameThatWouldPassThem) {
    struct Case {
        const char* script;
        ScriptLimits limits;
        const char* out;
    };
    const Case cases[] = {
        {"load Yard\nframes 100000\nprint after", {.frames = 30},
         "STOP t.vts:2: frames 100000 \u2014 the run's bound of 30 frames is reached\n0 passed, 0 failed\n"},
        // One frame at this step would run fifty thousand physics steps: it is never started.
        {"load Yard\ndt 1000\nframes 1\nprint after", {.gameSeconds = 60},
         "STOP t.vts:3: frames 1 \u2014 the run's bound of 60 s of game time is reached\n0 passed, 0 failed\n"},
        {"load Yard\nset timescale 1e300\nwait 1", {.gameSeconds = 60},
         "STOP t.vts:3: wait 1 \u2014 the run's bound of 60 s of game time is reached\n0 passed, 0 failed\n"},
        {"sleep 100\nprint after", {.sleepSeconds = 0.01},
         "STOP t.vts:1: sleep 100 \u2014 the run's bound of 0.01 s of sleep is reached\n0 passed, 0 failed\n"},
        {"load Yard\nwait 10\nexpect exists BUS true", {.frames = 700, .gameSeconds = 11}, "1 passed, 0 failed\n"},
    };
    for (const Case& c : cases) {
        const Played run = Play(c.script, c.limits);
        EXPECT_EQ(run.status, 0) << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
    }
}

}  // namespace
}  // namespace vt
