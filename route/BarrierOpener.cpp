#include "route/BarrierOpener.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"

namespace vt {

void BarrierOpener::Start() {
    // Only what is out now: the gates of the level being played, not those of the route groups
    // that stay hidden.
    barriers.clear();
    for (GameObject* gate : GetEngine().FindAllWithTag(groupTag_)) barriers.emplace_back(gate);
}

void BarrierOpener::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("trafficTrig")) return;
    for (const Handle<GameObject>& gate : barriers)
        if (GameObject* g = gate.Get())
            if (auto* machine = g->GetComponent<Animator>()) machine->SetEnabled(true);
}

}  // namespace vt
