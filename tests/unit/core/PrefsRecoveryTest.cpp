// How the store starts from a file it cannot use, and what a kill in the middle of a save leaves.

#include "core/Prefs.h"

#include "tests/support/KillWriter.h"
#include "tests/unit/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

using testing::Entries;
using testing::PrefsTest;
using testing::RawDb;
using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

// The layout and format number the store accepts, for tests that build a file by hand. With these
// in order, only the rows a test adds can be at fault. The text ends in a semicolon so that an
// INSERT can follow it directly.
constexpr const char* kGoodTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
    "ROWID;"
    "PRAGMA user_version = 1;";

std::string RandomBytes(size_t size, unsigned seed) {
    // The generator's sequence is fixed by the standard, so one seed gives the same bytes on every
    // run and a failing case can be repeated. Different seeds keep the files of one test apart.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A real prefs file spanning many pages, written by the store itself and closed cleanly.
void MakeRealFile(const fs::path& file) {
    // A log of its own without sinks keeps this store's messages out of the fixture's log, whose
    // lines the tests count.
    Log quiet;
    quiet.SetSinks({});
    Prefs prefs(file, quiet);
    // The values alone come to 400 * 200 = 80000 bytes. Cutting the file in half therefore loses
    // whole pages, and the test with a write limit relies on the file being over 64 KiB.
    for (int i = 0; i < 400; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
    prefs.Save();
}

void MakeTable(const fs::path& file, const std::string& sql) {
    // The connection closes on return, so the store under test does not meet a lock left by the
    // setup. The statements may also add to a file that already has its table.
    RawDb raw(file);
    raw.Exec(sql);
}

// "prefs.sqlite.damaged-20261223-041503", maybe with "-2" (or more) after it.
bool IsMovedAsideName(const std::string& name) {
    const std::string prefix = "prefs.sqlite.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // Checks the length before reading, so a name that is too short is refused instead of being
    // read past its end.
    auto digits = [&](size_t from, size_t count) {
        if (rest.size() < from + count) return false;
        for (size_t i = from; i < from + count; ++i)
            if (rest[i] < '0' || rest[i] > '9') return false;
        return true;
    };
    // In "20261223-041503" the date fills places 0 to 7, the dash is at 8 and the time fills 9 to
    // 14, 15 characters in all. The size is tested before rest[8] is read.
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    // Only digits may follow the second dash, and at least one: "-2" passes, while a bare "-" does
    // not. Names ending in "-wal" or "-shm" fail here too, so side files are not counted as moved
    // databases.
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
        // Points the fixture's path into this case's folder. Each case then finds only its own
        // moved file when it lists the folder.
        file = scratch.Path() / "prefs.sqlite";
        log.Clear();
        make(file);
        // The bytes have to be read before the store opens, since afterwards this path holds the
        // fresh database.
        const std::string before = ReadFile(file);
        {
            // The inner scope closes this store before the file is opened again below, so the
            // second store reads what was really saved.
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
            // rfind with position 0 asks whether the line starts with the text. Head and tail are
            // compared exactly, while the part between them also carries wording from SQLite, so
            // only `reason` is looked for there.
            EXPECT_EQ(line.rfind(head, 0), 0u) << line;
            ASSERT_GT(line.size(), tail.size());
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
            EXPECT_NE(line.find(reason), std::string::npos) << line;
            // Comparing inside EXPECT_TRUE keeps kilobytes of binary out of the failure message.
            EXPECT_TRUE(ReadFile(moved[0]) == before) << "the damaged file must be kept as it was";

            EXPECT_TRUE(prefs.IsPersistent());
            EXPECT_TRUE(prefs.Keys().empty());
            prefs.SetInt("level", 6);
            EXPECT_TRUE(prefs.Save());
        }
        Prefs reopened(file, log);
        EXPECT_EQ(reopened.GetInt("level"), 6);
        // The log was not cleared after the first opening, so a count still at 1 means that
        // reopening added nothing.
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
             // The explicit count of 16 keeps the zero byte that ends SQLite's header text;
             // without it the string would stop at 15 characters. With 8176 random bytes the file
             // is 8192 bytes long.
             WriteFile(f, std::string("SQLite format 3\0", 16) + RandomBytes(8176, 2));
         },
         "not a database"},
        {"a real file cut in half",
         [](const fs::path& f) {
             MakeRealFile(f);
             // The header survives the cut, so SQLite still recognises a database and finds the
             // damage only in its pages. That is why the reason differs from the garbage cases.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "malformed"},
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
             // The view offers key, type and value under the right names, so it is the kind of
             // object, not its columns, that has to give it away.
             MakeTable(f, "CREATE VIEW prefs AS SELECT 1 AS key, 1 AS type, 1 AS value");
         },
         "\"prefs\" is a view"},
    };
    for (const auto& fixture : fixtures) {
        // Names the case in every failure reported from inside the helper. A fatal check there
        // returns only from the helper, so the remaining cases still run.
        SCOPED_TRACE(fixture.name);
        ExpectMovedAsideAndFresh(fixture.make, fixture.reason);
    }
}

