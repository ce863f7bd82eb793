/*
 * Records events and user properties in memory and, when a database could be opened, also hands
 * them as rows to a background thread that stores them in SQLite. Calls on the frame thread check
 * names, update memory and push a Row; the writer takes the whole queue at once and commits it as
 * one transaction. The mutex guards the queue, its two counters and the stop flag, while db_ is
 * set before the thread starts and closed after it is joined. Reading the file back first waits
 * for the rows queued so far.
 */
#include "platform/services/LocalAnalytics.h"

#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/runtime/Log.h"

namespace vt {
namespace {

// Wall-clock time, which can jump when the system clock is set; stored events are therefore
// ordered by seq, not by this.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string ParamsJson(const Analytics::Params& params) {
    // Starting from an explicit object makes an event without parameters give "{}" rather than
    // "null".
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : params)
        std::visit([&](const auto& v) { object[key] = v; }, value);
    return object.dump();
}

// Finalizes on every path out, so an early return leaks nothing.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs
    // no check.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* Get() const { return stmt_; }
    std::string Text(int column) const {
        // The text is fetched before its byte count because fetching may convert the column and
        // change its length. A NULL column reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    void BindText(int index, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the text, so the caller's string need not outlive the
        // call. Bind indexes start at 1, the column indexes of Text() at 0.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

constexpr int kBusyTimeoutMs = 2000;

// Every row `sql` selects from the file, through a read-only connection of its own beside the
// writer's; a file that cannot be opened reads as no rows.
template <class EachRow>
void ReadRows(const std::filesystem::path& file, const char* sql, EachRow each) {
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(reader, kBusyTimeoutMs);
        Statement select(reader, sql);
        while (select.Ok() && sqlite3_step(select.Get()) == SQLITE_ROW) each(select);
    }
    // Outside the if, because a failed open can still hand back a handle that has to be closed.
    sqlite3_close_v2(reader);
}

}  // namespace

// The thread starts only after Open() succeeds, so a joinable writer_ implies a non-null db_.
LocalAnalytics::LocalAnalytics(std::filesystem::path file, Log& log) : path_(std::move(file)), log_(log) {
    if (Open()) writer_ = std::thread([this] { WriterLoop(); });
}

LocalAnalytics::~LocalAnalytics() {
    if (writer_.joinable()) {
        {
            // Set under the lock, or the writer could test its condition, miss the change and
            // sleep through the notification. The join must precede the close because the writer
            // still uses db_ for the last rows.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    if (db_) sqlite3_close_v2(db_);
}

bool LocalAnalytics::Open() {
    // SQLite would take an empty name for a temporary database on the disk.
    if (path_.empty()) return false;
    std::string error;
    std::error_code ec;
    // A bare file name such as "events.db" has no parent, and there is then no folder to create.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        error = "cannot create its folder: " + ec.message();
    } else if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    } else {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (Exec("CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY, time REAL NOT NULL, "
                 "name TEXT NOT NULL, params TEXT NOT NULL)",
                 error) &&
            Exec("CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                 error)) {
            return true;
        }
    }
    // Every failure leaves db_ null; Queue() and the Stored methods test just that to tell whether
    // there is a file.
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    log_.Write("analytics: cannot use " + path_.string() + " (" + error + "); keeping events in memory");
    return false;
}

bool LocalAnalytics::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocates the message, so it is copied before being released with sqlite3_free. On
    // success `error` is left untouched.
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

void LocalAnalytics::SetCollectionEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    log_.Write(std::string("analytics: collection ") + (enabled ? "enabled" : "disabled"));
}

void LocalAnalytics::LogEvent(std::string_view name, const Params& params) {
    // Only events obey this switch; user properties and the user id are still recorded while
    // collection is off.
    if (!enabled_) return;
    if (!IsValidEventName(name)) {
        log_.Write("analytics: event name '" + std::string(name) + "' is not valid; dropped");
        return;
    }
    for (const auto& param : params)
        if (!IsValidName(param.first)) {
            log_.Write("analytics: parameter name '" + param.first + "' of event '" + std::string(name) +
                       "' is not valid; event dropped");
            return;
        }
    Recorded recorded{std::string(name), ParamsJson(params)};
    // The row copies the strings first, since the next line moves them out of `recorded`.
    Queue(Row{Row::Event, NowSeconds(), recorded.name, recorded.params});
    events_.push_back(std::move(recorded));
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    if (!IsValidName(name)) {
        log_.Write("analytics: user property name '" + std::string(name) + "' is not valid; ignored");
        return;
    }
    if (value.empty()) {
        if (auto it = properties_.find(name); it != properties_.end()) properties_.erase(it);
        // Queued even if memory holds no such property: properties_ starts empty each run, but the
        // file may have a value from an earlier one.
        Queue(Row{Row::RemoveProperty, 0.0, std::string(name), {}});
        return;
    }
    properties_.insert_or_assign(std::string(name), std::string(value));
    Queue(Row{Row::Property, 0.0, std::string(name), std::string(value)});
}

void LocalAnalytics::SetUserId(std::string_view id) {
    userId_ = std::string(id);
    // Bypasses SetUserProperty(), whose name check would refuse this key. An empty id deletes the
    // stored row.
    Queue(Row{id.empty() ? Row::RemoveProperty : Row::Property, 0.0, kUserIdKey, userId_});
}

