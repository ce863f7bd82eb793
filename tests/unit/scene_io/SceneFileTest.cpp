/*
 * Exercises the reading of JSON scene files, from text on disk to live objects in an engine. The
 * tests write scenes, prefabs and build lists into a scratch folder, then pass them to the reader
 * with a registry of two small component types. Good input is loaded through an engine and its
 * objects are inspected. Faulty input must come back as problem lines, which are compared as text,
 * so wording, line numbers and columns are part of what is pinned down. The limits on nesting,
 * object count and value count are tested with generated input, and the build list tests check
 * that refused scenes keep their numbers.
 */
#include "platform/scene_io/SceneFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "../core/PrefsTestSupport.h"
#include "../runtime/Fixture.h"

namespace vt::test {
namespace {

// The simplest component a file can fill: one string and one list of numbers. It also serves as
// the target of a typed reference, because Session::title needs an object that carries a Label.
class Label : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
};

// Covers the harder field kinds: a reference to an object, a reference to a component on an
// object, a list of references and a plain number. A file writes the references as paths such as
// "Canvas/Title", and they have to be resolved to handles.
class Session : public Component {
public:
    Handle<GameObject> pausePanel;
    Handle<Label> title;
    std::vector<Handle<GameObject>> routes;
    int level = 0;
    // Not registered in MakeTypes, so a scene file cannot set it. What it holds comes from the
    // hooks alone.
    std::vector<std::string> journal;
    // Records how many routes were present when the hook ran. If Awake came before the fields were
    // filled, the entry would read "awake with 0 routes", so the order of the two steps can be
    // checked after loading.
    void Awake() override { journal.push_back("awake with " + std::to_string(routes.size()) + " routes"); }
};

// Builds the registry that maps the type and field names used in JSON to C++ members. A name
// missing here is reported as unknown even if the class has such a member. The tests hand the
// registry to the reader separately from the engine, which allows a scene to be checked with no
// engine at all.
TypeRegistry MakeTypes() {
    TypeRegistry types;
    types.Add<Label>("Label").Field("text", &Label::text).Field("color", &Label::color);
    types.Add<Session>("Session")
        .Field("pausePanel", &Session::pausePanel)
        .Field("title", &Session::title)
        .Field("routes", &Session::routes)
        .Field("level", &Session::level)
        .Validate([](const Session& s) {
            std::vector<std::string> problems;
            // The rule looks at the finished component, not at the JSON. A Session with no
            // "fields" at all therefore still breaks it, with the text "needs 3 routes, has 0",
            // and the reader puts the file, object and type in front.
            if (s.routes.size() != 3) problems.push_back("needs 3 routes, has " + std::to_string(s.routes.size()));
            return problems;
        });
    return types;
}

// A folder for one test or one table case. Scenes lie directly in it and prefabs in its "prefabs"
// folder, which is where the reader looks for the name given in a scene's "prefab" key.
struct Files {
    testing::ScratchDir dir;
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        // Creates the folders in between, so "prefabs/bus.json" needs no setup. It also means that
        // a name like "prefabs/van.json/inside.json" turns van.json into a folder, which one test
        // relies on.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete on disk before the path is returned and can be read at once.
        std::ofstream(path) << text;
        return path;
    }
};

// One scene with the main features together: nesting, an inactive object, a tag, a transform,
// references by path and a prefab instance. Session holds exactly three routes to satisfy its
// rule, and one of its references points at the inactive PausePanel, which must resolve all the
// same.
const char* kGood = R"({"objects": [
  {"name": "Canvas", "children": [
     {"name": "PausePanel", "active": false, "components": [{"type": "Label", "fields": {"text": "Paused"}}]},
     {"name": "Title", "components": [{"type": "Label", "fields": {"text": "Level 1", "color": [1, 0, 0, 1]}}]}]},
  {"name": "Routes", "children": [{"name": "R1"}, {"name": "R2"}, {"name": "R3"}]},
  {"name": "GameManager", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Manager", "components": [
     {"type": "Session", "fields": {"pausePanel": "Canvas/PausePanel", "title": "Canvas/Title", "level": 4,
                                    "routes": ["Routes/R1", "Routes/R2", "Routes/R3"]}}]},
  {"name": "BUS", "prefab": "bus", "position": [10, 0, 0], "children": [{"name": "Extra"}]}
]})";

