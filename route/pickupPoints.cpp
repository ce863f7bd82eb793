/*
 * Runs boarding at a stop as a timed sequence of named delayed calls, started when a bus enters.
 * Entry takes the pedals and counts the stand; after 3 s the waiting figures set off, after 11 s
 * this point is hidden and the next one activated, and after 12 s the bus is released. The hidden
 * point is destroyed 3 s later still, at about 14 s. Pedals come back when a stop is enabled, so
 * each stop in the chain returns what the one before it took.
 */
#include "route/pickupPoints.h"

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/anim/Animation.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "route/LevelSession.h"
#include "route/PassengerTrigger.h"
#include "route/PosDetect.h"
#include "route/StopChain.h"
#include "route/StopRules.h"

namespace vt {

namespace {

GameObject* ChildAt(GameObject* parent, int index) {
    // The sign is tested before the cast, since -1 would otherwise turn into a huge unsigned
    // index.
    if (!parent || index < 0 || static_cast<std::size_t>(index) >= parent->ChildCount()) return nullptr;
    return parent->Child(static_cast<std::size_t>(index));
}

// A rival bus is halted and released on its path; anything else has nothing to halt.
void SetPathPaused(GameObject* body, bool paused) {
    if (!body) return;
    if (auto* follower = body->GetComponent<PathFollower>()) paused ? follower->Pause() : follower->Resume();
}

}  // namespace

// Invoke finds a method by these strings, so each must match the name used at the call exactly.
pickupPoints::pickupPoints() {
    RegisterCall("EnablePassengers", [this] { EnablePassengers(); });
    RegisterCall("disablepasenger", [this] { disablepasenger(); });
    RegisterCall("startplayer", [this] { startplayer(); });
    RegisterCall("DestroyPickUP", [this] { DestroyPickUP(); });
    RegisterCall("CompleteLevell", [this] { CompleteLevell(); });
    RegisterCall("offfadecam", [this] { offfadecam(); });
    RegisterCall("showfadecam", [this] { showfadecam(); });
    RegisterCall("DisAbleBusPAssengers", [this] { DisAbleBusPAssengers(); });
}

void pickupPoints::OnEnable() {
    // In a chain the previous stop activates this one 11 s after arrival, a second before its
    // startplayer frees the bus body.
    stops::SetPedalsEnabled(GetEngine(), true);
    // The clock of these two levels starts when their timed stretch comes into view, not on
    // arrival at it.
    const std::string& name = Owner().Name();
    if ((IsClassic(15) && name == "stand 3") || (IsClassic(16) && name == "stand 4")) {
        stops::SetShown(stops::SessionObject("TimerText"), true);
        GetEngine().Service<Prefs>().SetInt("TimeStart", 1);
        if (LevelSession* session = LevelSession::Current()) session->StartSessionRoutine("CountDown");
    }
}

void pickupPoints::Start() {
    instance = this;
    PassengerTrigger::IsCamToAnimate = true;
    if (GameObject* fade = fadecamera.Get(); fade && fade->ActiveSelf()) Invoke("offfadecam", 3.0);
    // Picks the child of StandPasengers to show: Classic 1 gives 0, Highway 1 gives 20 and Highway
    // 5 gives 24. Outside both ranges it stays -1, for which ChildAt returns null and nothing is
    // shown.
    int group = -1;
    if (RunValues::CurrentModeSelected == 1 && RunValues::currentLevel >= 1 &&
        RunValues::currentLevel <= RunValues::kClassicLevels)
        group = RunValues::currentLevel - 1;
    else if (RunValues::CurrentModeSelected == 2 && RunValues::currentLevelHighwayMode >= 1 &&
             RunValues::currentLevelHighwayMode <= RunValues::kHighwayLevels)
        group = 19 + RunValues::currentLevelHighwayMode;
    stops::SetShown(ChildAt(StandPasengers.Get(), group), true);
    TellFaults(group);
}

// Each stop reports its own faults, but the links onward are reported only by a stop that no
// earlier one has marked, so a chain is not told again at every stop.
void pickupPoints::TellFaults(int waitingGroup) {
    std::vector<StopFault> faults = StopChain::OfStop(*this, waitingGroup);
    if (!chainTold_)
        for (StopFault& f : StopChain::LinksFrom(*this)) faults.push_back(std::move(f));
    StopChain::Tell(GetEngine(), faults);
}

void pickupPoints::OnTriggerStay(Collider& other) {
    if (!stops::Tagged(other, "Player") && !stops::Tagged(other, "bus1")) return;
    stops::FillParking(GetEngine(), 0.3f);
}

void pickupPoints::OnTriggerEnter(Collider& other) {
    const bool player = stops::Tagged(other, "Player");
    const bool rival = stops::Tagged(other, "bus1");
    if (!player && !rival) return;
    Engine& engine = GetEngine();
    LevelSession* session = LevelSession::Current();
    stops::SetPedalsEnabled(engine, false);
    // Raised before EnablePassengers comes due, because BoardingDoor chooses the door by this
    // arrival's number.
    ++StandNmber;
    stops::SetSessionButtonsInteractable(false);
    if (PassengerTrigger::IsCamToAnimate && session) session->DoMovePassengerCamPickupPoint();
    stops::SetShown(DirectionalArrow.Get(), false);
    Invoke("startplayer", 12.0);
    Invoke("EnablePassengers", 3.0);
    // Outside Classic mode the sequence ends here; the rules below depend on the Classic level
    // number.
    if (RunValues::CurrentModeSelected != 1) {
        stops::SetKinematic(stops::PlayerBus(engine), true);
        Invoke("disablepasenger", 11.0);
        return;
    }
    const int level = RunValues::currentLevel;
    // Level 4's rival waits for its passengers only while the player has not fallen behind it.
    if (level == 4 && rival && PosDetect::CountForLateArrivals <= 0) SetPathPaused(&other.Owner(), true);
    Invoke("disablepasenger", 11.0);
    // Level 4 is left out because its rival also enters stops: the player's bus is held there only
    // when the player's own collider arrives, as the last line of this method does.
    if (level != 4) {
        stops::SetKinematic(stops::PlayerBus(engine), true);
        // Level 1 is the first stop itself; without the camera's swing there is less to wait for.
        if (level == 1) Invoke("CompleteLevell", PassengerTrigger::IsCamToAnimate ? 12.0 : 10.0);
    }
    if (level == 19 && Owner().CompareTag("newtrigger")) {
        if (session) session->SetFemaleTalking(true);
    }
    if (level == 4 && player) stops::SetKinematic(stops::PlayerBus(engine), true);
}

// In Classic only levels 4, 8, 19 and 20 board on the right, and only at stand 1: level 8 gives
// Right at stand 1 and Left at stand 2. In Highway the level alone decides, whatever the stand
// number.
pickupPoints::Door pickupPoints::BoardingDoor(int mode, int classicLevel, int highwayLevel, int standNumber) {
    if (mode == 1) {
        if (classicLevel < 1 || classicLevel > RunValues::kClassicLevels) return Door::None;
        const bool rightFirst = classicLevel == 4 || classicLevel == 8 || classicLevel == 19 || classicLevel == 20;
        return rightFirst && standNumber == 1 ? Door::Right : Door::Left;
    }
    if (mode == 2) {
        switch (highwayLevel) {
            case 1:
            case 3:
            case 4: return Door::Left;
            case 2:
            case 5: return Door::Right;
            default: return Door::None;
        }
    }
    return Door::None;
}

// Returns an index into paths, or -1 when there is no session, no visible bus or no door for the
// level.
int pickupPoints::BoardingPath() const {
    const LevelSession* session = LevelSession::Current();
    GameObject* buses = nullptr;
    int bus = -1;
    for (int b = 0; b < 6 && session; ++b) {
        buses = session->SessionObjectAt("BusesToEnable", static_cast<std::size_t>(b));
        // The first visible bus wins, so its position in BusesToEnable must match the order of the
        // walks in paths.
        if (buses && buses->Visible()) {
            bus = b;
            break;
        }
    }
    if (bus < 0) return -1;
    switch (BoardingDoor(RunValues::CurrentModeSelected, RunValues::currentLevel, RunValues::currentLevelHighwayMode,
                         StandNmber)) {
        // Each bus owns two neighbouring entries, left then right: bus 3 uses 6 and 7, and six
        // buses fill 0 to 11.
        case Door::Left: return 2 * bus;
        case Door::Right: return 2 * bus + 1;
        case Door::None: break;
    }
    return -1;
}

void pickupPoints::EnablePassengers() {
    const int entry = BoardingPath();
    // A missing or short list leaves path null; the figures then still start, on whatever path
    // their follower already has.
    GameObject* path = entry >= 0 && static_cast<std::size_t>(entry) < paths.size() ? paths[entry].Get() : nullptr;
    // The search is by tag across the engine, not limited to this stop's StandPasengers.
    for (GameObject* passenger : GetEngine().FindAllWithTag("station1")) {
        // Shown again from hidden, so its walk and its animation start over.
        passenger->SetActive(false);
        passenger->SetActive(true);
        if (auto* follower = passenger->GetComponent<PathFollower>()) {
            follower->SetEnabled(true);
            if (path) follower->SetPath(*path);
        }
        if (auto* animation = passenger->GetComponent<Animation>()) animation->CrossFade("maleWalk");
    }
}

void pickupPoints::disablepasenger() {
    stops::ClearParking();
    // Index 2 is the third child, so the bus needs at least three children for it to be shown.
    if (GameObject* bus = stops::PlayerBus(GetEngine()); bus && bus->ChildCount() > 2) bus->Child(2)->SetActive(true);
    // Hidden now but destroyed only 3 s later: startplayer is still due on this component, and
    // destroying the point at once could take that call with it.
    stops::SetShown(currentpoint.Get(), false);
    if (GameObject* next = nextpoint.Get()) {
        // Its chain was told when the chain's first stop started.
        if (auto* stop = next->GetComponent<pickupPoints>()) stop->chainTold_ = true;
        next->SetActive(true);
    }
    LevelSession* session = LevelSession::Current();
    if (session) session->BringCamtoOriginalposition();
    Invoke("DestroyPickUP", 3.0);
    if (IsClassic(3) && session) session->StartSessionRoutine("RobberAlertMsg");
}

void pickupPoints::startplayer() {
    Engine& engine = GetEngine();
    stops::SetKinematic(stops::PlayerBus(engine), false);
    // The rival is resumed whether or not this stop halted it; a missing rival, or one without a
    // follower, is skipped.
    if (IsClassic(4)) SetPathPaused(engine.FindWithTag("bus1"), false);
}

void pickupPoints::DestroyPickUP() {
    if (GameObject* point = currentpoint.Get()) GetEngine().Destroy(*point);
}

// Entry schedules this for Classic 1 only, 12 s later with the camera swing or 10 s without. The
// reward call goes out before the completion screen is asked for.
void pickupPoints::CompleteLevell() {
    LevelSession* session = LevelSession::Current();
    if (!session) return;
    session->CallRewardCoroutine();
    session->showlevelComplete();
}

void pickupPoints::offfadecam() { stops::SetShown(fadecamera.Get(), false); }

void pickupPoints::showfadecam() { stops::SetShown(fadecamera.Get(), true); }

// Unlike disablepasenger, this hides the whole waiting group and leaves the chain alone: no next
// stop is activated and no destruction is scheduled.
void pickupPoints::DisAbleBusPAssengers() {
    stops::ClearParking();
    stops::SetShown(StandPasengers.Get(), false);
    if (GameObject* bus = stops::PlayerBus(GetEngine()); bus && bus->ChildCount() > 2) bus->Child(2)->SetActive(true);
}

}  // namespace vt
