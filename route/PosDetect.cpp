/*
 * Settles who comes second at a stop, with one rule for both detector classes. Each OnTriggerEnter
 * passes pointers to its own class's statics to detail::DetectArrival, which counts each bus at
 * its first entry and then acts on the one now in the volume. Because the counts are static, they
 * belong to the class and not to a single detector.
 */
#include "route/PosDetect.h"

#include "core/Prefs.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "route/LevelSession.h"
#include "route/StopRules.h"

namespace vt {

namespace {

// The handle is asked again after the wait, so no raw pointer is kept over the four seconds.
Routine ShowLateArrivalText(Handle<GameObject> text) {
    stops::SetShown(text.Get(), true);
    co_await WaitRealSeconds(4.0);
    stops::SetShown(text.Get(), false);
}

}  // namespace

void detail::DetectArrival(Component& detector, Collider& other, const ArrivalCount& race, int& lateArrivals,
                           GameObject* nextPickup, GameObject* lateArrivalText) {
    const bool player = stops::Tagged(other, "Player");
    const bool rival = stops::Tagged(other, "bus1");
    // The flag lets a bus count once, however many of its colliders enter.
    if (player && !*race.player) {
        *race.player = true;
        ++*race.count;
    }
    if (rival && !*race.rival) {
        *race.rival = true;
        ++*race.count;
    }
    // If the rival came first the count was 1 and the player's entry makes it 2, which is late; a
    // player who comes first sees 1 and passes. The second late arrival fails the level instead of
    // showing the next pickup.
    if (player && *race.count == 2) {
        ++lateArrivals;
        // Once per detector: the late player is not fined again on the way back through.
        if (auto* box = detector.GetComponent<BoxCollider>()) box->SetEnabled(false);
        detector.GetEngine().Service<Prefs>().SetInt("lateArrival", 1);
        if (lateArrivals == 2) {
            if (LevelSession* session = LevelSession::Current()) session->showLevelFailed();
        } else {
            stops::SetShown(nextPickup, true);
        }
        detector.StartRoutine("ShowLateArrivalText", ShowLateArrivalText(lateArrivalText));
    }
    if (rival && *race.count == 2) {
        if (auto* follower = other.Owner().GetComponent<PathFollower>()) follower->Pause();
    }
}

PosDetect::PosDetect() = default;

void PosDetect::Start() {
    instance = this;
    CountForLateArrivals = 0;
    countForEarlyArrivalAIBUS = 0;
}

void PosDetect::OnTriggerEnter(Collider& other) {
    detail::DetectArrival(*this, other, {&PosCount, &PosBoolForPlayer, &PosBoolForAIBus}, CountForLateArrivals,
                          NextPickup.Get(), LateArrivalText.Get());
}

PosDetect1::PosDetect1() = default;

void PosDetect1::Start() {
    instance = this;
    CountForLateArrivals = 0;
    countForEarlyArrivalAIBUS = 0;
    PosCountNew = 0;
}

void PosDetect1::OnTriggerEnter(Collider& other) {
    detail::DetectArrival(*this, other, {&PosCountNew, &PosBoolForPlayer_1, &PosBoolForAIBus_1}, CountForLateArrivals,
                          NextPickup.Get(), LateArrivalText.Get());
}

}  // namespace vt