// Placed by kGood under the name "BUS" with one more child. Right comes before Left on purpose:
// Left must get sibling index 1, which shows that the order in the file is kept and not sorted by
// name.
const char* kBusPrefab = R"({"object": {"name": "Bus", "tag": "Player", "children": [
  {"name": "Doors", "children": [{"name": "Right"}, {"name": "Left"}]},
  {"name": "Sign", "components": [{"type": "Label", "fields": {"text": "Depot"}}]}]}})";

TEST(SceneFiles, AGoodFileBuildsItsTreeWithFieldsInPlaceBeforeAnyHook) {
    Files files;
    files.Write("prefabs/bus.json", kBusPrefab);
    const auto scene = files.Write("level.json", kGood);
    const TypeRegistry types = MakeTypes();
    EngineFixture f;
    f.engine.AddScene("Level", SceneFilePreparer(scene, types, nullptr));
    ASSERT_TRUE(f.engine.LoadScene("Level")) << f.log.Lines().back();

    GameObject* manager = f.engine.FindPath("GameManager");
    ASSERT_NE(manager, nullptr);
    auto* session = manager->GetComponent<Session>();
    ASSERT_NE(session, nullptr);
    // Exactly one entry with the full count proves two things: Awake ran once, and the three
    // references were already in place when it did.
    EXPECT_EQ(session->journal, (std::vector<std::string>{"awake with 3 routes"}));
    EXPECT_EQ(session->pausePanel.Get(), f.engine.FindPath("Canvas/PausePanel"));
    EXPECT_FALSE(session->pausePanel->ActiveSelf());
    EXPECT_EQ(session->title->text, "Level 1");
    EXPECT_EQ(session->level, 4);
    EXPECT_EQ(manager->Tag(), "Manager");
    EXPECT_NEAR(manager->Position().z, 3.0f, 1e-5f);
    EXPECT_NEAR(manager->EulerAngles().y, 90.0f, 1e-3f);

    // The prefab's tree, renamed and placed by the scene, with the scene's extra child last.
    GameObject* bus = f.engine.FindPath("BUS");
    // The scene's name replaces the prefab's "Bus", while the tag "Player", which the scene does
    // not mention, comes through from the prefab. The children are Doors at 0, Sign at 1 and then
    // the scene's Extra at 2.
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->Tag(), "Player");
    EXPECT_EQ(bus->Child(0)->Name(), "Doors");
    EXPECT_EQ(bus->FindChild("Doors/Left")->SiblingIndex(), 1u);
    EXPECT_EQ(bus->Child(2)->Name(), "Extra");
    EXPECT_EQ(bus->FindChild("Sign")->GetComponent<Label>()->text, "Depot");
    EXPECT_NEAR(bus->Position().x, 10.0f, 1e-5f);
}

