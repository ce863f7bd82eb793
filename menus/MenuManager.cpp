// The menu's creation and start-up, the back key, the panel switch and the helpers every concern
// of the menu uses.

#include "menus/MenuManager.h"

#include <algorithm>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "services/AdsManager.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr double kPlayIconDelay = 1.0;
constexpr double kLevelListLoadingSeconds = 6.0;

// The play button's icon wobbles on its own, a second after the menu comes up.
Routine ScalePlayIcon(Handle<RectTransform> icon) {
    co_await WaitRealSeconds(kPlayIconDelay);
    RectTransform* rect = icon.Get();
    if (!rect) co_return;
    auto* tweens = rect->GetEngine().FindService<TweenSystem>();
    if (!tweens) co_return;
    // The tween takes an elasticity of at most 1: a swing that goes twice as far past the start
    // is drawn the same as one that goes as far.
    tweens->PunchRotation(rect->Owner(), {0.0f, 0.0f, 10.0f}, 3.0, 2, 1.0f).SetLoops(-1);
}

// The level list of the mode the player came back to stays covered by its loading picture for a
// moment, as it does when the list is opened from the mode selection.
Routine ShowLoading(Handle<MenuManager> menu) {
    if (MenuManager* m = menu.Get()) MenuManager::SetShown(m->LoadingOverlayOf(RunValues::CurrentModeSelected), true);
    co_await WaitRealSeconds(kLevelListLoadingSeconds);
    if (MenuManager* m = menu.Get()) m->HideFirstVisibleOverlay();
}

bool AllSet(const Prefs& prefs, const char* prefix, int from, int to) {
    for (int n = from; n <= to; ++n)
        if (prefs.GetInt(prefix + std::to_string(n)) != 1) return false;
    return true;
}

}  // namespace

MenuManager::MenuManager() {
    RegisterRoutine("ShowLoading", [this] { return vt::ShowLoading(Handle<MenuManager>(this)); });
    RegisterRoutine("ScalePlayIcon", [this] { return vt::ScalePlayIcon(PlayIcon); });
    RegisterCall("OpenLevelPromoPanel", [this] { OpenLevelPromoPanel(); });
    RegisterCall("OpenStorePromoPanel", [this] { OpenStorePromoPanel(); });
}

// ---------------------------------------------------------------- creation and start

void MenuManager::Awake() {
    Prefs& prefs = StoredPrefs();
    if (Text* cash = CurrentCash.Get()) cash->text = std::to_string(prefs.GetInt("TotalCash"));
    instance = this;
    if (prefs.HasKey("ControlSelected")) {
        ControlSelector(prefs.GetInt("ControlSelected"));
    } else {
        prefs.SetInt("ControlSelected", 1);
        ControlSelector(1);
    }
    if (!prefs.HasKey("ProfileCreated")) {
        SetShown(ProfileCreator, true);
        SetShown(MenuPanel, false);
        if (!PlayerAvatars.empty())
            if (RectTransform* first = PlayerAvatars.front().Get())
                if (auto* tweens = GetEngine().FindService<TweenSystem>())
                    tweens->Scale(first->Owner(), glm::vec3(2.0f), 0.3);
        prefs.SetInt("CurrentPlayerAvatar", 0);
    }
    StartRoutine("ScalePlayIcon");
    RegisterRewardGrants();
}

void MenuManager::Start() {
    Engine& engine = GetEngine();
    if (auto* app = engine.FindService<Application>()) app->SetKeepScreenAwake(true);
    Prefs& prefs = StoredPrefs();
    if (Slider* s = AudioSlider.Get()) s->SetValue(prefs.GetFloat("GameVolume", 1.0f));
    if (Slider* s = SoundsSlider.Get()) s->SetValue(prefs.GetFloat("GameSounds", 1.0f));
    // Whether or not the sliders moved (and said so), the mixers get what the sliders hold.
    if (Slider* s = AudioSlider.Get()) Volume_Controller(s->Value());
    if (Slider* s = SoundsSlider.Get()) Sounds_Controller(s->Value());
    if (engine.GetTime().TimeScale() != 1.0) engine.GetTime().SetTimeScale(1.0);

    if (!prefs.HasKey("music")) prefs.SetInt("music", 0);
    const int music = prefs.GetInt("music");
    if (music == 0) isMusic = true;
    else if (music == 1) isMusic = false;

    if (!prefs.HasKey("isLevelSelection")) prefs.SetInt("isLevelSelection", 0);
    if (!prefs.HasKey("isLevelSelection1")) prefs.SetInt("isLevelSelection1", 0);
    // Back from a level: Next sets the first key, Home and the unlock by video the second.
    for (const char* key : {"isLevelSelection", "isLevelSelection1"}) {
        if (prefs.GetInt(key) != 1) continue;
        StartRoutine("ShowLoading");
        prefs.SetInt(key, 0);
        prefs.Save();
        ShowLevelSelection2();
    }

    ApplyMultiplayerLock();

    if (adsManager* ads = Ads()) {
        ads->HideBannerAd();
        ads->ShowBannerAd();
    }
}

