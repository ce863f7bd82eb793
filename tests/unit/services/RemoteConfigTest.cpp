/*
 * Checks the local remote config provider, which reads a JSON file in place of a server, through
 * the cycle of defaults, fetch, activate and read. A fetch leaves the readable values alone: its
 * callback arrives in a frame, and its values count once Activate() is called. Plain mode does the
 * reading on a worker, so tests wait for it and then run a frame; scripted mode needs the frame
 * alone. Time comes from the fixture's now, which lets throttling and cache age be tested without
 * waiting. The second fixture adds a file that keeps activated values, and its tests cover
 * reopening, damage and a kill during writing.
 */
#include "platform/services/LocalRemoteConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/KillWriter.h"
#include "tests/support/TempDir.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Gives each test an engine, a folder with the server file and a clock it sets by hand. Providers
// are made by the tests themselves, so that several can follow one another on the same files like
// successive runs.
class RemoteConfigTest : public ::testing::Test {
protected:
    fs::path ServerFile() const { return dir / "server.json"; }
    // The temporary stream closes at the end of the statement, so the full text is in the file
    // before the next call can read it. An existing file is replaced.
    void WriteServer(const std::string& text) const { std::ofstream(ServerFile(), std::ios::binary) << text; }

    std::unique_ptr<LocalRemoteConfig> Make(bool scripted = false, int dependencyStatus = 0) {
        LocalRemoteConfig::Settings settings;
        settings.serverFile = ServerFile();
        settings.dependencyStatus = dependencyStatus;
        // The function reads now at each call, so assigning to now moves time for a provider
        // already made. It holds the fixture's address, so a provider must not outlive the test.
        settings.clock = [this] { return now; };
        // The path is taken when the provider is made; changing activeFile later affects only
        // providers made after that.
        settings.activeFile = activeFile;
        auto config = std::make_unique<LocalRemoteConfig>(f.engine, settings);
        config->SetScripted(scripted);
        return config;
    }

    // Runs the fetch to its end: the worker's job, then the frame that delivers it.
    std::optional<FetchResult> FetchNow(LocalRemoteConfig& config, double cacheExpiry = 0.0) {
        // Stays empty if the callback has not run by the end of the frame, and a comparison with
        // any FetchResult then fails.
        std::optional<FetchResult> result;
        config.Fetch(cacheExpiry, [&](FetchResult r) { result = r; });
        EXPECT_FALSE(result) << "the callback ran inside Fetch()";
        // Must come before the frame. Otherwise the frame could run while the worker is still
        // reading, and there would be nothing to deliver yet.
        config.WaitForWorker();
        f.host.RunFrames(1);
        return result;
    }

    test::EngineFixture f;
    test::TempDir dir{"vt-remote-config"};
    fs::path activeFile;  // empty: the values live for the provider's life only
    // Starts above zero so that a fetch time of 0 can stand for no fetch at all.
    double now = 1000.0;
};

