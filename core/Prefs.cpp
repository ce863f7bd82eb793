#include "core/Prefs.h"

#include "core/DataDir.h"
#include "platform/runtime/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace vt {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process's save or checkpoint, short enough that a second copy of
// the game left running does not look like a hang at start.
constexpr int kBusyTimeoutMs = 2000;

// What the `type` column holds. Fixed numbers rather than PrefType's order, so reordering the enum
// can never change what an old file means.
constexpr int kIntCode = 1;
constexpr int kFloatCode = 2;
constexpr int kStringCode = 3;

// `value` has no declared type on purpose: no column affinity, so SQLite keeps every value as it
// was bound (a float stays REAL even when whole, a string of digits stays TEXT).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// Side files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string QuotedPath(const fs::path& path) { return Quoted(path.string()); }

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string Counted(size_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO (named pipe)";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::character:
            return "a character device";
        default:
            return "an unknown kind of file";
    }
}

// The name SQLite is handed: a relative one is anchored at "./", since SQLite reads ":memory:"
// (and, built so, "file:...") as no file at all, and a save would then claim to keep what it drops.
std::string SqliteName(const fs::path& file) {
    return file.is_relative() ? (fs::path(".") / file).string() : file.string();
}

// A URI that opens `file` as one nothing writes while we read: SQLite then takes no locks and
// makes no side files, so a read-only folder is no obstacle either.
std::string ImmutableUri(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    std::string uri = "file://";
    for (const unsigned char c : absolute.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

// The bytes of `file`, and the folder entry naming it, on the disk rather than in the page cache.
bool SyncToDisk(const fs::path& file, std::string& error) {
    for (const fs::path& path :
         {file, file.parent_path().empty() ? fs::path(".") : file.parent_path()}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            error = "syncing " + QuotedPath(path) + ": " + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return true;
}

// A key that is not text, as SQLite would write it: x'00FF...' (long ones cut short).
std::string BlobText(std::string_view bytes) {
    constexpr size_t kShown = 16;
    std::string text = "x'";
    for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
        text += hex;
    }
    return text + (bytes.size() > kShown ? "...'" : "'");
}

// One prepared statement for the length of a scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int PrepareResult() const { return rc_; }
    sqlite3_stmt* Get() const { return stmt_; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

int TypeCode(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return kIntCode;
        case PrefType::Float:
            return kFloatCode;
        case PrefType::String:
            return kStringCode;
    }
    return 0;
}

template <typename Value>
PrefType TypeOf(const Value& value) {
    return static_cast<PrefType>(value.index());
}

std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string_view PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

std::string Prefs::Entry::ValueText() const {
    switch (type) {
        case PrefType::Int:
            return std::to_string(intValue);
        case PrefType::Float:
            return FloatText(floatValue);
        case PrefType::String:
            return stringValue;
    }
    return {};
}

fs::path Prefs::DefaultPath() { return DataDir() / "prefs.sqlite"; }

std::optional<std::string> Prefs::NotAFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(file, ec);
    if (!fs::exists(own) || fs::is_regular_file(own)) return std::nullopt;
    if (!fs::is_symlink(own)) return KindOf(own.type());
    // A link that leads nowhere is left to SQLite, which makes the file it names.
    const fs::file_status target = fs::status(file, ec);
    if (!fs::exists(target) || fs::is_regular_file(target)) return std::nullopt;
    return "a symbolic link to " + KindOf(target.type());
}

std::unique_ptr<Prefs> Prefs::InMemory(Log& log) {
    return std::unique_ptr<Prefs>(new Prefs(InMemoryTag{}, log));
}

Prefs::Prefs(InMemoryTag, Log& log)
    : log_(log), inMemoryReason_("this run keeps its preferences in memory only") {}

Prefs::Prefs(fs::path file, Log& log) : path_(std::move(file)), log_(log) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        inMemoryReason_ = "cannot create the folder " + QuotedPath(path_.parent_path()) + " (" +
                          ec.message() + ")";
        log_.Write("prefs: " + inMemoryReason_ + "; running in memory, nothing will be kept");
        return;
    }

    auto problem = OpenAndLoad();
    if (!problem) {
        if (readOnly_) {
            inMemoryReason_ = QuotedPath(path_) + " is read-only";
            log_.Write("prefs: " + inMemoryReason_ + "; read its " +
                       Counted(slots_.size(), "preference") +
                       ", but nothing will be saved this run");
        }
        DropBadRows();
        return;
    }
    CloseDb();
    ForgetAll();

    if (problem->trouble == Trouble::NotAFile) {
        // Never ours, whatever its name: moving it aside would move the player's own folder, and
        // opening a FIFO would hang the start.
        inMemoryReason_ = QuotedPath(path_) + " is " + problem->reason + ", not a preference file";
        log_.Write("prefs: " + inMemoryReason_ +
                   "; left it untouched and running in memory with defaults, nothing will be "
                   "saved this run");
        return;
    }
    if (problem->trouble == Trouble::Damaged && readOnly_) {
        // Whoever made it read-only wants it kept as it is, damage and all.
        problem->trouble = Trouble::Unusable;
        problem->reason = "it is read-only and damaged: " + problem->reason;
    }

    // Only a file that exists can be damaged; CANTOPEN on a missing one means the folder refuses
    // us, and there is nothing to move.
    if (problem->trouble == Trouble::Damaged && Exists(path_)) {
        fs::path movedTo;
        std::string moveError;
        if (!MoveAside(movedTo, moveError)) {
            inMemoryReason_ = QuotedPath(path_) + " is damaged (" + problem->reason +
                              ") and could not be moved aside (" + moveError + ")";
            log_.Write("prefs: " + inMemoryReason_ + "; running in memory, nothing will be kept");
            return;
        }
        auto again = OpenAndLoad();
        if (!again) {
            log_.Write("prefs: " + QuotedPath(path_) + " is damaged (" + problem->reason +
                       "); moved it to " + QuotedPath(movedTo) +
                       " and started with fresh preferences");
            return;
        }
        CloseDb();
        ForgetAll();
        inMemoryReason_ = QuotedPath(path_) + " is damaged (" + problem->reason +
                          "); moved it to " + QuotedPath(movedTo) +
                          " but cannot make a fresh file (" + again->reason + ")";
        log_.Write("prefs: " + inMemoryReason_ + "; running in memory, nothing will be kept");
        return;
    }

    if (problem->trouble == Trouble::Busy) {
        // Most likely a second copy of the game. Its file is fine; leave it exactly as it is.
        inMemoryReason_ =
            QuotedPath(path_) + " is in use by another process (" + problem->reason + ")";
        log_.Write("prefs: " + inMemoryReason_ +
                   "; running in memory with defaults, nothing will be saved this run");
    } else {
        inMemoryReason_ = "cannot use " + QuotedPath(path_) + " (" + problem->reason + ")";
        log_.Write("prefs: " + inMemoryReason_ +
                   "; left it untouched and running in memory with defaults, nothing will be "
                   "saved this run");
    }
}