void MenuManager::ApplyMultiplayerLock() {
    Prefs& prefs = StoredPrefs();
    GameObject* lock = MultiplayerModeLocked.Get();
    Button* modeButton = lock && lock->Parent() ? lock->Parent()->GetComponent<Button>() : nullptr;
    auto unlock = [&] {
        if (modeButton) modeButton->interactable = true;
        SetShown(MultiplayerModeLocked, false);
        if (!prefs.HasKey("NotifyMulti")) {
            prefs.SetInt("NotifyMulti", 1);
            SetShown(CongratsNotifyMultiPlayer, true);
        }
    };
    if (AllSet(prefs, "ClassicLevel_", 2, 6)) {
        unlock();
    } else {
        SetShown(MultiplayerModeLocked, true);
        if (modeButton) modeButton->interactable = false;
    }
    // The Highway way in counts on its own, whatever the Classic levels say.
    if (AllSet(prefs, "HighwayLevel_", 2, 5)) unlock();
}

void MenuManager::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
    if (instance.Get() == this) instance = nullptr;
}

// ---------------------------------------------------------------- the back key

void MenuManager::Update() {
    const Application* app = GetEngine().FindService<Application>();
    if (!app || !app->BackKeyDown()) return;
    // The keys and buttons lie over the settings: back from them is back to the settings.
    if (OwnFlagUp(KeysPanel) && Visible(SettingPanel)) {
        CloseKeysPanel();
    } else if (OwnFlagUp(MenuPanel) && !Visible(ProfileCreator) && !Visible(SelectionScreen) && !Visible(MultiPlayerNotify)) {
        ShowQuit();
    } else if (OwnFlagUp(QuitPanel) || OwnFlagUp(SettingPanel) || OwnFlagUp(SelectionScreen)) {
        ShowMenu();
    } else if (GameObject* dialogue = StoreObject("_DialoguePanel"); dialogue && dialogue->ActiveSelf()) {
        dialogue->SetActive(false);
    }
}

// ---------------------------------------------------------------- the panel switch

void MenuManager::PanelActivity(bool isMenu, bool isSetting, bool isLevelSelect, bool isQuit, bool isLoading,
                                bool isStore) {
    SetShown(MenuPanel, isMenu);
    SetShown(LevelSelectionPanel, isLevelSelect);
    SetShown(SettingPanel, isSetting);
    SetShown(QuitPanel, isQuit);
    SetShown(LoadingPanel, isLoading);
    SetShown(StorePanel, isStore);
    // The keys and buttons belong to the settings as they were opened: another panel closes them.
    SetShown(KeysPanel, false);
}

// ---------------------------------------------------------------- quitting

void MenuManager::Quit(Prefs& prefs) {
    prefs.SetInt("isLevelSelection", 0);
    prefs.SetInt("isLevelSelection1", 0);
}

void MenuManager::RunOnStart(Engine& engine) {
    engine.OnQuit([&engine] {
        if (Prefs* prefs = engine.FindService<Prefs>()) Quit(*prefs);
    });
}

// ---------------------------------------------------------------- helpers

Prefs& MenuManager::StoredPrefs() const { return GetEngine().Service<Prefs>(); }

adsManager* MenuManager::Ads() { return adsManager::Instance.Get(); }

void MenuManager::SetShown(const MenuObject& o, bool shown) {
    if (GameObject* obj = o.Get()) obj->SetActive(shown);
}

bool MenuManager::Visible(const MenuObject& o) {
    const GameObject* obj = o.Get();
    return obj && obj->Visible();
}

bool MenuManager::OwnFlagUp(const MenuObject& o) {
    const GameObject* obj = o.Get();
    return obj && obj->ActiveSelf();
}

MenuObject MenuManager::LoadingOverlayOf(int mode) const {
    switch (mode) {
        case 1: return TempLoading;
        case 2: return MountainLoading;
        case 3: return MultiplayerLoading;
        default: return {};
    }
}

bool MenuManager::HideFirstVisibleOverlay() {
    for (const MenuObject* overlay : {&TempLoading, &MountainLoading, &MultiplayerLoading})
        if (Visible(*overlay)) {
            SetShown(*overlay, false);
            return true;
        }
    return false;
}

GameObject* MenuManager::StoreObject(std::string_view field) const {
    const auto* types = GetEngine().FindService<TypeRegistry>();
    const TypeDecl* store = types ? types->Find("StoreManager") : nullptr;
    if (!store || !store->findOn) return nullptr;
    // Beside the menu on its object, or else the one store of the scene.
    const Component* component = store->findOn(Owner());
    if (!component) component = FindFirstOfType(GetEngine(), *store);
    const FieldDecl* decl = component ? store->Field(field) : nullptr;
    return decl && decl->objectAt ? decl->objectAt(*component, 0) : nullptr;
}

bool MenuManager::OpenLink(const std::string& url) {
    Application* app = GetEngine().FindService<Application>();
    return app && app->OpenUrl(url);
}

void MenuManager::ResetForNewRun() {
    instance = nullptr;
    rand = 0;
}

}  // namespace vt
