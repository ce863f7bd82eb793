#include "platform/services/LocalRemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class RemoteConfigTest : public ::testing::Test {
protected:
    fs::path ServerFile() const { return dir / "server.json"; }
    void WriteServer(const std::string& text) const { std::ofstream(ServerFile(), std::ios::binary) << text; }

    std::unique_ptr<LocalRemoteConfig> Make(bool scripted = false, int dependencyStatus = 0) {
        LocalRemoteConfig::Settings settings;
        settings.serverFile = ServerFile();
        settings.dependencyStatus = dependencyStatus;
        settings.clock = [this] { return now; };
        auto config = std::make_unique<LocalRemoteConfig>(f.engine, settings);
        config->SetScripted(scripted);
        return config;
    }

    // Runs the fetch to its end: the worker's job, then the frame that delivers it.
    std::optional<FetchResult> FetchNow(LocalRemoteConfig& config, double cacheExpiry = 0.0) {
        std::optional<FetchResult> result;
        config.Fetch(cacheExpiry, [&](FetchResult r) { result = r; });
        EXPECT_FALSE(result) << "the callback ran inside Fetch()";
        config.WaitForWorker();
        f.host.RunFrames(1);
        return result;
    }

    test::EngineFixture f;
    test::TempDir dir{"vt-remote-config"};
    double now = 1000.0;
};

TEST_F(RemoteConfigTest, DependencyCheckReportsItsStatusOnTheFrameThreadAtTheNextFrame) {
    struct Case {
        int status;
        bool scripted;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{0, true}, Case{2, true}}) {
        auto config = Make(c.scripted, c.status);
        std::optional<int> got;
        std::thread::id ranOn;
        config->CheckDependencies([&](int status) {
            got = status;
            ranOn = std::this_thread::get_id();
        });
        EXPECT_FALSE(got);
        config->WaitForWorker();
        f.host.RunFrames(1);
        ASSERT_TRUE(got) << c.status << " scripted " << c.scripted;
        EXPECT_EQ(*got, c.status);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }
    auto config = Make();
    config->SetDependencyStatus(2);
    std::optional<int> got;
    config->CheckDependencies([&](int status) { got = status; });
    config->WaitForWorker();
    f.host.RunFrames(1);
    EXPECT_EQ(got, 2);
}

TEST_F(RemoteConfigTest, DefaultsReadAsEachTypeByTheConversionRules) {
    struct Case {
        const char* name;
        std::optional<ConfigValue> value;
        double asDouble;
        std::string asString;
        bool asBool;
    };
    const std::vector<Case> cases = {
        {"true", true, 1.0, "true", true},
        {"false", false, 0.0, "false", false},
        {"three", 3.0, 3.0, "3", true},
        {"quarter", 0.25, 0.25, "0.25", true},
        {"negative", -12.5, -12.5, "-12.5", true},
        {"zero", 0.0, 0.0, "0", false},
        {"numberText", std::string("12.5"), 12.5, "12.5", false},
        {"paddedNumber", std::string(" 7 "), 7.0, " 7 ", false},
        {"one", std::string("1"), 1.0, "1", true},
        {"yesUpper", std::string("YES"), 0.0, "YES", true},
        {"trueMixed", std::string("True"), 0.0, "True", true},
        {"off", std::string("off"), 0.0, "off", false},
        {"numberThenText", std::string("5km"), 0.0, "5km", false},
        {"empty", std::string(""), 0.0, "", false},
        {"absent", std::nullopt, 0.0, "", false},
    };
    auto config = Make();
    ConfigValues defaults;
    for (const Case& c : cases)
        if (c.value) defaults.emplace(c.name, *c.value);
    config->SetDefaults(defaults);
    for (const Case& c : cases) {
        EXPECT_EQ(config->GetDouble(c.name), c.asDouble) << c.name;
        EXPECT_EQ(config->GetString(c.name), c.asString) << c.name;
        EXPECT_EQ(config->GetBool(c.name), c.asBool) << c.name;
    }
}

