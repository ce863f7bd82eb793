/*
 * Runs the three level lists: which levels are open, which one is chosen and which picture stands
 * out. Start fills the lists from Prefs, a press goes through Choose into RunValues, and
 * OnClickNext leads from there to the store or the game. Unlocking by video takes two steps:
 * WatchVideoToUnlockLevel asks for the ad, and the grant registered in Awake later calls
 * UnlockLevelVideo. Levels are read from the names of the scene's buttons, so these must be plain
 * whole numbers that match their places in the lists.
 */
#include "menus/LevelSelection1.h"

#include <array>
#include <charconv>
#include <string>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "menus/LevelScrollers.h"
#include "menus/LoadingDots.h"
#include "menus/MenuLink.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "services/AdsManager.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr double kMatchScreenSeconds = 5.0;
constexpr double kPictureTween = 0.4;
constexpr float kPictureShrunk = 0.95f;

// Row m - 1 serves mode m, an order that ListOf and the three CallingMethod functions count on.
// Pointers to members let one set of functions work on every list. The level number is appended to
// the key prefix, as in "HighwayLevel_3".
const std::array<LevelSelection1::ModeList, 3> kLists = {{
    {&LevelSelection1::Levels, &LevelSelection1::LevelImagesClassic, "ClassicLevel_", "ClassicLastSelectedLevel_",
     &RunValues::currentLevel, "Level"},
    {&LevelSelection1::LevelsHighwayMode, &LevelSelection1::LevelImagesHighway, "HighwayLevel_",
     "HighwayLastSelectedLevel_", &RunValues::currentLevelHighwayMode, "HighwayLevel"},
    {&LevelSelection1::LevelsMultiMode, &LevelSelection1::LevelImagesMultiplayer, "MultiplayerLevel_",
     "MultiLastSelectedLevel_", &RunValues::currentLevelMultiMode, "MultiplayerLevel"},
}};

// The timed Classic levels, in the order the unlock by video looks them up.
struct TimedLevel {
    int level;
    float seconds;
};
constexpr std::array<TimedLevel, 5> kTimed = {{{9, 380.0f}, {14, 360.0f}, {15, 240.0f}, {16, 300.0f}, {20, 75.0f}}};

GameObject* ChildOf(const ObjectRef& o, std::size_t k) {
    GameObject* g = o.Get();
    return g ? g->Child(k) : nullptr;
}

// Takes null, so that a button or child the scene does not have is passed over without a check at
// each call.
void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Child 0 of a level's button is the mark of the chosen level and child 1 the lock. Opening a
// button twice does no more than opening it once.
void Open(const ObjectRef& button) {
    SetShown(ChildOf(button, 1), false);
    GameObject* g = button.Get();
    if (!g) return;
    if (auto* b = g->GetComponent<Button>()) b->interactable = true;
    // An open level offers no video to open it: its video button goes with the lock.
    for (std::size_t k = 2; k < g->ChildCount(); ++k)
        if (g->Child(k)->GetComponent<Button>()) g->Child(k)->SetActive(false);
}

// A button's level: its name read as a whole number, or 0 when it is none.
int LevelNamed(const GameObject* o) {
    if (!o) return 0;
    const std::string& name = o->Name();
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // from_chars stops at the first character that is no digit, so the test of the end is what
    // turns "12b" into 0. An empty name or a number too big for an int gives 0 too, but "-3" gives
    // -3.
    return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}

}  // namespace

LevelSelection1::LevelSelection1() {
    RegisterRoutine("showPlayerMAtch", [this]() -> Routine {
        Engine& engine = GetEngine();
        SetShown(MenuLink::Object(engine, "PlayerMAtchScreen"), true);
        co_await WaitRealSeconds(kMatchScreenSeconds);
        // Looked up by name again, so that no pointer to the screen is held across the wait.
        SetShown(MenuLink::Object(engine, "PlayerMAtchScreen"), false);
        MenuLink::Call(engine, "LoadGamePlay");
    });
    RegisterRoutine("LoadingTextClassic", [this] { return LoadingDots(loading_text, *this, true); });
    RegisterRoutine("LoadingTextHighway", [this] { return LoadingDots(loadingTextHighwayMode, *this, true); });
}