// Runs a table of faulty scenes and expects one problem from each. Nested objects are named by
// their path, such as "A/B", and fields as "Type.field", so an author can find the place without a
// line number.
TEST(SceneFiles, EveryFaultIsNamedWithFileObjectAndField) {
    const TypeRegistry types = MakeTypes();
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // a part of the one problem line
    };
    // Each text holds a single fault. Where a Session is needed to show a bad reference, its
    // routes list "M" three times, because otherwise the three routes rule would add a second
    // problem. The transform cases use 1e39, which a double holds but a float (up to about 3.4e38)
    // does not, so the range must be checked before narrowing. For the deep text with another key,
    // the object is level 1 and its brackets start at column 7, so level 257 is the 256th bracket,
    // at column 6 + 256 = 262.
    const Case cases[] = {
        {"not JSON", "{\"objects\": [\n {\"name\": }", "case.json: not valid JSON at line 2, column 11"},
        {"no objects", "{\"things\": []}", "case.json: a scene file holds"},
        {"nameless object", R"({"objects": [{"tag": "x"}]})", "case.json: ?: every object needs a \"name\""},
        {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "case.json: A: unknown key \"colour\""},
        {"bad position", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "case.json: A: \"position\" must be"},
        {"position far out", R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [0, 0, 2e6]}]}]})",
         "case.json: A/B: \"position\" entry 2: 2000000.0 is out of range [-1000000, 1000000]"},
        {"position beyond a float", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         "case.json: A: \"position\" entry 0: 1e+39 is out of range [-1000000, 1000000]"},
        {"rotation beyond a float", R"({"objects": [{"name": "A", "rotation": [0, -1e39, 0]}]})",
         "case.json: A: \"rotation\" entry 1: -1e+39 is out of range [-1000000, 1000000]"},
        {"scale beyond a float", R"({"objects": [{"name": "A", "scale": [1, 1, 1e39]}]})",
         "case.json: A: \"scale\" entry 2: 1e+39 is out of range [-1000000, 1000000]"},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Wizard"}]}]})",
         "case.json: A: Wizard: unknown component type"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Label", "fields": {"txt": "x"}}]}]})",
         "case.json: A: Label.txt: unknown field"},
        {"wrong type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Label", "fields": {"text": 5}}]}]}]})",
         "case.json: A/B: Label.text: expected a string, got a number"},
        {"missing reference",
         R"({"objects": [{"name": "M", "components": [{"type": "Session", "fields": {"pausePanel": "Canvas/Gone", "routes": ["M", "M", "M"]}}]}]})",
         "case.json: M: Session.pausePanel: no object at \"Canvas/Gone\""},
        {"reference of the wrong kind",
         R"({"objects": [{"name": "M", "components": [{"type": "Session", "fields": {"title": "M", "routes": ["M", "M", "M"]}}]}]})",
         "case.json: M: Session.title: \"M\" has no component of the referenced type"},
        {"a rule of the component", R"({"objects": [{"name": "M", "components": [{"type": "Session"}]}]})",
         "case.json: M: Session: needs 3 routes, has 0"},
        {"missing prefab", R"({"objects": [{"name": "B", "prefab": "van"}]})", "case.json: B: prefab \"van\""},
        {"prefab outside its folder", R"({"objects": [{"name": "B", "prefab": "../../etc/passwd"}]})",
         "case.json: B: prefab name \"../../etc/passwd\" is not a plain name"},
        {"too deep", std::string("{\"objects\": ").append(300, '[').append(300, ']').append("}"),
         "case.json: nested more than"},
        // Stopped while parsing: a key after the deep value makes the object it is in grow, and
        // growing copies the value, once for every level.
        {"far too deep, then another key",
         std::string("{\"x\": ").append(100000, '[').append(100000, ']').append(", \"objects\": []}"),
         "case.json: nested more than 256 levels deep at line 1, column 262"},
        {"a number no type holds", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})",
         "case.json: cannot be read: number out of range at line 1, column 44 (1e999)"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that no prefab or scene of an earlier case can be found
        // by a later one.
        Files files;
        const auto path = files.Write("case.json", c.text);
        const auto problems = CheckScenes({path}, types, nullptr);
        // A fatal check, since the next line reads the first problem. The message has to test for
        // an empty list itself, because it is put together when the count is zero as well.
        ASSERT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems[0].Line());
        const std::string line = problems[0].Line();
        EXPECT_NE(line.find(c.expected), std::string::npos) << c.what << ": " << line;
    }
}

