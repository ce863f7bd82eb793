/*
 * Moves the scroll bars of the level lists to the stored level, opens the single list's buttons up
 * to the stored count and shows the chosen level's reward. The scrollers and the single list read
 * Prefs, while RewardText reads RunValues, which must be set before its Start. Each PositionFor
 * answers with a bar value, or a negative number for a bar that is to stay where it is.
 */
#include "menus/LevelScrollers.h"

#include <array>
#include <cstdio>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "menus/MenuLink.h"
#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"

namespace vt {

namespace {

Prefs& PrefsOf(const Component& c) { return c.GetEngine().Service<Prefs>(); }

void SetBar(const Handle<Scrollbar>& bar, float position) {
    if (position < 0.0f) return;
    if (Scrollbar* s = bar.Get()) s->SetValue(position);
}

}  // namespace

float ScrollChk::PositionFor(int level) {
    // An absent key reads as 0 and lands here as well. Each step covers four levels: 6 gives
    // 0.2499.
    if (level <= 4) return 0.0f;
    if (level <= 8) return 0.2499f;
    if (level <= 12) return 0.5070912f;
    if (level <= 16) return 0.7814891f;
    if (level <= 20) return 1.0f;
    return -1.0f;
}

void ScrollChk::ChangeScrollerValue() {
    if (RunValues::CurrentModeSelected != 1) return;
    SetBar(scrollerPremium, PositionFor(PrefsOf(*this).GetInt("ClassicLastSelectedLevel_")));
}

float ScrollChk2::PositionFor(int level) {
    switch (level) {
        case 1:
        case 2: return 0.0f;
        case 3:
        case 4: return 0.76f;
        case 5: return 1.0f;
        // Here the 0 of an absent key leaves the bar alone, unlike in the Classic table.
        default: return -1.0f;
    }
}

void ScrollChk2::ChangeScrollerValue() {
    // The key comes from the virtual call, so ScrollChk3 shares these positions and reads its own
    // level.
    SetBar(scrollerSuperPremium, PositionFor(PrefsOf(*this).GetInt(LastChosenKey())));
}

void LevelSelectionDemo::Awake() {
    instance = this;
    Prefs& prefs = PrefsOf(*this);
    // Only absent keys are written, so a stored count of levels survives.
    if (!prefs.HasKey("CurrentLevel")) prefs.SetInt("CurrentLevel", 1);
    if (!prefs.HasKey("levels")) prefs.SetInt("levels", 0);
}

void LevelSelectionDemo::Start() {
    if (auto* app = GetEngine().FindService<Application>()) app->SetKeepScreenAwake(true);
    if (GameObject* next = NextBtn.Get())
        if (auto* anim = next->GetComponent<Animation>()) anim->SetEnabled(false);
    currentLevel = 1;
    Prefs& prefs = PrefsOf(*this);
    const int levels = prefs.GetInt("levels");
    // Starts at child 1, so level 1's button is left as the scene has it. A count of 3 opens
    // children 1 to 3, which are levels 2 to 4.
    if (GameObject* panel = levelpanel.Get())
        for (int k = 1; k <= levels && static_cast<std::size_t>(k) < panel->ChildCount(); ++k) {
            GameObject* button = panel->Child(static_cast<std::size_t>(k));
            if (auto* b = button->GetComponent<Button>()) b->interactable = true;
            if (GameObject* lock = button->Child(1)) lock->SetActive(false);
        }
    prefs.SetInt("CurrentLevel", 1);
}

void LevelSelectionDemo::levelSelection(int level) {
    currentLevel = level;
    // A number outside the list is still kept in currentLevel, but the marks do not move.
    if (level < 1 || level > 20) return;
    for (std::size_t k = 0; k < Selectors.size(); ++k)
        if (GameObject* mark = Selectors[k].Get()) mark->SetActive(static_cast<int>(k) == level - 1);
}

void LevelSelectionDemo::OnClickNext() {
    Prefs& prefs = PrefsOf(*this);
    // The first press leads to the store; once FromStore is set, the next press clears it and
    // starts the game.
    if (prefs.GetInt("FromStore") == 0) {
        MenuLink::Call(GetEngine(), "OnclickStore");
        return;
    }
    prefs.SetInt("FromStore", 0);
    MenuLink::Call(GetEngine(), "LoadGamePlay");
}

void LevelSelectionDemo::onClickBack() { MenuLink::Call(GetEngine(), "OpenSelectionScreen"); }

float ScrollChecker::PositionFor(int levels) {
    static constexpr std::array<float, 9> kPairs = {0.103109f,  0.2110462f, 0.3250732f, 0.4391394f, 0.5572637f,
                                                    0.663866f,  0.7765052f, 0.8936157f, 1.0f};
    if (levels <= 1) return 0.0f;
    if (levels >= 20) return -1.0f;
    // Two counts share an entry: 6 and 7 both give index 2, and 18 and 19 the last, index 8.
    return kPairs[static_cast<std::size_t>((levels - 2) / 2)];
}

void ScrollChecker::Start() {
    instance = this;
    if (auto* bar = GetComponent<Scrollbar>()) {
        const float position = PositionFor(PrefsOf(*this).GetInt("levels"));
        if (position >= 0.0f) bar->SetValue(position);
    }
}

void ScrollChecker::ListenerMethod(glm::vec2 value) {
    char line[64];
    std::snprintf(line, sizeof line, "ListenerMethod: (%.2f, %.2f)", value.x, value.y);
    GetEngine().GetLog().Write(line);
}

void RewardText::Start() {
    Text* label = AcievedScore.Get();
    if (!label) return;
    if (RunValues::CurrentModeSelected != 1) {
        if (!rewards.empty()) label->text = rewards[0];
        return;
    }
    const int n = RunValues::currentLevel;
    // Level 7 shows rewards[6]; a level without an entry leaves the label's text as it was.
    if (n >= 1 && n <= 20 && static_cast<std::size_t>(n) <= rewards.size()) label->text = rewards[static_cast<std::size_t>(n - 1)];
}

}  // namespace vt
