#include "app/AppContext.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../core/PrefsTestSupport.h"
#include "core/RunValues.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

class Reader : public Component {
public:
    int cashSeen = -1;
    void Start() override { cashSeen = GetEngine().Service<Prefs>().GetInt("TotalCash"); }
    void OnApplicationQuit() override { GetEngine().Service<Prefs>().SetInt("TotalCash", cashSeen + 50); }
};

TEST(AppContext, ComponentsReachThePrefsAndQuittingSavesThem) {
    testing::ScratchDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        AppContext app(file);
        app.GetLog().SetSinks({});
        app.GetPrefs().SetInt("TotalCash", 100);
        auto& reader = app.GetEngine().CreateObject("Store").AddComponent<Reader>();
        app.GetEngine().Frame(1.0 / 60.0);
        EXPECT_EQ(reader.cashSeen, 100);
        app.GetEngine().Quit();  // the component writes during quit; the save comes after
    }
    Log log;
    log.SetSinks({});
    Prefs reopened(file, log);
    EXPECT_EQ(reopened.GetInt("TotalCash"), 150);
}

// Points one environment variable somewhere for the length of a test.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppContext, InMemoryLeavesNothingOnTheDisk) {
    testing::ScratchDir dir;
    // Every place a run could write to without being told, each an empty folder of the test's own.
    const char* folders[] = {"home", "data", "tmp", "cwd"};
    for (const char* name : folders) std::filesystem::create_directory(dir / name);
    EnvVar home("HOME", (dir / "home").string()), data("XDG_DATA_HOME", (dir / "data").string()),
        tmp("TMPDIR", (dir / "tmp").string());
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir / "cwd");
    {
        AppContext app(AppContext::InMemory);
        app.GetLog().SetSinks({});
        app.GetPrefs().SetInt("TotalCash", 100);
        app.GetAnalytics().LogEvent("level_start");
        app.GetEngine().Frame(1.0 / 60.0);
        EXPECT_EQ(app.GetPrefs().GetInt("TotalCash"), 100);
        EXPECT_EQ(app.GetAnalytics().Count("level_start"), 1);
        EXPECT_FALSE(app.GetPrefs().IsPersistent());
        EXPECT_FALSE(app.GetAnalytics().IsPersistent());
        app.GetEngine().Quit();
        // Quitting saves; an in-memory run says that nothing was kept rather than claim it was.
        EXPECT_EQ(app.GetLog().Lines(),
                  (std::vector<std::string>{"prefs: not saved: this run keeps its preferences in memory only"}));
    }
    std::filesystem::current_path(cwd);
    for (const char* name : folders) EXPECT_TRUE(std::filesystem::is_empty(dir / name)) << name;
}

TEST(AppContext, ANewRunStartsTheSelectionValuesAtZero) {
    testing::ScratchDir dir;
    RunValues::CurrentModeSelected = 2;
    RunValues::levelTime(240.0f);
    AppContext app(dir.Path() / "prefs.sqlite");
    EXPECT_EQ(RunValues::CurrentModeSelected, 0);
    EXPECT_EQ(RunValues::currentTime, 0.0f);
}

TEST(AppContext, AMissingClipListIsSaidOnceByItsPath) {
    testing::ScratchDir dir;
    const auto root = dir.Path() / "assets";
    std::filesystem::create_directories(root / "scenes");
    testing::WriteFile(root / "scenes" / "buildlist.json", R"({"scenes": []})");
    AppContext app(dir.Path() / "prefs.sqlite");
    app.GetLog().SetSinks({});
    const std::string line =
        (root / "audio" / "clips.json").string() + ": the clip list is missing, so no sound clip is known (cannot be read: no such file)";
    const std::vector<std::string> said = app.LoadAssets(root);
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1);
    EXPECT_TRUE(app.GetLog().Contains(line));
}

}  // namespace
}  // namespace vt

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace vt {
namespace {

TEST(AppContext, ABusWhoseEngineStartsRecordsIt) {
    test::ScratchApp s;
    s.prefs.SetInt("EngineStarted", 0);
    GameObject& bus = s.engine.CreateObject("BUS");
    bus.AddComponent<BoxCollider>();
    bus.AddComponent<Rigidbody>();
    auto& vc = bus.AddComponent<VehicleController>();
    EXPECT_EQ(VehicleController::Current(s.engine), &vc);
    vc.StartEngine();
    for (int i = 0; i < 40; ++i) s.engine.Frame(1.0 / 30.0);
    EXPECT_TRUE(vc.engineRunning);
    EXPECT_EQ(s.prefs.GetInt("EngineStarted"), 1);
}

}  // namespace
}  // namespace vt

