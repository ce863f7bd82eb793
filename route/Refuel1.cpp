/*
 * Offers the refill when the player's bus enters, then holds off all stations through a static
 * flag that a delayed call clears.
 */
#include "route/Refuel1.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "route/LevelSession.h"

namespace vt {

Refuel1::Refuel1() { RegisterCall("SetRefillBoolFalse", [this] { SetRefillBoolFalse(); }); }

void Refuel1::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("Player") || refillBool) return;
    refillBool = true;
    // The call is found by the name registered in the constructor, so both strings must match.
    Invoke("SetRefillBoolFalse", kCoolDownSeconds);
    LevelSession* session = LevelSession::Current();
    if (!session) return;
    if (GameObject* popUp = session->SessionObject("RefillCashPanel")) popUp->SetActive(true);
    session->HideMiniMapCanvas();
}

void Refuel1::SetRefillBoolFalse() { refillBool = false; }

}  // namespace vt
