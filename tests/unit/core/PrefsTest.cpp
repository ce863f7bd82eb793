/*
 * Exercises the preference store through its own calls, and through a second SQLite connection
 * that reads or changes the same file behind its back. A typical test opens a store on the
 * fixture's path, changes values in memory, calls Save(), and then either looks at the rows or
 * opens the path again to see what lasted. Repeated Open() calls in a test share one file and one
 * log, so a later store finds what an earlier one saved. The log is part of the contract: tests
 * check both the lines that appear and the silence when nothing is wrong. The last few tests use
 * an in-memory store, environment variables or the working folder instead.
 */
#include "core/Prefs.h"

#include "tests/unit/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vt {
namespace {

using testing::PrefsTest;
using testing::RawDb;
namespace fs = std::filesystem;

using namespace std::string_literals;

// What the store holds in memory, before any file is involved.
using PrefsValues = PrefsTest;

TEST_F(PrefsValues, AbsentKeysReadAsTheCallersDefaultWithoutLogging) {
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("levelUnlocked"), 0);
    EXPECT_EQ(prefs->GetInt("levelUnlocked", 1), 1);
    EXPECT_EQ(prefs->GetFloat("bestTime"), 0.0f);
    EXPECT_EQ(prefs->GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(prefs->GetString("playerName"), "");
    EXPECT_EQ(prefs->GetString("playerName", "Driver"), "Driver");
    EXPECT_FALSE(prefs->HasKey("levelUnlocked"));
    EXPECT_FALSE(prefs->Find("levelUnlocked"));
    // Six reads with defaults came before this, so an empty list shows that reading a missing key
    // does not create an entry for it.
    EXPECT_TRUE(prefs->Keys().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsValues, WritesAreVisibleAtOnceAndAnotherTypeReplacesTheValue) {
    auto prefs = Open();
    prefs->SetInt("changeTarget", 3);
    EXPECT_EQ(prefs->GetInt("changeTarget"), 3);
    EXPECT_TRUE(prefs->HasKey("changeTarget"));

    // No delete comes in between: a key holds one value, and the last write decides its type.
    prefs->SetFloat("changeTarget", 2.5f);
    EXPECT_EQ(prefs->GetFloat("changeTarget"), 2.5f);
    // ASSERT rather than EXPECT, because the next line dereferences the result and must not run on
    // an empty one.
    ASSERT_TRUE(prefs->Find("changeTarget"));
    EXPECT_EQ(prefs->Find("changeTarget")->type, PrefType::Float);

    prefs->SetString("changeTarget", "bus stop 4");
    EXPECT_EQ(prefs->GetString("changeTarget"), "bus stop 4");
    EXPECT_EQ(prefs->Find("changeTarget")->type, PrefType::String);

    prefs->SetInt("changeTarget", -8);
    EXPECT_EQ(prefs->GetInt("changeTarget"), -8);

    // Keys are case-sensitive: these are three different preferences.
    prefs->SetInt("speed", 1);
    prefs->SetInt("Speed", 2);
    prefs->SetInt("SPEED", 3);
    EXPECT_EQ(prefs->GetInt("speed"), 1);
    EXPECT_EQ(prefs->GetInt("Speed"), 2);
    EXPECT_EQ(prefs->GetInt("SPEED"), 3);
    // The list is compared in order, and that order is by byte value: capitals come before small
    // letters, so "Speed" stands ahead of "changeTarget", and "SPEED" ahead of "Speed" because 'P'
    // is less than 'p'.
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"SPEED", "Speed", "changeTarget", "speed"}));
    EXPECT_TRUE(log.Lines().empty());
}

