#pragma once

// The three level lists of the menu scene: 20 Classic, 5 Highway and 5 Multiplayer levels. They
// show which levels are open, highlight the one last chosen, open a locked level at once for a
// watched video, set the clock of the timed Classic levels, and hand over to the store or the
// gameplay. Unlocks live only in the stored keys; everything on the buttons is rebuilt each time
// the menu scene loads.
//
// A level button is named by its number; child 0 is its highlight, child 1 its lock picture. A
// locked level that can be opened by video carries the video button as a direct child, and that
// button's first child holds the text of its loading message.

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {

class GameObject;
class Prefs;

using ObjectRef = Handle<GameObject>;
using ObjectList = std::vector<Handle<GameObject>>;
using RectList = std::vector<Handle<RectTransform>>;

class LevelSelection1 : public Component {
public:
    // The run-wide current levels (currentLevel, currentLevelHighwayMode, currentLevelMultiMode)
    // are RunValues, bound under this class's name.
    static inline Handle<LevelSelection1> instance;

    ObjectList Levels;             // Classic; entry n is level n's button, entry 0 no level
    ObjectList LevelsHighwayMode;  // the same layout
    ObjectList LevelsMultiMode;
    ObjectRef GlowHighwayMode;
    int UpdatedIntHighwayMode = 0;
    Handle<Text> loading_text;
    Handle<Text> loadingTextHighwayMode;
    RectList LevelImagesHighway;
    RectList LevelImagesClassic;
    RectList LevelImagesMultiplayer;

    LevelSelection1();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CallingMethod();
    void CallingMethodHighwayMode();
    void CallingMethodMultiMode();
    void OnClickNext();
    void WatchVideoToUnlockLevel();
    void UnlockLevelVideo();
    void PanelSetup();
    void PanelSetupReverse();
    void LevelStatusHighwayMode();
    void LevelStatus();

    // The three lists side by side: what differs between them.
    struct ModeList {
        ObjectList LevelSelection1::*buttons;
        RectList LevelSelection1::*pictures;
        const char* keyPrefix;   // "ClassicLevel_"
        const char* lastChosen;  // "ClassicLastSelectedLevel_"
        int* currentLevel;       // the run-wide value
        const char* eventPrefix;  // "Level": Level7Selected
    };
    // 1 Classic, 2 Highway, 3 Multiplayer; null for another mode.
    static const ModeList* ListOf(int mode);

    // The time limit a Classic level runs against, or 0 for an untimed one.
    static float TimeLimitOf(int classicLevel);

private:
    Prefs& StoredPrefs() const;
    void InitList(const ModeList& list);
    void Choose(const ModeList& list);
    // Shrinks the list's pictures and brings level n's back to full size.
    void TweenPictures(const ModeList& list, int n);
    // The control being pressed, or else the one last selected.
    GameObject* PressedControl() const;
    void SetListWidth(float highwayInset, float otherInset);
    void RegisterRewardGrants();
};

// A list's width switch leaves this marker on the list's content rectangle.
class ChangeRectTransform : public Component {};

}  // namespace vt