Prefs::~Prefs() { CloseDb(); }

void Prefs::ForgetAll() {
    lastHit_ = nullptr;
    slots_.clear();
    badRows_.clear();
}

void Prefs::CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    const bool wasOpen = db_ != nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (wasOpen && readOnly_) RemoveSideFilesWeMade();
}

void Prefs::RemoveSideFilesWeMade() {
    // A -shm SQLite made for a read-only file has the file's read-only mode, and would trouble
    // the first run that may write the file again.
    for (const char* side : kSideSuffixes) {
        if (std::find(sideFilesBefore_.begin(), sideFilesBefore_.end(), side) !=
            sideFilesBefore_.end())
            continue;
        std::error_code ec;
        fs::remove(path_.string() + side, ec);
    }
}

std::optional<Prefs::OpenProblem> Prefs::SqliteProblem(int rc, const char* doing) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return std::nullopt;
    std::string reason =
        std::string(doing) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenProblem{Trouble::Busy, std::move(reason)};
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
            return OpenProblem{Trouble::Damaged, std::move(reason)};
        default:
            return OpenProblem{Trouble::Unusable, std::move(reason)};
    }
}

std::optional<Prefs::OpenProblem> Prefs::OpenAndLoad() {
    readOnly_ = false;
    sideFilesBefore_.clear();
    badRows_.clear();
    // Never hand SQLite a directory or a FIFO: the first fails late and oddly, the second would
    // block the game's start forever.
    if (auto what = NotAFile(path_)) return OpenProblem{Trouble::NotAFile, std::move(*what)};

    int rc =
        sqlite3_open_v2(SqliteName(path_).c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (auto problem = SqliteProblem(rc, "opening")) return problem;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is accepted, closing must not checkpoint: that would copy a damaged -wal into
    // the file and delete it, or write into a file another process is using.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1)
        if (auto problem = ReopenReadOnly()) return problem;

    // Everything is checked and read before we write anything, so a file that turns out damaged is
    // moved aside as we found it (short of SQLite's own rollback of an interrupted write).
    {
        Statement check(db_, "PRAGMA quick_check");
        rc = check.PrepareResult();
        std::vector<std::string> findings;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(check.Get());
            if (rc == SQLITE_ROW) findings.push_back(check.Text(0));
        }
        if (auto problem = SqliteProblem(rc, "reading it")) return problem;
        if (findings.size() != 1 || findings.front() != "ok")
            return OpenProblem{
                Trouble::Damaged,
                "quick_check: " + (findings.empty() ? std::string("no answer") : findings.front())};
    }
    bool hasTable = false;
    int userVersion = 0;
    if (auto problem = CheckShape(hasTable, userVersion)) return problem;
    if (hasTable)
        if (auto problem = LoadRows()) return problem;
    if (readOnly_) {
        // Read, and that is all: not even the format number is written.
        CloseDb();
        return std::nullopt;
    }

    // WAL: a commit is one append and one fsync, and a kill at any moment leaves either the old
    // or the new values. FULL makes that fsync happen on every commit, so a completed Save()
    // survives a power cut too.
    {
        Statement wal(db_, "PRAGMA journal_mode = WAL");
        rc = wal.PrepareResult();
        if (rc == SQLITE_OK) rc = sqlite3_step(wal.Get());
        if (auto problem = SqliteProblem(rc, "switching to WAL")) return problem;
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (auto problem = SqliteProblem(rc, "setting synchronous")) return problem;

    if (!hasTable) {
        std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                          "; PRAGMA user_version = " + std::to_string(kFormat) + "; COMMIT";
        rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        auto problem = SqliteProblem(rc, "creating the table");
        if (problem && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (problem) return problem;
    } else if (userVersion == 0) {
        // The right table without a format number (made by hand, or by an early build): adopt it.
        rc = sqlite3_exec(db_, ("PRAGMA user_version = " + std::to_string(kFormat)).c_str(),
                          nullptr, nullptr, nullptr);
        if (auto problem = SqliteProblem(rc, "writing the format")) return problem;
    }

    rc = sqlite3_prepare_v2(db_,
                            "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
                            -1, &upsert_, nullptr);
    if (auto problem = SqliteProblem(rc, "preparing")) return problem;
    rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
    if (auto problem = SqliteProblem(rc, "preparing")) return problem;
    // Ours now: a clean close folds the -wal back into the file and removes it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::optional<Prefs::OpenProblem> Prefs::ReopenReadOnly() {
    CloseDb();
    readOnly_ = true;
    for (const char* side : kSideSuffixes)
        if (Exists(path_.string() + side)) sideFilesBefore_.push_back(side);
    std::error_code ec;
    const auto walBytes = fs::file_size(path_.string() + "-wal", ec);
    const bool walHoldsCommits = !ec && walBytes > 0;
    const bool hasJournal = Exists(path_.string() + "-journal");
    int rc;
    if (walHoldsCommits || hasJournal) {
        // Part of the file's values are in a side file (a kill left them there): only SQLite's
        // own reading takes them into account.
        rc = sqlite3_open_v2(SqliteName(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    } else {
        rc = sqlite3_open_v2(ImmutableUri(path_).c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (auto problem = SqliteProblem(rc, "opening it read-only")) return problem;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return std::nullopt;
}

std::optional<Prefs::OpenProblem> Prefs::CheckShape(bool& hasTable, int& userVersion) {
    {
        Statement version(db_, "PRAGMA user_version");
        int rc = version.PrepareResult();
        if (rc == SQLITE_OK) rc = sqlite3_step(version.Get());
        if (auto problem = SqliteProblem(rc, "reading the format")) return problem;
        if (rc == SQLITE_ROW) userVersion = sqlite3_column_int(version.Get(), 0);
    }
    if (userVersion > kFormat) {
        // A newer build's file: not damaged, just not ours to rewrite. Going back to an older
        // build must not cost the player the preferences the newer one keeps.
        return OpenProblem{Trouble::Unusable, "written by a newer version of the game (format " +
                                                  std::to_string(userVersion) +
                                                  ", this build reads " + std::to_string(kFormat) +
                                                  ")"};
    }

    std::optional<std::string> kind;
    {
        // Table names are case-insensitive in SQLite, so "PREFS" would clash with ours too.
        Statement schema(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
        int rc = schema.PrepareResult();
        if (rc == SQLITE_OK) rc = sqlite3_step(schema.Get());
        if (auto problem = SqliteProblem(rc, "reading the schema")) return problem;
        if (rc == SQLITE_ROW) kind = schema.Text(0);
    }

    hasTable = kind.has_value();
    if (!hasTable) return std::nullopt;
    if (*kind != "table")
        return OpenProblem{Trouble::Damaged, "\"prefs\" is a " + *kind + ", not a table"};

    struct Column {
        const char* name;
        const char* type;
        bool key;
        bool seen;
    } want[] = {{"key", "TEXT", true, false},
                {"type", "INTEGER", false, false},
                {"value", "", false, false}};
    std::string found;
    bool fits = true;
    int columns = 0;
    {
        Statement info(db_, "PRAGMA table_info(prefs)");
        int rc = info.PrepareResult();
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(info.Get());
            if (rc != SQLITE_ROW) break;
            ++columns;
            std::string name = info.Text(1), type = info.Text(2);
            bool key = sqlite3_column_int(info.Get(), 5) != 0;
            found += (found.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type) +
                     (key ? " primary key" : "");
            auto match = std::find_if(std::begin(want), std::end(want), [&](const Column& c) {
                return name == c.name && sqlite3_stricmp(type.c_str(), c.type) == 0 && key == c.key;
            });
            if (match == std::end(want) || match->seen)
                fits = false;
            else
                match->seen = true;
        }
        if (auto problem = SqliteProblem(rc, "reading the table's columns")) return problem;
    }
    if (!fits || columns != 3) {
        return OpenProblem{Trouble::Damaged,
                           "the prefs table has columns (" + found +
                               "), not (key TEXT primary key, type INTEGER, value)"};
    }

    return std::nullopt;
}

std::optional<Prefs::OpenProblem> Prefs::LoadRows() {
    Statement rows(db_, "SELECT key, type, value FROM prefs");
    int rc = rows.PrepareResult();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows.Get());
        if (rc != SQLITE_ROW) break;
        sqlite3_stmt* row = rows.Get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            // The key's TEXT affinity and NOT NULL leave only a blob.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
            std::string key(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
            std::string reason = "a row has a key that is not text (" + BlobText(key) + ")";
            badRows_.push_back(BadRow{std::move(key), /*keyIsBlob=*/true, std::move(reason)});
            continue;
        }
        std::string key = rows.Text(0);
        const int valueKind = sqlite3_column_type(row, 2);
        const sqlite3_int64 code =
            sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;

        std::optional<Value> value;
        switch (code) {
            case kIntCode:
                if (valueKind == SQLITE_INTEGER) {
                    sqlite3_int64 number = sqlite3_column_int64(row, 2);
                    if (number >= std::numeric_limits<int>::min() &&
                        number <= std::numeric_limits<int>::max())
                        value = Value(static_cast<int>(number));
                }
                break;
            case kFloatCode:
                // SQLite cannot hold a NaN (binding one stores NULL), so NULL is how a NaN float
                // comes back.
                if (valueKind == SQLITE_NULL) {
                    value = Value(std::numeric_limits<float>::quiet_NaN());
                } else if (valueKind == SQLITE_FLOAT) {
                    double number = sqlite3_column_double(row, 2);
                    if (!std::isfinite(number) ||
                        std::fabs(number) <= std::numeric_limits<float>::max())
                        value = Value(static_cast<float>(number));
                }
                break;
            case kStringCode:
                if (valueKind == SQLITE_TEXT) value = Value(rows.Text(2));
                break;
            default: {
                std::string reason =
                    "key " + Quoted(key) + " has an unknown type code " + rows.Text(1);
                badRows_.push_back(BadRow{std::move(key), /*keyIsBlob=*/false, std::move(reason)});
                continue;
            }
        }
        if (!value) {
            std::string reason = "key " + Quoted(key) + " holds a value that does not fit type " +
                                 std::string(PrefTypeName(code == kIntCode     ? PrefType::Int
                                                          : code == kFloatCode ? PrefType::Float
                                                                               : PrefType::String));
            badRows_.push_back(BadRow{std::move(key), /*keyIsBlob=*/false, std::move(reason)});
            continue;
        }
        slots_.insert_or_assign(std::move(key),
                                Slot{std::move(*value), /*present=*/true, /*dirty=*/false,
                                     /*inFile=*/true});
    }
    return SqliteProblem(rc, "reading the preferences");
}

std::string Prefs::AsideName() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string base = path_.string() + ".damaged-" + stamp;
    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* side : kSideSuffixes)
            if (Exists(name + side)) return true;
        return false;
    };
    std::string target = base;
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

bool Prefs::MoveAside(fs::path& movedTo, std::string& error) const {
    // Checked again right before the move: only ever a file goes aside.
    if (auto what = NotAFile(path_)) {
        error = "it is " + *what + " now";
        return false;
    }
    const std::string target = AsideName();
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    movedTo = target;
    for (const char* side : kSideSuffixes) {
        const fs::path from = path_.string() + side;
        if (!Exists(from)) continue;
        fs::rename(from, target + side, ec);
        // A stale -wal left beside the fresh file could be replayed into it, so one that will not
        // move must go.
        if (ec) fs::remove(from, ec);
        if (ec) {
            error = "moved the file to " + QuotedPath(movedTo) + " but not its side file " +
                    QuotedPath(from) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void Prefs::DropBadRows() {
    if (badRows_.empty()) return;
    // A file of thousands of bad rows must not make one endless line.
    constexpr size_t kListed = 10;
    std::string list;
    for (size_t i = 0; i < badRows_.size() && i < kListed; ++i)
        list += (i ? "; " : "") + badRows_[i].reason;
    if (badRows_.size() > kListed)
        list += "; and " + std::to_string(badRows_.size() - kListed) + " more";
    const char* them = badRows_.size() == 1 ? "that row" : "those rows";
    std::string line = "prefs: " + QuotedPath(path_) + ": " + Counted(badRows_.size(), "row") +
                       " cannot be read (" + list + "); kept the " +
                       Counted(slots_.size(), "other preference");

    std::string error;
    if (readOnly_) {
        line += std::string(" and skipped ") + them +
                " for this run (the file is read-only, so it stays as it is)";
    } else if (const std::string copy = AsideName(); !CopyAside(copy, error)) {
        line += std::string(" and left ") + them +
                " in the file, as the file could not be copied aside first (" + error + ")";
    } else if (!EraseBadRows(error)) {
        std::error_code ec;
        fs::remove(copy, ec);  // the file still holds everything the copy did
        line += std::string(" and left ") + them + " in the file, as " +
                (badRows_.size() == 1 ? "it" : "they") + " could not be removed (" + error + ")";
    } else {
        line += std::string(", removed ") + them +
                " from the file and kept the file as it was in " + QuotedPath(copy);
    }
    log_.Write(line);
    badRows_.clear();
}

bool Prefs::CopyAside(const std::string& copy, std::string& error) {
    int rc;
    {
        // A copy of the whole database, bad rows and all, made by SQLite itself: it holds what a
        // -wal held too, and it is never a torn copy of a file being written.
        Statement vacuum(db_, "VACUUM INTO ?1");
        rc = vacuum.PrepareResult();
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(vacuum.Get(), 1, copy.data(), static_cast<int>(copy.size()),
                              SQLITE_STATIC);
            rc = sqlite3_step(vacuum.Get());
        }
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    }
    // The rows are about to leave the file, so the copy must be on the disk before they do.
    if (rc == SQLITE_DONE && SyncToDisk(copy, error)) return true;
    // The name was free a moment ago, so whatever is there is our half-made copy.
    std::error_code ec;
    fs::remove(copy, ec);
    return false;
}

bool Prefs::EraseBadRows(std::string& error) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = std::string("starting the transaction: ") + sqlite3_errmsg(db_);
        return false;
    }
    for (const BadRow& bad : badRows_) {
        const int size = static_cast<int>(bad.key.size());
        if (bad.keyIsBlob)
            sqlite3_bind_blob(erase_, 1, bad.key.data(), size, SQLITE_STATIC);
        else
            sqlite3_bind_text(erase_, 1, bad.key.data(), size, SQLITE_STATIC);
        const int rc = sqlite3_step(erase_);
        if (rc != SQLITE_DONE) error = std::string("removing the rows: ") + sqlite3_errmsg(db_);
        sqlite3_reset(erase_);
        sqlite3_clear_bindings(erase_);
        if (rc != SQLITE_DONE) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = std::string("committing: ") + sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

Prefs::SlotMap::value_type* Prefs::Lookup(std::string_view key) const {
    // A level writes and reads the same key every frame; remembering the last hit spares the
    // hash and the bucket division for it. Nodes of an unordered_map stay put until erased, and
    // every erase forgets the hit.
    if (lastHit_ && lastHit_->first == key) return lastHit_;
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    // The cache is only written through by the non-const setters, on a store that is not const.
    lastHit_ = const_cast<SlotMap::value_type*>(&*it);
    return lastHit_;
}

const Prefs::Slot* Prefs::Present(std::string_view key) const {
    auto* hit = Lookup(key);
    return hit && hit->second.present ? &hit->second : nullptr;
}

void Prefs::LogMismatch(std::string_view key, PrefType stored, PrefType asked,
                        std::string defText) const {
    // A script or a level reading a key every frame must not flood the log.
    if (mismatchLogged_.find(key) != mismatchLogged_.end()) return;
    mismatchLogged_.emplace(key);
    log_.Write("prefs: key " + Quoted(key) + " is stored as " + std::string(PrefTypeName(stored)) +
               " but was read as " + std::string(PrefTypeName(asked)) + "; reading " + defText);
}

int Prefs::GetInt(std::string_view key, int def) const {
    const Slot* slot = Present(key);
    if (!slot) return def;
    if (const int* value = std::get_if<int>(&slot->value)) return *value;
    LogMismatch(key, TypeOf(slot->value), PrefType::Int, std::to_string(def));
    return def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
    const Slot* slot = Present(key);
    if (!slot) return def;
    if (const float* value = std::get_if<float>(&slot->value)) return *value;
    LogMismatch(key, TypeOf(slot->value), PrefType::Float, FloatText(def));
    return def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
    const Slot* slot = Present(key);
    if (!slot) return std::string(def);
    if (const std::string* value = std::get_if<std::string>(&slot->value)) return *value;
    LogMismatch(key, TypeOf(slot->value), PrefType::String, Quoted(def));
    return std::string(def);
}

template <typename T>
void Prefs::Write(std::string_view key, T value) {
    using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;
    auto* hit = Lookup(key);
    if (!hit) {
        slots_.emplace(std::string(key), Slot{Value(std::in_place_type<Stored>, value),
                                              /*present=*/true, /*dirty=*/true, /*inFile=*/false});
        return;
    }
    Slot& slot = hit->second;
    if (auto* held = std::get_if<Stored>(&slot.value)) {
        bool same;
        if constexpr (std::is_same_v<T, float>)
            same = std::bit_cast<std::uint32_t>(*held) == std::bit_cast<std::uint32_t>(value);
        else
            same = *held == value;
        if (slot.present && same) return;
        *held = value;
    } else {
        slot.value.template emplace<Stored>(value);
    }
    slot.present = true;
    slot.dirty = true;
}

void Prefs::SetInt(std::string_view key, int value) { Write(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Write(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Write(key, value); }

bool Prefs::HasKey(std::string_view key) const { return Present(key) != nullptr; }

std::optional<Prefs::Entry> Prefs::Find(std::string_view key) const {
    const Slot* slot = Present(key);
    if (!slot) return std::nullopt;
    Entry entry;
    entry.type = TypeOf(slot->value);
    if (const int* i = std::get_if<int>(&slot->value)) entry.intValue = *i;
    if (const float* f = std::get_if<float>(&slot->value)) entry.floatValue = *f;
    if (const std::string* s = std::get_if<std::string>(&slot->value)) entry.stringValue = *s;
    return entry;
}

std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(slots_.size());
    for (const auto& [key, slot] : slots_)
        if (slot.present) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = slots_.find(key);
    if (it == slots_.end() || !it->second.present) return;
    if (!it->second.inFile) {
        lastHit_ = nullptr;
        slots_.erase(it);
        return;
    }
    // Kept as a tombstone so the next Save() knows to delete the row.
    it->second.present = false;
    it->second.dirty = true;
    it->second.value = 0;
}

void Prefs::DeleteAll() {
    lastHit_ = nullptr;
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (!it->second.inFile) {
            it = slots_.erase(it);
            continue;
        }
        it->second.present = false;
        it->second.dirty = true;
        it->second.value = 0;
        ++it;
    }
}

bool Prefs::Save() {
    if (!db_) {
        log_.Write("prefs: not saved: " + inMemoryReason_);
        return false;
    }
    std::vector<SlotMap::iterator> changed;
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
        if (it->second.dirty) changed.push_back(it);
    if (changed.empty()) return true;

    auto fail = [&](const char* doing, std::string reason = {}) {
        if (reason.empty()) reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        log_.Write("prefs: could not save " + std::to_string(changed.size()) +
                   " changed preferences to " + QuotedPath(path_) + " (" + doing + ": " + reason +
                   "); they stay pending for the next save");
        return false;
    };

    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("starting the transaction");
    for (auto it : changed) {
        const std::string& key = it->first;
        const Slot& slot = it->second;
        sqlite3_stmt* stmt = slot.present ? upsert_ : erase_;
        // The key and value only ever travel as bound parameters: a key is data, never SQL.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (slot.present) {
            sqlite3_bind_int(stmt, 2, TypeCode(TypeOf(slot.value)));
            if (const int* i = std::get_if<int>(&slot.value)) {
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&slot.value)) {
                if (std::isnan(*f))
                    sqlite3_bind_null(stmt, 3);
                else
                    sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
            } else {
                const auto& text = std::get<std::string>(slot.value);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(stmt);
        std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) return fail("writing", std::move(reason));
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("committing");

    lastHit_ = nullptr;
    for (auto it : changed) {
        if (it->second.present) {
            it->second.dirty = false;
            it->second.inFile = true;
        } else {
            slots_.erase(it);
        }
    }
    return true;
}

}  // namespace vt