Prefs& LevelSelection1::StoredPrefs() const { return GetEngine().Service<Prefs>(); }

const LevelSelection1::ModeList* LevelSelection1::ListOf(int mode) {
    // Null until a mode is chosen, so callers test it before they touch a list. Mode 2 gives row
    // 1, Highway.
    return mode >= 1 && mode <= 3 ? &kLists[static_cast<std::size_t>(mode - 1)] : nullptr;
}

float LevelSelection1::TimeLimitOf(int classicLevel) {
    for (const TimedLevel& t : kTimed)
        if (t.level == classicLevel) return t.seconds;
    // 0 means that the level has no time of its own: 14 gives 360 seconds, 10 gives 0.
    return 0.0f;
}

void LevelSelection1::Awake() { RegisterRewardGrants(); }

void LevelSelection1::Start() {
    instance = this;
    Prefs& prefs = StoredPrefs();
    // Level 1 of every list is open from the start. This has to come before InitList, which opens
    // buttons by these keys.
    for (const ModeList& list : kLists) prefs.SetInt(std::string(list.keyPrefix) + "1", 1);
    // Written only when absent, so an earlier choice is kept; without it InitList would read 0 and
    // mark entry 0.
    for (const ModeList& list : kLists)
        if (!prefs.HasKey(list.lastChosen)) prefs.SetInt(list.lastChosen, 1);
    for (const ModeList& list : kLists) InitList(list);
    LevelStatus();
}

void LevelSelection1::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
    // Another screen's Start may already have put itself here, and its handle must not be cleared.
    if (instance.Get() == this) instance = nullptr;
}

void LevelSelection1::RegisterRewardGrants() {
    RewardGrants* grants = RewardGrants::Of(*this);
    if (!grants) return;
    // Removing first keeps a second call from leaving two grants for one screen.
    grants->Remove(*this);
    // Captures nothing and goes through instance, so a reward that comes before Start or after the
    // screen is gone does nothing.
    grants->Add(RewardFlag::WatchToDirectlyUnlockLevel, *this, "level selection", [] {
        if (LevelSelection1* lists = instance.Get()) lists->UnlockLevelVideo();
    });
}

void LevelSelection1::InitList(const ModeList& list) {
    Prefs& prefs = StoredPrefs();
    const ObjectList& buttons = this->*list.buttons;
    // The index is the level number itself, so entry 0 is no level and is skipped.
    for (std::size_t n = 1; n < buttons.size(); ++n)
        if (prefs.GetInt(std::string(list.keyPrefix) + std::to_string(n)) == 1) Open(buttons[n]);
    // A stored 3 brings buttons[3] to full size and shows its mark. A number beyond the list marks
    // nothing but still becomes the current level.
    const int s = prefs.GetInt(list.lastChosen);
    if (s >= 0 && static_cast<std::size_t>(s) < buttons.size()) {
        if (GameObject* b = buttons[static_cast<std::size_t>(s)].Get()) b->SetLocalScale(glm::vec3(1.0f));
        SetShown(ChildOf(buttons[static_cast<std::size_t>(s)], 0), true);
    }
    *list.currentLevel = s;
}

void LevelSelection1::LevelStatus() {
    const float limit = TimeLimitOf(StoredPrefs().GetInt("ClassicLastSelectedLevel_"));
    // An untimed level leaves the clock as it was: a stored 15 sets 240 seconds, a stored 10 sets
    // nothing.
    if (limit > 0.0f) RunValues::levelTime(limit);
}