// Rows this build cannot read cost only themselves: the other rows stay in the live file, the
// file as it was is copied aside, and the log names the rows and the copy.
class PrefsBadRows : public PrefsTest {
protected:
    // The entries of the scratch folder named like a moved-aside file.
    std::vector<fs::path> Copies() const {
        std::vector<fs::path> copies;
        // The prefix alone would also match a copy's -wal or -shm, so the stricter name check
        // picks out the databases.
        for (auto& path : FilesStartingWith("prefs.sqlite.damaged-"))
            if (IsMovedAsideName(path.filename().string())) copies.push_back(path);
        return copies;
    }

    std::string Head(size_t bad, const std::string& reasons, size_t kept) const {
        // Gives the log line up to the point where the outcomes differ; each test appends its own
        // ending. Head(1, r, 2) reads "1 row cannot be read (r); kept the 2 other preferences",
        // and each of the two nouns follows its own count.
        return "prefs: \"" + file.string() + "\": " + std::to_string(bad) +
               (bad == 1 ? " row" : " rows") + " cannot be read (" + reasons + "); kept the " +
               std::to_string(kept) + (kept == 1 ? " other preference" : " other preferences");
    }
};

TEST_F(PrefsBadRows, ARowThatFitsNoTypeLeavesTheFileAndOnlyThatRowGoes) {
    // SQLite's column types only prefer a kind of value, so the table accepts all of these rows
    // and the store has to judge them. 4294967296 is 2^32, beyond a 32-bit int, and 1e300 is far
    // beyond the largest float, about 3.4e38. A text '0.5' is not converted, and neither is the
    // number 12 where a string is expected.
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
        {"(x'00ff', 1, 1)", "a row has a key that is not text (x'00FF')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.values);
        testing::ScratchDir scratch;
        file = scratch.Path() / "prefs.sqlite";
        log.Clear();
        // Each file holds two good rows and one bad one, which gives the counts below: 2 kept, 3
        // in the copy and 2 in the live file.
        MakeTable(file, std::string(kGoodTable) +
                            "INSERT INTO prefs VALUES ('good', 1, 1), ('fine', 3, 'x'), " +
                            row.values);
        {
            Prefs prefs(file, log);
            std::vector<fs::path> copies;
            for (auto& entry : fs::directory_iterator(scratch.Path()))
                if (IsMovedAsideName(entry.path().filename().string()))
                    copies.push_back(entry.path());
            ASSERT_EQ(copies.size(), 1u);
            // Comparing the whole list also proves that nothing else was logged.
            EXPECT_EQ(log.Lines(),
                      (std::vector<std::string>{
                          Head(1, row.reason, 2) +
                          ", removed that row from the file and kept the file as it was in \"" +
                          copies[0].string() + "\""}));
            EXPECT_TRUE(prefs.IsPersistent());
            EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"fine", "good"}));
            EXPECT_EQ(prefs.GetInt("good"), 1);
            EXPECT_EQ(prefs.GetString("fine"), "x");

            // The copy is the whole file as it was, bad row included; the live file lost only it.
            RawDb copy(copies[0]);
            EXPECT_EQ(copy.Int("SELECT count(*) FROM prefs"), 3);
            // IS compares row values with NULL treated as equal to NULL. With = the row ('n', 1,
            // NULL) would match nothing and the count would be 0.
            EXPECT_EQ(copy.Int("SELECT count(*) FROM prefs WHERE (key, type, value) IS " +
                               std::string(row.values)),
                      1);
            // A second connection reads the file while the store is still open and before any
            // Save, so the bad row must already have gone during opening.
            RawDb live(file);
            EXPECT_EQ(live.Int("SELECT count(*) FROM prefs"), 2);
            EXPECT_EQ(live.StoredValue("good"), "1");
            // The stored value comes back in SQL quotes when it is text, which tells the string
            // 'x' from a number.
            EXPECT_EQ(live.StoredValue("fine"), "'x'");

            prefs.SetInt("level", 6);
            EXPECT_TRUE(prefs.Save());
        }
        // Dealt with once: the next run finds a clean file and makes no second copy.
        log.Clear();
        Prefs reopened(file, log);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        EXPECT_EQ(reopened.GetInt("level"), 6);
        EXPECT_EQ(reopened.GetInt("good"), 1);
        size_t copies = 0;
        // Searches for the bare ".damaged-" instead of using IsMovedAsideName, so that a -wal or
        // -shm left beside the copy would be counted as well.
        for (auto& entry : fs::directory_iterator(scratch.Path()))
            copies += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(copies, 1u) << "the copy is one file, without side files";
    }
}

