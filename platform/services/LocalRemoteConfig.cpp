#include "platform/services/LocalRemoteConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/runtime/Engine.h"
#include "platform/runtime/JsonFile.h"

namespace vt {

namespace {

namespace fs = std::filesystem;

// The kept file: {"format": 1, "fetchTime": seconds, "values": {"name": value, ...}}.
constexpr int kActiveFormat = 1;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Why the kept file's values cannot be used (empty when they can); fills the values and the time.
std::string ReadActive(const nlohmann::json& doc, ConfigValues& values, double& fetchTime) {
    if (!doc.is_object()) return "not a JSON object";
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return "no format number";
    if (format->get<long long>() != kActiveFormat)
        return "format " + format->dump() + ", this build reads " + std::to_string(kActiveFormat);
    const auto time = doc.find("fetchTime");
    if (time == doc.end() || !time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0.0)
        return "no fetch time";
    const auto kept = doc.find("values");
    if (kept == doc.end() || !kept->is_object()) return "no values";
    for (const auto& [name, value] : kept->items()) {
        if (value.is_boolean())
            values.emplace(name, value.get<bool>());
        else if (value.is_number())
            values.emplace(name, value.get<double>());
        else if (value.is_string())
            values.emplace(name, value.get<std::string>());
        else if (!value.is_null())  // a number the JSON could not hold (inf, nan) was written as null
            return "the value of \"" + name + "\" is not a number, a string or true/false";
    }
    fetchTime = time->get<double>();
    return {};
}

// Writes a temporary file beside `file`, flushes it to the disk and renames it over `file`, so the
// file holds either its old text or all of the new, whenever the process dies.
bool WriteAtomically(const fs::path& file, const std::string& text, std::string& error) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    // One fixed name: a run killed halfway leaves at most this one stray file, which the next
    // write starts over.
    const fs::path temp = file.string() + ".tmp";
    auto fail = [&](const std::string& doing, int fd) {
        error = doing + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating " + Quoted(temp), -1);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("writing " + Quoted(temp), fd);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("flushing " + Quoted(temp), fd);
    if (::close(fd) != 0) return fail("closing " + Quoted(temp), -1);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("renaming " + Quoted(temp), -1);
    // The rename is an entry of the folder: flushed too, or a power cut could bring the old file back.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(Engine& engine, Settings settings)
    : engine_(engine), settings_(std::move(settings)) {
    if (!settings_.activeFile.empty()) LoadActive();
}

void LocalRemoteConfig::LoadActive() {
    const fs::path& file = settings_.activeFile;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return;  // no run has activated anything yet
    std::string problem;
    bool damaged = true;  // false: the file may be fine, this process cannot read it
    ConfigValues values;
    double fetchTime = 0.0;
    if (ec) {
        problem = "cannot look at it: " + ec.message();
        damaged = false;
    } else if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
    } else if (const auto size = fs::file_size(file, ec); ec) {
        problem = "cannot read its size: " + ec.message();
        damaged = false;
    } else if (size > kMaxActiveFileBytes) {
        problem = "larger than " + std::to_string(kMaxActiveFileBytes) + " bytes";
    } else {
        JsonError error;
        const auto doc = ReadJsonFile<nlohmann::json>(file, {.maxBytes = kMaxActiveFileBytes}, error);
        if (doc) {
            problem = ReadActive(*doc, values, fetchTime);
        } else if (error.kind == JsonError::Kind::Unreadable || error.kind == JsonError::Kind::Missing) {
            constexpr std::string_view said = "cannot be read: ";  // the line says so already
            problem = error.what.starts_with(said) ? error.what.substr(said.size()) : error.what;
            damaged = false;
        } else {
            problem = error.what;
        }
    }
    if (!problem.empty()) {
        // Only a cache of the server's values: the next activated fetch writes it again, so the
        // file is left as it is and this run starts as a first run does.
        engine_.GetLog().Write("remote config: the kept values in " + Quoted(file) +
                               (damaged ? " are damaged (" : " cannot be read (") + problem +
                               "); ignored them, this run starts from the defaults");
        return;
    }
    active_ = values;
    fetched_ = std::move(values);
    lastSuccess_ = fetchTime;
    info_.fetchTime = fetchTime;
}

void LocalRemoteConfig::KeepActive() {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [name, value] : active_)
        std::visit([&values, &name](const auto& v) { values[name] = v; }, value);
    const nlohmann::json doc = {
        {"format", kActiveFormat}, {"fetchTime", lastSuccess_.value_or(0.0)}, {"values", std::move(values)}};
    // A script may set text that is not UTF-8; it is kept with the bad bytes replaced, not refused.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const fs::path& file = settings_.activeFile;
    std::string error;
    if (text.size() > kMaxActiveFileBytes)
        error = "they take " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxActiveFileBytes);
    else if (WriteAtomically(file, text, error))
        return;
    engine_.GetLog().Write("remote config: cannot keep the activated values in " + Quoted(file) + " (" + error +
                           "); the next run starts from what the file held before");
}