void LocalAnalytics::SetMinimumSessionDuration(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused too; zero is
    // accepted.
    if (!(seconds >= 0.0)) {
        log_.Write("analytics: minimum session duration must not be negative; ignored");
        return;
    }
    minSession_ = seconds;
}

void LocalAnalytics::SetSessionTimeout(double seconds) {
    if (!(seconds >= 0.0)) {
        log_.Write("analytics: session time-out must not be negative; ignored");
        return;
    }
    sessionTimeout_ = seconds;
}

std::vector<std::string> LocalAnalytics::Events() const {
    std::vector<std::string> names;
    // mark_ never exceeds the size, so this unsigned subtraction cannot wrap. With 5 events and
    // mark_ at 3, the names at indexes 3 and 4 are returned.
    names.reserve(events_.size() - mark_);
    for (std::size_t i = mark_; i < events_.size(); ++i) names.push_back(events_[i].name);
    return names;
}

int LocalAnalytics::Count(std::string_view name) const {
    int count = 0;
    for (std::size_t i = mark_; i < events_.size(); ++i) count += events_[i].name == name;
    return count;
}

void LocalAnalytics::Clear() {
    events_.clear();
    // Must be reset with the events, or mark_ would point past the end of the emptied vector.
    mark_ = 0;
}

std::optional<std::string> LocalAnalytics::UserProperty(std::string_view name) const {
    auto it = properties_.find(name);
    if (it == properties_.end()) return std::nullopt;
    return it->second;
}

void LocalAnalytics::Queue(Row row) {
    // Without a database no writer runs, and rows would pile up unread.
    if (!db_) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(row));
        ++queued_;
    }
    wake_.notify_one();
}

void LocalAnalytics::Flush() {
    std::unique_lock lock(mutex_);
    // A snapshot, so rows queued later do not prolong the wait: with queued_ at 7 and done_ at 4,
    // it returns once done_ reaches 7. Without a database both counters stay 0 and it returns at
    // once.
    const std::uint64_t target = queued_;
    written_.wait(lock, [&] { return done_ >= target; });
}

void LocalAnalytics::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        std::vector<Row> batch(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        // Released during the disk work so that Queue() can go on adding rows; they form the next
        // batch.
        lock.unlock();
        std::string error;
        if (!WriteBatch(batch, error) && !writeFailureLogged_) {
            // Once: a full disk would otherwise write a line per event.
            writeFailureLogged_ = true;
            log_.Write("analytics: cannot write to " + path_.string() + " (" + error + ")");
        }
        lock.lock();
        // Failed batches count as well, otherwise Flush() would wait forever after a write error.
        // Their rows are not queued again.
        done_ += batch.size();
        written_.notify_all();
    }
}

// Stores all the rows or none: the first failing step ends the loop and the transaction is rolled
// back. The three statements are prepared once and reused for each row.
bool LocalAnalytics::WriteBatch(const std::vector<Row>& rows, std::string& error) {
    if (!Exec("BEGIN", error)) return false;
    // The file numbers the rows as they are written, one past the last: two games sharing the file
    // (a second one started while the first runs) both keep their events, in the order written.
    Statement insert(db_, "INSERT INTO events(time, name, params) VALUES(?1, ?2, ?3)");
    Statement upsert(db_, "INSERT INTO user_properties(name, value) VALUES(?1, ?2) "
                          "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    Statement erase(db_, "DELETE FROM user_properties WHERE name = ?1");
    bool ok = insert.Ok() && upsert.Ok() && erase.Ok();
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const Row& row = rows[i];
        Statement& s = row.kind == Row::Event ? insert : row.kind == Row::Property ? upsert : erase;
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(s.Get());
        sqlite3_clear_bindings(s.Get());
        if (row.kind == Row::Event) {
            sqlite3_bind_double(s.Get(), 1, row.time);
            s.BindText(2, row.name);
            s.BindText(3, row.value);
        } else {
            s.BindText(1, row.name);
            if (row.kind == Row::Property) s.BindText(2, row.value);
        }
        ok = sqlite3_step(s.Get()) == SQLITE_DONE;
    }
    if (ok && Exec("COMMIT", error)) return true;
    // Exec() fills `error` itself, but a failed prepare or step does not. The message is taken
    // before ROLLBACK, which would replace it.
    if (error.empty()) error = sqlite3_errmsg(db_);
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

std::vector<LocalAnalytics::StoredEvent> LocalAnalytics::StoredEvents() {
    std::vector<StoredEvent> out;
    if (!db_) return out;
    // The reader's own connection sees only committed rows, so pending ones are written first.
    Flush();
    ReadRows(path_, "SELECT seq, time, name, params FROM events ORDER BY seq", [&](const Statement& row) {
        out.push_back({sqlite3_column_int64(row.Get(), 0), sqlite3_column_double(row.Get(), 1), row.Text(2), row.Text(3)});
    });
    return out;
}

std::map<std::string, std::string> LocalAnalytics::StoredUserProperties() {
    std::map<std::string, std::string> out;
    if (!db_) return out;
    Flush();
    // Includes properties left by earlier runs, which UserProperty() does not know of.
    ReadRows(path_, "SELECT name, value FROM user_properties",
             [&](const Statement& row) { out[row.Text(0)] = row.Text(1); });
    return out;
}

}  // namespace vt
