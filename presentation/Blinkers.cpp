/*
 * Switches objects or their state machines on and off by time. The dots and the first two flare
 * classes run routines that wait in real seconds, while `spark` and `flareAnim` use named delayed
 * calls in which each step books the other, so the cycle has no loop and goes on only as long as
 * both steps keep booking.
 */
#include "presentation/Blinkers.h"

#include "platform/anim/Animator.h"
#include "platform/runtime/Routine.h"

namespace vt {

namespace {

// A handle that leads to no object is passed over, so an unset dot or flare does not stop the
// cycle.
void Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- loading dots

void DotsAnim::Start() { StartRoutine("Cycle", Cycle()); }

// Dots 2, 3 and 4 come on at 1, 2 and 3 s and go off together at 4 s. Nothing is hidden before
// that, so they must be placed hidden for the first pass to start from one dot.
Routine DotsAnim::Cycle() {
    for (;;) {
        co_await WaitRealSeconds(1.0);
        Show(Dot2, true);
        co_await WaitRealSeconds(1.0);
        Show(Dot3, true);
        co_await WaitRealSeconds(1.0);
        Show(Dot4, true);
        co_await WaitRealSeconds(1.0);
        Show(Dot2, false);
        Show(Dot3, false);
        Show(Dot4, false);
        co_await WaitRealSeconds(0.2);
    }
}

// ---------------------------------------------------------------- alternating flares

void FlareAnim1::OnEnable() { StartRoutine("Alternate", Alternate()); }

void FlareAnim1::OnDestroy() { StopAllRoutines(); }

// Past the end of the list this gives an empty handle, which Show ignores; with three flares the
// second pair is just the third.
Handle<GameObject> FlareAnim1::Flare(std::size_t k) const { return k < Flares.size() ? Flares[k] : Handle<GameObject>(); }

// Each half sets all four flares, so it does not matter how they were left when the routine
// starts.
Routine FlareAnim1::Alternate() {
    for (;;) {
        Show(Flare(0), true);
        Show(Flare(1), true);
        Show(Flare(2), false);
        Show(Flare(3), false);
        co_await WaitRealSeconds(1.0);
        Show(Flare(0), false);
        Show(Flare(1), false);
        Show(Flare(2), true);
        Show(Flare(3), true);
        co_await WaitRealSeconds(1.0);
    }
}

// ---------------------------------------------------------------- delayed flare

void FlareHandler::OnEnable() { StartRoutine("LightLater", LightLater()); }

// Only lights the other flare; nothing in this class puts it out again.
Routine FlareHandler::LightLater() {
    co_await WaitRealSeconds(kDelay);
    Show(otherFlare, true);
}

// ---------------------------------------------------------------- blinkers

spark::spark() {
    // The names must match the strings given to Invoke below.
    RegisterCall("DisAbleAnim", [this] { DisAbleAnim(); });
    RegisterCall("EnableAnim", [this] { EnableAnim(); });
}

void spark::Start() { Invoke("DisAbleAnim", 1.0); }

void spark::DisAbleAnim() {
    Owner().SetActive(false);
    // Booked from the hidden object, so the spark comes back only because delayed calls still run
    // while it is inactive.
    Invoke("EnableAnim", 2.0);
}

void spark::EnableAnim() {
    Owner().SetActive(true);
    Invoke("DisAbleAnim", 1.0);
}

flareAnim::flareAnim() {
    RegisterCall("DisAbleAnim", [this] { DisAbleAnim(); });
    RegisterCall("Enable", [this] { Enable(); });
}

void flareAnim::Start() { Invoke("DisAbleAnim", 1.1); }

// Only the state machine stops; the object stays active. The next call is booked even when there
// is no Animator.
void flareAnim::DisAbleAnim() {
    if (Animator* machine = GetComponent<Animator>()) machine->SetEnabled(false);
    Invoke("Enable", 2.0);
}

void flareAnim::Enable() {
    if (Animator* machine = GetComponent<Animator>()) machine->SetEnabled(true);
    Invoke("DisAbleAnim", 1.1);
}

}  // namespace vt
