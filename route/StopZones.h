#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Collider;
class GameObject;

// The stop zones that make scripted traffic stand and drive on. Each sits on a trigger volume,
// usually one carried by a vehicle (in front of the player's bus, behind a car where queues
// form): a zone that stood still would hold a car inside it for good.

// A zone in front of a vehicle: a path car ("car1") inside it stands, and drives on 7 s of real
// time after it has left, so that a car the bus has just passed does not pull away under its
// nose, and one left waiting while the game is paused is not stuck behind the pause. Classic
// level 4's rival bus ("bus1") is held the same way there, and only there.
class trigger : public Component {
public:
    static constexpr double kReleaseAfter = 7.0;  // seconds of real time

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Releases `other` kReleaseAfter seconds of real time after it starts; each leave starts
    // one of its own.
    Routine ResumeMover(Handle<GameObject> other);

private:
    bool Holds(const GameObject& body) const;
};

// A zone that halts a path car for good: nothing lets it go again.
class Trig : public Component {
public:
    std::vector<Handle<GameObject>> cars;  // scene data that no rule reads
    int Carscount = 0;

    void OnTriggerEnter(Collider& other) override;
};

// A zone behind a vehicle: a path car inside it waits, and goes the moment it is out of it.
class BackTrigger : public Component {
public:
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace vt
