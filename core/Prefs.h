#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class Log;

enum class PrefType { Int, Float, String };

// "int", "float", "string": the names the script runner prints after a value.
std::string_view PrefTypeName(PrefType type);

// The player's stored preferences (volumes, unlocked levels, best times, ...): string keys, each
// holding one int, float or string, kept in one SQLite file.
//
// Everything is read into memory when the store opens; reads and writes touch memory only, so the
// game can write a key every frame for free. Save() writes the keys changed since the last
// successful save in one transaction, so the file always holds the values of some completed save,
// whenever the process dies. A file that is damaged is moved aside and the game starts with fresh
// preferences rather than refusing to start; a file that is sound but holds a few rows this build
// cannot read keeps every other row, and only those rows leave it (the file as it was is copied
// aside first). A file that is only busy is left alone and the store runs in memory for this run;
// a read-only file is read and played with but never written. Whatever is at the path and is not
// a file (a folder, a FIFO, a device) is never moved or opened. Nothing in here throws; failures
// go to the log.
//
// One thread only (the game's main thread); there is no locking.
class Prefs {
public:
    struct Entry {
        PrefType type = PrefType::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;

        // The value as the script runner prints it: ints in decimal, floats in the shortest form
        // that reads back as the same float, strings as they are.
        std::string ValueText() const;
    };

    // Opens `file` (creating it and its folder when missing) and reads every stored value.
    Prefs(std::filesystem::path file, Log& log);
    // A store that never touches the disk: it starts empty, and Save() refuses (for a run whose
    // preferences are a throwaway, like `vantrell check`).
    static std::unique_ptr<Prefs> InMemory(Log& log);
    // Does NOT save: the app saves when the player quits, and a run that ends any other way keeps
    // the values of the last save, as a kill would.
    ~Prefs();

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // DataDir()/prefs.sqlite: $XDG_DATA_HOME/vantrell/prefs.sqlite or
    // ~/.local/share/vantrell/prefs.sqlite.
    static std::filesystem::path DefaultPath();
    // Empty for a store made by InMemory().
    const std::filesystem::path& Path() const { return path_; }

    // What is at `file` when it can never hold preferences: "a folder", "a FIFO", "a symbolic link
    // to a folder", ...; nullopt when it is a regular file, a link to one, or nothing at all. The
    // store refuses such a path without touching it; a front end given the path by the player
    // checks it first, so that nothing runs on a path the player got wrong.
    static std::optional<std::string> NotAFile(const std::filesystem::path& file);

    // An absent key reads as `def`. A key stored with another type also reads as `def` (it keeps
    // its value) and the log says so, once per key for the life of the store.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // Visible to every later read at once; a write with another type replaces value and type.
    // Writing the value a key already has changes nothing, so the next Save() skips it.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    std::optional<Entry> Find(std::string_view key) const;
    // Every key, sorted, so listings are the same from run to run.
    std::vector<std::string> Keys() const;

    // The game never deletes; the script runner does (`pref delete`, `prefs reset`). Deletes are
    // written by the next Save() like any other change.
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changed and deleted keys in one transaction. True when the file now holds every
    // value; false (with one log line) when it could not be written or the store runs in memory,
    // in which case the changes stay pending and the next Save() tries again.
    bool Save();

    // False when the file could not be used at open (or is read-only, or there is none) and the
    // store lives in memory for this run.
    bool IsPersistent() const { return db_ != nullptr; }

    // The format number kept in the file's user_version, for a later build to migrate from.
    static constexpr int kFormat = 1;

private:
    using Value = std::variant<int, float, std::string>;  // index order matches PrefType

    struct Slot {
        Value value;
        bool present = true;  // false: deleted, but the file still has the row until the next save
        bool dirty = false;   // differs from the file
        bool inFile = false;  // the file has a row for this key
    };

    // Lets string_view lookups find std::string keys without building a string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using SlotMap = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    enum class Trouble { Damaged, Busy, Unusable, NotAFile };
    struct OpenProblem {
        Trouble trouble;
        std::string reason;
    };

    // A row LoadRows() could not take: its key as stored (text, or the bytes of a blob) for the
    // delete, and what is wrong with it for the log.
    struct BadRow {
        std::string key;
        bool keyIsBlob = false;
        std::string reason;
    };

    struct InMemoryTag {};
    Prefs(InMemoryTag, Log& log);

    std::optional<OpenProblem> OpenAndLoad();
    std::optional<OpenProblem> ReopenReadOnly();
    std::optional<OpenProblem> SqliteProblem(int rc, const char* doing) const;
    std::optional<OpenProblem> CheckShape(bool& hasTable, int& userVersion);
    std::optional<OpenProblem> LoadRows();
    std::string AsideName() const;
    bool MoveAside(std::filesystem::path& movedTo, std::string& error) const;
    void DropBadRows();
    bool CopyAside(const std::string& copy, std::string& error);
    bool EraseBadRows(std::string& error);
    void CloseDb();
    void RemoveSideFilesWeMade();

    SlotMap::value_type* Lookup(std::string_view key) const;
    const Slot* Present(std::string_view key) const;
    void ForgetAll();
    template <typename T>
    void Write(std::string_view key, T value);
    void LogMismatch(std::string_view key, PrefType stored, PrefType asked,
                     std::string defText) const;

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string inMemoryReason_;  // why db_ is null, for Save()'s log line
    bool readOnly_ = false;       // the file was opened read-only, and is closed once read
    std::vector<std::string> sideFilesBefore_;  // of a read-only file, the ones already there
    std::vector<BadRow> badRows_;  // from the last LoadRows(), until they are dealt with
    SlotMap slots_;
    mutable SlotMap::value_type* lastHit_ = nullptr;  // the last key found, or null
    mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> mismatchLogged_;
};

}  // namespace vt