#include "services/AdsManager.h"

namespace vt {
namespace {

// The ads manager's records copy the remote values that were active before its fetch, so a run's
// records hold what the run before it fetched: the "server" changes between the runs, and each
// run's records show the previous run's answer.
TEST(AppContext, TheRemoteValuesARunFetchedReachTheRecordsOfTheNextRun) {
    testing::ScratchDir dir;
    struct Run {
        const char* server;
        float recordSeen;    // the record once the run's fetch completed
        double activeAfter;  // what the service answers after it
    };
    const Run runs[] = {
        {R"({"retry_delay": 9, "welcome_text": "Good morning"})", 4.0f, 9.0},  // first run: the defaults
        {R"({"retry_delay": 12})", 9.0f, 12.0},
        {R"({"retry_delay": 12})", 12.0f, 12.0},
    };
    int number = 0;
    for (const Run& r : runs) {
        SCOPED_TRACE("run " + std::to_string(++number));
        testing::WriteFile(dir.Path() / "remote-config.json", r.server);
        AppContext app(dir.Path() / "prefs.sqlite");
        app.GetLog().SetSinks({});
        ASSERT_TRUE(app.LoadBuildList(VANTRELL_TEST_FIXTURES "/scenes").empty());
        ASSERT_TRUE(app.GetEngine().LoadScene("Services"));
        // The dependency check, then the fetch: each done on the service's thread and delivered
        // at the next frame.
        for (int i = 0; i < 4; ++i) {
            app.GetRemoteConfig().WaitForWorker();
            app.GetEngine().Frame(1.0 / 60.0);
        }
        ASSERT_TRUE(app.GetLog().Contains("Remote data loaded and ready")) << "the fetch did not complete";
        adsManager* ads = adsManager::Instance.Get();
        ASSERT_NE(ads, nullptr);
        ASSERT_FALSE(ads->_FloatValues.empty());
        EXPECT_EQ(ads->_FloatValues[0].value, r.recordSeen);
        EXPECT_EQ(app.GetRemoteConfig().GetDouble("retry_delay"), r.activeAfter);
        // A value the server stopped sending still comes from the run that fetched it, once; the
        // run after that has only the default.
        ASSERT_FALSE(ads->_StringValues.empty());
        EXPECT_EQ(ads->_StringValues[0].value, number == 2 ? "Good morning" : "Hello");
    }
}

// The server's file is read at every start: a value in it nested deep enough to overflow the
// stack when printed fails the fetch with a line saying so, and the run goes on with its defaults.
TEST(AppContext, AServerFileNestedTooDeepFailsTheFetchAndTheRunGoesOn) {
    testing::ScratchDir dir;
    testing::WriteFile(dir.Path() / "remote-config.json",
                       std::string(R"({"retry_delay": 9, "deep": )").append(60000, '[').append(60000, ']').append("}"));
    AppContext app(dir.Path() / "prefs.sqlite");
    app.GetLog().SetSinks({});
    ASSERT_TRUE(app.LoadBuildList(VANTRELL_TEST_FIXTURES "/scenes").empty());
    ASSERT_TRUE(app.GetEngine().LoadScene("Services"));
    for (int i = 0; i < 4; ++i) {
        app.GetRemoteConfig().WaitForWorker();
        app.GetEngine().Frame(1.0 / 60.0);
    }
    EXPECT_TRUE(app.GetLog().Contains("remote config: fetch failed: " + (dir.Path() / "remote-config.json").string() +
                                      " is nested more than 256 levels deep at line 1, column 283"));
    EXPECT_FALSE(app.GetLog().Contains("Remote data loaded and ready"));
    EXPECT_EQ(app.GetRemoteConfig().GetDouble("retry_delay"), 4.0) << "the default stands";
}

}  // namespace
}  // namespace vt