// Small prefabs that place each other many times over would expand to more than memory holds;
// the scene is measured first and refused whole, naming the scene's object and its prefab.
TEST(SceneFiles, AScenePastTheObjectOrValueLimitIsRefusedBeforeItIsExpanded) {
    // The registry matters even though nothing gets built: in the long list case Label.text is
    // given a list, which is a type error of its own. Seeing just the limit's problem shows that
    // the measuring comes before the fields are checked.
    const TypeRegistry types = MakeTypes();
    struct Case {
        const char* what;
        int chain;      // prefabs p1..pN, each placing the next `copies` times
        int copies;
        std::string leafFields;  // a Label's fields on the last prefab's object
        int instances;  // objects of the scene placing p1
        const char* expected;
    };
    // A list of 3000 numbers. A prefab holding it counts as a little over 3000 JSON values, so
    // fewer than 700 of the thousand copies are enough to pass 2000000 values, while the object
    // count stays far below its own limit.
    std::string bigList = "[";
    for (int i = 0; i < 3000; ++i) bigList += (i ? ", " : "") + std::to_string(i);
    bigList += "]";
    // In the first case p1 to p8 expand to 1 + 6 + 36 + ... + 6^7 = 335923 objects from a single
    // instance. In the second p1 is one object with 40000 children, 40001 in all: two copies make
    // 80002, and the third would make 120003, so Top2 is the one named.
    const Case cases[] = {
        {"eight prefabs, each placing the next six times", 8, 6, "", 1,
         "scene.json: Top0: prefab \"p1\" takes the scene past 100000 objects (it expands to 335923 here), so the scene is not built"},
        {"the third copy of a prefab of 40000 objects", 2, 40000, "", 3,
         "scene.json: Top2: prefab \"p1\" takes the scene past 100000 objects (it expands to 40001 here)"},
        {"a thousand copies of a prefab with a long list", 1, 0, "{\"text\": " + bigList + "}", 1000,
         "prefab \"p1\" takes the scene past 2000000 JSON values (it expands to 30"},
    };
    for (const Case& c : cases) {
        Files files;
        for (int i = 1; i <= c.chain; ++i) {
            std::string children;
            // The last prefab of the chain places nothing, which ends the expansion. Its children
            // list is then empty but still valid JSON.
            for (int k = 0; i < c.chain && k < c.copies; ++k)
                children += std::string(k ? ", " : "") + "{\"name\": \"c" + std::to_string(k) + "\", \"prefab\": \"p" +
                            std::to_string(i + 1) + "\"}";
            const std::string components =
                i == c.chain && !c.leafFields.empty() ? ", \"components\": [{\"type\": \"Label\", \"fields\": " + c.leafFields + "}]" : "";
            files.Write("prefabs/p" + std::to_string(i) + ".json", "{\"object\": {\"name\": \"P" + std::to_string(i) +
                                                                     "\"" + components + ", \"children\": [" + children + "]}}");
        }
        std::string objects;
        for (int k = 0; k < c.instances; ++k)
            objects += std::string(k ? ", " : "") + "{\"name\": \"Top" + std::to_string(k) + "\", \"prefab\": \"p1\"}";
        const auto scene = files.Write("scene.json", "{\"objects\": [" + objects + "]}");
        std::vector<SceneProblem> problems;
        // A refused scene is a null result together with an entry in the problems list. The two
        // are checked apart, so a failing case still lets the remaining ones run.
        EXPECT_EQ(SceneFile::Read(scene, types, nullptr, problems), nullptr) << c.what;
        EXPECT_EQ(problems.size(), 1u) << c.what;
        if (problems.empty()) continue;
        EXPECT_NE(problems[0].Line().find(c.expected), std::string::npos) << c.what << ": " << problems[0].Line();
    }
}

// Right at the limit a scene is built, and counts each object it builds once.
TEST(SceneFiles, ASceneOfAsManyObjectsAsTheLimitIsBuilt) {
    Files files;
    std::string children;
    // 49999 children and the Yard object itself make 50000, and two instances give exactly 100000.
    // The prefab's root and the scene object that places it must count as one, or the scene would
    // be over the limit.
    for (int k = 0; k < 49999; ++k) children += std::string(k ? ", " : "") + "{\"name\": \"c" + std::to_string(k) + "\"}";
    files.Write("prefabs/yard.json", "{\"object\": {\"name\": \"Yard\", \"children\": [" + children + "]}}");
    const auto scene = files.Write("scene.json", R"({"objects": [{"name": "A", "prefab": "yard"}, {"name": "B", "prefab": "yard"}]})");
    const TypeRegistry types = MakeTypes();
    std::vector<SceneProblem> problems;
    const auto read = SceneFile::Read(scene, types, nullptr, problems);
    ASSERT_NE(read, nullptr) << (problems.empty() ? "" : problems[0].Line());
    // The count is known from reading alone, before any object exists. After the build it is
    // compared with the engine's own count, so the measured and the built number cannot drift
    // apart unnoticed.
    EXPECT_EQ(read->ObjectCount(), 100000u);
    EngineFixture f;
    f.engine.Build([&] { read->Build(f.engine, problems); });
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(f.engine.ObjectCount(), 100000u);
}

