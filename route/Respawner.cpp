#include "route/Respawner.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vt {

void Respawner::OnTriggerEnter(Collider& other) {
    if (other.Owner().CompareTag("respawn")) respawnPoint = &other.Owner();
}

void Respawner::Respawn(GameObject* player) {
    GameObject* point = respawnPoint.Get();
    if (!point || !player) return;
    // A bus put back at the speed it had would carry on into whatever it was about to hit: it
    // lands at rest, as if it had been parked there.
    if (auto* body = player->GetComponent<Rigidbody>())
        body->Teleport(point->Position(), point->Rotation());
    else
        player->SetPositionAndRotation(point->Position(), point->Rotation());
}

}  // namespace vt
