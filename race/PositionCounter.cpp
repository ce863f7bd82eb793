/*
 * Decides the race at the finish line by counting buses in the order they enter the trigger. A
 * player in first place is held still each frame while a delayed routine moves to the finish view,
 * slides in the winning banner and then completes the level. A player in second place gets the
 * losing banner, whose slides and pauses lead to the failed screen. The banner steps are chained:
 * each slide's end starts a routine, which waits and slides the banner out.
 */
#include "race/PositionCounter.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/controls/DrivingControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "route/LevelSession.h"

namespace vt {

namespace {

// A bus may carry several colliders, so the body's object stands for the whole bus; a collider
// without a body stands for itself.
GameObject& CrossingBus(Collider& other) {
    Rigidbody* body = other.AttachedRigidbody();
    return body ? body->Owner() : other.Owner();
}

void ShowObject(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void ShowLevelFailed() {
    if (LevelSession* session = LevelSession::Current()) session->showLevelFailed();
}

}  // namespace

PositionCounter::PositionCounter() {
    RegisterRoutine("LevelCompletedWithDelay", [this] { return LevelCompletedWithDelay(); });
    RegisterRoutine("MoveYouWonText", [this] { return MoveYouWonText(); });
    RegisterRoutine("MoveYouLoseText", [this] { return MoveYouLoseText(); });
}

void PositionCounter::Start() { FinishCounter = 0; }

void PositionCounter::Update() {
    // True from the player's winning entry until LevelCompletedWithDelay clears it, so the hold is
    // renewed each frame in between.
    if (stop) HoldPlayersBus();
}

// The bus that is held is the player's, whichever vehicle the scene happens to list first. Only
// the driver at the wheel works the pedals, so the hold asks whoever sits there.
void PositionCounter::HoldPlayersBus() {
    Engine& engine = GetEngine();
    GameObject* bus = engine.FindWithTag("Player");
    if (!bus) return;
    if (VehicleController* vehicle = bus->GetComponent<VehicleController>()) {
        vehicle->SetSpeed(0.0f);
        vehicle->KillEngine();
        VehicleDriver* driver = vehicle->Driver();
        // A computer driver has its own handbrake call. The shared pedals are touched only when
        // the driver is the player's seat, so another kind of driver is left alone.
        if (auto* computer = dynamic_cast<ComputerDriver*>(driver)) {
            computer->HoldHandbrake();
        } else if (driver && driver == engine.FindService<PlayerSeat>()) {
            if (auto* controls = engine.FindService<DrivingControls>()) {
                // Written again each frame of the hold, so input that changes a pedal in between
                // does not last.
                for (PedalHandler* pedal : controls->Pedals(PedalHandler::Role::Handbrake)) pedal->pressing = true;
                for (PedalHandler* pedal : controls->Pedals(PedalHandler::Role::Gas)) pedal->pressing = false;
            }
        }
    }
    // Takes off a fixed share of the remaining velocity per call, so the bus slows over several
    // frames and does not stop dead. A kinematic body is not driven by its velocity and is
    // skipped.
    if (Rigidbody* body = bus->GetComponent<Rigidbody>(); body && !body->IsKinematic())
        body->SetVelocity(body->Velocity() * (1.0f - kHoldVelocityShare));
}

void PositionCounter::OnTriggerEnter(Collider& other) {
    GameObject& bus = CrossingBus(other);
    const bool player = bus.CompareTag("Player");
    if (!player && !bus.CompareTag("AI")) return;
    if (std::any_of(crossed_.begin(), crossed_.end(), [&](const Handle<GameObject>& h) { return h.Get() == &bus; }))
        return;
    // Remembered before counting, so further colliders of the same bus, or a second pass, cannot
    // raise the count again.
    crossed_.emplace_back(&bus);
    ++FinishCounter;
    const double now = GetTime().GameTime();
    if (!player) {
        // A negative time means no rival has crossed yet, so only the first rival's time is kept.
        if (opponentCrossedAt_ < 0.0) opponentCrossedAt_ = now;
        return;
    }
    playerCrossedAt_ = now;
    // The count already includes this bus, so it is the player's place: if one rival came in
    // before, the count goes from 1 to 2 and the losing branch runs. From third place on, only the
    // time and place are recorded.
    playerPlace_ = FinishCounter;
    if (FinishCounter == 1) {
        stop = true;
        StartRoutine("LevelCompletedWithDelay");
    } else if (FinishCounter == 2) {
        LevelSession* session = LevelSession::Current();
        if (session) {
            ShowObject(session->SessionObject("UIGrp"), false);
            if (GameObject* panel = session->SessionObject("GamePlayPanel"); panel && panel->ActiveSelf())
                panel->SetActive(false);
        }
        if (RectTransform* banner = YouLose.Get())
            SlideBanner(*banner, {kBannerInX, banner->anchoredPosition.y}, [this] { StartRoutine("MoveYouLoseText"); });
    }
}

// Moves the banner in a straight line from wherever it is now, and runs the follow-up, if one is
// given, when it arrives. The handle lets a late tween step pass harmlessly once the banner is
// gone. Without a tween service the banner stays put and the follow-up is not run.
void PositionCounter::SlideBanner(RectTransform& banner, glm::vec2 to, std::function<void()> then) {
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!tweens) return;
    Handle<RectTransform> rect(&banner);
    Tween t = tweens->To([rect] { return rect ? rect->anchoredPosition : glm::vec2(0.0f); },
                         [rect](glm::vec2 p) {
                             if (RectTransform* r = rect.Get()) r->anchoredPosition = p;
                         },
                         to, kBannerSlide, Handle<Object>(&banner.Owner()));
    t.SetEase(Ease::Linear);
    if (then) t.OnComplete(std::move(then));
}

Routine PositionCounter::LevelCompletedWithDelay() {
    co_await WaitRealSeconds(kWinDelay);
    // The hold ends here; further down the body is made kinematic, which keeps physics from moving
    // the bus during the finish view.
    stop = false;
    LevelSession* session = LevelSession::Current();
    if (session) {
        session->DoMoveFinishCam();
        ShowObject(session->SessionObject("UIGrp"), false);
        if (GameObject* panel = session->SessionObject("GamePlayPanel"); panel && panel->ActiveSelf())
            panel->SetActive(false);
    }
    if (RectTransform* banner = YouWon.Get())
        SlideBanner(*banner, {kBannerInX, banner->anchoredPosition.y}, [this] { StartRoutine("MoveYouWonText"); });
    if (GameObject* bus = GetEngine().FindWithTag("Player"))
        if (Rigidbody* body = bus->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    // Looked up through the session, so without one there is no sound, while the banner and the
    // bus are still handled.
    if (GameObject* sound = session ? session->SessionObject("FireworksSounds") : nullptr)
        if (AudioSource* source = sound->GetComponent<AudioSource>()) source->Play();
    co_await WaitRealSeconds(kWinToReward);
    // The session may have gone with its scene in the meantime.
    if (LevelSession* now = LevelSession::Current()) {
        now->CallRewardCoroutine();
        now->showlevelComplete();
    }
}

Routine PositionCounter::MoveYouWonText() {
    co_await WaitRealSeconds(kBannerHold);
    // Keeps the x it slid in to and changes only y, so the banner leaves vertically. Nothing
    // follows, because the level's completion is timed by LevelCompletedWithDelay.
    if (RectTransform* banner = YouWon.Get()) SlideBanner(*banner, {banner->anchoredPosition.x, kBannerOutY}, {});
}

Routine PositionCounter::MoveYouLoseText() {
    co_await WaitRealSeconds(kBannerHold);
    LevelSession* session = LevelSession::Current();
    // The panel was hidden when the player crossed in second place and comes back before the
    // failed screen is asked for. That request waits for the banner to leave, or is made at once
    // if there is no banner.
    ShowObject(session ? session->SessionObject("GamePlayPanel") : nullptr, true);
    if (RectTransform* banner = YouLose.Get())
        SlideBanner(*banner, {banner->anchoredPosition.x, kBannerOutY}, ShowLevelFailed);
    else
        ShowLevelFailed();
}

}  // namespace vt
