#pragma once

// What each screen adds to a rewarded video's pay-out. The dispatch owns the order of the flags
// and what needs no screen (cash into "TotalCash", the revive's extra time); the screens that
// offer a video register the part that touches them (their panels, gauges and texts) when they
// come up and remove it when they go. The ads manager outlives every scene, so it must never hold
// a screen itself: it asks this registry, which the app provides as an engine service.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "services/RewardFlags.h"

namespace vt {

class RewardGrants {
public:
    using Grant = std::function<void()>;

    // The grant runs while `owner` lives; several per flag run in the order they were added.
    // `screen` names the part for the dispatch's line when a part it expects is missing
    // ("level session", "bus trigger").
    void Add(RewardFlag flag, Component& owner, std::string_view screen, Grant grant);
    // Every grant of the owner (its OnDestroy).
    void Remove(const Component& owner);
    // Runs the living grants of the flag, in the order they were added.
    void Run(RewardFlag flag);
    // Whether a living grant of that screen is registered for the flag.
    bool Has(RewardFlag flag, std::string_view screen) const;

    // The screen's own registration, from its Awake; null when the app provides no registry
    // (a bare engine in a test).
    static RewardGrants* Of(const Component& screen);

private:
    struct Entry {
        RewardFlag flag;
        std::string screen;
        Handle<Component> owner;
        Grant grant;
    };
    std::vector<Entry> entries_;
};

}  // namespace vt
