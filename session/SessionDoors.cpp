// The camera and the doors at a stand, the finish view of a won race, and the first-play
// tutorial over the driving screen.

#include "session/GameManagerU.h"

#include "core/RunValues.h"
#include "platform/anim/Animator.h"
#include "platform/physics/VehicleController.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "presentation/FinishCam.h"
#include "presentation/SmoothFollow.h"
#include "route/StopCompanions.h"
#include "route/pickupPoints.h"

namespace vt {

namespace {

constexpr double kCameraMove = 1.0;   // seconds for the camera to reach a view
constexpr double kDoorOpen = 10.0;    // real seconds a door stays open
constexpr int kTutorialSteps = 5;

enum class Side { None, Left, Right };

GameObject* ChildOf(GameObject* parent, std::size_t index) {
    return parent && index < parent->ChildCount() ? parent->Child(index) : nullptr;
}

SmoothFollow* FollowCamera(const GameManagerU& gm) {
    GameObject* camera = gm.MainCamera.Get();
    return camera ? camera->GetComponent<SmoothFollow>() : nullptr;
}

void SetFollowing(const GameManagerU& gm, bool following) {
    if (SmoothFollow* follow = FollowCamera(gm)) follow->SetEnabled(following);
}

Side PickupSide() {
    const int mode = RunValues::CurrentModeSelected;
    if (mode == 1) {
        const int level = RunValues::currentLevel;
        const bool rightFirst = level == 4 || level == 8 || level == 19 || level == 20;
        return rightFirst && pickupPoints::StandNmber == 1 ? Side::Right : Side::Left;
    }
    if (mode == 2) {
        switch (RunValues::currentLevelHighwayMode) {
            case 1:
            case 3:
            case 4: return Side::Left;
            case 2:
            case 5: return Side::Right;
            default: return Side::None;
        }
    }
    return Side::None;
}

Side DropOffSide() {
    const int mode = RunValues::CurrentModeSelected;
    if (mode == 1) {
        const int level = RunValues::currentLevel;
        return level == 11 || level == 17 || level == 18 || level == 20 ? Side::Right : Side::Left;
    }
    if (mode == 2) {
        switch (RunValues::currentLevelHighwayMode) {
            case 2:
            case 4:
            case 5: return Side::Right;
            case 1:
            case 3: return Side::Left;
            default: return Side::None;
        }
    }
    return Side::None;
}

// A door shown again from hidden, so its opening plays from the start. The flag that shut it at
// the last stand is still set (a state machine keeps its flags while hidden), and would shut it
// again at once: a door that opened at a stop would stay shut at the terminal.
void OpenDoor(GameObject* bus, std::size_t door) {
    GameObject* d = ChildOf(ChildOf(bus, 1), door);
    if (!d) return;
    d->SetActive(false);
    d->SetActive(true);
    if (auto* animator = d->GetComponent<Animator>()) {
        animator->SetBool(door == 0 ? "DoorOpenAnim" : "DoorOpenLeft", false);
        animator->SetEnabled(true);
    }
}

// The riders who get off through that door stay at the stand while the bus drives on.
void LetOff(GameObject* bus, std::size_t group) {
    GameObject* riders = ChildOf(bus, group);
    if (!riders) return;
    riders->SetActive(true);
    riders->SetParent(nullptr);
}

Routine CloseAfterAWhile(bool right) {
    // Real time, so a door closes on time also under the pause screen.
    co_await WaitRealSeconds(kDoorOpen);
    if (right) {
        if (AnimController* door = AnimController::instance.Get()) door->SetReverseRight();
    } else if (AnimController1* door = AnimController1::instance.Get()) {
        door->SetReverseLeft();
    }
}

void SetButtonInteractable(const ObjectRef& o, bool interactable) {
    if (GameObject* obj = o.Get())
        if (auto* button = obj->GetComponent<Button>()) button->interactable = interactable;
}

GameObject* Entry(const ObjectList& list, std::size_t k) { return k < list.size() ? list[k].Get() : nullptr; }

void ShowEntries(const ObjectList& list, std::initializer_list<std::size_t> entries, bool shown) {
    for (std::size_t k : entries)
        if (GameObject* o = Entry(list, k)) o->SetActive(shown);
}

void ShowRange(const ObjectList& list, std::size_t from, std::size_t to, bool shown) {
    for (std::size_t k = from; k <= to; ++k)
        if (GameObject* o = Entry(list, k)) o->SetActive(shown);
}

}  // namespace

void GameManagerU::InitDoors() {
    RegisterRoutine("ClosingRightDoorRoutine", [] { return CloseAfterAWhile(true); });
    RegisterRoutine("ClosingLeftDoorRoutine", [] { return CloseAfterAWhile(false); });
}

void GameManagerU::SaveCameraPose() {
    MainCamTransform = MainCamera;
    if (GameObject* cam = MainCamTransform.Get()) {
        OriginalCamTransform = cam->Position();
        OriginalCamTransRot = cam->LocalEulerAngles();
    }
}

void GameManagerU::AimAtPassengerView(bool right, void (GameManagerU::*door)()) {
    // Every selectable bus carries its own pair of views: the one on the bus that is out wins,
    // and a scene that keeps its views hidden still has them found.
    const char* name = right ? "PassengerCamRight" : "PassengerCamLeft";
    GameObject* view = GetEngine().Find(name);
    temp = view ? view : GetEngine().Find(name, true);
    if (GameObject* cam = MainCamera.Get(); cam && cam->ActiveSelf()) SetFollowing(*this, false);
    GameObject* cam = MainCamTransform.Get();
    view = temp.Get();
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!cam || !view || !tweens) return;
    tweens->Move(*cam, view->Position(), kCameraMove).SetEase(Ease::Linear);
    Handle<GameManagerU> self(this);
    tweens->Rotate(*cam, view->EulerAngles(), kCameraMove, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .OnComplete([self, door] {
            if (GameManagerU* gm = self.Get()) (gm->*door)();
        });
}

void GameManagerU::DoMovePassengerCamPickupPoint() {
    SaveCameraPose();
    switch (PickupSide()) {
        case Side::Right: AimAtPassengerView(true, &GameManagerU::ClosingDoorRight); break;
        case Side::Left: AimAtPassengerView(false, &GameManagerU::ClosingDoorLeft); break;
        case Side::None: break;
    }
}

void GameManagerU::DoMovePassengerCamEndPoint() {
    SaveCameraPose();
    switch (DropOffSide()) {
        case Side::Right: AimAtPassengerView(true, &GameManagerU::OpenDoorRight); break;
        case Side::Left: AimAtPassengerView(false, &GameManagerU::OpenDoorLeft); break;
        case Side::None: break;
    }
}

void GameManagerU::BringCamtoOriginalposition() {
    if (GameObject* cam = MainCamera.Get(); cam && cam->ActiveSelf()) {
        // The follow camera takes the camera back by its own motion.
        SetFollowing(*this, true);
    } else if (GameObject* moved = MainCamTransform.Get()) {
        if (auto* tweens = GetEngine().FindService<TweenSystem>()) {
            tweens->Move(*moved, OriginalCamTransform, kCameraMove).SetEase(Ease::Linear);
            tweens->LocalRotate(*moved, OriginalCamTransRot, kCameraMove, RotateMode::Fast).SetEase(Ease::Linear);
        }
    }
    for (Button* button : {RespawnBtn.Get(), PauseBtn.Get()})
        if (button) button->interactable = true;
    SetButtonInteractable(watchVideoBtn, true);
}

void GameManagerU::DoMoveFinishCam() {
    SaveCameraPose();
    Engine& engine = GetEngine();
    const FinishCam* finish = engine.FindObjectOfType<FinishCam>();
    if (GameObject* cam = MainCamera.Get(); cam && cam->ActiveSelf()) SetFollowing(*this, false);
    GameObject* cam = MainCamTransform.Get();
    if (cam) {
        // It rides with the bus from here to the end of the scene.
        if (GameObject* bus = engine.FindWithTag("Player")) cam->SetParent(bus);
        auto* tweens = engine.FindService<TweenSystem>();
        if (finish && tweens) {
            const GameObject& target = finish->Owner();
            tweens->Move(*cam, target.Position(), kCameraMove).SetEase(Ease::Linear);
            tweens->Rotate(*cam, target.EulerAngles(), kCameraMove, RotateMode::Fast).SetEase(Ease::Linear);
        }
    }
    SetShown(FirewoksObj, true);
}

void GameManagerU::OpenDoorRight() {
    GameObject* bus = GetEngine().FindWithTag("Player");
    OpenDoor(bus, 0);
    LetOff(bus, 3);
    StartRoutine("ClosingRightDoorRoutine");
}

void GameManagerU::OpenDoorLeft() {
    GameObject* bus = GetEngine().FindWithTag("Player");
    OpenDoor(bus, 1);
    LetOff(bus, 4);
    StartRoutine("ClosingLeftDoorRoutine");
}

void GameManagerU::ClosingDoorRight() {
    OpenDoor(playerNew.Get(), 0);
    StartRoutine("ClosingRightDoorRoutine");
}

void GameManagerU::ClosingDoorLeft() {
    OpenDoor(playerNew.Get(), 1);
    StartRoutine("ClosingLeftDoorRoutine");
}

void GameManagerU::SetFemaleTalking(bool talking) { femaleTalkingBool = talking; }

GameObject* GameManagerU::SessionObjectAt(std::string_view field, std::size_t k) const {
    const TypeRegistry* types = GetEngine().FindService<TypeRegistry>();
    const TypeDecl* self = types ? types->Of(*this) : nullptr;
    const FieldDecl* decl = self ? self->Field(field) : nullptr;
    return decl && decl->objectAt ? decl->objectAt(*this, k) : nullptr;
}

// ---------------------------------------------------------------- tutorial

Minimap* GameManagerU::ShownMinimap() const {
    GameObject* canvas = (Mode() == 1 ? MinimaPCanvasCity : MiniMapCanvasKestrune).Get();
    return canvas ? canvas->GetComponentInChildren<Minimap>(true) : nullptr;
}

void GameManagerU::TutorialStep(bool highway) {
    ++count;
    const ObjectList& t = TutorialObjects;
    switch (count) {
        case 1:
            ShowEntries(t, {0, 9}, false);
            ShowEntries(t, {1, 8}, true);
            break;
        case 2:
            ShowEntries(t, {0, 1, 8}, false);
            ShowEntries(t, {2, 3}, true);
            break;
        case 3:
            ShowRange(t, 0, 3, false);
            ShowEntries(t, {4, 5}, true);
            break;
        case 4:
            ShowRange(t, 0, 7, false);
            ShowEntries(t, {10}, true);
            SetShown(MapArrowPointer, true);
            ShowMiniMapCanvas();
            // From here the map itself takes the player on.
            SetButtonInteractable(TutorialPanel, false);
            break;
        case kTutorialSteps:
            ShowRange(t, 0, 5, false);
            ShowEntries(t, {10}, false);
            SetShown(MapArrowPointer, false);
            ShowEntries(t, {6, 7}, true);
            if (highway)
                if (Minimap* map = ShownMinimap(); map && map->IsFullScreen()) map->Toggle();
            SetShown(engineBtn, true);
            break;
        default: break;
    }
}

void GameManagerU::ContinueTutorial() { TutorialStep(false); }

void GameManagerU::ContinueTutorialHighway() { TutorialStep(true); }

void GameManagerU::OnTutorialMapTap() {
    // The map step greys the tutorial's own button out: the tap on the map is what goes on.
    GameObject* panel = TutorialPanel.Get();
    if (!panel || !panel->ActiveSelf() || count != 4) return;
    TutorialStep(Mode() == 2);
}

void GameManagerU::DisAbletutorial() {
    if (GameObject* panel = TutorialPanel.Get(); panel && panel->ActiveSelf()) {
        panel->SetActive(false);
        ShowEntries(TutorialObjects, {6, 7}, false);
        // The tutorial keeps the engine button back until its last step; skipped before that,
        // the player would be left with no way to start the bus.
        SetShown(engineBtn, true);
    }
    ShowMiniMapCanvas();
    if (Minimap* map = ShownMinimap(); map && map->IsFullScreen()) map->Toggle();
    SetShown(UItoHide, true);
    if (GameObject* stand = GetEngine().FindWithTag("stand"))
        if (auto* marker = stand->GetComponent<MinimapMarker>()) marker->SetEnabled(true);
}

void GameManagerU::HideEngineHintOnceRunning() {
    GameObject* hint = enginePanel.Get();
    if (!hint || !hint->ActiveSelf()) return;
    const VehicleController* bus = PlayerBus();
    // The hint asks for the engine; once it turns over there is nothing left to ask.
    if (bus && (bus->engineStarting || bus->engineRunning)) hint->SetActive(false);
}

void GameManagerU::OnceEngineRuns() {
    HideEngineHintOnceRunning();
    const VehicleController* bus = PlayerBus();
    if (!bus || !bus->engineRunning || !engineBtn.Get() || !engineBtn->ActiveSelf() || !isGamePlay) return;
    if (GameObject* panel = TutorialPanel.Get(); panel && panel->ActiveSelf()) return;
    // The gas pedal turns the engine over too, and a player who started it that way must meet
    // what the engine button gives: the map with the stop on it, the rest of the HUD, and no
    // button left asking for an engine that already runs.
    SetShown(engineBtn, false);
    DisAbletutorial();
}

void GameManagerU::RegisterDoors(TypeBuilder<GameManagerU>& type) {
    type.Operation("DoMovePassengerCamPickupPoint", &GameManagerU::DoMovePassengerCamPickupPoint)
        .Operation("DoMovePassengerCamEndPoint", &GameManagerU::DoMovePassengerCamEndPoint)
        .Operation("BringCamtoOriginalposition", &GameManagerU::BringCamtoOriginalposition)
        .Operation("DoMoveFinishCam", &GameManagerU::DoMoveFinishCam)
        .Operation("OpenDoorLeft", &GameManagerU::OpenDoorLeft)
        .Operation("OpenDoorRight", &GameManagerU::OpenDoorRight)
        .Operation("ClosingDoorLeft", &GameManagerU::ClosingDoorLeft)
        .Operation("ClosingDoorRight", &GameManagerU::ClosingDoorRight)
        .Operation("ContinueTutorial", &GameManagerU::ContinueTutorial)
        .Operation("ContinueTutorialHighway", &GameManagerU::ContinueTutorialHighway)
        .Operation("DisAbletutorial", &GameManagerU::DisAbletutorial)
        .Operation("OnTutorialMapTap", &GameManagerU::OnTutorialMapTap);
}

}  // namespace vt
