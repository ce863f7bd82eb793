/*
 * Turns a stored configuration value into the number, text or truth value a reader asks for, and
 * gives names to fetch results and statuses. The converters test for bool, then double, and take
 * what is left as text; text they cannot use reads as 0 or false, without an error.
 * KeysWithPrefix() is built on the virtual Keys(), so it serves each provider.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vt {
namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace() is undefined for a negative char, which bytes above 127 can be.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string NumberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

}  // namespace

double ConfigAsDouble(const ConfigValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    if (const double* d = std::get_if<double>(&value)) return *d;
    std::string_view text = Trim(std::get<std::string>(value));
    // from_chars() takes a leading minus but not a plus, so "+5" would otherwise read as 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double parsed = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The parse must use up the whole text: "12" gives 12, while "12px", empty text and a number
    // too large for a double give 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    return parsed;
}

std::string ConfigAsString(const ConfigValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const double* d = std::get_if<double>(&value)) return NumberText(*d);
    return std::get<std::string>(value);
}

bool ConfigAsBool(const ConfigValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const double* d = std::get_if<double>(&value)) return *d != 0.0;
    const std::string text = Lower(Trim(std::get<std::string>(value)));
    return text == "true" || text == "t" || text == "yes" || text == "y" || text == "on" || text == "1";
}

std::string_view FetchResultName(FetchResult result) {
    switch (result) {
        case FetchResult::Completed: return "completed";
        case FetchResult::Failed: return "failed";
        case FetchResult::Cancelled: return "cancelled";
    }
    return "?";
}

std::string_view FetchStatusName(FetchStatus status) {
    switch (status) {
        case FetchStatus::None: return "none";
        case FetchStatus::Success: return "success";
        case FetchStatus::Failure: return "failure";
        case FetchStatus::Pending: return "pending";
    }
    return "?";
}

std::vector<std::string> RemoteConfig::KeysWithPrefix(std::string_view prefix) const {
    std::vector<std::string> keys = Keys();
    // Keys keep the order Keys() gave them, and an empty prefix keeps them all.
    std::erase_if(keys, [&](const std::string& key) { return !key.starts_with(prefix); });
    return keys;
}

}  // namespace vt