TEST_F(PrefsBadRows, ManyBadRowsAreAllDroppedAndTheLineStaysShort) {
    std::string sql = std::string(kGoodTable) +
                      "INSERT INTO prefs VALUES ('a', 1, 1), ('b', 2, 0.5), ('c', 3, 'c')";
    // Letters keep the keys in the order they were made, from bada to badl. With numbers, "bad10"
    // would sort before "bad2" and the expected line would need another order.
    for (int i = 0; i < 12; ++i)
        sql += ", ('bad" + std::string(1, static_cast<char>('a' + i)) + "', 9, 0)";
    MakeTable(file, sql);

    auto prefs = Open();
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    std::string reasons;
    // Ten reasons are spelled out and the other two of the twelve only counted, which keeps the
    // line short however many rows are bad.
    for (int i = 0; i < 10; ++i)
        reasons += (i ? "; " : "") + std::string("key \"bad") + static_cast<char>('a' + i) +
                   "\" has an unknown type code 9";
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  Head(12, reasons + "; and 2 more", 3) +
                  ", removed those rows from the file and kept the file as it was in \"" +
                  copies[0].string() + "\""}));
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(RawDb(file).Int("SELECT count(*) FROM prefs"), 3);
    // The copy still has all 3 + 12 = 15 rows, although the log names only ten of the bad ones.
    EXPECT_EQ(RawDb(copies[0]).Int("SELECT count(*) FROM prefs"), 15);
}

TEST_F(PrefsBadRows, RowsStayInTheFileWhenNoCopyCanBeMade) {
    // A file larger than the process may write: the copy cannot be made (as on a full disk),
    // while reading the file and writing its -wal still work.
    MakeRealFile(file);
    MakeTable(file, "INSERT INTO prefs VALUES ('odd', 7, 1)");
    // Twice the limit set below, so a copy cannot be completed even if the file's size shifts a
    // little.
    ASSERT_GT(fs::file_size(file), 64u * 1024);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can handle.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise its
    // own limit again without special rights.
    small.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto prefs = Open();
    // The limit covers the whole process, so it is lifted as soon as the store has opened. The
    // Save further down and the later copy need the room.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    const std::string head =
        Head(1, "key \"odd\" has an unknown type code 7", 400) +
        " and left that row in the file, as the file could not be copied aside first (";
    // The expected text stops at the opening bracket, because what follows is the cause of the
    // failed copy and is not fixed by this test.
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty())
        << "a half-made copy must not stay";
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->Keys().size(), 400u);
    EXPECT_EQ(RawDb(file).Int("SELECT count(*) FROM prefs WHERE key = 'odd'"), 1);
    prefs->SetInt("level", 3);
    EXPECT_TRUE(prefs->Save());
    // Closes the store before the next one opens, so that the second opening stands for a new run
    // on the same file.
    prefs.reset();

    // With room again, the next run deals with the row.
    log.Clear();
    prefs = Open();
    EXPECT_EQ(Copies().size(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("removed that row from the file"), std::string::npos)
        << log.Lines()[0];
    EXPECT_EQ(prefs->GetInt("level"), 3);
}

