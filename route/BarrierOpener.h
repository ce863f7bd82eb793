#pragma once

// Gates across a road that stand shut until traffic comes up to them: a body tagged
// "trafficTrig" (the front of the player's bus, a traffic car) entering the opener's volume
// lifts every gate of its group, and they stay up for the rest of the level. The six classes
// differ only in the tag their gates carry, so one level can hold several groups that open
// apart.

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class BarrierOpener : public Component {
public:
    // The gates of the group as they stood when the opener started; each lifts when its state
    // machine is switched on.
    std::vector<Handle<GameObject>> barriers;

    BarrierOpener() : BarrierOpener("Barriers") {}

    const std::string& GroupTag() const { return groupTag_; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

protected:
    explicit BarrierOpener(std::string groupTag) : groupTag_(std::move(groupTag)) {}

private:
    std::string groupTag_;
};

class BarrierOpener1 final : public BarrierOpener {
public:
    BarrierOpener1() : BarrierOpener("Barriers2") {}
};
class BarrierOpener2 final : public BarrierOpener {
public:
    BarrierOpener2() : BarrierOpener("Barrier6") {}
};
class BarrierOpener3 final : public BarrierOpener {
public:
    BarrierOpener3() : BarrierOpener("Barrier7") {}
};
class BarrierOpener4 final : public BarrierOpener {
public:
    BarrierOpener4() : BarrierOpener("Barrier8") {}
};
class BarrierOpener5 final : public BarrierOpener {
public:
    BarrierOpener5() : BarrierOpener("Barrier9") {}
};

}  // namespace vt
