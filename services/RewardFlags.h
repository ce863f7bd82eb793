#pragma once

// The eight request flags of the rewarded videos, in the dispatch's order of priority. A screen
// that offers a video writes its flag (a stored int, 1) before asking for it; the dispatch pays
// the first one set. The enum is the only spelling of the flags in the code: a stored key is
// always KeyOf(flag), so a misspelt flag does not compile.

#include <array>
#include <cstdint>
#include <string_view>

namespace vt {

enum class RewardFlag : std::uint8_t {
    WatchToUnlock,
    freecashMenu,
    freecashGameplay,
    StoreCash,
    UnlockBus,
    WatchToDirectlyUnlockLevel,
    revive,
    refuell,
};

inline constexpr std::array<RewardFlag, 8> kRewardOrder = {
    RewardFlag::WatchToUnlock, RewardFlag::freecashMenu,   RewardFlag::freecashGameplay,
    RewardFlag::StoreCash,     RewardFlag::UnlockBus,      RewardFlag::WatchToDirectlyUnlockLevel,
    RewardFlag::revive,        RewardFlag::refuell,
};

// The stored key of a flag.
constexpr std::string_view KeyOf(RewardFlag flag) {
    constexpr std::array<std::string_view, 8> keys = {
        "WatchToUnlock", "freecashMenu", "freecashGameplay", "StoreCash",
        "UnlockBus",     "WatchToDirectlyUnlockLevel", "revive", "refuell",
    };
    return keys[static_cast<std::size_t>(flag)];
}

}  // namespace vt