TEST_F(PrefsBadRows, RowsStayInTheFileWhileAnotherProcessWritesIt) {
    MakeTable(file,
              std::string(kGoodTable) + "INSERT INTO prefs VALUES ('good', 1, 1), ('odd', 7, 1)");
    {
        RawDb other(file);
        // BEGIN IMMEDIATE takes the write lock at once. In WAL mode others may still read, so the
        // store can load its rows but cannot delete the bad one.
        other.Exec("PRAGMA journal_mode = WAL; BEGIN IMMEDIATE");
        auto prefs = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0];
        EXPECT_EQ(line.rfind(Head(1, "key \"odd\" has an unknown type code 7", 1) +
                                 " and left that row in the file, as it could not be removed (",
                             0),
                  0u)
            << line;
        EXPECT_NE(line.find("locked"), std::string::npos) << line;
        EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty())
            << "the file still holds everything; a copy would only confuse";
        EXPECT_EQ(prefs->GetInt("good"), 1);
        // Releases the lock without changing anything, so the count of 2 shows that both rows
        // outlasted the attempt.
        other.Exec("ROLLBACK");
        EXPECT_EQ(other.Int("SELECT count(*) FROM prefs"), 2);
    }
    log.Clear();
    auto prefs = Open();
    // With the other connection closed, the same file is now dealt with as usual: one copy aside
    // and the bad row gone.
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_EQ(RawDb(file).Int("SELECT count(*) FROM prefs"), 1);
}

TEST_F(PrefsDamaged, SideFilesMoveWithTheFileUnderMatchingNames) {
    const std::string wal = RandomBytes(4096, 3);
    WriteFile(file, RandomBytes(4096, 5));
    // Garbage in the side files as well means that a -wal left at the old path could be taken for
    // part of the fresh database. It has to leave together with its file.
    WriteFile(file.string() + "-wal", wal);
    WriteFile(file.string() + "-shm", RandomBytes(4096, 4));

    auto prefs = Open();
    auto moved = FilesStartingWith("prefs.sqlite.damaged-");
    ASSERT_EQ(moved.size(), 3u);
    // Relies on the list being in name order. The bare name is the start of the other two and so
    // comes first, and "-shm" sorts before "-wal".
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
    // Seven names, from one second ago to five seconds ahead, cover the clock moving on while the
    // test runs. They are built from local time, as the store's names are expected to be.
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
    // Two rounds usually fall close together, so the second has to avoid the file moved in the
    // first as well as the placeholders.
    for (int round = 0; round < 2; ++round) {
        // Seeds 10 and 11 give different bytes, so a file moved in one round cannot pass for that
        // of the other.
        WriteFile(file, RandomBytes(4096, 10 + round));
        const std::string garbage = ReadFile(file);
        log.Clear();
        // The returned store is dropped at the end of this statement, so the file is closed before
        // the folder is listed.
        Open();
        // A name that is neither a placeholder nor known from the earlier round is the file just
        // moved. Its bytes and the log line must both agree with that.
        for (auto& path : FilesStartingWith("prefs.sqlite.damaged-"))
            if (!placeholders.count(path.string()) && !movedAside.count(path.string())) {
                EXPECT_TRUE(IsMovedAsideName(path.filename().string())) << path;
                EXPECT_TRUE(ReadFile(path) == garbage) << path;
                EXPECT_NE(log.Lines().at(0).find(path.string()), std::string::npos);
                movedAside.insert(path.string());
            }
    }
    // A set holds each name once, so a size of 2 means that each round found a name of its own.
    EXPECT_EQ(movedAside.size(), 2u);
    for (const auto& name : placeholders) EXPECT_EQ(ReadFile(name), "earlier") << name;
}

TEST_F(PrefsDamaged, AnEmptyFileIsANewStoreNotADamagedOne) {
    // SQLite takes a file of zero bytes for an empty database, so nothing in it needs rescuing.
    WriteFile(file, "");
    auto prefs = Open();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty());
    prefs->SetString("name", "Ana");
    EXPECT_TRUE(prefs->Save());
    // The first store is still open here, so the name has to come from the file and not from its
    // memory.
    EXPECT_EQ(Open()->GetString("name"), "Ana");
}

// Whatever is at the path and is not a file was never the store's: it is neither moved nor opened.
using PrefsNotAFile = PrefsTest;

