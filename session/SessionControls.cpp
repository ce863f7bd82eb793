// The driving HUD's own buttons: the three steering schemes and their slide-out selector, the
// automatic-driving switch of the city's self-driving level, reset and respawn, and the music and
// sound sliders of the pause and failed screens. Steering itself belongs to the vehicle package;
// the session only flips its global settings and its pedals.

#include "session/GameManagerU.h"

#include <string>
#include <string_view>

#include <glm/geometric.hpp>

#include "core/Prefs.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/controls/DrivingControls.h"
#include "platform/controls/PlayerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/tween/TweenSystem.h"
#include "route/Respawner.h"

namespace vt {

namespace {

constexpr int kSchemeCount = 3;
constexpr double kRespawnFreezeSeconds = 0.5;
constexpr float kRobberPushForce = 500000.0f;
constexpr double kSelectorSlideSeconds = 0.3;
const glm::vec2 kSelectorOut{1.1f, 0.9f};
const glm::vec2 kSelectorIn{99.8f, 0.9f};

struct SteeringSettings {
    bool tilt;
    bool wheel;
};

void ApplySteering(Engine& engine, SteeringSettings s) {
    if (auto* controls = engine.FindService<DrivingControls>()) {
        controls->steerByTilt = s.tilt;
        controls->steerByWheel = s.wheel;
    }
}

// Each scheme's node carries its tick mark as its first child.
void ShowTick(const ObjectList& nodes, int scheme, bool shown) {
    if (static_cast<std::size_t>(scheme) >= nodes.size()) return;
    GameObject* node = nodes[static_cast<std::size_t>(scheme)].Get();
    if (node && node->ChildCount() > 0) node->Child(0)->SetActive(shown);
}

void SetMixerVolume(const AudioMixerRef& mixer, const char* parameter, float sliderValue) {
    // A slider pulled to 0 would be minus infinity decibels: that is silence.
    if (mixer) mixer->SetFloat(parameter, GainToDecibels(sliderValue));
}

// The scheme the next session starts with: its key set, the other two cleared after it.
void StoreScheme(Prefs& prefs, std::string_view chosen) {
    prefs.SetInt(chosen, 1);
    for (const char* key : {"steerpref", "tiltpref", "buttonpref"})
        if (key != chosen) prefs.SetInt(key, 0);
}

Rigidbody* BodyOf(GameObject* o) { return o ? o->GetComponent<Rigidbody>() : nullptr; }

// Holds the bus still for a moment so the respawn lands it at rest.
Routine FreezeForRespawn(Handle<Rigidbody> body) {
    if (Rigidbody* b = body.Get()) b->SetIsKinematic(true);
    co_await WaitRealSeconds(kRespawnFreezeSeconds);
    if (Rigidbody* b = body.Get()) b->SetIsKinematic(false);
}

}  // namespace

void GameManagerU::InitControls() {
    RegisterRoutine("FreezeForRespawn", [this] {
        return FreezeForRespawn(Handle<Rigidbody>(BodyOf(GetEngine().FindWithTag("Player"))));
    });
}

void GameManagerU::RegisterControls(TypeBuilder<GameManagerU>& type) {
    type.Operation("ChangeController", &GameManagerU::ChangeController)
        .Operation("ButtonsControl", &GameManagerU::ButtonsControl)
        .Operation("SetSteerPref", &GameManagerU::SetSteerPref)
        .Operation("SetTiltPref", &GameManagerU::SetTiltPref)
        .Operation("SetButtonPref", &GameManagerU::SetButtonPref)
        .Operation("AnimateController", &GameManagerU::AnimateController)
        .Operation("Volume_Controller", &GameManagerU::Volume_Controller)
        .Operation("Sounds_Controller", &GameManagerU::Sounds_Controller)
        .Operation("SetGearValuetoReverse", &GameManagerU::SetGearValuetoReverse)
        .Operation("ResetBus", &GameManagerU::ResetBus)
        .Operation("PlayerRespawn", &GameManagerU::PlayerRespawn)
        .Operation("AddForceToBus", &GameManagerU::AddForceToBus);
}

void GameManagerU::ChangeController(int Index) {
    // The HUD, pause and failed screens each show the scheme in use, so all three move together.
    for (int i = 0; i < kSchemeCount; ++i) {
        ShowTick(gameplayControlTargetImages, i, i == Index);
        ShowTick(pauseControlTargetImages, i, i == Index);
        ShowTick(FailControlTargetImages, i, i == Index);
    }
    StoredPrefs().SetInt("ControlSelected", Index);
    switch (Index) {
        case 0: ApplySteering(GetEngine(), {false, true}); break;
        case 1: ApplySteering(GetEngine(), {false, false}); break;
        case 2: ApplySteering(GetEngine(), {true, false}); break;
        default: break;
    }
}

void GameManagerU::ButtonsControl(const std::string& btnName) {
    Prefs& prefs = StoredPrefs();
    bool toggleSelector = false;
    if (btnName == "control") {
        toggleSelector = true;
    } else if (btnName == "steer" || btnName == "button" || btnName == "tilt") {
        // The selector steers for this session only; the scheme the next session starts with is
        // the one the scheme buttons stored.
        const bool tilt = btnName == "tilt";
        const bool wheel = btnName == "steer";
        prefs.SetInt("tiltMode", tilt ? 1 : 0);
        prefs.SetInt("SteerMode", wheel ? 1 : 0);
        prefs.SetInt("ButtonMode", btnName == "button" ? 1 : 0);
        ApplySteering(GetEngine(), {tilt, wheel});
        toggleSelector = true;
    } else if (btnName == "auto") {
        prefs.SetInt("automode", 1);
        prefs.SetInt("AutoSelected", 1);
        SetShown(AutoDriveBtn, true);
        SetShown(ManualDriveBtn, false);
    } else if (btnName == "manual") {
        prefs.SetInt("automode", 0);
        // The automatic drive takes its hand off the gas and stops the bus where it is.
        if (auto* controls = GetEngine().FindService<DrivingControls>())
            controls->Press(PedalHandler::Role::Gas, 0.0f, ControlSource::Game);
        if (GameObject* player = GetEngine().FindWithTag("Player"))
            if (auto* vehicle = player->GetComponent<VehicleController>())
                if (auto* driver = GetEngine().FindService<PlayerDriver>()) driver->SetSpeed(*vehicle, 0.0f);
        RaceBool = false;
        SetShown(AutoDriveBtn, false);
        SetShown(ManualDriveBtn, true);
    }
    if (!toggleSelector) return;
    Button* button = control.Get();
    GameObject* holder = button ? button->Owner().Parent() : nullptr;
    if (auto* animator = holder ? holder->GetComponent<Animator>() : nullptr)
        animator->SetBool("onOff", !animator->GetBool("onOff"));
}

void GameManagerU::SetSteerPref() { StoreScheme(StoredPrefs(), "steerpref"); }
void GameManagerU::SetTiltPref() { StoreScheme(StoredPrefs(), "tiltpref"); }
void GameManagerU::SetButtonPref() { StoreScheme(StoredPrefs(), "buttonpref"); }

void GameManagerU::AnimateController() {
    RectTransform* holder = controlHolder.Get();
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!holder || !tweens) return;
    const glm::vec2 to = direction ? kSelectorOut : kSelectorIn;
    direction = !direction;
    Handle<RectTransform> rect(holder);
    tweens->To([rect] { return rect ? rect->anchoredPosition : glm::vec2(0.0f); },
               [rect](glm::vec2 p) {
                   if (rect) rect->anchoredPosition = p;
               },
               to, kSelectorSlideSeconds, Handle<Object>(holder));
}