void LevelSelection1::TweenPictures(const ModeList& list, int n) {
    auto* tweens = GetEngine().FindService<TweenSystem>();
    // Without the service the pictures keep their size, and the choice itself still counts.
    if (!tweens) return;
    const RectList& pictures = this->*list.pictures;
    for (const Handle<RectTransform>& p : pictures)
        if (RectTransform* r = p.Get()) tweens->Scale(r->Owner(), glm::vec3(kPictureShrunk), kPictureTween);
    // A number without a picture leaves them all shrunk. With n = 2, picture 2 goes to 1.0 and the
    // others to 0.95.
    if (n < 0 || static_cast<std::size_t>(n) >= pictures.size()) return;
    if (RectTransform* r = pictures[static_cast<std::size_t>(n)].Get()) {
        // The chosen picture's own tween replaces the shrink it was just given.
        tweens->KillAll(r->Owner());
        tweens->Scale(r->Owner(), glm::vec3(1.0f), kPictureTween);
    }
}

void LevelSelection1::Choose(const ModeList& list) {
    GameObject* pressed = PressedControl();
    // With no control to read, the earlier choice and its mark stay.
    if (!pressed) return;
    const int n = LevelNamed(pressed);
    *list.currentLevel = n;
    // All marks go off before the pressed button's goes on, since that button is in the list too.
    // The choice lives in RunValues only; the stored last chosen level is not written here.
    for (const ObjectRef& b : this->*list.buttons) SetShown(ChildOf(b, 0), false);
    TweenPictures(list, n);
    SetShown(pressed->Child(0), true);
}

GameObject* LevelSelection1::PressedControl() const {
    auto* events = GetEngine().FindService<EventSystem>();
    if (!events) return nullptr;
    // A press under way counts before the selection.
    return events->PressedObject() ? events->PressedObject() : events->SelectedObject();
}

// The list is fixed by the function called, not by CurrentModeSelected.
void LevelSelection1::CallingMethod() { Choose(kLists[0]); }
void LevelSelection1::CallingMethodHighwayMode() { Choose(kLists[1]); }
void LevelSelection1::CallingMethodMultiMode() { Choose(kLists[2]); }

void LevelSelection1::OnClickNext() {
    Prefs& prefs = StoredPrefs();
    // FromStore is good for one start: it is cleared here, so the next press leads to the store
    // again. Multiplayer shows the match screen first, and that routine loads the game itself.
    if (prefs.GetInt("FromStore") != 0) {
        prefs.SetInt("FromStore", 0);
        if (RunValues::CurrentModeSelected == 3)
            StartRoutine("showPlayerMAtch");
        else
            MenuLink::Call(GetEngine(), "LoadGamePlay");
    } else {
        MenuLink::Call(GetEngine(), "OnclickStore");
    }
    // Runs on both paths, so a trip through the store logs the level at each press. Classic level
    // 7 gives "Level7Selected".
    if (const ModeList* list = ListOf(RunValues::CurrentModeSelected))
        if (adsManager* ads = adsManager::Instance.Get())
            ads->LogEvent(std::string(list->eventPrefix) + std::to_string(*list->currentLevel) + "Selected");
}

void LevelSelection1::WatchVideoToUnlockLevel() {
    // The same flag the grant is registered under; it is stored before the ad is asked for.
    StoredPrefs().SetInt(std::string(KeyOf(RewardFlag::WatchToDirectlyUnlockLevel)), 1);
    GameObject* pressed = PressedControl();
    GameObject* label = pressed ? pressed->Child(0) : nullptr;
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (RunValues::CurrentModeSelected == 1) {
        // Set before the routine starts, because the routine takes its label from this member.
        // Both other modes share the second label.
        loading_text = text;
        StartRoutine("LoadingTextClassic");
    } else {
        loadingTextHighwayMode = text;
        StartRoutine("LoadingTextHighway");
    }
    if (adsManager* ads = adsManager::Instance.Get()) ads->ShowRewardedVideoAd();
}

