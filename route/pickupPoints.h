#pragma once

// A stop of a route. The stop the bus heads for is shown; when the player's bus (or level 4's
// rival) drives in, the stop holds it, swings the session's camera to the door, walks its waiting
// passengers aboard, shows the next link of the chain and lets the bus go 12 s after it came.

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class pickupPoints : public Component {
public:
    Handle<GameObject> StandPasengers;  // one waiting group per level: Classic 1-20, then Highway 1-5
    Handle<GameObject> fadecamera;
    Handle<GameObject> currentpoint;
    Handle<GameObject> nextpoint;
    // Two walks per selectable bus: 2b to bus b's left door, 2b+1 to its right door.
    std::vector<Handle<GameObject>> paths;
    Handle<GameObject> NextAIBus;
    Handle<GameObject> PreAIBus;
    Handle<GameObject> DirectionalArrow;
    std::vector<Handle<GameObject>> Stand_Pasengers;

    static inline Handle<pickupPoints> instance;
    // Arrivals at any stop this session, by either bus.
    static inline int StandNmber = 0;

    pickupPoints();

    void OnEnable() override;
    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerEnter(Collider& other) override;

    void EnablePassengers();
    void disablepasenger();
    void startplayer();
    void DestroyPickUP();
    void CompleteLevell();
    void offfadecam();
    void showfadecam();
    void DisAbleBusPAssengers();

    // The walk a waiting passenger takes at this arrival: the entry of `paths` for the first
    // selectable bus in the scene and the level's boarding side; -1 when none applies.
    int BoardingPath() const;
    // The door passengers board by in a level: true for the right door, false for the left, none
    // for a level that boards no one on foot.
    enum class Door { None, Left, Right };
    static Door BoardingDoor(int mode, int classicLevel, int highwayLevel, int standNumber);

private:
    // Says in the log what this stop lacks and, for the stop a chain starts at, what the chain
    // ahead lacks; a stop brought out by the one before it has had its chain told already.
    void TellFaults(int waitingGroup);
    bool chainTold_ = false;
};

}  // namespace vt
