#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Collider;
class GameObject;

// A traffic car's distance keeper. Its sensor volume ahead of the car halts it when the player's
// bus ("PlayerTrafic") or another car ("trafic") comes into it, and it drives on once what
// blocked it has gone and the bus is at least `distance` away: a car that stopped for a car
// ahead still waits while the bus is close, so that it does not pull out beside or into it.
// The way counts as clear only once everything that came into the sensor has left it.
class get_distance : public Component {
public:
    static constexpr double kResumeDelay = 0.5;  // seconds of game time

    Handle<GameObject> getplayer;  // the bus, found by its tag
    float distance = 30.0f;        // metres the bus must be away before the car drives on
    bool ExitBusCollider = false;  // what blocked the car has left its sensor

    get_distance();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Lets the car go; reached by delayed call by name.
    void Resume();

private:
    GameObject* Player();
    GameObject& Vehicle() const;
    bool Blocks(Collider& other) const;

    std::vector<Handle<Collider>> blockers_;  // in its sensor now
};

}  // namespace vt
