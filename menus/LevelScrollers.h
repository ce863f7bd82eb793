#pragma once

// The small pieces around the level lists: the scrollers that bring the last chosen level into
// view, the single 20-level list with its scroller, and the label of the chosen level's reward.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace vt {

class GameObject;

// The Classic list's scroller: only while Classic is the chosen mode.
class ScrollChk : public Component {
public:
    Handle<Scrollbar> scrollerPremium;
    void Start() override { ChangeScrollerValue(); }
    void ChangeScrollerValue();
    // Where the bar goes for a last chosen level; negative: it stays where it is.
    static float PositionFor(int level);
};

// The Highway list's (ScrollChk2) and the Multiplayer list's (ScrollChk3) scrollers, whatever
// the mode.
class ScrollChk2 : public Component {
public:
    Handle<Scrollbar> scrollerSuperPremium;
    void Start() override { ChangeScrollerValue(); }
    void ChangeScrollerValue();
    static float PositionFor(int level);

protected:
    virtual const char* LastChosenKey() const { return "HighwayLastSelectedLevel_"; }
};

class ScrollChk3 : public ScrollChk2 {
protected:
    const char* LastChosenKey() const override { return "MultiLastSelectedLevel_"; }
};

// The single list of 20 levels; the gameplay scene's music reads its current level.
class LevelSelectionDemo : public Component {
public:
    static inline Handle<LevelSelectionDemo> instance;
    int currentLevel = 0;
    Handle<GameObject> levelpanel;                 // child k is level k + 1's button
    std::vector<Handle<GameObject>> Selectors;     // entry k marks level k + 1
    Handle<GameObject> NextBtn;

    void Awake() override;
    void Start() override;
    void levelSelection(int level);
    void OnClickNext();
    void onClickBack();
};

// The single list's scroller, on its scroll bar.
class ScrollChecker : public Component {
public:
    static inline Handle<ScrollChecker> instance;
    void Start() override;
    void ListenerMethod(glm::vec2 value);
    static float PositionFor(int levels);
};

// The reward of the chosen Classic level (the first entry outside Classic).
class RewardText : public Component {
public:
    std::vector<std::string> rewards;  // entry n - 1 belongs to Classic level n
    Handle<Text> AcievedScore;
    void Start() override;
};

}  // namespace vt
