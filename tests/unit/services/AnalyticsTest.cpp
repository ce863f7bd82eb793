/*
 * Runs LocalAnalytics against a real file in a temporary folder, or with no file at all, and reads
 * back what it kept. Events are followed along two paths: the record one object holds in memory,
 * read with Events() and Count(), and the rows in the file, read with StoredEvents(). Mark(),
 * Clear() and a reopened service start the first afresh while the second goes on growing. Closing
 * one object and opening another on the same path plays out a second run of the game. Log lines
 * are part of the contract too, so several tests check that a line appears or that none does.
 */
#include "platform/services/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class AnalyticsTest : public ::testing::Test {
protected:
    // The tests read the log through Contains() and Lines(), which work without a sink.
    void SetUp() override { log.SetSinks({}); }

    // Each call uses the same path, so a later object in the same test finds the rows of the
    // earlier ones. The caller owns the result, and destroying it is what closes the service.
    std::unique_ptr<LocalAnalytics> Open() { return std::make_unique<LocalAnalytics>(dir / "analytics.sqlite", log); }

    // Must stay above dir, which is built from it: members are initialised in the order they are
    // declared.
    test::TempDir scratch{"vt-analytics"};
    // The data folder, not made yet: the service makes it.
    fs::path dir = scratch / "data";
    Log log;
};

TEST_F(AnalyticsTest, EventsComeBackInOrderAndAreCounted) {
    struct Case {
        Strings logged;
        std::vector<std::pair<std::string, int>> counts;
    };
    // The last case mixes repeated names, so order and counts are checked apart: three "crash"
    // events count 3, while "Crash" counts 0 because names are compared with their case.
    const std::vector<Case> cases = {
        {{}, {{"level_start", 0}}},
        {{"level_start"}, {{"level_start", 1}, {"level_end", 0}}},
        {{"level_start", "crash", "level_start", "level_end", "crash", "crash"},
         {{"level_start", 2}, {"crash", 3}, {"level_end", 1}, {"Crash", 0}}},
    };
    // The cases share one file. The third opens it with the second's "level_start" row already
    // there, and Events() must still equal just the six names logged through the new object.
    for (const Case& c : cases) {
        auto analytics = Open();
        for (const auto& name : c.logged) analytics->LogEvent(name);
        EXPECT_EQ(analytics->Events(), c.logged);
        for (const auto& [name, count] : c.counts) EXPECT_EQ(analytics->Count(name), count) << name;
    }
}