// A read with the wrong type must neither convert nor overwrite the value. The log gets one line
// for a key however often the mistake is repeated, so a read made in each frame cannot flood it.
TEST_F(PrefsValues, ReadingAnotherTypeGivesTheDefaultKeepsTheValueAndLogsOncePerKey) {
    auto prefs = Open();
    prefs->SetInt("asInt", 5);
    prefs->SetFloat("asFloat", 0.75f);
    prefs->SetString("asString", "Driver");

    // Each row pairs a stored key with a wrong type to read it as and the whole log line that read
    // must produce.
    struct Case {
        const char* key;
        PrefType readAs;
        const char* line;
    } cases[] = {
        {"asInt", PrefType::Float,
         R"(prefs: key "asInt" is stored as int but was read as float; reading 0)"},
        {"asFloat", PrefType::Int,
         R"(prefs: key "asFloat" is stored as float but was read as int; reading 0)"},
        {"asString", PrefType::Float,
         R"(prefs: key "asString" is stored as string but was read as float; reading 0)"},
    };
    auto read = [&](const Case& c) {
        switch (c.readAs) {
            case PrefType::Int:
                EXPECT_EQ(prefs->GetInt(c.key), 0) << c.key;
                break;
            case PrefType::Float:
                EXPECT_EQ(prefs->GetFloat(c.key), 0.0f) << c.key;
                break;
            case PrefType::String:
                EXPECT_EQ(prefs->GetString(c.key), "") << c.key;
                break;
        }
    };
    // The first pass logs one line per row in table order, which is why the expected list can be
    // built by walking the same table.
    for (const auto& c : cases) read(c);
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.line);
    EXPECT_EQ(log.Lines(), expected);

    // The same key read wrongly again, every frame, with another wrong type or another default:
    // the caller still gets its default, the log stays quiet.
    for (int frame = 0; frame < 100; ++frame)
        for (const auto& c : cases) read(c);
    // "asInt" was already reported as a wrong float read. Reading it as a string now is a
    // different mistake but still adds no line, so the memory of having logged goes by key alone
    // and not by key and type.
    EXPECT_EQ(prefs->GetFloat("asInt", 1.0f), 1.0f);
    EXPECT_EQ(prefs->GetString("asInt", "none"), "none");
    EXPECT_EQ(prefs->GetInt("asString", 42), 42);
    EXPECT_EQ(log.Lines(), expected);

    // The stored values were never touched.
    EXPECT_EQ(prefs->GetInt("asInt"), 5);
    EXPECT_EQ(prefs->GetFloat("asFloat"), 0.75f);
    EXPECT_EQ(prefs->GetString("asString"), "Driver");
    EXPECT_EQ(log.Lines(), expected);

    // The line shows the default the caller was actually given.
    prefs->SetInt("volume", 3);
    // This needs a key not misread before, since the three above have used up their one line. A
    // string default appears in quotes in the message, where the numbers above stand bare.
    EXPECT_EQ(prefs->GetString("volume", "loud"), "loud");
    EXPECT_EQ(log.Lines().back(),
              R"(prefs: key "volume" is stored as int but was read as string; reading "loud")");
}

TEST_F(PrefsValues, DeletedKeysReadAsDefaultsAndCanBeWrittenAgain) {
    auto prefs = Open();
    prefs->SetInt("a", 1);
    prefs->SetFloat("b", 2.0f);
    prefs->SetString("c", "three");

    prefs->DeleteKey("b");
    // Deleting a key that does not exist is allowed and, as the last check of this test shows,
    // logs nothing.
    prefs->DeleteKey("never-there");
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_EQ(prefs->GetFloat("b", 9.0f), 9.0f);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "c"}));

    // The value is the same 2.0 the key had before it was deleted. Writing it must still bring the
    // key back, so a comparison with the old value may not swallow the write.
    prefs->SetFloat("b", 2.0f);
    EXPECT_EQ(prefs->GetFloat("b"), 2.0f);

    prefs->DeleteAll();
    EXPECT_TRUE(prefs->Keys().empty());
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(prefs->HasKey(key)) << key;
    EXPECT_EQ(prefs->GetString("c", "gone"), "gone");
    // DeleteAll() empties the store but leaves it usable: only the key written afterwards is
    // listed.
    prefs->SetInt("a", 4);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(prefs->GetInt("a"), 4);
    // A deleted key reads as absent, not as a type mismatch.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsValues, AKeyJustReadIsGoneOnceDeletedOrSavedAway) {
    // Each key is read right before it goes away, the pattern in which a remembered lookup would
    // outlive its entry (the sanitizer build turns that into a failure).
    auto prefs = Open();
    // First case: the key has no row in the file, so deleting it concerns memory alone.
    prefs->SetInt("unsaved", 1);
    ASSERT_EQ(prefs->GetInt("unsaved"), 1);
    prefs->DeleteKey("unsaved");
    EXPECT_FALSE(prefs->HasKey("unsaved"));
    EXPECT_EQ(prefs->GetInt("unsaved", -1), -1);

    prefs->SetInt("saved", 2);
    prefs->SetInt("other", 3);
    ASSERT_TRUE(prefs->Save());
    ASSERT_EQ(prefs->GetInt("saved"), 2);
    // Second case: the key has a row. It must read as absent at once, although the row itself
    // stays until the next Save(), so the read is repeated on both sides of that save.
    prefs->DeleteKey("saved");
    EXPECT_EQ(prefs->GetInt("saved", -1), -1);
    ASSERT_TRUE(prefs->Save());  // drops the deleted row and its entry
    EXPECT_EQ(prefs->GetInt("saved", -1), -1);
    prefs->SetInt("saved", 4);
    EXPECT_EQ(prefs->GetInt("saved"), 4);

    // Third case: the same pattern with DeleteAll(), again checked before and after the save.
    ASSERT_EQ(prefs->GetInt("other"), 3);
    prefs->DeleteAll();
    EXPECT_EQ(prefs->GetInt("other", -1), -1);
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(prefs->GetInt("other", -1), -1);
    EXPECT_TRUE(prefs->Keys().empty());
}

