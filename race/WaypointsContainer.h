#pragma once

#include <cstddef>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace vt {

// The track of a race: its direct children, in order, are the waypoints every racer's
// PositionManager measures itself against, a closed loop (the last leads back to the first).
// One is shown per race; a racer takes the one it finds when it starts.
class WaypointsContainer : public Component {
public:
    std::size_t Count() const { return Owner().ChildCount(); }
    // Hidden markers count too: a track's waypoints are not drawn.
    const GameObject* Waypoint(std::size_t k) const { return k < Count() ? Owner().Child(k) : nullptr; }
};

}  // namespace vt
