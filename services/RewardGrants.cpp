#include "services/RewardGrants.h"

#include <algorithm>

#include "platform/runtime/Engine.h"

namespace vt {

void RewardGrants::Add(RewardFlag flag, Component& owner, std::string_view screen, Grant grant) {
    entries_.push_back(Entry{flag, std::string(screen), Handle<Component>(&owner), std::move(grant)});
}

void RewardGrants::Remove(const Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.owner || e.owner.Get() == &owner; });
}

void RewardGrants::Run(RewardFlag flag) {
    // A grant may bring a screen up or down (the unlock heads for the menu), so the list can
    // change under the loop: run a copy of what is due now.
    std::vector<Grant> due;
    for (const Entry& e : entries_)
        if (e.flag == flag && e.owner) due.push_back(e.grant);
    for (Grant& grant : due) grant();
}

bool RewardGrants::Has(RewardFlag flag, std::string_view screen) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.flag == flag && e.screen == screen && e.owner; });
}

RewardGrants* RewardGrants::Of(const Component& screen) { return screen.GetEngine().FindService<RewardGrants>(); }

}  // namespace vt