TEST_F(PrefsNotAFile, IsLeftUntouchedAndTheStoreRunsInMemory) {
    struct Fixture {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
    } fixtures[] = {
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f);
             // The letter inside shows at the end that the folder's contents were left alone, not
             // only the folder.
             WriteFile(f / "letter.txt", "kept");
         },
         "a folder"},
        {"a symbolic link to a folder",
         [](const fs::path& f) {
             fs::create_directory(f.parent_path() / "Documents");
             WriteFile(f.parent_path() / "Documents" / "letter.txt", "kept");
             // A relative link target is resolved from the link's own folder, so this points at
             // the Documents folder made just above.
             fs::create_directory_symlink("Documents", f);
         },
         "a symbolic link to a folder"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "a FIFO (named pipe)"},
        {"a socket",
         [](const fs::path& f) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // Strictly less, because sun_path must also hold the zero byte that strcpy writes
             // after the path.
             ASSERT_LT(f.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, f.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             // Closing the descriptor does not remove the name that bind created, so a socket
             // stays at the path for the store to find.
             close(fd);
         },
         "a socket"},
        {"a symbolic link to a device",
         [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
         "a symbolic link to a character device"},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        testing::ScratchDir scratch("vt-np");  // short: a socket's path has a small limit
        file = scratch.Path() / "prefs.sqlite";
        log.Clear();
        // A fatal check inside `make` returns only from the lambda. This wrapper stops the test as
        // well, so no later check runs on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(fixture.make(file));
        const auto entriesBefore = Entries(scratch.Path());
        // symlink_status does not follow links, so a link replaced by a plain file would show up
        // as a changed type.
        const auto typeBefore = fs::symlink_status(file).type();

        EXPECT_EQ(Prefs::NotAFile(file), fixture.kind);
        {
            Prefs prefs(file, log);
            const std::string refusal =
                "\"" + file.string() + "\" is " + fixture.kind + ", not a preference file";
            EXPECT_EQ(
                log.Lines(),
                (std::vector<std::string>{
                    "prefs: " + refusal +
                    "; left it untouched and running in memory with defaults, nothing will be "
                    "saved this run"}));
            EXPECT_FALSE(prefs.IsPersistent());
            // Values set now live only in memory: reading them back works, while Save returns
            // false and logs the same refusal again.
            prefs.SetInt("level", 4);
            EXPECT_EQ(prefs.GetInt("level"), 4);
            EXPECT_FALSE(prefs.Save());
            EXPECT_EQ(log.Lines().back(), "prefs: not saved: " + refusal);
        }
        EXPECT_EQ(Entries(scratch.Path()), entriesBefore)
            << "nothing moved, nothing made beside it";
        EXPECT_EQ(fs::symlink_status(file).type(), typeBefore);
        // is_directory follows links, so this covers both the folder and the link to one. The
        // FIFO, the socket and the device link have no letter to read.
        if (fs::is_directory(file)) {
            EXPECT_EQ(ReadFile(file / "letter.txt"), "kept");
        }
    }
}