// Checks that the kind of a path is looked at before it is opened, for scenes and for prefabs.
// Opening a pipe for reading normally blocks until a writer turns up, so a check of a folder of
// scenes could hang on one.
TEST(SceneFiles, AFolderOrANamedPipeIsNoSceneAndIsNotRead) {
    Files files;
    const TypeRegistry types = MakeTypes();
    const auto folder = files.dir.Path() / "folder.json";
    std::filesystem::create_directories(folder);
    const auto pipe = files.dir.Path() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A writer that would hand the pipe a good scene if anything opened it for reading: the pipe
    // must be refused for what it is, not for staying empty.
    std::thread writer([&pipe] {
        // Blocks until some reader opens the pipe, which is why it runs on its own thread.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const std::string scene = R"({"objects": []})";
        EXPECT_EQ(::write(fd, scene.data(), scene.size()), static_cast<ssize_t>(scene.size()));
        ::close(fd);
    });
    files.Write("prefabs/van.json/inside.json", "{}");  // a folder where the prefab should be
    const auto user = files.Write("user.json", R"({"objects": [{"name": "B", "prefab": "van"}]})");
    const auto problems = CheckScenes({folder, pipe, user}, types, nullptr);
    // Lets the writer go when nothing opened the pipe (its reading end open until it is done).
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The non-blocking open above succeeds at once and releases the writer from its own open. The
    // reading end must stay open until the join: with no reader left, the write would raise
    // SIGPIPE and end the test program.
    writer.join();
    ::close(reader);
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(p.Line());
    // The prefab's problem is reported against the scene and object that use it, with the prefab's
    // full path in brackets. The whole list is compared, so the order of the problems follows the
    // order of the paths given.
    const std::vector<std::string> expected = {
        folder.string() + ": a folder, not a file",
        pipe.string() + ": a named pipe (FIFO), not a regular file",
        user.string() + ": B: prefab \"van\" (" + (files.dir.Path() / "prefabs" / "van.json").string() +
            "): a folder, not a file",
    };
    EXPECT_EQ(lines, expected);
}

