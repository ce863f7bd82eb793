#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Collider;
class GameObject;
struct Collision;

// The robber car of Classic level 3. Its navigation agent (and the driver that steers the car
// along the agent's way) does the driving; this chooses where to: after the bus's "followtarget"
// while the bus keeps moving, at its "newtarget" once the bus is all but standing ("changeTarget",
// written by the bus every frame). Whoever halts the robbers writes "StopRobberCar" = 1, and then
// it chooses nothing.
//
// Reaching "newtarget" (a small volume the bus carries at its side) is the capture: the level is
// lost 2 s later, once however often it is reached. Rammed on a side of the bus, the car is held
// off for 1.5 s.
class EnemyAI : public Component {
public:
    Handle<GameObject> player;  // what it chases now
    bool FailBool = false;      // the capture has been scheduled

    EnemyAI();

    void Fail();
    void EnableAgain();

    // A scripted car standing still (its navigation agent and every wheel spin under it off) or
    // moving again: the one way the game halts and releases the robber car.
    static void SetCarMoving(GameObject& car, bool moving);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace vt