TEST_F(PrefsNotAFile, AFileALinkToOneAndNothingAtAllAreNotRefused) {
    WriteFile(dir.Path() / "real.sqlite", "");
    fs::create_symlink("real.sqlite", dir.Path() / "link.sqlite");
    // The link's target does not exist. The path is still accepted, as a missing file is, and the
    // store opened on it must be able to save.
    fs::create_symlink("missing.sqlite", dir.Path() / "dangling.sqlite");
    for (const char* name : {"real.sqlite", "link.sqlite", "dangling.sqlite", "absent.sqlite"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Prefs::NotAFile(dir.Path() / name), std::nullopt);
        log.Clear();
        Prefs prefs(dir.Path() / name, log);
        EXPECT_TRUE(prefs.IsPersistent());
        // On failure the first line is shown; the message is evaluated only then, so front() is
        // not called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
}

// A file the player may read but not write: its values are there to play with, and the store
// says at once, and at every save, that none of it is kept.
class PrefsReadOnly : public PrefsTest {
protected:
    void MakeStore(const fs::path& path, const std::string& extraRows = "") {
        {
            Log quiet;
            quiet.SetSinks({});
            Prefs prefs(path, quiet);
            prefs.SetInt("level", 7);
            // 0.25 is exact in binary, so the tests can compare the value read back with plain
            // equality.
            prefs.SetFloat("MusicVolume", 0.25f);
            prefs.SetString("name", "Ana");
            ASSERT_TRUE(prefs.Save());
        }
        // Written through plain SQL, since such a row, with a type code the store does not know,
        // cannot come from its setters.
        if (!extraRows.empty()) MakeTable(path, "INSERT INTO prefs VALUES " + extraRows);
    }
};

TEST_F(PrefsReadOnly, ItsValuesAreReadAndNothingIsWrittenOrLeftBeside) {
    struct Case {
        const char* what;
        bool folderReadOnly;
    } cases[] = {{"a read-only file", false}, {"a read-only file in a read-only folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDir scratch;
        const fs::path folder = scratch.Path() / "data";
        file = folder / "prefs.sqlite";
        log.Clear();
        MakeStore(file);
        testing::MakeReadOnly(file);
        // Permissions are taken away only after the store has written its values. The bytes and
        // folder entries are recorded after that, as the state that must not change.
        if (c.folderReadOnly) testing::MakeReadOnly(folder);
        const std::string bytes = ReadFile(file);
        const auto entries = Entries(folder);
        {
            // Declared before the store and therefore destroyed after it, so the guard is still in
            // force while the store closes.
            testing::ObeyFilePermissions obey;
            Prefs prefs(file, log);
            const std::string readOnly = "\"" + file.string() + "\" is read-only";
            EXPECT_EQ(log.Lines(),
                      (std::vector<std::string>{
                          "prefs: " + readOnly +
                          "; read its 3 preferences, but nothing will be saved this run"}));
            EXPECT_FALSE(prefs.IsPersistent());
            EXPECT_EQ(prefs.GetInt("level"), 7);
            EXPECT_EQ(prefs.GetFloat("MusicVolume"), 0.25f);
            EXPECT_EQ(prefs.GetString("name"), "Ana");
            prefs.SetInt("level", 8);
            EXPECT_EQ(prefs.GetInt("level"), 8);
            // The new level of 8 is held in memory only. The bytes compared after the scope show
            // that neither Save nor closing wrote it.
            EXPECT_FALSE(prefs.Save());
            EXPECT_EQ(log.Lines().back(), "prefs: not saved: " + readOnly);
        }
        EXPECT_TRUE(ReadFile(file) == bytes);
        EXPECT_EQ(Entries(folder), entries);
        // Deleting entries needs write permission on their folder, so it is given back before the
        // scratch folder goes out of scope.
        testing::MakeWritable(folder);
    }
}

TEST_F(PrefsReadOnly, CommitsStillInTheWalAreRead) {
    // What a kill leaves: the last save is in the -wal, not yet folded into the file.
    const fs::path source = dir.Path() / "source.sqlite";
    RawDb writer(source);
    // With automatic checkpoints off, the commits stay in the -wal. The writer must also stay open
    // until both files are copied, because closing the last connection would fold the -wal into
    // the database and remove it.
    writer.Exec(std::string("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;") +
                kGoodTable + "INSERT INTO prefs VALUES ('level', 1, 7), ('name', 3, 'Ana')");
    fs::copy_file(source, file);
    // Only the database and its -wal are copied. The -shm is left out, so reading these commits
    // means building the index anew, and the end of the test checks that no such file remains.
    fs::copy_file(source.string() + "-wal", file.string() + "-wal");
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    testing::MakeReadOnly(file);
    testing::MakeReadOnly(file.string() + "-wal");
    const std::string wal = ReadFile(file.string() + "-wal");
    const std::string bytes = ReadFile(file);
    {
        testing::ObeyFilePermissions obey;
        auto prefs = Open();
        EXPECT_EQ(prefs->GetInt("level"), 7);
        EXPECT_EQ(prefs->GetString("name"), "Ana");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("is read-only; read its 2 preferences"), std::string::npos)
            << log.Lines()[0];
    }
    EXPECT_TRUE(ReadFile(file) == bytes);
    EXPECT_TRUE(ReadFile(file.string() + "-wal") == wal);
    EXPECT_FALSE(fs::exists(file.string() + "-shm"))
        << "the index SQLite made to read the -wal must go";
}

TEST_F(PrefsReadOnly, ADamagedOneIsLeftAsItIs) {
    WriteFile(file, RandomBytes(8192, 7));
    testing::MakeReadOnly(file);
    const std::string bytes = ReadFile(file);
    {
        testing::ObeyFilePermissions obey;
        auto prefs = Open();
        // One line has to tell both facts, that the file is read-only and that it is damaged. The
        // store starts in memory, since it may not move the file aside here.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("it is read-only and damaged"), std::string::npos)
            << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("left it untouched and running in memory"), std::string::npos)
            << log.Lines()[0];
        EXPECT_FALSE(prefs->IsPersistent());
        EXPECT_FALSE(prefs->Save());
    }
    EXPECT_TRUE(ReadFile(file) == bytes);
    // The listing shows that no moved file, copy or side file was made.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"prefs.sqlite"}));
}