TEST_F(RemoteConfigTest, FetchedValuesAreReadOnlyAfterActivate) {
    WriteServer(R"({"speed_limit": 80, "welcome": "Hello driver", "ads_enabled": false, "extra": [1, 2],
                    "gone": null})");
    auto config = Make();
    config->SetDefaults({{"speed_limit", 50.0}, {"ads_enabled", true}, {"welcome", std::string("Hi")}});
    EXPECT_EQ(config->LastFetchInfo().status, FetchStatus::None);

    now = 1234.0;
    std::optional<FetchResult> result;
    std::thread::id ranOn;
    config->Fetch(0.0, [&](FetchResult r) {
        result = r;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(config->LastFetchInfo().status, FetchStatus::Pending);
    config->WaitForWorker();
    EXPECT_FALSE(result) << "delivered before a frame ran";
    f.host.RunFrames(1);
    ASSERT_EQ(result, FetchResult::Completed);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    const FetchInfo info = config->LastFetchInfo();
    EXPECT_EQ(info.status, FetchStatus::Success);
    EXPECT_EQ(info.failure, FetchFailure::None);
    EXPECT_EQ(info.fetchTime, 1234.0);

    EXPECT_EQ(config->GetDouble("speed_limit"), 50.0);
    EXPECT_TRUE(config->GetBool("ads_enabled"));
    EXPECT_EQ(config->GetString("welcome"), "Hi");

    EXPECT_TRUE(config->Activate());
    EXPECT_FALSE(config->Activate()) << "nothing new the second time";
    EXPECT_EQ(config->GetDouble("speed_limit"), 80.0);
    EXPECT_EQ(config->GetString("speed_limit"), "80");
    EXPECT_FALSE(config->GetBool("ads_enabled"));
    EXPECT_EQ(config->GetString("welcome"), "Hello driver");
    EXPECT_EQ(config->GetString("extra"), "[1,2]");
    EXPECT_EQ(config->Keys(), (Strings{"ads_enabled", "extra", "speed_limit", "welcome"}));
}

TEST_F(RemoteConfigTest, ABadServerFileIsAFailedFetchAndKeepsTheValues) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file at all
        const char* logged;               // null: no log line
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, nullptr},
        {"not JSON", std::string("{speed_limit: 80"), "is not valid JSON"},
        {"cut off", std::string(R"({"speed_limit": 8)"), "is not valid JSON"},
        {"empty", std::string(""), "is not valid JSON"},
        {"an array", std::string("[1, 2, 3]"), "does not hold a JSON object"},
        {"a number", std::string("80"), "does not hold a JSON object"},
        {"too large", std::string(LocalRemoteConfig::kMaxServerFileBytes + 1, ' '), "is larger than"},
    };
    for (const Case& c : cases) {
        f.log.Clear();
        WriteServer(R"({"speed_limit": 70})");
        auto config = Make();
        config->SetDefaults({{"speed_limit", 50.0}});
        ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
        config->Activate();
        const double goodFetchTime = config->LastFetchInfo().fetchTime;

        fs::remove(ServerFile());
        if (c.file) WriteServer(*c.file);
        now += 1.0;
        EXPECT_EQ(FetchNow(*config), FetchResult::Failed) << c.what;
        const FetchInfo info = config->LastFetchInfo();
        EXPECT_EQ(info.status, FetchStatus::Failure) << c.what;
        EXPECT_EQ(info.failure, FetchFailure::Other) << c.what;
        EXPECT_EQ(info.fetchTime, goodFetchTime) << c.what;
        EXPECT_FALSE(config->Activate()) << c.what;
        EXPECT_EQ(config->GetDouble("speed_limit"), 70.0) << c.what;
        EXPECT_EQ(f.log.Contains("fetch failed"), c.logged != nullptr) << c.what;
        if (c.logged) {
            EXPECT_TRUE(f.log.Contains(c.logged)) << c.what;
        }
    }
}

TEST_F(RemoteConfigTest, TooManyFetchesAreThrottledUntilTheOldestLeavesTheWindow) {
    WriteServer(R"({"a": 1})");
    for (bool scripted : {false, true}) {
        now = 100.0;
        f.log.Clear();
        auto config = Make(scripted);
        for (int i = 0; i < 5; ++i) {
            now = 100.0 + i;
            EXPECT_EQ(FetchNow(*config), FetchResult::Completed) << i;
        }
        struct Step {
            double at;
            FetchResult result;
            double throttledUntil;
        };
        const Step steps[] = {
            {110.0, FetchResult::Failed, 160.0},
            {159.5, FetchResult::Failed, 160.0},
            {160.0, FetchResult::Completed, 0.0},  // the fetch at 100 has left the window
            {160.5, FetchResult::Failed, 161.0},
        };
        for (const Step& s : steps) {
            now = s.at;
            EXPECT_EQ(FetchNow(*config), s.result) << s.at;
            const FetchInfo info = config->LastFetchInfo();
            EXPECT_EQ(info.status, s.result == FetchResult::Completed ? FetchStatus::Success : FetchStatus::Failure);
            EXPECT_EQ(info.failure,
                      s.result == FetchResult::Completed ? FetchFailure::None : FetchFailure::Throttled);
            EXPECT_EQ(info.throttledUntil, s.throttledUntil) << s.at;
        }
        EXPECT_TRUE(f.log.Contains("fetch throttled"));
    }
}