TEST_F(AnalyticsTest, AnEmptyPathKeepsEverythingInMemoryWithoutAWord) {
    // An empty path is a choice, not a failure: it logs nothing, while a file that cannot be used
    // costs a line. Flush() has nowhere to write here and must leave the events in memory alone.
    LocalAnalytics analytics({}, log);
    EXPECT_FALSE(analytics.IsPersistent());
    analytics.LogEvent("level_start");
    analytics.SetUserProperty("mode", "classic");
    analytics.Flush();
    EXPECT_EQ(analytics.Events(), (Strings{"level_start"}));
    EXPECT_EQ(analytics.UserProperty("mode"), "classic");
    EXPECT_TRUE(analytics.StoredEvents().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Both calls empty the in-memory record and restart its counts, so "a" counts 1 after Mark()
// though it was logged twice. The rows are untouched: a, b, a and c make the 4 at the end.
TEST_F(AnalyticsTest, MarkAndClearStartANewSpanButTheFileKeepsEverything) {
    auto analytics = Open();
    analytics->LogEvent("a");
    analytics->LogEvent("b");
    analytics->Mark();
    EXPECT_TRUE(analytics->Events().empty());
    EXPECT_EQ(analytics->Count("a"), 0);
    analytics->LogEvent("a");
    EXPECT_EQ(analytics->Events(), (Strings{"a"}));
    EXPECT_EQ(analytics->Count("a"), 1);
    analytics->Clear();
    EXPECT_TRUE(analytics->Events().empty());
    analytics->LogEvent("c");
    EXPECT_EQ(analytics->Events(), (Strings{"c"}));
    EXPECT_EQ(analytics->StoredEvents().size(), 4u);
}

// Events logged while collection is off are dropped, not held back: they appear neither in memory
// nor in the file once it is on again. Calls with and without parameters are both tried.
TEST_F(AnalyticsTest, DisabledCollectionDropsEventsUntilEnabledAgain) {
    auto analytics = Open();
    analytics->LogEvent("before");
    analytics->SetCollectionEnabled(false);
    EXPECT_FALSE(analytics->IsCollectionEnabled());
    analytics->LogEvent("while_off");
    analytics->LogEvent("while_off", {{"level", std::int64_t{3}}});
    analytics->SetCollectionEnabled(true);
    analytics->LogEvent("after");
    EXPECT_EQ(analytics->Events(), (Strings{"before", "after"}));
    EXPECT_EQ(analytics->Count("while_off"), 0);
    std::vector<std::string> stored;
    // No Flush() comes first, so StoredEvents() itself has to account for events logged a moment
    // ago.
    for (const auto& e : analytics->StoredEvents()) stored.push_back(e.name);
    EXPECT_EQ(stored, (Strings{"before", "after"}));
}

TEST_F(AnalyticsTest, NamesThatAreNotValidAreRefusedWithALogLine) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The cases sit on both sides of each limit: 100 characters pass and 101 do not, a space may
    // stand inside a name but not at either end, and a tab or a letter outside ASCII is refused.
    const std::vector<Case> cases = {
        {"level_start", true},       {"Game_Started...", true}, {"Main Cam Enabled", true},
        {std::string(100, 'a'), true}, {"", false},             {" lead", false},
        {"trail ", false},           {"tab\there", false},      {"caf\xc3\xa9", false},
        {std::string(101, 'a'), false},
    };
    // A cleared log and a new object for each case make the count 1 or 0, and the log line, the
    // result of that one name.
    for (const Case& c : cases) {
        log.Clear();
        auto analytics = Open();
        analytics->LogEvent(c.name);
        EXPECT_EQ(analytics->Count(c.name), c.valid ? 1 : 0) << c.name;
        EXPECT_EQ(log.Contains("is not valid"), !c.valid) << c.name;
    }
    auto analytics = Open();
    // One bad parameter name refuses the whole event, not just that parameter.
    analytics->LogEvent("ok", {{"bad name", std::string("x")}});
    EXPECT_EQ(analytics->Count("ok"), 0);
}

// The last value set for a name wins, an empty value removes the name, and an invalid name is
// ignored. Unlike events, properties are still taken while collection is off.
TEST_F(AnalyticsTest, UserPropertiesAndIdAreKeptAndStored) {
    {
        auto analytics = Open();
        analytics->SetUserProperty("favourite_bus", "coach");
        analytics->SetUserProperty("favourite_bus", "double_decker");
        analytics->SetUserProperty("region", "north");
        analytics->SetUserProperty("region", "");  // removes
        analytics->SetUserProperty("not valid", "x");
        analytics->SetUserId("player-17");
        analytics->SetCollectionEnabled(false);
        analytics->SetUserProperty("difficulty", "hard");  // still kept while collection is off
        EXPECT_EQ(analytics->UserProperty("favourite_bus"), "double_decker");
        EXPECT_EQ(analytics->UserProperty("region"), std::nullopt);
        EXPECT_EQ(analytics->UserProperty("not valid"), std::nullopt);
        EXPECT_EQ(analytics->UserId(), "player-17");
    }
    // Comparing the whole map also proves that the removed "region" and the refused "not valid"
    // are absent from the file, and that the user id is stored among the properties under its own
    // key.
    auto reopened = Open();
    const std::map<std::string, std::string> expected = {
        {"favourite_bus", "double_decker"}, {"difficulty", "hard"}, {LocalAnalytics::kUserIdKey, "player-17"}};
    EXPECT_EQ(reopened->StoredUserProperties(), expected);
}

// A negative value leaves the earlier setting in place; it is not clamped to zero.
TEST_F(AnalyticsTest, SessionSettingsRefuseNegativeValues) {
    auto analytics = Open();
    analytics->SetMinimumSessionDuration(5.0);
    analytics->SetSessionTimeout(600.0);
    analytics->SetMinimumSessionDuration(-1.0);
    analytics->SetSessionTimeout(-1.0);
    EXPECT_EQ(analytics->MinimumSessionDuration(), 5.0);
    EXPECT_EQ(analytics->SessionTimeout(), 600.0);
    EXPECT_TRUE(log.Contains("must not be negative"));
}

TEST_F(AnalyticsTest, TwoGamesSharingTheFileBothKeepEveryEvent) {
    // A second game started while the first runs opens the same file; neither's rows may push
    // the other's out.
    {
        auto first = Open();
        auto second = Open();
        // Flushing after each event fixes the order of the rows across the two writers: first,
        // second, first and so on. That is why even positions must hold "first" below.
        for (int i = 0; i < 3; ++i) {
            first->LogEvent("first");
            first->Flush();
            second->LogEvent("second");
            second->Flush();
        }
    }
    EXPECT_FALSE(log.Contains("cannot write"));
    auto analytics = Open();
    const auto stored = analytics->StoredEvents();
    ASSERT_EQ(stored.size(), 6u);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].name, i % 2 == 0 ? "first" : "second") << i;
        // The sequence numbers must rise across both writers, not just within one.
        if (i > 0) {
            EXPECT_LT(stored[i - 1].seq, stored[i].seq);
        }
    }
}