TEST_F(PrefsReadOnly, ABadRowIsSkippedForTheRunAndStaysInTheFile) {
    MakeStore(file, "('odd', 7, 1)");
    testing::MakeReadOnly(file);
    const std::string bytes = ReadFile(file);
    {
        testing::ObeyFilePermissions obey;
        auto prefs = Open();
        // The order of the two lines is fixed: first the read-only notice, then the bad row. Both
        // count 3 preferences, because 'odd' is not among those read.
        EXPECT_EQ(
            log.Lines(),
            (std::vector<std::string>{
                "prefs: \"" + file.string() +
                    "\" is read-only; read its 3 preferences, but nothing will be saved this run",
                "prefs: \"" + file.string() +
                    "\": 1 row cannot be read (key \"odd\" has an unknown type code 7); "
                    "kept the 3 other preferences and skipped that row for this run (the file is "
                    "read-only, so it "
                    "stays as it is)"}));
        EXPECT_EQ(prefs->GetInt("level"), 7);
        EXPECT_FALSE(prefs->HasKey("odd"));
    }
    EXPECT_TRUE(ReadFile(file) == bytes);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"prefs.sqlite"}));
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
        // Exclusive locking mode keeps readers out too, unlike the write lock in the test with the
        // bad row. The store therefore cannot load even the saved level.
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
        // One line from opening and one from the refused Save.
        EXPECT_EQ(log.Lines().size(), 2u);
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty());
    // The level of 8 was never written, so once the lock is gone the file gives back the 7 saved
    // at the start.
    EXPECT_EQ(Open()->GetInt("level"), 7);
}

TEST_F(PrefsInMemory, AFolderThatCannotBeMadeLeavesAWorkingStoreThatSavesNothing) {
    // A plain file stands where the folder is needed, so creating the folder fails whatever rights
    // the process has.
    WriteFile(dir.Path() / "data", "a file where the folder should be");
    file = dir.Path() / "data" / "prefs.sqlite";
    auto prefs = Open();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot create the folder"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(prefs->IsPersistent());
    prefs->SetFloat("MusicVolume", 0.5f);
    // The default passed here differs from the value set, so 0.5 can only come from the store
    // itself.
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
    // Each round starts a new child on the same file, so counting goes on from the generation
    // found there. On a new file GetInt gives 0 and the first generation is 1.
    for (int generation = prefs.GetInt("generation") + 1;; ++generation) {
        // Each value carries its generation and its key: generation 7 stores 7003 under k3. A file
        // mixing two saves would show itself at once, as long as there are fewer than 1000 keys.
        for (int i = 0; i < kKillKeys; ++i) prefs.SetInt(KillKey(i), generation * 1000 + i);
        prefs.SetFloat("speed", static_cast<float>(generation) + 0.25f);
        prefs.SetString("route", "route " + std::to_string(generation));
        prefs.SetInt("generation", generation);
        // _exit ends the child without running the exit handlers it inherited from the test
        // process. The codes 3 and 4 tell a failed save from a failed report.
        if (!prefs.Save()) _exit(3);
        // The report follows the save, so a reported generation is already committed. A kill
        // between the two leaves the file one ahead of the last report.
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
        // Spreads the pauses over 0 to 3999 microseconds. Round 7 waits for 1 + 7 % 3 = 2 reports
        // and then 5131 % 4000 = 1131 microseconds, while round 8 is killed without a pause.
        const auto pause = static_cast<useconds_t>(round % 4 != 0 ? (round * 733) % 4000 : 0);
        // Starts from what the file already holds, so a child killed before its first report is
        // still checked against the right generation.
        int last = inFile;
        ASSERT_NO_FATAL_FAILURE(test::KillWriterAfter(reportsBeforeKill, pause, last,
                                                      [&](int reportFd) { SaveGenerationsForever(file, reportFd); }));

        log.Clear();
        auto prefs = Open();
        // A -wal left by the kill is ordinary recovery for SQLite, so the store must open without
        // logging anything.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        const int generation = prefs->GetInt("generation");
        ASSERT_TRUE(generation == last || generation == last + 1)
            << "file holds generation " << generation << ", last reported " << last;
        committedUnreported += generation == last + 1;
        inFile = generation;
        // Round 0 asks for one report before the kill, so a saved generation is there from the
        // first check on and these values exist.
        for (int i = 0; i < kKillKeys; ++i)
            ASSERT_EQ(prefs->GetInt(KillKey(i)), generation * 1000 + i) << KillKey(i);
        EXPECT_EQ(prefs->GetFloat("speed"), static_cast<float>(generation) + 0.25f);
        EXPECT_EQ(prefs->GetString("route"), "route " + std::to_string(generation));
        // The fifty numbered keys plus speed, route and generation make 53. More or fewer would
        // mean a partial save or a stray key.
        EXPECT_EQ(prefs->Keys().size(), static_cast<size_t>(kKillKeys + 3));
    }
    // How many kills fell between a commit and its report; shown in the XML/JSON output.
    RecordProperty("committedUnreported", committedUnreported);
}