TEST_F(PrefsValues, EntriesPrintAsTheScriptRunnerShowsThem) {
    auto prefs = Open();
    // Written as a subtraction because 2147483648 does not fit an int: the plain literal with a
    // minus sign would have a wider type.
    prefs->SetInt("i", -2147483647 - 1);
    // Floats print with just enough digits to read back as the same float: a third needs
    // 0.33333334, while 0.1f gives 0.1 and not 0.100000001, and a whole number has no decimal
    // point.
    prefs->SetFloat("third", 1.0f / 3.0f);
    prefs->SetFloat("whole", 1.0f);
    prefs->SetFloat("tenth", 0.1f);
    prefs->SetString("s", "Route 9 ");
    struct Case {
        const char* key;
        const char* type;
        const char* text;
    } cases[] = {
        {"i", "int", "-2147483648"}, {"third", "float", "0.33333334"}, {"whole", "float", "1"},
        {"tenth", "float", "0.1"},   {"s", "string", "Route 9 "},
    };
    // The type is checked beside the text because the text alone can be ambiguous: the float 1
    // prints as "1", just as an int would. The string's trailing space must survive too.
    for (const auto& c : cases) {
        auto entry = prefs->Find(c.key);
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(PrefTypeName(entry->type), c.type) << c.key;
        EXPECT_EQ(entry->ValueText(), c.text) << c.key;
    }
}

// What reaches the file, and when.
using PrefsFile = PrefsTest;