LocalRemoteConfig::~LocalRemoteConfig() { Shutdown(); }

void LocalRemoteConfig::Shutdown() {
    shutDown_ = true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

double LocalRemoteConfig::Now() const {
    if (settings_.clock) return settings_.clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void LocalRemoteConfig::Deliver(std::function<void()> call) {
    engine_.Post([alive = std::weak_ptr<int>(alive_), call = std::move(call)] {
        if (alive.lock()) call();
    });
}

void LocalRemoteConfig::RunAsync(std::function<std::function<void()>()> work) {
    if (scripted_ || shutDown_) {
        Deliver([work = std::move(work)] { work()(); });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back([this, work = std::move(work)] { Deliver(work()); });
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    wake_.notify_one();
}

void LocalRemoteConfig::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

void LocalRemoteConfig::WaitForWorker() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return stop_ || (jobs_.empty() && !busy_); });
}

void LocalRemoteConfig::CheckDependencies(DependencyCallback done) {
    RunAsync([status = settings_.dependencyStatus, done = std::move(done)] {
        return std::function<void()>([status, done] {
            if (done) done(status);
        });
    });
}

void LocalRemoteConfig::SetDefaults(ConfigValues defaults) { defaults_ = std::move(defaults); }

void LocalRemoteConfig::ScriptSet(std::string name, ConfigValue value) {
    scriptValues_.insert_or_assign(std::move(name), std::move(value));
}

void LocalRemoteConfig::Fetch(double cacheExpirySeconds, FetchCallback done) {
    const double now = Now();
    if (lastSuccess_ && cacheExpirySeconds > 0.0 && now - *lastSuccess_ < cacheExpirySeconds) {
        // Still fresh: the fetched values stand and the server is not asked, so it costs no quota.
        Deliver([done = std::move(done)] {
            if (done) done(FetchResult::Completed);
        });
        return;
    }
    while (!serverFetches_.empty() && now - serverFetches_.front() >= settings_.throttleWindow)
        serverFetches_.pop_front();
    if (static_cast<int>(serverFetches_.size()) >= settings_.maxFetches) {
        info_.status = FetchStatus::Failure;
        info_.failure = FetchFailure::Throttled;
        info_.throttledUntil = serverFetches_.front() + settings_.throttleWindow;
        std::ostringstream line;
        line << "remote config: fetch throttled (" << serverFetches_.size() << " fetches in "
             << settings_.throttleWindow << " s); try again in " << info_.throttledUntil - now << " s";
        engine_.GetLog().Write(line.str());
        Deliver([done = std::move(done)] {
            if (done) done(FetchResult::Failed);
        });
        return;
    }
    serverFetches_.push_back(now);
    info_.status = FetchStatus::Pending;
    info_.failure = FetchFailure::None;
    info_.throttledUntil = 0.0;
    RunAsync([this, file = settings_.serverFile, done = std::move(done)] {
        return std::function<void()>(
            [this, reply = ReadServer(file), done]() mutable { FinishFetch(std::move(reply), done); });
    });
}