// A child writes a generation and a bad row behind the store's back, then opens a store, which
// copies the file aside and drops the row; it is killed at varied moments of that. The good rows
// must never be lost, and whatever a kill left, the next store deals with it.
[[noreturn]] void DropBadRowsForever(const fs::path& file, int reportFd) {
    int generation = 0;
    {
        RawDb raw(file);
        // On a table without a generation row a negative answer becomes 0, so the first generation
        // written is 1.
        generation = static_cast<int>(
            std::max(0LL, raw.Int("SELECT value FROM prefs WHERE key = 'generation'")));
    }
    for (++generation;; ++generation) {
        {
            RawDb raw(file);
            // The bad row and the good ones go in as one transaction, so a kill leaves either the
            // previous generation or the complete new one. OR REPLACE is needed because the good
            // keys are already there from the second generation on.
            std::string sql = "BEGIN; INSERT OR REPLACE INTO prefs VALUES ('bad', 7, " +
                              std::to_string(generation) + ")";
            for (int i = 0; i < kKillKeys; ++i)
                sql += ", ('" + KillKey(i) + "', 1, " + std::to_string(generation * 1000 + i) + ")";
            raw.Exec(sql + ", ('generation', 1, " + std::to_string(generation) + "); COMMIT");
        }
        Log quiet;
        quiet.SetSinks({});
        Prefs prefs(file, quiet);
        // The child checks the store as well: the bad row must be hidden and the generation just
        // written must be readable. Otherwise it exits with 3 and reports nothing.
        if (prefs.HasKey("bad") || prefs.GetInt("generation") != generation) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

TEST_F(PrefsKill, AKillWhileBadRowsAreDroppedLosesNoGoodRow) {
    MakeTable(file, kGoodTable);
    Open();  // makes it the store's own file: WAL and the format number
    // The text ends at the quote before the copy's path, which differs from kill to kill. The kept
    // count is 51, the fifty numbered keys and the generation.
    const std::string salvaged =
        "prefs: \"" + file.string() +
        "\": 1 row cannot be read (key \"bad\" has an unknown type code 7); kept the " +
        std::to_string(kKillKeys + 1) +
        " other preferences, removed that row from the file and kept the file as it was in \"";
    int inFile = 0;
    int salvagedAfterKill = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Rounds ask for 0, 1 or 2 reports in turn, with pauses below 6000 microseconds: round 7
        // waits for 1 report and then 6377 % 6000 = 377.
        const auto pause = static_cast<useconds_t>((round * 911) % 6000);
        int last = inFile;
        ASSERT_NO_FATAL_FAILURE(test::KillWriterAfter(
            round % 3, pause, last, [&](int reportFd) { DropBadRowsForever(file, reportFd); }));
        log.Clear();
        auto prefs = Open();
        // No line means the child had already dropped the row, or had not yet written one. A
        // single line means the kill left the row to this store, which must then report the usual
        // rescue.
        ASSERT_LE(log.Lines().size(), 1u) << log.Lines().front();
        if (!log.Lines().empty()) {
            EXPECT_EQ(log.Lines()[0].rfind(salvaged, 0), 0u) << log.Lines()[0];
            ++salvagedAfterKill;
        }
        EXPECT_FALSE(prefs->HasKey("bad"));
        const int generation = prefs->GetInt("generation");
        // The rows are committed before the store opens and the report comes last, so a kill in
        // between leaves the file one generation ahead.
        ASSERT_TRUE(generation == last || generation == last + 1)
            << "file holds generation " << generation << ", last reported " << last;
        inFile = generation;
        // Round 0 waits for no report, so the table may still be empty. Generation 0 has no values
        // to compare and the loop is skipped.
        for (int i = 0; i < kKillKeys && generation > 0; ++i)
            ASSERT_EQ(prefs->GetInt(KillKey(i)), generation * 1000 + i) << KillKey(i);
    }
    // How many kills left the row for the next store; shown in the XML/JSON output.
    RecordProperty("salvagedAfterKill", salvagedAfterKill);
}

}  // namespace
}  // namespace vt
