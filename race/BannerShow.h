#pragma once

#include "platform/runtime/Component.h"

namespace vt {

class Collider;

// A volume across the track. The racers' place markers come on as each bus passes it; the
// first pass of the player's bus also puts the top banner ad up, once.
class BannerShow : public Component {
public:
    bool showBanner = false;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace vt