void GameManagerU::Volume_Controller(float val) {
    SetMixerVolume(mixer, "MusicVol", val);
    StoredPrefs().SetFloat("GameVolume", val);
}

void GameManagerU::Sounds_Controller(float val) {
    SetMixerVolume(SoundsMixer, "SoundsVol", val);
    StoredPrefs().SetFloat("GameSounds", val);
}

void GameManagerU::SetGearValuetoReverse() { StoredPrefs().SetInt("gearValue", 1); }

void GameManagerU::ResetBus() {
    if (VehicleController* bus = PlayerBus()) bus->ResetVehicle();
}

void GameManagerU::PlayerRespawn() {
    // A second press restarts the freeze rather than letting the first one thaw the bus early.
    StopRoutine("FreezeForRespawn");
    StartRoutine("FreezeForRespawn");
    // Putting the bus back on the route is the respawner's, on the bus that is out; a scene
    // without one keeps the bus where it stands after the freeze.
    Respawner* respawner = GetEngine().FindObjectOfType<Respawner>();
    if (!respawner) {
        GetEngine().GetLog().Write("PlayerRespawn: no Respawner in the scene, the bus stays where it is");
        return;
    }
    respawner->Respawn(playerNew.Get());
}

void GameManagerU::AddForceToBus() {
    Engine& engine = GetEngine();
    GameObject* player = engine.FindWithTag("Player");
    GameObject* robber = engine.FindWithTag("RobberCar");
    Rigidbody* body = BodyOf(player);
    if (!body || !robber) return;
    const glm::vec3 d = player->Position() - robber->Position();
    // Both at one spot leave no way to push: no direction, no force.
    if (glm::dot(d, d) <= 0.0f) return;
    body->AddForce(glm::normalize(d) * kRobberPushForce, ForceMode::Force);
}

}  // namespace vt
