#include "platform/services/LocalRemoteConfig.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/runtime/Engine.h"

namespace vt {

LocalRemoteConfig::LocalRemoteConfig(Engine& engine, Settings settings)
    : engine_(engine), settings_(std::move(settings)) {}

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
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        reply.error = "no server file " + file.string();
        return reply;
    }
    reply.logIt = true;
    if (size > kMaxServerFileBytes) {
        reply.error = file.string() + " is larger than " + std::to_string(kMaxServerFileBytes) + " bytes";
        return reply;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        reply.error = "cannot read " + file.string();
        return reply;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        reply.error = file.string() + " is not valid JSON";
        return reply;
    }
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
