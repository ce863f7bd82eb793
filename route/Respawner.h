#pragma once

// The player's way back onto the route: the bus remembers the last respawn point it drove
// through, and the respawn button puts it there, facing along the road, standing still. Before
// the first point there is nowhere to go back to, and the bus stays where it is.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Respawner : public Component {
public:
    Handle<GameObject> respawnPoint;

    void OnTriggerEnter(Collider& other) override;
    void Respawn(GameObject* player);
};

}  // namespace vt
