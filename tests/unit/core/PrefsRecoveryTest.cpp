// How the store starts from a file it cannot use, and what a kill in the middle of a save leaves.

#include "core/Prefs.h"

#include "tests/support/KillWriter.h"
#include "tests/unit/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vt {
namespace {

using testing::PrefsTest;
using testing::RawDb;
using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

constexpr const char* kGoodTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
    "ROWID;"
    "PRAGMA user_version = 1;";

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A real prefs file spanning many pages, written by the store itself and closed cleanly.
void MakeRealFile(const fs::path& file) {
    Log quiet;
    quiet.SetSinks({});
    Prefs prefs(file, quiet);
    for (int i = 0; i < 400; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
    prefs.Save();
}

void MakeTable(const fs::path& file, const std::string& sql) {
    RawDb raw(file);
    raw.Exec(sql);
}

// "prefs.sqlite.damaged-20261223-041503", maybe with "-2" (or more) after it.
bool IsMovedAsideName(const std::string& name) {
    const std::string prefix = "prefs.sqlite.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    auto digits = [&](size_t from, size_t count) {
        if (rest.size() < from + count) return false;
        for (size_t i = from; i < from + count; ++i)
            if (rest[i] < '0' || rest[i] > '9') return false;
        return true;
    };
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

class PrefsDamaged : public PrefsTest {
protected:
    // Makes a broken file with `make` in a folder of its own, opens a store on it, and checks the
    // whole promise: the file moved aside untouched, one log line naming both paths and `reason`,
    // and a fresh, working, saving store at the original path.
    void ExpectMovedAsideAndFresh(const std::function<void(const fs::path&)>& make,
                                  const std::string& reason) {
        testing::ScratchDir scratch;
        file = scratch.Path() / "prefs.sqlite";
        log.Clear();
        make(file);
        const bool isDir = fs::is_directory(file);
        const std::string before = isDir ? "" : ReadFile(file);
        {
            Prefs prefs(file, log);
            auto lines = log.Lines();
            ASSERT_EQ(lines.size(), 1u);
            const std::string& line = lines[0];

            std::vector<fs::path> moved;
            for (auto& entry : fs::directory_iterator(scratch.Path()))
                if (IsMovedAsideName(entry.path().filename().string()))
                    moved.push_back(entry.path());
            ASSERT_EQ(moved.size(), 1u) << line;
            const std::string head = "prefs: \"" + file.string() + "\" is damaged (";
            const std::string tail =
                "); moved it to \"" + moved[0].string() + "\" and started with fresh preferences";
            EXPECT_EQ(line.rfind(head, 0), 0u) << line;
            ASSERT_GT(line.size(), tail.size());
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
            EXPECT_NE(line.find(reason), std::string::npos) << line;
            if (isDir)
                EXPECT_EQ(ReadFile(moved[0] / "inside.txt"), "kept");
            else
                EXPECT_TRUE(ReadFile(moved[0]) == before)
                    << "the damaged file must be kept as it was";

            EXPECT_TRUE(prefs.IsPersistent());
            EXPECT_TRUE(prefs.Keys().empty());
            prefs.SetInt("level", 6);
            EXPECT_TRUE(prefs.Save());
        }
        Prefs reopened(file, log);
        EXPECT_EQ(reopened.GetInt("level"), 6);
        EXPECT_EQ(log.Lines().size(), 1u) << "the fresh file must open cleanly";
    }
};

TEST_F(PrefsDamaged, FilesThatAreNoPrefsDatabaseAreMovedAside) {
    struct Fixture {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } fixtures[] = {
        {"garbage bytes", [](const fs::path& f) { WriteFile(f, RandomBytes(8192, 1)); },
         "not a database"},
        {"a database header over garbage",
         [](const fs::path& f) {
             WriteFile(f, std::string("SQLite format 3\0", 16) + RandomBytes(8176, 2));
         },
         "not a database"},
        {"a real file cut in half",
         [](const fs::path& f) {
             MakeRealFile(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "malformed"},
        {"a directory",
         [](const fs::path& f) {
             fs::create_directory(f);
             WriteFile(f / "inside.txt", "kept");
         },
         "it is a directory"},
        {"a prefs table of other columns",
         [](const fs::path& f) { MakeTable(f, "CREATE TABLE prefs (name TEXT, v INTEGER)"); },
         "the prefs table has columns (name TEXT, v INTEGER)"},
        {"a prefs table without a primary key",
         [](const fs::path& f) {
             MakeTable(f, "CREATE TABLE prefs (key TEXT, type INTEGER, value)");
         },
         "the prefs table has columns (key TEXT, type INTEGER, value)"},
        {"a view named prefs",
         [](const fs::path& f) {
             MakeTable(f, "CREATE VIEW prefs AS SELECT 1 AS key, 1 AS type, 1 AS value");
         },
         "\"prefs\" is a view"},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        ExpectMovedAsideAndFresh(fixture.make, fixture.reason);
    }
}

TEST_F(PrefsDamaged, ARowThatFitsNoTypeCondemnsTheFile) {
    struct Row {
        const char* values;  // one row of (key, type, value) among good ones
        const char* reason;
    } rows[] = {
        {"('odd', 7, 1)", "key \"odd\" has an unknown type code 7"},
        {"('odd', 'int', 1)", "key \"odd\" has an unknown type code int"},
        {"('big', 1, 4294967296)", "key \"big\" holds a value that does not fit type int"},
        {"('r', 1, 1.5)", "key \"r\" holds a value that does not fit type int"},
        {"('n', 1, NULL)", "key \"n\" holds a value that does not fit type int"},
        {"('f', 2, 1e300)", "key \"f\" holds a value that does not fit type float"},
        {"('f', 2, '0.5')", "key \"f\" holds a value that does not fit type float"},
        {"('s', 3, 12)", "key \"s\" holds a value that does not fit type string"},
        {"(x'00ff', 1, 1)", "a row has a key that is not text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.values);
        ExpectMovedAsideAndFresh(
            [&](const fs::path& f) {
                MakeTable(f, std::string(kGoodTable) +
                                 "INSERT INTO prefs VALUES ('good', 1, 1), ('fine', 3, 'x'), " +
                                 row.values);
            },
            row.reason);
    }
}

TEST_F(PrefsDamaged, SideFilesMoveWithTheFileUnderMatchingNames) {
    const std::string wal = RandomBytes(4096, 3);
    WriteFile(file, RandomBytes(4096, 5));
    WriteFile(file.string() + "-wal", wal);
    WriteFile(file.string() + "-shm", RandomBytes(4096, 4));

    auto prefs = Open();
    auto moved = FilesStartingWith("prefs.sqlite.damaged-");
    ASSERT_EQ(moved.size(), 3u);
    const std::string base = moved[0].string();
    EXPECT_EQ(moved[1].string(), base + "-shm");
    EXPECT_EQ(moved[2].string(), base + "-wal");
    // The -wal is kept byte for byte; the -shm is only an index SQLite rebuilds whenever it opens
    // a -wal, so its bytes are not evidence of anything.
    EXPECT_TRUE(ReadFile(base + "-wal") == wal);
    // Whatever now sits beside the fresh file is its own, not the old one's.
    EXPECT_FALSE(ReadFile(file.string() + "-wal") == wal);
    prefs->SetInt("level", 2);
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PrefsDamaged, AnEarlierMovedFileIsNeverOverwritten) {
    // Take every name the next few seconds could give, so the store has to pick another.
    std::set<std::string> placeholders;
    const std::time_t now = std::time(nullptr);
    for (int second = -1; second <= 5; ++second) {
        std::time_t at = now + second;
        std::tm local{};
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string name = file.string() + ".damaged-" + stamp;
        WriteFile(name, "earlier");
        placeholders.insert(name);
    }

    std::set<std::string> movedAside;
    for (int round = 0; round < 2; ++round) {
        WriteFile(file, RandomBytes(4096, 10 + round));
        const std::string garbage = ReadFile(file);
        log.Clear();
        Open();
        for (auto& path : FilesStartingWith("prefs.sqlite.damaged-"))
            if (!placeholders.count(path.string()) && !movedAside.count(path.string())) {
                EXPECT_TRUE(IsMovedAsideName(path.filename().string())) << path;
                EXPECT_TRUE(ReadFile(path) == garbage) << path;
                EXPECT_NE(log.Lines().at(0).find(path.string()), std::string::npos);
                movedAside.insert(path.string());
            }
    }
    EXPECT_EQ(movedAside.size(), 2u);
    for (const auto& name : placeholders) EXPECT_EQ(ReadFile(name), "earlier") << name;
}

TEST_F(PrefsDamaged, AnEmptyFileIsANewStoreNotADamagedOne) {
    WriteFile(file, "");
    auto prefs = Open();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty());
    prefs->SetString("name", "Ana");
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(Open()->GetString("name"), "Ana");
}

// Files the store must not touch: it runs in memory for this run instead.
using PrefsInMemory = PrefsTest;

TEST_F(PrefsInMemory, AFileLockedByAnotherProcessIsLeftAloneAndNotSaved) {
    {
        auto prefs = Open();
        prefs->SetInt("level", 7);
        ASSERT_TRUE(prefs->Save());
    }
    {
        RawDb other(file);
        other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
        auto prefs = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("in use by another process"), std::string::npos)
            << log.Lines()[0];
        EXPECT_FALSE(prefs->IsPersistent());
        // Still a working store for this run, just not a kept one.
        EXPECT_EQ(prefs->GetInt("level"), 0);
        prefs->SetInt("level", 8);
        EXPECT_EQ(prefs->GetInt("level"), 8);
        EXPECT_FALSE(prefs->Save());
        EXPECT_EQ(log.Lines().size(), 2u);
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty());
    EXPECT_EQ(Open()->GetInt("level"), 7);
}

TEST_F(PrefsInMemory, AFolderThatCannotBeMadeLeavesAWorkingStoreThatSavesNothing) {
    WriteFile(dir.Path() / "data", "a file where the folder should be");
    file = dir.Path() / "data" / "prefs.sqlite";
    auto prefs = Open();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot create the folder"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(prefs->IsPersistent());
    prefs->SetFloat("MusicVolume", 0.5f);
    EXPECT_EQ(prefs->GetFloat("MusicVolume", 1.0f), 0.5f);
    EXPECT_FALSE(prefs->Save());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("not saved"), std::string::npos) << log.Lines()[1];
    EXPECT_EQ(ReadFile(dir.Path() / "data"), "a file where the folder should be");
}

// The kill test: a child saves generation after generation and is killed at varied moments; the
// file must always hold exactly one whole generation, the last one reported or the one after it
// (committed, killed before it could say so).
using PrefsKill = PrefsTest;

constexpr int kKillKeys = 50;

std::string KillKey(int i) { return "k" + std::to_string(i); }

[[noreturn]] void SaveGenerationsForever(const fs::path& file, int reportFd) {
    Log quiet;
    quiet.SetSinks({});
    Prefs prefs(file, quiet);
    for (int generation = prefs.GetInt("generation") + 1;; ++generation) {
        for (int i = 0; i < kKillKeys; ++i) prefs.SetInt(KillKey(i), generation * 1000 + i);
        prefs.SetFloat("speed", static_cast<float>(generation) + 0.25f);
        prefs.SetString("route", "route " + std::to_string(generation));
        prefs.SetInt("generation", generation);
        if (!prefs.Save()) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

TEST_F(PrefsKill, AKilledSaveLeavesOneWholeGeneration) {
    constexpr int kRounds = 20;
    int inFile = 0;  // the generation the file held after the previous round
    int committedUnreported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every fourth round dies right after its first report and every fifth before any (while
        // it opens the file or makes its first save); the rest run on for a report or two and a
        // varied pause, so the kill lands at different points of a save.
        const int reportsBeforeKill = round % 5 == 4 ? 0 : round % 4 == 0 ? 1 : 1 + round % 3;
        const auto pause = static_cast<useconds_t>(round % 4 != 0 ? (round * 733) % 4000 : 0);
        int last = inFile;
        ASSERT_NO_FATAL_FAILURE(test::KillWriterAfter(reportsBeforeKill, pause, last,
                                                      [&](int reportFd) { SaveGenerationsForever(file, reportFd); }));

        log.Clear();
        auto prefs = Open();
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        const int generation = prefs->GetInt("generation");
        ASSERT_TRUE(generation == last || generation == last + 1)
            << "file holds generation " << generation << ", last reported " << last;
        committedUnreported += generation == last + 1;
        inFile = generation;
        for (int i = 0; i < kKillKeys; ++i)
            ASSERT_EQ(prefs->GetInt(KillKey(i)), generation * 1000 + i) << KillKey(i);
        EXPECT_EQ(prefs->GetFloat("speed"), static_cast<float>(generation) + 0.25f);
        EXPECT_EQ(prefs->GetString("route"), "route " + std::to_string(generation));
        EXPECT_EQ(prefs->Keys().size(), static_cast<size_t>(kKillKeys + 3));
    }
    // How many kills fell between a commit and its report; shown in the XML/JSON output.
    RecordProperty("committedUnreported", committedUnreported);
}

}  // namespace
}  // namespace vt
