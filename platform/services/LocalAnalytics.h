#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/Analytics.h"

struct sqlite3;

namespace vt {

class Log;

// Analytics kept on the player's machine: every event goes to an SQLite file (in the data
// directory, beside the preferences) and to an in-memory record that tests and the script runner
// read back.
//
// Rows are written by one writer thread, in the order the calls were made, a batch per
// transaction: the frame never waits for the disk, and the file still reads as the game logged.
// The destructor writes whatever is queued before it returns. A file that cannot be opened costs
// one log line; the events are then kept in memory only.
//
// Frame thread only, like the rest of the game's side of a service.
class LocalAnalytics final : public Analytics {
public:
    struct StoredEvent {
        std::int64_t seq = 0;
        double time = 0.0;   // seconds since 1970
        std::string name;
        std::string params;  // a JSON object
    };

    // Opens `file` (creating it and its folder when missing). An empty path keeps the events in
    // memory only, without a word in the log: a run that must leave nothing on the disk.
    LocalAnalytics(std::filesystem::path file, Log& log);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void SetCollectionEnabled(bool enabled) override;
    bool IsCollectionEnabled() const override { return enabled_; }
    using Analytics::LogEvent;
    void LogEvent(std::string_view name, const Params& params) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override;
    void SetMinimumSessionDuration(double seconds) override;
    void SetSessionTimeout(double seconds) override;

    // What the game told us, for tests and the script runner.
    std::vector<std::string> Events() const;  // names, oldest first, since construction or Mark()
    int Count(std::string_view name) const;   // the same span
    // Starts a new span for Events() and Count(); the file keeps everything.
    void Mark() { mark_ = events_.size(); }
    // Forgets the recorded events (memory, not the file).
    void Clear();

    std::optional<std::string> UserProperty(std::string_view name) const;
    const std::string& UserId() const { return userId_; }
    double MinimumSessionDuration() const { return minSession_; }
    double SessionTimeout() const { return sessionTimeout_; }

    bool IsPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    // Returns once every row queued so far is written (or has failed).
    void Flush();
    // Every event row in the file, oldest first; empty when not persistent.
    std::vector<StoredEvent> StoredEvents();
    // The stored user properties (the user id under kUserIdKey).
    std::map<std::string, std::string> StoredUserProperties();

    // Not a valid property name, so it cannot clash with one.
    static constexpr const char* kUserIdKey = "$user_id";

private:
    struct Row {
        enum Kind { Event, Property, RemoveProperty } kind;
        double time = 0.0;
        std::string name;
        std::string value;
    };
    struct Recorded {
        std::string name;
        std::string params;
    };

    bool Open();
    void Queue(Row row);
    void WriterLoop();
    bool WriteBatch(const std::vector<Row>& rows, std::string& error);
    bool Exec(const char* sql, std::string& error);

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;

    bool enabled_ = true;
    std::vector<Recorded> events_;
    std::size_t mark_ = 0;
    std::map<std::string, std::string, std::less<>> properties_;
    std::string userId_;
    double minSession_ = 10.0;
    double sessionTimeout_ = 1800.0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Row> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t done_ = 0;
    bool stop_ = false;
    bool writeFailureLogged_ = false;  // writer thread only
    std::thread writer_;
};

}  // namespace vt
