#pragma once

// A mine on or beside the road. Anything of the player's bus that rolls onto it (its body, a
// side, whatever carries "Player" in its tag) sets it off: the blast shows for a moment and the
// level is lost, and the mine is gone.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class landmines : public Component {
public:
    Handle<GameObject> ExplosionEffect;

    landmines();

    void OnTriggerEnter(Collider& other) override;

    static constexpr double kExplosionSeconds = 1.5;

private:
    Routine SetExplosionFalse();
};

}  // namespace vt