// The nesting limit has to hold in each place where JSON is read, not just for scenes. A fault
// inside a prefab's text carries the prefab's own path, since the line and column refer to that
// file.
TEST(SceneFiles, ThePrefabsAndTheBuildListAreReadWithinTheSameLimits) {
    Files files;
    const TypeRegistry types = MakeTypes();
    const std::string deep = std::string(100000, '[').append(100000, ']');
    const auto prefab = files.Write("prefabs/van.json", R"({"object": {"name": "Van", "tag": )" + deep + R"(, "active": true}})");
    const auto user = files.Write("user.json", R"({"objects": [{"name": "B", "prefab": "van"}]})");
    const auto problems = CheckScenes({user}, types, nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // The brackets start at column 35, inside two open objects, so level 257 is the 255th bracket:
    // 34 + 255 = 289.
    EXPECT_EQ(problems[0].Line(), prefab.string() + ": nested more than 256 levels deep at line 1, column 289");

    const auto list = files.Write("buildlist.json", R"({"scenes": [{"name": "A", "file": )" + deep + "}]}");
    EngineFixture f;
    const auto listProblems = AddBuildList(f.engine, files.dir.Path(), types, nullptr);
    ASSERT_EQ(listProblems.size(), 1u);
    // Here they start at column 35 too, but three levels are already open (object, list, object),
    // so it is the 254th bracket: 34 + 254 = 288.
    EXPECT_EQ(listProblems[0].Line(), list.string() + ": nested more than 256 levels deep at line 1, column 288");
    EXPECT_EQ(f.engine.SceneCount(), 0);
}

TEST(SceneFiles, ABrokenSceneFailsToLoadWithItsProblemsAndTheOldSceneStays) {
    Files files;
    // Two faults on one object. Both must reach the log, so reading goes on after the unknown type
    // to check the next component.
    const auto bad = files.Write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Wizard"}, {"type": "Label", "fields": {"text": []}}]}]})");
    const TypeRegistry types = MakeTypes();
    EngineFixture f;
    // The function given to AddScene prepares the scene and returns a second one that builds it. A
    // file can thus fail in the first step, while the current scene is still untouched.
    f.engine.AddScene("Menu_", [] { return [](Engine& e) { e.CreateObject("MenuRoot"); }; });
    f.engine.AddScene("Bad", SceneFilePreparer(bad, types, nullptr));
    f.engine.LoadScene("Menu_");
    EXPECT_FALSE(f.engine.LoadScene("Bad"));
    EXPECT_TRUE(f.log.Contains("bad.json: A: Wizard: unknown component type"));
    EXPECT_TRUE(f.log.Contains("bad.json: A: Label.text: expected a string, got a list"));
    EXPECT_EQ(f.engine.ActiveSceneName(), "Menu_");
    EXPECT_NE(f.engine.Find("MenuRoot"), nullptr);
}

TEST(SceneFiles, TheBuildListNamesTheScenesInOrder) {
    Files files;
    files.Write("prefabs/bus.json", kBusPrefab);
    files.Write("level.json", kGood);
    // Both entries have a name and a file, but the second path leaves the folder. It is refused
    // for that alone; no such file is ever written here.
    files.Write("buildlist.json", R"({"scenes": [{"name": "Splash", "file": "level.json"}, {"name": "Sneaky", "file": "../x.json"}]})");
    const TypeRegistry types = MakeTypes();
    EngineFixture f;
    const auto problems = AddBuildList(f.engine, files.dir.Path(), types, nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Line().find("must lie in the scene folder"), std::string::npos);
    // The refused entry keeps its number, and asking for it gives the reason.
    EXPECT_EQ(f.engine.SceneCount(), 2);
    EXPECT_FALSE(f.engine.LoadScene(1));
    EXPECT_TRUE(f.log.Contains(problems[0].Line()));
    EXPECT_TRUE(f.engine.LoadScene(0));
    // The folder also holds prefabs/bus.json, so a count of one shows that prefabs are not taken
    // for scenes either.
    EXPECT_EQ(SceneFilesIn(files.dir.Path()).size(), 1u) << "the build list itself is not a scene";
}

