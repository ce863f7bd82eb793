/*
 * Checks the spelling of analytics names with plain ASCII comparisons that do not depend on the
 * locale.
 */
#include "platform/services/Analytics.h"

namespace vt {

bool Analytics::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

bool Analytics::IsValidEventName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEventNameLength) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    // Bytes of non-ASCII UTF-8 fail either way: negative where char is signed, above 0x7e where it
    // is not.
    for (char c : name)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace vt
