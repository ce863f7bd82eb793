/*
 * Plays out the end of a route as a chain of delayed calls. Coming into play gives the pedals back
 * and arms the events of certain levels; the player's bus entering the trigger then loses its
 * pedals and is held still until statrtplayer frees it after 6 s. CompleteLevell follows 8 to 11 s
 * after the arrival, unless a collection task is open, in which case PendingTask and
 * BringCamBackCoroutien send the player back out. Progress is passed on through named values in
 * Prefs.
 */
#include "route/EndStand.h"

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/anim/Animator.h"
#include "platform/controls/DrivingControls.h"
#include "platform/physics/Collider.h"
#include "route/LevelSession.h"
#include "route/PassengerTrigger.h"
#include "route/StopChain.h"
#include "route/StopCompanions.h"
#include "route/StopRules.h"

namespace vt {

namespace {

// Gives null both when the session has no such object and when the object carries no PedalHandler,
// so callers need just one check.
PedalHandler* Pedal(const char* field) {
    GameObject* o = stops::SessionObject(field);
    return o ? o->GetComponent<PedalHandler>() : nullptr;
}

}  // namespace

// Invoke and StartRoutine find these by text, so each name here must match the string used further
// down.
EndStand::EndStand() {
    RegisterCall("CloseLeftSideDoor", [this] { CloseLeftSideDoor(); });
    RegisterCall("BrakesFailed", [this] { BrakesFailed(); });
    RegisterCall("droppasanger", [this] { droppasanger(); });
    RegisterCall("statrtplayer", [this] { statrtplayer(); });
    RegisterCall("CompleteLevell", [this] { CompleteLevell(); });
    RegisterRoutine("BringCamBackCoroutien", [this] { return BringCamBackCoroutien(); });
}

void EndStand::Scream() {
    if (AudioSource* scream = ScreamSounds.Get()) {
        scream->volume = 0.5f;
        scream->Play();
    }
}

void EndStand::OnEnable() {
    Engine& engine = GetEngine();
    // Done before the mode check, so the pedals return in every mode; everything after that check
    // is for mode 1 only.
    stops::SetPedalsEnabled(engine, true);
    if (RunValues::CurrentModeSelected != 1) return;
    // The events of levels 19 and 20 are tied to the object with exactly this name; renaming it in
    // the scene would silence them. The level 12 step below does not look at the name.
    const bool named = Owner().Name() == "endstand";
    if (IsClassic(20) && named) {
        engine.Service<Prefs>().SetInt("TimeBomb", 1);
        stops::SetShown(alertbg.Get(), true);
        if (PassengerTrigger* trigger = PassengerTrigger::instance.Get()) {
            stops::SetShown(trigger->MainBG.Get(), true);
            stops::SetShown(trigger->TimerBG.Get(), true);
        }
        Scream();
    }
    if (IsClassic(19) && named) Invoke("BrakesFailed", 10.0);
    Prefs& prefs = engine.Service<Prefs>();
    // Setting automode to 1 makes this happen once: if the stand is enabled again, the gas is not
    // pressed a second time.
    if (IsClassic(12) && prefs.GetInt("automode") == 0 && prefs.GetInt("AutoSelected") == 1) {
        prefs.SetInt("automode", 1);
        // The game's own hand on the gas pedal, as the driving screen's automatic drive holds it.
        if (auto* controls = engine.FindService<DrivingControls>())
            controls->Press(PedalHandler::Role::Gas, 1.0f, ControlSource::Game);
    }
}

void EndStand::Start() {
    Invoke("CloseLeftSideDoor", 7.0);
    PassengerTrigger::IsCamToAnimate = true;
    StopChain::Tell(GetEngine(), StopChain::OfEndStand(*this));
}

// The door is found by its place in the hierarchy, the second child of the bus's second child, so
// reordering the bus's children would pick another object. A bus with fewer children is left
// alone.
void EndStand::CloseLeftSideDoor() {
    GameObject* bus = stops::PlayerBus(GetEngine());
    GameObject* doors = bus && bus->ChildCount() > 1 ? bus->Child(1) : nullptr;
    GameObject* left = doors && doors->ChildCount() > 1 ? doors->Child(1) : nullptr;
    if (!left) return;
    if (auto* animator = left->GetComponent<Animator>()) animator->SetEnabled(false);
}

void EndStand::BrakesFailed() {
    Scream();
    if (LevelSession* session = LevelSession::Current()) session->StartSessionRoutine("BrakeFailedNotify1");
    // For the rest of the session: no rule gives the brake back.
    if (PedalHandler* brake = Pedal("BrakeBtn")) brake->SetEnabled(false);
}

// Parking fills for either tag, while only "Player" sets off the arrival in OnTriggerEnter.
void EndStand::OnTriggerStay(Collider& other) {
    if (!stops::Tagged(other, "Player") && !stops::Tagged(other, "bus1")) return;
    stops::FillParking(GetEngine(), 0.25f);
}

void EndStand::OnTriggerEnter(Collider& other) {
    if (!stops::Tagged(other, "Player")) return;
    Engine& engine = GetEngine();
    stops::SetPedalsEnabled(engine, false);
    stops::SetShown(DirectionalArrow.Get(), false);
    stops::SetSessionButtonsInteractable(false);
    stops::SetKinematic(stops::PlayerBus(engine), true);
    LevelSession* session = LevelSession::Current();
    if (session) session->DoMovePassengerCamEndPoint();
    Invoke("droppasanger", 4.0);
    Invoke("statrtplayer", 6.0);
    if (RunValues::CurrentModeSelected != 1) {
        Invoke("CompleteLevell", 10.0);
        return;
    }
    Prefs& prefs = engine.Service<Prefs>();
    // A collection level's task done on the way is consumed here; otherwise the stand waits for
    // the bus's own rules to see the task finished.
    auto task = [&](const char* key, double wonAfter, bool hideParking) {
        // A finished task is 1 and is set back to 0, so it cannot count again at a later arrival.
        // On level 9, CoinsTask at 1 wins after 11 s; with any other value no win is booked here
        // and PendingTask takes over.
        if (prefs.GetInt(key) == 1) {
            prefs.SetInt(key, 0);
            Invoke("CompleteLevell", wonAfter);
        } else {
            PendingTask(hideParking);
        }
    };
    switch (RunValues::currentLevel) {
        case 9: task("CoinsTask", 11.0, true); break;
        case 14: task("CashTask", 8.0, true); break;
        case 18: task("checkpostTask", 11.0, false); break;
        case 20:
            // The scream begun in OnEnable may still be sounding when the bus arrives.
            if (AudioSource* scream = ScreamSounds.Get(); scream && scream->IsPlaying()) scream->Stop();
            Invoke("CompleteLevell", 11.0);
            break;
        default: Invoke("CompleteLevell", 11.0); break;
    }
}

// Only the level 18 task passes false and keeps the parking display. The arrival has already
// booked statrtplayer, so the bus is freed in this case too.
void EndStand::PendingTask(bool hideParking) {
    Engine& engine = GetEngine();
    engine.Service<Prefs>().SetInt("EndStand", 1);
    if (hideParking) {
        if (Image* image = stops::ParkingImage()) image->Owner().SetActive(false);
        stops::SetShown(stops::SessionObject("ParkingSprite"), false);
    }
    if (LevelSession* session = LevelSession::Current()) session->StartSessionRoutine("CoinsTaskRoutine");
    stops::SetShown(engine.FindWithTag("endSprite"), false);
    stops::SetShown(engine.FindWithTag("WrongPark"), false);
    StartRoutine("BringCamBackCoroutien");
    StopChain::Tell(engine, StopChain::TaskShortAt(*this, RunValues::currentLevel));
}

Routine EndStand::BringCamBackCoroutien() {
    // Longer than the 6 s after which statrtplayer lets the bus move, so the pedals come back to a
    // bus that can already drive.
    co_await WaitRealSeconds(8.0);
    if (LevelSession* session = LevelSession::Current()) session->BringCamtoOriginalposition();
    if (AnimController1* door = AnimController1::instance.Get()) door->SetReverseLeft();
    // The player is sent off to finish the task, so the pedals the arrival took must come back:
    // no stop or stand comes out again to give them back, and without them the level could only
    // run out of time.
    stops::SetPedalsEnabled(GetEngine(), true);
}

void EndStand::droppasanger() {}

void EndStand::statrtplayer() { stops::SetKinematic(stops::PlayerBus(GetEngine()), false); }

// Level 9 leaves a remainder of 4 and goes through the reward panel; level 20 leaves 0 and goes
// straight to LevelComp. Without a session nothing is finished, and the late fine is not shown
// either.
void EndStand::CompleteLevell() {
    LevelSession* session = LevelSession::Current();
    if (!session) return;
    // Every fifth level has its own finish, without the reward screen before it; the stored
    // Classic number decides, whatever the mode.
    if (RunValues::currentLevel % 5 != 0) {
        session->StartSessionRoutine("showRewardPanel");
        session->showlevelComplete();
    } else {
        session->LevelComp();
    }
    if (IsClassic(4) && GetEngine().Service<Prefs>().GetInt("lateArrival") == 1)
        stops::SetShown(LateArrivalfineText.Get(), true);
}

}  // namespace vt