// Every way the build list can fail the game is a problem with the list's name; a scene whose file
// is missing or is no plain file keeps its place, and loading it says why instead of waiting on a
// pipe or reading a folder.
TEST(SceneFiles, ABuildListTheGameCannotUseIsSaidSo) {
    struct Case {
        const char* what;
        std::string list;       // buildlist.json's text; empty: no such file
        const char* expected;   // a part of the first problem
        int scenes;             // the build list's length in the engine
        int refused;            // a scene that loads with the problem, or -1
    };
    // Needs a case of its own because joining a folder with an absolute path in std::filesystem
    // drops the folder: "dir" / "/etc/hostname" is "/etc/hostname".
    const std::string absolute = "/etc/hostname";
    // An unusable list leaves the engine with no scenes, while a single bad entry still takes up
    // its number. The case of an empty file holds one blank, because an empty text in this table
    // means that no file is written. In the case with three scenes the bad entry sits in the
    // middle, so scenes on both sides are involved.
    const Case cases[] = {
        {"no build list", "", "buildlist.json: cannot be read", 0, -1},
        {"not JSON", "scenes: level.json", "buildlist.json: not valid JSON", 0, -1},
        {"an empty file", " ", "buildlist.json: not valid JSON", 0, -1},
        {"a list, not an object", R"([{"name": "Splash", "file": "level.json"}])", "the build list holds", 0, -1},
        {"scenes not a list", R"({"scenes": {"name": "Splash"}})", "the build list holds", 0, -1},
        {"no scene", R"({"scenes": []})", "buildlist.json: the build list names no scene", 0, -1},
        {"an entry without a file", R"({"scenes": [{"name": "NoFile"}, {"name": "Splash", "file": "level.json"}]})",
         "needs a \"name\" and a \"file\"", 2, 0},
        {"a file outside the folder", R"({"scenes": [{"name": "Up", "file": "../x.json"}, {"name": "Splash", "file": "level.json"}]})",
         "scene file \"../x.json\" must lie in the scene folder", 2, 0},
        {"an absolute path", R"({"scenes": [{"name": "Abs", "file": ")" + absolute + R"("}, {"name": "Splash", "file": "level.json"}]})",
         "scene file \"/etc/hostname\" must lie in the scene folder", 2, 0},
        {"a file that is not there",
         R"({"scenes": [{"name": "Splash", "file": "level.json"}, {"name": "Gone", "file": "gone.json"}, {"name": "Last", "file": "level.json"}]})",
         "buildlist.json: scene \"Gone\": ", 3, 1},
        {"a folder", R"({"scenes": [{"name": "Folder", "file": "folder.json"}, {"name": "Splash", "file": "level.json"}]})",
         "folder.json is a folder, so the scene cannot be loaded", 2, 0},
        {"a pipe", R"({"scenes": [{"name": "Pipe", "file": "pipe.json"}, {"name": "Splash", "file": "level.json"}]})",
         "pipe.json is not a plain file, so the scene cannot be loaded", 2, 0},
    };
    const TypeRegistry types = MakeTypes();
    for (const Case& c : cases) {
        Files files;
        files.Write("prefabs/bus.json", kBusPrefab);
        files.Write("level.json", kGood);
        std::filesystem::create_directory(files.dir / "folder.json");
        ASSERT_EQ(::mkfifo((files.dir / "pipe.json").c_str(), 0600), 0);
        if (!c.list.empty()) files.Write("buildlist.json", c.list);
        EngineFixture f;
        const auto problems = AddBuildList(f.engine, files.dir.Path(), types, nullptr);
        EXPECT_EQ(problems.size(), 1u) << c.what;
        if (problems.empty()) continue;  // the pipe would be opened below, and wait for ever
        EXPECT_NE(problems[0].Line().find(c.expected), std::string::npos) << c.what << ": " << problems[0].Line();
        EXPECT_EQ(f.engine.SceneCount(), c.scenes) << c.what;
        // With -1 there is no entry to ask for, and the engine has no scene to load.
        if (c.refused < 0) continue;
        EXPECT_FALSE(f.engine.LoadScene(c.refused)) << c.what;
        EXPECT_TRUE(f.log.Contains(problems[0].Line())) << c.what;
        // The last entry is a good one in each case that gets here. Its loading under number
        // scenes - 1 shows that the refused entry was not dropped and the rest moved up.
        EXPECT_TRUE(f.engine.LoadScene(c.scenes - 1)) << c.what << ": the scenes after it keep their numbers";
        EXPECT_EQ(f.engine.SceneName(c.scenes - 1), c.scenes == 3 ? "Last" : "Splash");
    }
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// 1e999 is too large even for a double, which ends near 1.8e308, so the parser itself gives up
// before any range check on positions. Parse takes the text directly, and the name "big.json" is
// used just to label the problem.
TEST(SceneFiles, NumbersBeyondAnyTypeAreAProblemNotACrash) {
    const TypeRegistry types = MakeTypes();
    std::vector<SceneProblem> problems;
    auto scene = SceneFile::Parse(R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "big.json", "", types,
                                  nullptr, problems);
    EXPECT_EQ(scene, nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // The number begins at column 41, right after the opening bracket of the position list.
    EXPECT_EQ(problems[0].Line(), "big.json: cannot be read: number out of range at line 1, column 41 (1e999)");
}

}  // namespace
}  // namespace vt::test
