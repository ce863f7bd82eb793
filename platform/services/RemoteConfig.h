#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vt {

// A value of the remote configuration. What each reader makes of each kind:
//   GetDouble: a number as it is; true/false as 1/0; text that is wholly a number (after trimming
//              blanks) as that number, any other text as 0.
//   GetString: text as it is; a number as the shortest text that reads back as it ("3", "0.25");
//              true/false as "true"/"false".
//   GetBool:   true/false as they are; a number is true unless it is 0; text is true when it is
//              "true", "t", "yes", "y", "on" or "1" (any case), false otherwise.
// A name with neither a fetched value nor a default reads as 0, "" or false.
using ConfigValue = std::variant<bool, double, std::string>;
using ConfigValues = std::map<std::string, ConfigValue, std::less<>>;

double ConfigAsDouble(const ConfigValue& value);
std::string ConfigAsString(const ConfigValue& value);
bool ConfigAsBool(const ConfigValue& value);

// Cancelled is for providers whose requests can be called off; the local one never reports it.
enum class FetchResult { Completed, Failed, Cancelled };
enum class FetchStatus { None, Success, Failure, Pending };
enum class FetchFailure { None, Throttled, Other };

std::string_view FetchResultName(FetchResult result);  // "completed", "failed", "cancelled"
std::string_view FetchStatusName(FetchStatus status);  // "none", "success", "failure", "pending"

struct FetchInfo {
    FetchStatus status = FetchStatus::None;
    FetchFailure failure = FetchFailure::None;  // set when status is Failure
    double fetchTime = 0.0;       // when the last successful fetch finished; 0 before one
    double throttledUntil = 0.0;  // when a throttled fetch may be tried again; 0 when not throttled
};

// Settings the game reads from a server, with defaults for when there is none.
// Calls come from the frame thread; callbacks reach it there too, never during the call.
class RemoteConfig {
public:
    // 0: the service can be used; anything else is a reason it cannot.
    using DependencyCallback = std::function<void(int status)>;
    using FetchCallback = std::function<void(FetchResult result)>;

    static constexpr int kDependenciesAvailable = 0;

    virtual ~RemoteConfig() = default;

    virtual void CheckDependencies(DependencyCallback done) = 0;
    // Replaces every default.
    virtual void SetDefaults(ConfigValues defaults) = 0;
    // Asks the server, unless the last successful fetch is younger than `cacheExpirySeconds`, in
    // which case that fetch's values stand. The values wait for Activate().
    virtual void Fetch(double cacheExpirySeconds, FetchCallback done) = 0;
    // Makes the last fetched values the ones read; false when there was nothing new to activate.
    virtual bool Activate() = 0;

    virtual double GetDouble(std::string_view name) const = 0;
    virtual std::string GetString(std::string_view name) const = 0;
    virtual bool GetBool(std::string_view name) const = 0;

    virtual FetchInfo LastFetchInfo() const = 0;
    // Names with an active value or a default, sorted, each once.
    virtual std::vector<std::string> Keys() const = 0;
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
};

}  // namespace vt