TEST_F(RemoteConfigTest, DependencyCheckReportsItsStatusOnTheFrameThreadAtTheNextFrame) {
    struct Case {
        int status;
        bool scripted;
    };
    // Crosses a good and a bad status with both modes. WaitForWorker() is called in scripted mode
    // as well, where it must simply return.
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
    // The provider was made with status 0, so getting 2 shows that a later setting replaces the
    // one given at construction.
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
    // Text reads as a number only if all of it is one, with spaces around it allowed: " 7 " gives
    // 7, "5km" gives 0. Text reads as true by its wording, in any case for the ones tried, and not
    // by its numeric value: "1" is true but "12.5" is not, while the number 0.25 is true because
    // it is not zero. Whole numbers print without a decimal part.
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
    // "absent" was left out of the defaults, so it shows what an unknown name reads as: 0, empty
    // text and false, with no error.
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

    // Moves the clock off its starting value, so the fetch time checked below can only come from
    // this fetch.
    now = 1234.0;
    std::optional<FetchResult> result;
    std::thread::id ranOn;
    config->Fetch(0.0, [&](FetchResult r) {
        result = r;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(config->LastFetchInfo().status, FetchStatus::Pending);
    config->WaitForWorker();
    // The worker has finished, yet the callback still waits: only a frame may run it.
    EXPECT_FALSE(result) << "delivered before a frame ran";
    f.host.RunFrames(1);
    ASSERT_EQ(result, FetchResult::Completed);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    const FetchInfo info = config->LastFetchInfo();
    EXPECT_EQ(info.status, FetchStatus::Success);
    EXPECT_EQ(info.failure, FetchFailure::None);
    EXPECT_EQ(info.fetchTime, 1234.0);

    // The fetch has succeeded, but reads must go on giving the defaults, so that values do not
    // change under a running game until it asks.
    EXPECT_EQ(config->GetDouble("speed_limit"), 50.0);
    EXPECT_TRUE(config->GetBool("ads_enabled"));
    EXPECT_EQ(config->GetString("welcome"), "Hi");

    EXPECT_TRUE(config->Activate());
    EXPECT_FALSE(config->Activate()) << "nothing new the second time";
    EXPECT_EQ(config->GetDouble("speed_limit"), 80.0);
    EXPECT_EQ(config->GetString("speed_limit"), "80");
    EXPECT_FALSE(config->GetBool("ads_enabled"));
    EXPECT_EQ(config->GetString("welcome"), "Hello driver");
    // A list is kept as its compact JSON text.
    EXPECT_EQ(config->GetString("extra"), "[1,2]");
    // "gone" is missing from the names: a null from the server counts as no value.
    EXPECT_EQ(config->Keys(), (Strings{"ads_enabled", "extra", "speed_limit", "welcome"}));
}

TEST_F(RemoteConfigTest, ABadServerFileIsAFailedFetchAndKeepsTheValues) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file at all
        const char* logged;               // null: no log line
    };
    // The nested case can be counted out: 28 characters come before the first bracket, and the
    // object around them is level 1. The 255th bracket, at column 283, opens level 256, so the one
    // at column 284 is the first too deep. In the last case the number starts after 16 characters,
    // hence column 17. The oversized file is one byte past the limit.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, nullptr},
        {"not JSON", std::string("{speed_limit: 80"), "is not valid JSON"},
        {"cut off", std::string(R"({"speed_limit": 8)"), "is not valid JSON"},
        {"empty", std::string(""), "is not valid JSON"},
        {"an array", std::string("[1, 2, 3]"), "does not hold a JSON object"},
        {"a number", std::string("80"), "does not hold a JSON object"},
        {"too large", std::string(LocalRemoteConfig::kMaxServerFileBytes + 1, ' '), "is larger than"},
        // 120 KB, well within the size: printing the value as its text would overflow the stack.
        {"nested 60,000 deep",
         std::string(R"({"speed_limit": 80, "deep": )").append(60000, '[').append(60000, ']').append("}"),
         "is nested more than 256 levels deep at line 1, column 284"},
        {"a number out of range", std::string(R"({"speed_limit": 1e999})"),
         ": cannot be read: number out of range at line 1, column 17 (1e999)"},
    };
    // Each case first fetches and activates 70, so there is something for the bad file to spoil.
    // 70 also differs from the default 50, which tells values kept from values lost. A new
    // provider for each case starts its own throttle count; one shared by them all would soon
    // refuse to fetch.
    for (const Case& c : cases) {
        f.log.Clear();
        WriteServer(R"({"speed_limit": 70})");
        auto config = Make();
        config->SetDefaults({{"speed_limit", 50.0}});
        ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
        config->Activate();
        const double goodFetchTime = config->LastFetchInfo().fetchTime;

        // Removing the good file matters for the "missing" case, which writes nothing in its
        // place.
        fs::remove(ServerFile());
        if (c.file) WriteServer(*c.file);
        // With the clock moved on, a failed fetch that wrongly stamped its own time would differ
        // from goodFetchTime.
        now += 1.0;
        EXPECT_EQ(FetchNow(*config), FetchResult::Failed) << c.what;
        const FetchInfo info = config->LastFetchInfo();
        EXPECT_EQ(info.status, FetchStatus::Failure) << c.what;
        EXPECT_EQ(info.failure, FetchFailure::Other) << c.what;
        EXPECT_EQ(info.fetchTime, goodFetchTime) << c.what;
        EXPECT_FALSE(config->Activate()) << c.what;
        EXPECT_EQ(config->GetDouble("speed_limit"), 70.0) << c.what;
        // A missing file fails like the rest but without a log line, since having no server file
        // is an ordinary state.
        EXPECT_EQ(f.log.Contains("fetch failed"), c.logged != nullptr) << c.what;
        if (c.logged) {
            EXPECT_TRUE(f.log.Contains(c.logged)) << c.what << ": " << f.log.Lines().back();
        }
    }
}