// The first store is closed at the end of its block, so the second can know the values only from
// the file. Types must come back as well as values.
TEST_F(PrefsFile, SavedValuesReadBackExactlyInANewStore) {
    const int ints[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, -1, 7};
    // These are the values a detour through text or a rounded number would damage: the sign of
    // zero, the smallest and largest magnitudes, the infinities and NaN. SQLite turns a NaN bound
    // as a number into NULL, so that one cannot be taken for granted.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            2.0f,  // whole: must come back a float, not an int
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The s suffix on the entry with a zero byte makes the string carry its full length; without
    // it the value would end at "nul" and the test would prove nothing.
    const std::string strings[] = {"",
                                   "12",  // digits: must stay a string
                                   "it's \"quoted\"",
                                   "Fahrgäste 乗客 🚌",
                                   "nul\0inside"s,
                                   "'); DELETE FROM prefs; --",
                                   std::string(100000, 'x')};
    {
        auto prefs = Open();
        for (size_t i = 0; i < std::size(ints); ++i)
            prefs->SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i)
            prefs->SetFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i)
            prefs->SetString("string" + std::to_string(i), strings[i]);
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = Open();
    // 5 ints, 11 floats and 7 strings make 23 keys, so a lost or an extra entry shows before the
    // values are compared.
    EXPECT_EQ(prefs->Keys().size(), std::size(ints) + std::size(floats) + std::size(strings));
    for (size_t i = 0; i < std::size(ints); ++i) {
        auto entry = prefs->Find("int" + std::to_string(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type, PrefType::Int);
        EXPECT_EQ(entry->intValue, ints[i]);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        auto entry = prefs->Find("float" + std::to_string(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type, PrefType::Float) << floats[i];
        // NaN is unequal even to itself, so only its being NaN is checked. The others are compared
        // by their bits, because with == a -0.0f that came back as 0.0f would pass.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(entry->floatValue));
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(entry->floatValue),
                      std::bit_cast<std::uint32_t>(floats[i]))
                << floats[i] << " came back as " << entry->floatValue;
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        auto entry = prefs->Find("string" + std::to_string(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type, PrefType::String);
        EXPECT_EQ(entry->stringValue, strings[i]);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// Any string must work as a key, whatever it would mean inside an SQL statement.
TEST_F(PrefsFile, KeysAreDataNeverSql) {
    // Some keys are here as near twins: "nul" and the longer key with a zero byte would merge if
    // keys were cut at the zero, and "speed" and "Speed" if case were ignored. The rest hold
    // quotes, pattern characters, blanks, text beyond ASCII, or great length.
    const std::string keys[] = {"x'); DROP TABLE prefs; --",
                                "'",
                                "\"",
                                "a\"b'c`d",
                                "",
                                " ",
                                "naïve 速度 🚌",
                                "nul\0key"s,
                                "nul"s,
                                "%_*?[]",
                                "speed",
                                "Speed",
                                std::string(4000, 'k')};
    {
        auto prefs = Open();
        // Each key gets a value of its own, 100 to 112, so two keys that were merged or swapped
        // show up as a wrong number.
        for (size_t i = 0; i < std::size(keys); ++i)
            prefs->SetInt(keys[i], static_cast<int>(i) + 100);
        ASSERT_TRUE(prefs->Save());
    }
    RawDb raw(file);
    // The count is 13 only if the table still exists and no two keys share a row.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), static_cast<long long>(std::size(keys)));
    EXPECT_EQ(raw.StoredValue("x'); DROP TABLE prefs; --"), "100");

    auto prefs = Open();
    EXPECT_EQ(prefs->Keys().size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(prefs->GetInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
}

TEST_F(PrefsFile, SaveWritesOnlyWhatChanged) {
    auto prefs = Open();
    prefs->SetInt("a", 1);
    prefs->SetInt("b", 2);
    ASSERT_TRUE(prefs->Save());

    // Change b behind the store's back: a save that rewrote every key would put 2 back.
    RawDb raw(file);
    // 99 marks the row: the store still believes b is 2, so this number survives exactly as long
    // as Save() leaves the row alone.
    raw.Exec("UPDATE prefs SET value = 99 WHERE key = 'b'");

    prefs->SetInt("a", 5);
    prefs->SetInt("b", 2);  // the value it already has: not a change
    prefs->SetInt("c", 3);
    EXPECT_EQ(raw.StoredValue("a"), "1") << "a write must not reach the file before Save()";
    EXPECT_EQ(raw.StoredValue("c"), std::nullopt);

    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(raw.StoredValue("a"), "5");
    // Still 99: setting b to the 2 the store already held did not mark it as changed, so its row
    // was not written.
    EXPECT_EQ(raw.StoredValue("b"), "99");
    EXPECT_EQ(raw.StoredValue("c"), "3");

    // Changed and changed back is still written, and a type change replaces the row's type.
    raw.Exec("UPDATE prefs SET value = 77 WHERE key = 'c'");
    // c ends at 3, the value last saved, but the file now says 77. Finding 3 there afterwards
    // shows that a write marks the key as changed and that returning to the old value does not
    // take the mark away.
    prefs->SetInt("c", 4);
    prefs->SetInt("c", 3);
    prefs->SetFloat("a", 5.0f);
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(raw.StoredValue("c"), "3");
    // SQLite's quote() shows the integer 5 as 5 and the real number as 5.0, so this text tells
    // that the row changed type although the number is equal.
    EXPECT_EQ(raw.StoredValue("a"), "5.0");
}

TEST_F(PrefsFile, DeletesReachTheFileOnSave) {
    auto prefs = Open();
    for (const char* key : {"a", "b", "c", "d"}) prefs->SetInt(key, 1);
    ASSERT_TRUE(prefs->Save());
    RawDb raw(file);

    prefs->DeleteKey("a");
    prefs->DeleteKey("b");
    prefs->SetInt("b", 1);  // back again before the save: its row stays
    // The deletion is so far known only in memory; the row is still there until Save().
    EXPECT_EQ(raw.StoredValue("a"), "1");
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(raw.StoredValue("a"), std::nullopt);
    EXPECT_EQ(raw.StoredValue("b"), "1");

    prefs->SetInt("e", 1);  // never saved, so there is no row to delete
    // Covers both kinds of key at once: b, c and d have rows that must go, while e exists only in
    // memory.
    prefs->DeleteAll();
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 0);
    EXPECT_TRUE(Open()->Keys().empty());
}

// Save() must find out from its own records that there is nothing to write, before it asks for the
// write lock.
TEST_F(PrefsFile, NothingChangedMeansNoDiskWork) {
    // Another connection holds the write lock, so any write Save() tried would wait and fail.
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything; the
        // store is handed in instead.
        void (*touch)(Prefs&);
    } cases[] = {
        {"nothing written", [](Prefs&) {}},
        {"the same values written again",
         [](Prefs& p) {
             p.SetInt("level", 4);
             p.SetFloat("volume", 0.5f);
             p.SetString("name", "Ana");
         }},
        {"a key written and deleted before any save",
         [](Prefs& p) {
             p.SetInt("scratch", 1);
             p.DeleteKey("scratch");
         }},
        {"a deleted key never saved", [](Prefs& p) { p.DeleteKey("never-there"); }},
        {"only reads, some with the wrong type",
         [](Prefs& p) {
             (void)p.GetInt("volume");
             (void)p.GetFloat("volume");
             (void)p.HasKey("level");
             (void)p.Keys();
         }},
    };
    {
        auto prefs = Open();
        prefs->SetInt("level", 4);
        prefs->SetFloat("volume", 0.5f);
        prefs->SetString("name", "Ana");
        ASSERT_TRUE(prefs->Save());
    }
    for (const auto& c : cases) {
        // A fresh store for each case keeps one case's changes out of the next. It is opened
        // before the lock is taken, so only the touch and the save run against a locked file.
        auto prefs = Open();
        RawDb raw(file);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write and block nobody.
        raw.Exec("BEGIN IMMEDIATE");
        c.touch(*prefs);
        EXPECT_TRUE(prefs->Save()) << c.what;
        raw.Exec("ROLLBACK");
    }
    // Only save failures are looked for, as the log is not empty here: the case with wrong-typed
    // reads puts its own warning there.
    EXPECT_TRUE(LinesWith("could not save").empty());
}

TEST_F(PrefsFile, AFailedSaveKeepsTheChangesForTheNextOne) {
    auto prefs = Open();
    prefs->SetInt("level", 1);
    ASSERT_TRUE(prefs->Save());

    RawDb raw(file);
    raw.Exec("BEGIN IMMEDIATE");  // the file cannot be written for now
    // One level writes its target every frame: free, and every write readable at once.
    for (int frame = 0; frame < 1000; ++frame) {
        prefs->SetInt("changeTarget", frame);
        ASSERT_EQ(prefs->GetInt("changeTarget"), frame);
    }
    prefs->SetInt("level", 2);
    // The save fails as a whole: one log line, naming the file and SQLite's reason, and no change
    // to either side. The file keeps level 1 and memory keeps level 2.
    EXPECT_FALSE(prefs->Save());
    auto failures = LinesWith("could not save");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(file.string()), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("locked"), std::string::npos) << failures[0];
    EXPECT_EQ(raw.StoredValue("level"), "1");
    EXPECT_EQ(prefs->GetInt("level"), 2);
    raw.Exec("ROLLBACK");

    // Nothing is set again before this call, so what it writes can only be the changes kept from
    // the failed save.
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(raw.StoredValue("level"), "2");
    // The frames ran from 0 to 999 and only the last value is stored.
    EXPECT_EQ(raw.StoredValue("changeTarget"), "999");
    EXPECT_EQ(LinesWith("could not save").size(), 1u);
}

// Closing a store is not a save: both an altered key and a new one are dropped, and the file stays
// as the last Save() left it.
TEST_F(PrefsFile, ClosingWithoutSaveKeepsTheLastSave) {
    {
        auto prefs = Open();
        prefs->SetInt("level", 3);
        ASSERT_TRUE(prefs->Save());
        prefs->SetInt("level", 4);
        prefs->SetInt("unsaved", 1);
    }
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("level"), 3);
    EXPECT_FALSE(prefs->HasKey("unsaved"));
}

TEST_F(PrefsFile, NewFileIsWalWithAFormatNumberInAFreshFolder) {
    // Open() reads this member when it is called, so the path must be changed first. Neither
    // folder exists yet, and the store has to create both.
    file = dir.Path() / "deep" / "er" / "prefs.sqlite";
    auto prefs = Open();
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->Path(), file);
    prefs->SetInt("level", 1);
    ASSERT_TRUE(prefs->Save());
    RawDb raw(file);
    // user_version is a number SQLite keeps in the file for the application's own use, and the
    // store puts its format there. WAL mode is recorded in the file as well, which is why this
    // other connection can see it.
    EXPECT_EQ(raw.Int("PRAGMA user_version"), Prefs::kFormat);
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFile, FileOfANewerFormatIsLeftUntouched) {
    {
        RawDb raw(file);
        // A file is built by hand with a format one above the store's own, holding a level of 12
        // that must not be read or replaced.
        raw.Exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
            "WITHOUT ROWID; INSERT INTO prefs VALUES ('level', 1, 12); PRAGMA user_version = " +
            std::to_string(Prefs::kFormat + 1));
    }
    // The bytes are taken after the raw connection has closed, so they are the finished file.
    const std::string before = testing::ReadFile(file);
    {
        auto prefs = Open();
        EXPECT_FALSE(prefs->IsPersistent());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("newer version"), std::string::npos) << log.Lines()[0];
        // 0 and not 12: the row is ignored and the store starts empty. It still takes writes in
        // memory, but Save() refuses and logs a second line.
        EXPECT_EQ(prefs->GetInt("level"), 0);
        prefs->SetInt("level", 1);
        EXPECT_FALSE(prefs->Save());
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    // Compared after the store has closed, so a write made while closing would be caught too. The
    // next check shows that a newer file is not set aside as a damaged one.
    EXPECT_EQ(testing::ReadFile(file), before);
    EXPECT_TRUE(FilesStartingWith("prefs.sqlite.damaged").empty());
}