void LocalRemoteConfig::FinishFetch(ServerReply reply, const FetchCallback& done) {
    if (!scriptValues_.empty()) {
        // The script stands for the server: what it set is there even when the file is not.
        if (!reply.ok && !reply.logIt) {
            reply.ok = true;
            reply.values.clear();
        }
        if (reply.ok)
            for (const auto& [name, value] : scriptValues_) reply.values.insert_or_assign(name, value);
    }
    if (reply.ok) {
        fetched_ = std::move(reply.values);
        fetchedUnactivated_ = true;
        lastSuccess_ = Now();
        info_ = FetchInfo{FetchStatus::Success, FetchFailure::None, *lastSuccess_, 0.0};
    } else {
        info_.status = FetchStatus::Failure;
        info_.failure = FetchFailure::Other;
        info_.throttledUntil = 0.0;
        if (reply.logIt) engine_.GetLog().Write("remote config: fetch failed: " + reply.error);
    }
    if (done) done(reply.ok ? FetchResult::Completed : FetchResult::Failed);
}

LocalRemoteConfig::ServerReply LocalRemoteConfig::ReadServer(const std::filesystem::path& file) {
    ServerReply reply;
    // Values may be lists and objects (kept as their JSON text), bounded in depth while parsing:
    // printing one nested tens of thousands deep would overflow the stack, on every start.
    JsonError error;
    const auto parsed = ReadJsonFile<nlohmann::json>(file, {.maxBytes = kMaxServerFileBytes}, error);
    if (!parsed && error.kind == JsonError::Kind::Missing) {
        reply.error = "no server file " + file.string();
        return reply;
    }
    reply.logIt = true;
    if (!parsed) {
        using Kind = JsonError::Kind;
        const bool predicate = error.kind == Kind::NotJson || error.kind == Kind::TooLarge ||
                               error.kind == Kind::TooDeep || error.kind == Kind::NotAFile;
        reply.error = file.string() + (predicate ? " is " : ": ") + error.what;
        return reply;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        reply.error = file.string() + " does not hold a JSON object";
        return reply;
    }
    for (const auto& [name, value] : doc.items()) {
        if (value.is_boolean())
            reply.values.emplace(name, value.get<bool>());
        else if (value.is_number())
            reply.values.emplace(name, value.get<double>());
        else if (value.is_string())
            reply.values.emplace(name, value.get<std::string>());
        else if (!value.is_null())
            reply.values.emplace(name, value.dump());
    }
    reply.ok = true;
    return reply;
}

bool LocalRemoteConfig::Activate() {
    if (!fetchedUnactivated_) return false;
    active_ = fetched_;
    fetchedUnactivated_ = false;
    // Here, on the frame thread and before the caller reads a value: once a run, a small file,
    // and it must be on the disk before anything can kill the run.
    if (!settings_.activeFile.empty()) KeepActive();
    return true;
}

const ConfigValue* LocalRemoteConfig::Lookup(std::string_view name) const {
    if (auto it = active_.find(name); it != active_.end()) return &it->second;
    if (auto it = defaults_.find(name); it != defaults_.end()) return &it->second;
    return nullptr;
}

double LocalRemoteConfig::GetDouble(std::string_view name) const {
    const ConfigValue* value = Lookup(name);
    return value ? ConfigAsDouble(*value) : 0.0;
}

std::string LocalRemoteConfig::GetString(std::string_view name) const {
    const ConfigValue* value = Lookup(name);
    return value ? ConfigAsString(*value) : std::string();
}

bool LocalRemoteConfig::GetBool(std::string_view name) const {
    const ConfigValue* value = Lookup(name);
    return value ? ConfigAsBool(*value) : false;
}

std::vector<std::string> LocalRemoteConfig::Keys() const {
    std::set<std::string> keys;
    for (const auto& entry : active_) keys.insert(entry.first);
    for (const auto& entry : defaults_) keys.insert(entry.first);
    return {keys.begin(), keys.end()};
}

}  // namespace vt
