#pragma once

// The last link of a route: the player's bus parks, the passengers get off, and a few seconds
// later the level is won, unless the level's collection task is still open. Levels 19 and 20
// arm their scares (failed brakes, the time bomb) when their end stand comes into play.

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class EndStand : public Component {
public:
    Handle<GameObject> pasngerdrop;
    Handle<GameObject> fadecamera;
    Handle<GameObject> alertbg;
    Handle<AudioSource> ScreamSounds;
    Handle<GameObject> DirectionalArrow;
    Handle<GameObject> LateArrivalfineText;

    EndStand();

    void OnEnable() override;
    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerEnter(Collider& other) override;

    void CloseLeftSideDoor();
    void BrakesFailed();
    void droppasanger();
    void statrtplayer();
    void CompleteLevell();

private:
    Routine BringCamBackCoroutien();
    void PendingTask(bool hideParking);
    void Scream();
};

}  // namespace vt
