#include "app/GameKeys.h"

#include "platform/input/InputMapper.h"
#include "platform/runtime/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/UiFocus.h"
#include "platform/app/Application.h"
#include "session/GameManagerU.h"

namespace vt {

namespace {

bool Shown(const ObjectRef& o) { return o.Get() && o->Visible(); }

Button* ButtonOn(GameObject* o) { return o ? o->GetComponent<Button>() : nullptr; }

// As the pointer would: the event system refuses a button a person could not press.
bool Press(Engine& engine, Button* button) {
    EventSystem* events = engine.FindService<EventSystem>();
    return events && button && events->Click(*button).empty();
}

}  // namespace

bool PressPauseButton(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm) return false;
    if (Shown(gm->PausePanel)) return Press(engine, ButtonOn(gm->PausePanel->FindChild("Resume")));
    return Press(engine, gm->PauseBtn.Get());
}

bool PressEngineButton(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm) return false;
    Button* button = gm->engineButton.Get();
    return Press(engine, button ? button : ButtonOn(gm->engineBtn.Get()));
}

bool PressCameraButton(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm) return false;
    // The driving screen shows the camera button of the bus in use.
    for (const ObjectRef& o : gm->CameraButtons)
        if (Shown(o) && Press(engine, ButtonOn(o.Get()))) return true;
    return false;
}

bool PressLookBackButton(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    GameObject* panel = gm ? gm->GamePlayPanel.Get() : nullptr;
    // It is on the screen only while the bus's own view that can look back is shown.
    GameObject* button = panel ? panel->FindChild("LookBackBtn") : nullptr;
    return button && button->Visible() && Press(engine, ButtonOn(button));
}

bool PressTutorialNext(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm || !Shown(gm->TutorialPanel)) return false;
    Button* next = ButtonOn(gm->TutorialPanel.Get());
    if (next && next->interactable) return Press(engine, next);
    // From the map step the tutorial's own button is greyed out and the step points elsewhere.
    if (Shown(gm->MapArrowPointer)) {
        for (const ObjectRef* canvas : {&gm->MinimaPCanvasCity, &gm->MiniMapCanvasKestrune})
            if (Shown(*canvas))
                if (Minimap* map = (*canvas)->GetComponentInChildren<Minimap>())
                    return Press(engine, map->GetComponent<Button>());
        return false;
    }
    return PressEngineButton(engine);
}

bool PressMissionOk(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm || !Shown(gm->levelDescriptionPanel)) return false;
    return Press(engine, ButtonOn(gm->levelDescriptionPanel->FindChild("OK")));
}

bool PressTutorialSkip(Engine& engine) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm || !Shown(gm->TutorialPanel)) return false;
    return Press(engine, ButtonOn(gm->TutorialPanel->FindChild("Skip")));
}

bool BackOverAds(Engine& engine) {
    LocalAdNetwork* ads = engine.FindService<LocalAdNetwork>();
    if (!ads) return false;
    if (ads->IsTestSuiteOpen()) return ads->CloseTestSuite() || true;
    if (!ads->IsInterstitialShowing() && !ads->IsRewardedShowing()) return false;
    // As the ad's close button: an interstitial still counting down stays. Either way the key was
    // the ad's, not the paused game's behind it.
    ads->CloseShowing();
    return true;
}

namespace {

// The screen the UI is laid out for, as the window last reported it.
bool ScreenSize(const Engine& engine, glm::vec2& size) {
    const Application* app = engine.FindService<Application>();
    if (!app) return false;
    size = {static_cast<float>(app->ScreenWidth()), static_cast<float>(app->ScreenHeight())};
    return true;
}

}  // namespace

// Outside a level, or in a level while one of its screens is up instead of the driving screen
// (pause, complete, failed, a pop-up): the arrows have no bus to steer then.
static bool FocusAllowed() {
    const GameManagerU* gm = GameManagerU::instance.Get();
    return !gm || !Shown(gm->GamePlayPanel);
}

bool MoveMenuFocus(Engine& engine, int dx, int dy) {
    UiFocus* focus = engine.FindService<UiFocus>();
    glm::vec2 size;
    if (!FocusAllowed() || !focus || !ScreenSize(engine, size)) return false;
    const UiFocus::Direction way = dx < 0   ? UiFocus::Direction::Left
                                   : dx > 0 ? UiFocus::Direction::Right
                                   : dy > 0 ? UiFocus::Direction::Up
                                            : UiFocus::Direction::Down;
    return focus->Move(engine, size, way);
}

bool PressMenuFocus(Engine& engine) {
    UiFocus* focus = engine.FindService<UiFocus>();
    glm::vec2 size;
    if (!FocusAllowed() || !focus || !ScreenSize(engine, size)) return false;
    return focus->Submit(engine, size);
}

void BindGameKeys(InputMapper& input, Engine& engine) {
    input.onPause = [&engine] { PressPauseButton(engine); };
    input.onEngineStart = [&engine] { PressEngineButton(engine); };
    input.onCamera = [&engine] { PressCameraButton(engine); };
    input.onLookBack = [&engine] { PressLookBackButton(engine); };
    // The mission's OK is the only button of its screen, so Enter (or A) means it there.
    input.onSubmit = [&engine] { PressTutorialNext(engine) || PressMissionOk(engine) || PressMenuFocus(engine); };
    input.onNavigate = [&engine](int dx, int dy) { MoveMenuFocus(engine, dx, dy); };
    input.onCancel = [&engine] { return PressTutorialSkip(engine); };
    input.onBack = [&engine] { return BackOverAds(engine); };
}

}  // namespace vt