TEST_F(AnalyticsTest, EventsArePersistedAndReadableAfterReopening) {
    {
        auto analytics = Open();
        EXPECT_TRUE(analytics->IsPersistent());
        analytics->LogEvent("level_start", {{"level", std::int64_t{2}}, {"bus", std::string("coach")}});
        analytics->LogEvent("level_end", {{"seconds", 81.5}});
        // No Flush(): closing must write what is queued.
    }
    auto analytics = Open();
    EXPECT_TRUE(analytics->Events().empty());  // the in-memory record is this run's only
    analytics->LogEvent("menu_open");
    const auto stored = analytics->StoredEvents();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].name, "level_start");
    EXPECT_EQ(stored[1].name, "level_end");
    EXPECT_EQ(stored[2].name, "menu_open");
    EXPECT_LT(stored[0].seq, stored[1].seq);
    EXPECT_LT(stored[1].seq, stored[2].seq);
    // 1.6e9 seconds is about fifty years, which a wall clock has passed and a count from start-up
    // would not reach.
    EXPECT_GT(stored[0].time, 1.6e9);  // seconds since 1970, not since start-up
    // Equality is allowed because two events may get the same clock reading; seq is what orders
    // them strictly.
    EXPECT_LE(stored[0].time, stored[2].time);
    // The text is parsed before comparing, so key order and spacing do not matter. An event
    // without parameters must still store an object, as empty text would not parse.
    EXPECT_EQ(nlohmann::json::parse(stored[0].params), (nlohmann::json{{"level", 2}, {"bus", "coach"}}));
    EXPECT_EQ(nlohmann::json::parse(stored[1].params), (nlohmann::json{{"seconds", 81.5}}));
    EXPECT_EQ(nlohmann::json::parse(stored[2].params), nlohmann::json::object());
}

// Names repeat every seven events, so the "i" parameter tells rows apart: events 3 and 10 are both
// "e3", and swapping them would show up only there.
TEST_F(AnalyticsTest, ManyEventsFromOneFrameAreStoredInOrder) {
    auto analytics = Open();
    Strings logged;
    for (int i = 0; i < 500; ++i) {
        logged.push_back("e" + std::to_string(i % 7));
        analytics->LogEvent(logged.back(), {{"i", std::int64_t{i}}});
    }
    const auto stored = analytics->StoredEvents();
    ASSERT_EQ(stored.size(), logged.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].name, logged[i]);
        EXPECT_EQ(nlohmann::json::parse(stored[i].params).at("i"), static_cast<int>(i));
    }
}

TEST_F(AnalyticsTest, AFileThatCannotBeUsedCostsALogLineAndEventsStayInMemory) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& dir);
    };
    const Case cases[] = {
        {"its folder is a plain file",
         [](const fs::path& dir) {
             // This makes the scratch folder only. The next line then puts a plain file where the
             // data folder belongs, so no folder can be made there.
             fs::create_directories(dir.parent_path());
             std::ofstream(dir) << "not a folder";
         }},
        {"it is not a database",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             // Here the path can be reached, but the content lacks the header a SQLite file starts
             // with.
             std::ofstream(dir / "analytics.sqlite") << std::string(4096, 'x');
         }},
    };
    for (const Case& c : cases) {
        // Removes a file as well as a folder, so each case prepares the path from nothing.
        fs::remove_all(dir);
        log.Clear();
        c.prepare(dir);
        auto analytics = Open();
        EXPECT_FALSE(analytics->IsPersistent()) << c.what;
        EXPECT_TRUE(log.Contains("keeping events in memory")) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        analytics->LogEvent("level_start");
        analytics->LogEvent("level_end");
        EXPECT_EQ(analytics->Events(), (Strings{"level_start", "level_end"})) << c.what;
        EXPECT_TRUE(analytics->StoredEvents().empty()) << c.what;
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace vt
