#pragma once

// What the route's components may ask of the level session. The session sits above the route (it
// sets the route up, and reads the bus's counters), so the stops, the end stand and the hazards
// cannot include it: they reach it through this interface, which the session implements and
// registers while it lives. Every call is a step a route rule takes (a stop swings the camera to
// its door, the end stand wins the level, a mine loses it); a rule that finds no session skips
// the step, as with any other missing object.

#include <cstddef>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class LevelSession {
public:
    // The session of the loaded gameplay scene, or null.
    static LevelSession* Current();

    // The outcome.
    virtual void showLevelFailed() = 0;
    virtual void showlevelComplete() = 0;
    virtual void CallRewardCoroutine() = 0;
    virtual void LevelComp() = 0;
    // One of the session's timed routines by its name ("CountDown", "RobberAlertMsg",
    // "BrakeFailedNotify1", "CoinsTaskRoutine", "showRewardPanel", "ShowRefuelDone"); false when
    // the session has none of that name.
    virtual bool StartSessionRoutine(std::string_view name) = 0;
    virtual void HideMiniMapCanvas() = 0;
    // The level clock's seconds left (the session's LevelTime).
    virtual float SessionLevelTime() const = 0;

    // The camera and the doors at a stand. A stop swings the camera to the boarding door (which
    // opens when the camera is there), the end stand to the drop-off door; either hands the
    // camera back when its passengers are through, which also gives back the buttons the stand
    // greyed out. A won race rides the camera to the finish view.
    virtual void DoMovePassengerCamPickupPoint() = 0;
    virtual void DoMovePassengerCamEndPoint() = 0;
    virtual void BringCamtoOriginalposition() = 0;
    virtual void DoMoveFinishCam() = 0;
    // Level 19's talking passenger waits for this.
    virtual void SetFemaleTalking(bool talking) = 0;

    // The objects of the session's screens that route rules show, hide or press, by their field
    // names in the session's record ("GamePlayPanel", "levelFailedPanel", "TimerText", "GasBtn",
    // ...); null for a name the record does not hold or a reference the scene left empty.
    virtual GameObject* SessionObject(std::string_view field) const = 0;
    // Entry k of a list of objects in the record ("BusesToEnable"); null past its end.
    virtual GameObject* SessionObjectAt(std::string_view field, std::size_t k) const = 0;

protected:
    LevelSession() = default;
    ~LevelSession() = default;
    // The session makes itself current when it is created; a destroyed one reads as none.
    static void MakeCurrent(Component& session);
};

}  // namespace vt