TEST_F(RemoteConfigTest, TooManyFetchesAreThrottledUntilTheOldestLeavesTheWindow) {
    WriteServer(R"({"a": 1})");
    for (bool scripted : {false, true}) {
        now = 100.0;
        f.log.Clear();
        auto config = Make(scripted);
        // Fills the window: five fetches, at 100, 101, 102, 103 and 104, are all let through.
        for (int i = 0; i < 5; ++i) {
            now = 100.0 + i;
            EXPECT_EQ(FetchNow(*config), FetchResult::Completed) << i;
        }
        struct Step {
            double at;
            FetchResult result;
            double throttledUntil;
        };
        // A fetch counts for 60 seconds, and five may count at once. At 110 the oldest is from
        // 100, so the wait is until 160, and at exactly 160 there is room again. That fetch fills
        // the place, leaving 101 as the oldest, so 160.5 is refused until 161. The refused tries
        // at 110 and 159.5 are not counted; if they were, 160 would be refused too.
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
    // The server now offers 2. Any fetch below that really read the file would make Activate()
    // return true and "a" read as 2.
    WriteServer(R"({"a": 2})");
    for (int i = 0; i < 10; ++i) {  // more than the throttle allows, had they reached the server
        now += 60.0;
        EXPECT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    }
    // A fetch served from the cache reports Completed but leaves nothing new to activate.
    EXPECT_FALSE(config->Activate());
    EXPECT_EQ(config->GetDouble("a"), 1.0);
    // The server was last read at 1000 and the clock is now 1000 + 600 + 3000 = 4600. The age is
    // exactly 3600, so reaching the expiry is enough to go stale. Had the ten cached fetches
    // renewed the fetch time, the age would be 3000 and the cache would still answer.
    now += 3000.0;  // older than an hour now
    EXPECT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    EXPECT_TRUE(config->Activate());
    EXPECT_EQ(config->GetDouble("a"), 2.0);
}

// In scripted mode the server is the file with the scripted values laid over it: "a" is in both
// and reads as the scripted 2, "b" comes through from the file and "c" exists only in the script.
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
    // "b" is gone, because an activated fetch replaces the earlier set and is not merged into it.
    EXPECT_EQ(config->Keys(), (Strings{"a", "c"}));

    // With neither script nor file there is no server left, and the fetch fails.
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
    // "ads_banner" is both a default and a server value, and must be listed once.
    // "ads_interstitial" and "level_count" are defaults only, and stay listed after activation.
    config->SetDefaults({{"ads_banner", true}, {"ads_interstitial", 30.0}, {"level_count", 12.0}});
    EXPECT_EQ(config->Keys(), (Strings{"ads_banner", "ads_interstitial", "level_count"}));
    ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
    config->Activate();
    struct Case {
        std::string prefix;
        Strings keys;
    };
    // An empty prefix lists every name, the match minds case, and a prefix nobody uses gives an
    // empty list. Names come back sorted.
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

// The provider is destroyed right after both requests, with their callbacks undelivered. Frames
// that run later must not call them. The flag lives outside the block, so it can still be read
// then.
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

// ---------------------------------------------------------------- kept from one run to the next

std::string ReadText(const fs::path& file) {
    // Binary mode keeps the bytes as they are, which the check for an untouched file relies on. A
    // file that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The same fixture with a file for the activated values, so a provider made later in a test begins
// where the one before it left off. The path is set in SetUp(), ahead of any Make() in a test
// body, since Make() copies it.
class KeptRemoteConfigTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        activeFile = dir / "remote-config-active.json";
    }
    // Lists the whole folder, so a leftover file shows up whatever its name is.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(KeptRemoteConfigTest, ActivatedValuesAndTheirFetchTimeAreActiveInTheNextRun) {
    const ConfigValues defaults = {{"speed_limit", 50.0}, {"welcome", std::string("Hi")}, {"ads_enabled", true}};
    WriteServer(R"({"speed_limit": 80, "welcome": "Hello driver", "ads_enabled": false, "extra": [1, "two"],
                    "ratio": 0.1})");
    {
        auto config = Make();
        config->SetDefaults(defaults);
        now = 1234.5;
        ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
        EXPECT_FALSE(fs::exists(activeFile)) << "fetched values are kept once activated, not before";
        ASSERT_TRUE(config->Activate());
        // A later fetch that was never activated is not what the next run starts from.
        WriteServer(R"({"speed_limit": 99})");
        now = 1300.0;
        // Completed but not activated: the values from 1300 must leave no trace in the kept file,
        // neither 99 nor their fetch time.
        ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
    }
    // front() is safe on an empty log here because the message after << is evaluated only when the
    // check fails.
    EXPECT_TRUE(f.log.Lines().empty()) << f.log.Lines().front();
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"server.json", "remote-config-active.json"}))
        << "no temporary file may be left";

    auto config = Make();
    // No defaults are set yet, so these values can come from nowhere but the kept file.
    EXPECT_EQ(config->GetDouble("speed_limit"), 80.0);
    EXPECT_EQ(config->GetString("welcome"), "Hello driver");
    EXPECT_FALSE(config->GetBool("ads_enabled"));
    EXPECT_EQ(config->GetString("extra"), R"([1,"two"])");
    EXPECT_EQ(config->GetDouble("ratio"), 0.1);
    // The time belongs to the activated fetch, not to the later one at 1300. It is kept with the
    // values because it decides how old the cache is.
    EXPECT_EQ(config->LastFetchInfo().fetchTime, 1234.5);
    EXPECT_EQ(config->LastFetchInfo().status, FetchStatus::None) << "this run has not fetched";
    EXPECT_FALSE(config->Activate()) << "nothing was fetched in this run";
    config->SetDefaults(defaults);
    EXPECT_EQ(config->GetDouble("speed_limit"), 80.0) << "defaults stand behind the kept values";

    // The kept fetch is the cache: while it is fresh the server is not asked...
    fs::remove(ServerFile());
    // The kept fetch is 60 seconds old, well within 3600. With the server file removed, a fetch
    // that really went to the server would fail.
    now = 1234.5 + 60.0;
    EXPECT_EQ(FetchNow(*config, 3600.0), FetchResult::Completed);
    EXPECT_FALSE(config->Activate());
    // ...and this run's fetch, activated, is what the run after it starts from.
    WriteServer(R"({"speed_limit": 70})");
    ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
    // The provider now holds three layers: the kept 80 is active, the fetched 70 waits for
    // Activate(), and the default 50 stands behind both.
    EXPECT_EQ(config->GetDouble("speed_limit"), 80.0);
    ASSERT_TRUE(config->Activate());
    EXPECT_EQ(config->GetDouble("speed_limit"), 70.0);
    EXPECT_EQ(config->GetString("welcome"), "Hi") << "a name the server stopped sending falls back to its default";
    config.reset();
    auto third = Make();
    EXPECT_EQ(third->GetDouble("speed_limit"), 70.0);
    // now is still 1294.5, the time of the fetch just activated.
    EXPECT_EQ(third->LastFetchInfo().fetchTime, now);
    // No defaults were set on this provider, so the list shows exactly what the file held.
    EXPECT_EQ(third->Keys(), Strings{"speed_limit"});
}

