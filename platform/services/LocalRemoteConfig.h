#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/RemoteConfig.h"

namespace vt {

class Engine;

// Remote configuration served from a local JSON file that stands for the server:
// {"name": value, ...} with numbers, strings and true/false (null entries are skipped; arrays and
// objects are kept as their JSON text). The file is read on a worker thread; results reach the
// frame loop through Engine::Post. A missing file is a failed fetch; a malformed one is a failed
// fetch and a log line.
//
// Like the real service, asking too often is refused: more than `maxFetches` server fetches
// within `throttleWindow` seconds fail as throttled until the oldest of them leaves the window.
//
// Scripted mode (the script runner) uses no thread: each call's work happens in a call posted to
// the next frame, and values set with ScriptSet() override the file's.
//
// Like the real service's cache, the activated values and the time of their fetch outlive the run
// when Settings::activeFile names a file: Activate() replaces it atomically (a kill leaves the old
// values or the new, never half of them) and the next provider on it starts with those values
// active and that fetch's time in LastFetchInfo() (whose status stays None until this run
// fetches). A damaged file is logged and ignored (left as it is until the next activation
// replaces it): that run starts from the defaults, as a first run does.
//
// Frame thread only. The engine must outlive this object, or Shutdown() must come first: a fetch
// under way when it shuts down is abandoned and its callback never runs.
class LocalRemoteConfig final : public RemoteConfig {
public:
    struct Settings {
        std::filesystem::path serverFile;
        int maxFetches = 5;
        double throttleWindow = 60.0;  // seconds of the clock below
        int dependencyStatus = kDependenciesAvailable;
        // Seconds; fetch times and throttling read it. Empty: the wall clock, in seconds since 1970.
        std::function<double()> clock;
        // Where the activated values are kept between runs. Empty: for this run only.
        std::filesystem::path activeFile;
    };

    // Larger "server" files are refused, as a real response would be cut off.
    static constexpr std::uintmax_t kMaxServerFileBytes = 1u << 20;
    // The kept values are a server reply written out again, with room for the quoting of values
    // that arrived as arrays or objects; a larger file is taken for a damaged one, and larger
    // values are not kept.
    static constexpr std::uintmax_t kMaxActiveFileBytes = 4 * kMaxServerFileBytes;

    LocalRemoteConfig(Engine& engine, Settings settings);
    ~LocalRemoteConfig() override;
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    void CheckDependencies(DependencyCallback done) override;
    void SetDefaults(ConfigValues defaults) override;
    void Fetch(double cacheExpirySeconds, FetchCallback done) override;
    bool Activate() override;

    double GetDouble(std::string_view name) const override;
    std::string GetString(std::string_view name) const override;
    bool GetBool(std::string_view name) const override;

    FetchInfo LastFetchInfo() const override { return info_; }
    std::vector<std::string> Keys() const override;

    // What later dependency checks report (a failing status for tests).
    void SetDependencyStatus(int status) { settings_.dependencyStatus = status; }

    void SetScripted(bool scripted) { scripted_ = scripted; }
    bool IsScripted() const { return scripted_; }
    // What the server returns for `name` from the next fetch on, whatever the file says.
    void ScriptSet(std::string name, ConfigValue value);
    void ScriptClear() { scriptValues_.clear(); }

    // Returns once the worker has done every job handed to it so far: their callbacks are posted
    // and run in the next frame. Lets tests wait on the thread rather than on the clock.
    void WaitForWorker();

    // Stops the worker; later calls still answer, through posted calls without a thread.
    void Shutdown();

private:
    struct ServerReply {
        bool ok = false;
        bool logIt = false;  // a missing file is an ordinary outage; a broken one is worth a line
        std::string error;
        ConfigValues values;
    };

    static ServerReply ReadServer(const std::filesystem::path& file);
    void LoadActive();
    void KeepActive();
    double Now() const;
    const ConfigValue* Lookup(std::string_view name) const;
    // Runs `work` on the worker (scripted or shut down: in the next frame) and the call it returns
    // on the frame thread.
    void RunAsync(std::function<std::function<void()>()> work);
    void Deliver(std::function<void()> call);
    void FinishFetch(ServerReply reply, const FetchCallback& done);
    void WorkerLoop();

    Engine& engine_;
    Settings settings_;
    bool scripted_ = false;
    ConfigValues scriptValues_;

    ConfigValues defaults_;
    ConfigValues fetched_;
    ConfigValues active_;
    bool fetchedUnactivated_ = false;
    std::optional<double> lastSuccess_;
    std::deque<double> serverFetches_;  // times of the fetches inside the throttle window
    FetchInfo info_;

    // Posted calls hold it weakly: one that runs after this object is gone does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    bool shutDown_ = false;  // frame thread
    std::thread worker_;
};

}  // namespace vt