void LevelSelection1::UnlockLevelVideo() {
    auto* events = GetEngine().FindService<EventSystem>();
    GameObject* selected = events ? events->SelectedObject() : nullptr;
    // The selection must still be on the video button when the reward comes: that button's parent
    // is the level's button, whose name gives the number.
    const int n = LevelNamed(selected ? selected->Parent() : nullptr);
    const ModeList* list = ListOf(RunValues::CurrentModeSelected);
    if (!list) return;
    *list->currentLevel = n;
    const ObjectList& buttons = this->*list->buttons;
    // 0 is also the answer for a name that is no number, so it must not open a button or write a
    // key.
    if (n >= 1 && static_cast<std::size_t>(n) < buttons.size()) {
        Open(buttons[static_cast<std::size_t>(n)]);
        for (const ObjectRef& b : buttons) SetShown(ChildOf(b, 0), false);
        TweenPictures(*list, n);
        SetShown(ChildOf(buttons[static_cast<std::size_t>(n)], 0), true);
        // InitList opens the level by this key the next time the screen starts.
        StoredPrefs().SetInt(std::string(list->keyPrefix) + std::to_string(n), 1);
    }
    // What follows concerns only Classic: its loading label and its clock.
    if (RunValues::CurrentModeSelected != 1) return;
    if (Text* t = loading_text.Get())
        if (t->Owner().Visible()) t->Owner().SetActive(false);
    // The clock follows the first timed level that is open, as the game has always done.
    Prefs& prefs = StoredPrefs();
    // With 14 and 20 open and 9 still locked, 14 is met first and the clock gets 360 seconds,
    // whichever level was just opened.
    for (const TimedLevel& t : kTimed)
        if (prefs.GetInt("ClassicLevel_" + std::to_string(t.level)) == 1) {
            RunValues::levelTime(t.seconds);
            break;
        }
}

// The bar goes to 0, the width changes, and only then does the scroller move to the last chosen
// level, so that the final position is set with the new width in place. In Multiplayer the Classic
// scroller's ChangeScrollerValue returns at once, and its bar stays at 0.
void LevelSelection1::SetListWidth(float highwayInset, float otherInset) {
    Engine& engine = GetEngine();
    auto* content = engine.FindObjectOfType<ChangeRectTransform>();
    RectTransform* rect = content ? content->GetComponent<RectTransform>() : nullptr;
    if (RunValues::CurrentModeSelected == 2) {
        auto* scroller = engine.FindObjectOfType<ScrollChk2>();
        if (scroller && scroller->scrollerSuperPremium) scroller->scrollerSuperPremium->SetValue(0.0f);
        if (rect) rect->SetRightInset(highwayInset);
        if (scroller) scroller->ChangeScrollerValue();
    } else {
        auto* scroller = engine.FindObjectOfType<ScrollChk>();
        if (scroller && scroller->scrollerPremium) scroller->scrollerPremium->SetValue(0.0f);
        if (rect) rect->SetRightInset(otherInset);
        if (scroller) scroller->ChangeScrollerValue();
    }
}

// The first inset is for Highway, the second for every other mode.
void LevelSelection1::PanelSetup() { SetListWidth(-1240.0f, -10846.0f); }
void LevelSelection1::PanelSetupReverse() { SetListWidth(-2562.0f, -17093.0f); }

void LevelSelection1::LevelStatusHighwayMode() {
    RunValues::currentLevelHighwayMode = 1;
    if (UpdatedIntHighwayMode < 1) {
        RunValues::currentLevelHighwayMode = UpdatedIntHighwayMode;
        return;
    }
    // Counts from entry 0, unlike InitList: a value of 3 opens entries 0 to 3, or as many as the
    // list has.
    for (int k = 0; k <= UpdatedIntHighwayMode && static_cast<std::size_t>(k) < LevelsHighwayMode.size(); ++k)
        Open(LevelsHighwayMode[static_cast<std::size_t>(k)]);
    if (static_cast<std::size_t>(UpdatedIntHighwayMode) < LevelsHighwayMode.size())
        if (GameObject* target = LevelsHighwayMode[static_cast<std::size_t>(UpdatedIntHighwayMode)].Get())
            if (GameObject* glow = GlowHighwayMode.Get()) {
                // Placed on the button and then made its child, so that it belongs to the newest
                // open level. A value beyond the list leaves the glow where it was.
                glow->SetPosition(target->Position());
                glow->SetParent(target);
            }
    RunValues::currentLevelHighwayMode = UpdatedIntHighwayMode;
}

}  // namespace vt
