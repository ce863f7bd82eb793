#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vt {

// Usage analytics as the game sees it: named events, facts about the player, and the session
// rules. Calls come from the frame thread; a provider may store or send in the background.
class Analytics {
public:
    using ParamValue = std::variant<std::int64_t, double, std::string>;
    using Params = std::vector<std::pair<std::string, ParamValue>>;

    // Parameter and property names: a letter, then letters, digits or '_', at most this long.
    // Anything else is refused, so a typo shows in the log instead of in a report.
    static constexpr std::size_t kMaxNameLength = 40;
    static bool IsValidName(std::string_view name);
    // Event names are the game's own words ("Game_Started...", "Main Cam Enabled"): printable
    // ASCII, no blank at either end, at most this long.
    static constexpr std::size_t kMaxEventNameLength = 100;
    static bool IsValidEventName(std::string_view name);

    virtual ~Analytics() = default;

    // Off: events are dropped; user properties and the user id are still kept, as they describe
    // the player rather than something that happened.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual bool IsCollectionEnabled() const = 0;

    virtual void LogEvent(std::string_view name, const Params& params) = 0;
    void LogEvent(std::string_view name) { LogEvent(name, Params{}); }

    // An empty value removes the property.
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view id) = 0;

    // A session counts once the app has been in front this long, and ends after this long in the
    // background. Negative values are refused.
    virtual void SetMinimumSessionDuration(double seconds) = 0;
    virtual void SetSessionTimeout(double seconds) = 0;
};

}  // namespace vt