// Without a file, values work as usual for the run. Save() reports false with a single line, so a
// caller can tell that nothing was kept, and the values stay readable.
TEST(PrefsInMemoryStore, HoldsValuesForTheRunAndRefusesToSave) {
    Log log;
    log.SetSinks({});
    auto prefs = Prefs::InMemory(log);
    EXPECT_TRUE(prefs->Path().empty());
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->Keys().empty());
    prefs->SetInt("level", 3);
    prefs->SetString("name", "Ana");
    prefs->DeleteKey("name");
    EXPECT_EQ(prefs->GetInt("level"), 3);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"level"}));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(prefs->Save());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "prefs: not saved: this run keeps its preferences in memory only"}));
    EXPECT_EQ(prefs->GetInt("level"), 3);
}

// Saves and restores one environment variable around a test.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        // The text is copied because a later setenv or unsetenv may invalidate the pointer getenv
        // returns.
        if (const char* value = std::getenv(name)) old_ = value;
    }
    ~EnvVar() {
        // A variable that was not set at the start is removed again rather than left behind as an
        // empty one.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Null removes the variable, which lets a table of cases include "unset" beside the empty
    // string.
    void Set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsXdgDataHomeOrFallsBackToHome) {
    // Both variables are captured before either is changed, and the destructors put them back
    // however the test ends.
    EnvVar xdg("XDG_DATA_HOME"), home("HOME");
    home.Set("/home/driver");
    // Only an absolute XDG_DATA_HOME counts. An empty or a relative value is treated like an unset
    // one and leads to the folder under HOME, and a trailing slash makes no difference.
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/x", "/data/x/vantrell/prefs.sqlite"},
        {"/data/x/", "/data/x/vantrell/prefs.sqlite"},
        {nullptr, "/home/driver/.local/share/vantrell/prefs.sqlite"},
        {"", "/home/driver/.local/share/vantrell/prefs.sqlite"},
        {"relative/data", "/home/driver/.local/share/vantrell/prefs.sqlite"},
    };
    for (const auto& c : cases) {
        xdg.Set(c.xdg);
        EXPECT_EQ(Prefs::DefaultPath().lexically_normal(), fs::path(c.expected))
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}


// A relative name SQLite would read as "no file" is still the file of that name in the working
// folder: what is saved there is there for the next run.
TEST_F(PrefsFile, ARelativeNameSqliteTreatsSpeciallyIsStillAFile) {
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the final checks. Results are gathered in variables until then.
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    {
        // Built directly because Open() would use the fixture's full path. SQLite takes this exact
        // name as a request for a database in memory, which would vanish on closing.
        Prefs prefs(":memory:", log);
        prefs.SetInt("TotalCash", 4200);
        EXPECT_TRUE(prefs.Save());
    }
    const bool made = fs::is_regular_file(dir.Path() / ":memory:");
    int cash = 0;
    {
        Prefs again(":memory:", log);
        // The default is 0, so 4200 can only have come from the file the first store wrote.
        cash = again.GetInt("TotalCash", 0);
    }
    fs::current_path(before);
    EXPECT_TRUE(made);
    EXPECT_EQ(cash, 4200);
}

}  // namespace
}  // namespace vt