TEST_F(RemoteConfigTest, AFreshFetchIsServedFromTheCacheWithoutAskingTheServer) {
    WriteServer(R"({"a": 1})");
    auto config = Make();
    ASSERT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    config->Activate();
    WriteServer(R"({"a": 2})");
    for (int i = 0; i < 10; ++i) {  // more than the throttle allows, had they reached the server
        now += 60.0;
        EXPECT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    }
    EXPECT_FALSE(config->Activate());
    EXPECT_EQ(config->GetDouble("a"), 1.0);
    now += 3000.0;  // older than an hour now
    EXPECT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    EXPECT_TRUE(config->Activate());
    EXPECT_EQ(config->GetDouble("a"), 2.0);
}

TEST_F(RemoteConfigTest, ScriptedValuesWinOverTheFileAndArriveAtTheNextFrame) {
    WriteServer(R"({"a": 1, "b": "from file"})");
    auto config = Make(/*scripted=*/true);
    config->ScriptSet("a", 2.0);
    config->ScriptSet("c", true);
    std::optional<FetchResult> result;
    config->Fetch(0.0, [&](FetchResult r) { result = r; });
    EXPECT_FALSE(result);
    f.host.RunFrames(1);  // no thread to wait for
    ASSERT_EQ(result, FetchResult::Completed);
    ASSERT_TRUE(config->Activate());
    EXPECT_EQ(config->GetDouble("a"), 2.0);
    EXPECT_EQ(config->GetString("b"), "from file");
    EXPECT_TRUE(config->GetBool("c"));

    // Without a file the script is the whole server.
    fs::remove(ServerFile());
    now += 1.0;
    result.reset();
    config->Fetch(0.0, [&](FetchResult r) { result = r; });
    f.host.RunFrames(1);
    ASSERT_EQ(result, FetchResult::Completed);
    config->Activate();
    EXPECT_EQ(config->Keys(), (Strings{"a", "c"}));

    config->ScriptClear();
    now += 1.0;
    result.reset();
    config->Fetch(0.0, [&](FetchResult r) { result = r; });
    f.host.RunFrames(1);
    EXPECT_EQ(result, FetchResult::Failed);
}

TEST_F(RemoteConfigTest, KeysListActiveValuesAndDefaultsByPrefix) {
    WriteServer(R"({"ads_reward": 3, "music": "on", "ads_banner": false})");
    auto config = Make();
    config->SetDefaults({{"ads_banner", true}, {"ads_interstitial", 30.0}, {"level_count", 12.0}});
    EXPECT_EQ(config->Keys(), (Strings{"ads_banner", "ads_interstitial", "level_count"}));
    ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
    config->Activate();
    struct Case {
        std::string prefix;
        Strings keys;
    };
    const std::vector<Case> cases = {
        {"", {"ads_banner", "ads_interstitial", "ads_reward", "level_count", "music"}},
        {"ads_", {"ads_banner", "ads_interstitial", "ads_reward"}},
        {"ads_i", {"ads_interstitial"}},
        {"music", {"music"}},
        {"Ads_", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(config->KeysWithPrefix(c.prefix), c.keys) << c.prefix;
}

TEST_F(RemoteConfigTest, DestroyingTheServiceMidFetchRunsNoCallback) {
    WriteServer(R"({"a": 1})");
    for (bool scripted : {false, true}) {
        bool called = false;
        {
            auto config = Make(scripted);
            config->Fetch(0.0, [&](FetchResult) { called = true; });
            config->CheckDependencies([&](int) { called = true; });
        }
        f.host.RunFrames(3);
        EXPECT_FALSE(called) << "scripted " << scripted;
    }
}

}  // namespace
}  // namespace vt
