/*
 * Turns banner positions and ad event types into readable names, and checks a raw number before it
 * becomes a BannerPosition.
 */
#include "platform/services/AdNetwork.h"

#include <array>

namespace vt {

std::optional<BannerPosition> BannerPositionFromIndex(int index) {
    // Centre is the last enumerator, so 6 passes while 7 and -1 give nullopt.
    if (index < 0 || index > static_cast<int>(BannerPosition::Centre)) return std::nullopt;
    return static_cast<BannerPosition>(index);
}

std::string_view BannerPositionName(BannerPosition position) {
    // Indexed by the enumerator's value, so the order here must follow the enum: 3 gives "top
    // right".
    static constexpr std::array<std::string_view, 7> names = {
        "top centre", "bottom centre", "top left", "top right", "bottom left", "bottom right", "centre"};
    return names[static_cast<std::size_t>(position)];
}

std::string_view AdEventName(AdEventType type) {
    static constexpr std::array<std::string_view, kAdEventTypeCount> names = {
        "loaded", "failed to load", "opening", "started", "rewarded", "closed", "leaving application"};
    return names[static_cast<std::size_t>(type)];
}

}  // namespace vt