TEST_F(KeptRemoteConfigTest, AKeptFileThatCannotBeUsedIsLoggedIgnoredAndLaterReplaced) {
    const std::string good = R"({"format": 1, "fetchTime": 5, "values": {"speed_limit": 80}})";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    // Builds a maker that writes fixed text. The text is copied into the returned function, which
    // runs long after t has gone.
    auto text = [](std::string t) { return [t](const fs::path& file) { WriteText(file, t); }; };
    // A file is refused as a whole, even where part of it could be read: the case without a fetch
    // time holds a sound "speed_limit". A list as a value means damage because fetched lists are
    // kept as text. For the nested case, 46 characters come before the first bracket and two
    // objects are already open, so the 255th bracket, at column 46 + 255 = 301, opens level 257.
    const std::vector<Case> cases = {
        {"garbage", text("\x01\x7f garbage"), "not valid JSON"},
        {"cut off", text(good.substr(0, good.size() / 2)), "not valid JSON"},
        {"empty", text(""), "not valid JSON"},
        {"an array", text("[1, 2]"), "not a JSON object"},
        {"no format", text(R"({"fetchTime": 5, "values": {}})"), "no format number"},
        {"a newer format", text(R"({"format": 2, "fetchTime": 5, "values": {}})"), "format 2, this build reads 1"},
        {"no fetch time", text(R"({"format": 1, "values": {"speed_limit": 80}})"), "no fetch time"},
        {"a negative fetch time", text(R"({"format": 1, "fetchTime": -1, "values": {}})"), "no fetch time"},
        {"values in an array", text(R"({"format": 1, "fetchTime": 5, "values": [80]})"), "no values"},
        {"a value that is a list", text(R"({"format": 1, "fetchTime": 5, "values": {"speed_limit": [80]}})"),
         "the value of \"speed_limit\" is not a number, a string or true/false"},
        {"too large", text(std::string(LocalRemoteConfig::kMaxActiveFileBytes + 1, ' ')), "larger than"},
        {"nested 60,000 deep",
         text(std::string(R"({"format": 1, "fetchTime": 5, "values": {"a": )").append(60000, '[').append(60000, ']').append("}}")),
         "nested more than 256 levels deep at line 1, column 301"},
        {"a directory",
         [](const fs::path& file) {
             // The file inside keeps the directory from being empty, so no rename can take its
             // place, and it shows later whether anything was deleted.
             fs::create_directory(file);
             WriteText(file / "inside.txt", "kept");
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(activeFile);
        c.make(activeFile);
        const bool isDir = fs::is_directory(activeFile);
        const std::string before = isDir ? "" : ReadText(activeFile);
        f.log.Clear();
        auto config = Make();
        config->SetDefaults({{"speed_limit", 50.0}});
        const auto lines = f.log.Lines();
        // Stops the test if there is no line, since lines[0] is read next. More than one line is a
        // failure as well.
        ASSERT_EQ(lines.size(), 1u);
        const std::string head = "remote config: the kept values in \"" + activeFile.string() + "\" are damaged (";
        // rfind() with position 0 can match only at the start, so this checks that the line begins
        // with head.
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("ignored them, this run starts from the defaults"), std::string::npos) << lines[0];
        EXPECT_EQ(config->GetDouble("speed_limit"), 50.0);
        // The time is dropped along with the values. A time kept from a damaged file would let the
        // cache answer for values that are not there.
        EXPECT_EQ(config->LastFetchInfo().fetchTime, 0.0);
        if (isDir)
            EXPECT_EQ(ReadText(activeFile / "inside.txt"), "kept");
        else
            EXPECT_TRUE(ReadText(activeFile) == before) << "an ignored file is left as it was";

        // The run goes on as a first run would, and its activation is kept when it can be.
        WriteServer(R"({"speed_limit": 70})");
        now += 1.0;
        ASSERT_EQ(FetchNow(*config), FetchResult::Completed);
        ASSERT_TRUE(config->Activate());
        // Holds for the directory case too: failing to keep the values does not stop them from
        // being active in this run.
        EXPECT_EQ(config->GetDouble("speed_limit"), 70.0);
        config.reset();
        // A file cannot be renamed over a directory, so the failure is logged and there is nothing
        // for a next run to read back.
        if (isDir) {
            EXPECT_TRUE(f.log.Contains("remote config: cannot keep the activated values in \"" +
                                       activeFile.string() + "\" (renaming"));
            continue;
        }
        // Clears the line about the damage, so the empty log below shows that the replaced file
        // loads without complaint.
        f.log.Clear();
        auto next = Make();
        EXPECT_TRUE(f.log.Lines().empty()) << f.log.Lines().front();
        EXPECT_EQ(next->GetDouble("speed_limit"), 70.0);
    }
}

// A run killed while it keeps its values leaves the file with the values it had or the new ones,
// never a mix and never a file the next run calls damaged.
TEST_F(KeptRemoteConfigTest, AKillWhileKeepingLeavesTheOldValuesOrTheNew) {
    constexpr int kRounds = 12;
    // Each generation fills 64 KiB with one letter, and neighbours differ: 1 gives b, 2 gives c. A
    // file mixing two generations would show a payload that does not fit its number, and the size
    // gives the write some length for the kill to land in.
    auto payload = [](int generation) {
        return std::string(64 * 1024, static_cast<char>('a' + generation % 26));
    };
    // The generation the file holds between rounds. It starts at 0, which is also what GetDouble()
    // gives when nothing has been kept.
    int inFile = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Some rounds die before their first report, some right after one, the rest a little later.
        const int reportsBeforeKill = round % 4 == 3 ? 0 : 1 + round % 3;
        // Odd rounds wait 577, 1731 and 2885 microseconds, then wrap round to 1039, so the kill
        // lands at varied points of a write. Even rounds do not wait.
        const auto pause = static_cast<useconds_t>(round % 2 == 1 ? (round * 577) % 3000 : 0);
        // Starts from what the file holds, so a round killed before its first report still has a
        // generation to compare with.
        int last = inFile;
        ASSERT_NO_FATAL_FAILURE(test::KillWriterAfter(reportsBeforeKill, pause, last, [&](int reportFd) {
            auto config = Make(/*scripted=*/true);
            // Goes on from the kept generation, so the numbers rise across rounds. The loop has no
            // end of its own: it runs until the kill, or leaves through _exit(), which skips
            // destructors and exit handlers.
            for (int generation = static_cast<int>(config->GetDouble("generation")) + 1;; ++generation) {
                now += 100.0;  // clear of the throttle
                config->ScriptSet("generation", static_cast<double>(generation));
                config->ScriptSet("payload", payload(generation));
                config->Fetch(0.0, {});
                f.host.RunFrames(1);
                // Activation comes before the report, so a reported generation must already be in
                // the file.
                if (!config->Activate()) _exit(3);
                if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
            }
        }));

        f.log.Clear();
        auto config = Make();
        EXPECT_TRUE(f.log.Lines().empty()) << f.log.Lines().front();
        const int generation = static_cast<int>(config->GetDouble("generation"));
        // The kill can fall after the file was replaced but before the report. With 7 reported
        // last, both 7 and 8 are right; 6 would mean that an activation already reported was lost.
        ASSERT_TRUE(generation == last || generation == last + 1)
            << "the file holds generation " << generation << ", the last reported is " << last;
        // Generation 0 means no file was ever kept, so the payload is empty. Comparing inside
        // EXPECT_TRUE keeps 64 KiB of text out of a failure message.
        EXPECT_TRUE(config->GetString("payload") == (generation == 0 ? "" : payload(generation)));
        inFile = generation;
    }
}

}  // namespace
}  // namespace vt
