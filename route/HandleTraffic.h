#pragma once

#include "platform/runtime/Component.h"

namespace vt {

class Collider;
struct Collision;

// On a racing bus. At the finish line (an object named "Finish") it stands on its hand brake and
// takes the edge off the opponent's ("AI") speed, once, as it crosses; a path car ("car1") it
// runs into stops dead where it was hit and stays there.
class HandleTraffic : public Component {
public:
    static constexpr float kOpponentSlowdown = 0.95f;  // of its velocity, at the line

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void PullHandbrake();
};

}  // namespace vt
