#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The minimap's eye: it hangs over the player's bus looking straight down and turns with it, so
// the map always has the bus in its middle and the road ahead at its top. It keeps the height the
// scene gives it.
class miniMap : public Component {
public:
    static constexpr double kFindDelay = 1.0;  // game seconds after the start: the bus is placed by then

    Handle<GameObject> Player;

    miniMap();
    void Start() override;
    void LateUpdate() override;
};

// A minimap follower that stays level: it rides over the bus and takes the bus's heading, keeping
// its own pitch and roll and its height.
class moveWithbus : public Component {
public:
    static constexpr double kFindDelay = 1.0;

    Handle<GameObject> bus;

    moveWithbus();
    void Start() override;
    void Update() override;
};

}  // namespace vt
