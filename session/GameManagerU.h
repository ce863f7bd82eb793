#pragma once

// The level session: the one controller of a gameplay scene. It sets a level up for the chosen
// mode, level and bus, runs the frame rule (fuel, the level clock, the back key), decides the
// outcome and pays the rewards, runs the revive, refuel and video flows, the driving controls and
// the session's menus. Route components, the race positions, the intro camera and the ads
// manager's rewards reach it through `instance`.
//
// One class, one file per concern: SessionSetup.cpp (creation, start-up, panels), SessionLoop.cpp
// (frame rule, timers, timed messages), SessionOutcome.cpp (rewards, complete, failed, rating),
// SessionVideos.cpp (revive, refuel, video flows), SessionControls.cpp (control schemes, sliders,
// driving buttons), SessionMenus.cpp (pause, resume, restart, home, next, loading, the water and
// pedestrian trigger), SessionDoors.cpp (the camera and the doors at a stand, the finish view,
// the tutorial). Each concern declares its operations in its own section below and adds
// them to the type declaration in its own Register... function.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/IntroSession.h"
#include "route/LevelSession.h"

namespace vt {

class Collider;
class Minimap;
class Prefs;
class VehicleController;
class adsManager;

using ObjectRef = Handle<GameObject>;
using ObjectList = std::vector<Handle<GameObject>>;

// The record: every field the scene wires and scripts reach, in its declared order. This one list
// declares the members below and binds them by name in SessionTypes.cpp, so the two cannot drift.
// Each entry: type, name, initial value.
#define VT_GAMEMANAGERU_FIELDS(F) \
    F(ObjectRef, TrafficHornSoundsObj, {}) \
    F(ObjectRef, UIGrp, {}) \
    F(AudioClipRef, NewGameplaySound, {}) \
    F(AudioClipRef, OldGameplaySound, {}) \
    F(AudioClipRef, RacingModeMusic, {}) \
    F(ObjectRef, TutorialPanel, {}) \
    F(ObjectRef, engineBtn, {}) \
    F(ObjectRef, AI_BUS_0, {}) \
    F(ObjectRef, AI_BUS_1, {}) \
    F(ObjectRef, FirewoksObj, {}) \
    F(ObjectList, LevelAIBusPAthsData, {}) \
    F(ObjectList, AI_BusesToEnable, {}) \
    F(ObjectList, TutorialObjects, {}) \
    F(ObjectList, CountDownObjects, {}) \
    F(Handle<AudioSource>, Music, {}) \
    F(Handle<AudioSource>, FireworksSounds, {}) \
    F(Handle<AudioSource>, TrafficHornSounds, {}) \
    F(std::vector<AudioClipRef>, TrafficHorns, {}) \
    F(ObjectRef, GameplayMusic, {}) \
    F(ObjectRef, UItoHide, {}) \
    F(bool, watchVideoBool, false) \
    F(bool, RaceBool, false) \
    F(ObjectRef, levelsdata, {}) \
    F(ObjectRef, RobbersAlert, {}) \
    F(ObjectRef, checkpointBg, {}) \
    F(ObjectRef, CityEnv, {}) \
    F(ObjectRef, CityEnv1, {}) \
    F(ObjectRef, City2, {}) \
    F(Handle<Text>, AcievedScore, {}) \
    F(Handle<Text>, TotalScore, {}) \
    F(ObjectRef, NoThanksButtonForRevive, {}) \
    F(ObjectRef, playerPositions, {}) \
    F(Handle<AudioSource>, ExplosionSound, {}) \
    F(ObjectRef, playerNew, {}) \
    F(ObjectRef, AIBUSTransform, {}) \
    F(ObjectRef, AIBus, {}) \
    F(ObjectRef, CameraPos, {}) \
    F(ObjectList, cityEnterance, {}) \
    F(std::vector<std::string>, engineOnOff, {}) \
    F(ObjectRef, GamePlayPanel, {}) \
    F(ObjectRef, PausePanel, {}) \
    F(ObjectRef, WatchVideoPanel, {}) \
    F(ObjectRef, levelDescriptionPanel, {}) \
    F(ObjectRef, levelCompletePanel, {}) \
    F(ObjectRef, RewardPanel, {}) \
    F(ObjectRef, levelFailedPanel, {}) \
    F(ObjectRef, loadingPanel, {}) \
    F(ObjectRef, InteriorImage, {}) \
    F(ObjectRef, triggercube, {}) \
    F(ObjectRef, enginePanel, {}) \
    F(ObjectRef, watchVideoBtn, {}) \
    F(bool, Refuel, true) \
    F(bool, YellowColorBool, true) \
    F(bool, GreenColorBool, true) \
    F(ObjectRef, RefuelText, {}) \
    F(ObjectRef, WatchToRefuelReminder, {}) \
    F(ObjectList, BusesToEnable, {}) \
    F(ObjectRef, TimerText, {}) \
    F(ObjectRef, EarlyArrivalTimeObj, {}) \
    F(ObjectRef, TotalTimeObj, {}) \
    F(ObjectRef, TapToWatch, {}) \
    F(float, LevelTime, 0.0f) \
    F(float, TotalTime, 0.0f) \
    F(float, ArrivalTime, 0.0f) \
    F(float, ArrivalTime1, 0.0f) \
    F(Handle<Text>, crntTime, {}) \
    F(Handle<Text>, ArrivalTimeText, {}) \
    F(Handle<Text>, NotEnoughCashText, {}) \
    F(bool, IsFailed, true) \
    F(ObjectRef, RefillCashPanel, {}) \
    F(ObjectRef, RefillSuccessfulPnl, {}) \
    F(ObjectRef, MapArrowPointer, {}) \
    F(Handle<Button>, control, {}) \
    F(Handle<Button>, engineButton, {}) \
    F(Handle<Button>, gareButton, {}) \
    F(bool, isGamePlay, false) \
    F(bool, isPause, false) \
    F(bool, isLevelDescription, false) \
    F(bool, isLevelComplete, false) \
    F(bool, islevelFailed, false) \
    F(bool, isLoading, false) \
    F(bool, RefuelMsgBool, true) \
    F(bool, ReviveCoRoutineBool, false) \
    F(float, ZeroTime, 0.000001f) \
    F(Handle<Image>, fuelImage, {}) \
    F(Handle<Text>, loading_text, {}) \
    F(Handle<Text>, loadingVideotextToNext, {}) \
    F(Handle<Text>, revivetext, {}) \
    F(Handle<Text>, loadingTextComplete, {}) \
    F(Handle<Text>, loadingTextComplete1, {}) \
    F(ObjectList, CameraButtons, {}) \
    F(bool, LevelFailBool, false) \
    F(ObjectRef, Starfill1, {}) \
    F(ObjectRef, Starfill2, {}) \
    F(ObjectRef, Starfill3, {}) \
    F(ObjectRef, Starfill4, {}) \
    F(ObjectRef, Starfill5, {}) \
    F(ObjectRef, ThanksBtn, {}) \
    F(ObjectRef, RateUsBtn, {}) \
    F(ObjectRef, RateUSPanel, {}) \
    F(Handle<Text>, LevelNmbr, {}) \
    F(ObjectList, MissionTexts, {}) \
    F(ObjectRef, CoinsTaskCompleteMsg, {}) \
    F(ObjectRef, CashTaskCompleteMsg, {}) \
    F(ObjectRef, checkpostTaskMsg, {}) \
    F(ObjectRef, BrakeBtn, {}) \
    F(ObjectRef, HandBrake, {}) \
    F(ObjectRef, GasBtn, {}) \
    F(ObjectRef, AutoDriveBtn, {}) \
    F(ObjectRef, ManualDriveBtn, {}) \
    F(ObjectRef, CountDownTimer, {}) \
    F(ObjectRef, BrakeFailedNotify, {}) \
    F(ObjectRef, MinimaPCanvasCity, {}) \
    F(ObjectRef, MiniMapCanvasKestrune, {}) \
    F(ObjectRef, RobbersCar, {}) \
    F(Handle<Image>, TapToReviveImage, {}) \
    F(bool, isReverse, false) \
    F(bool, isNonReverse, false) \
    F(bool, loadMenu, false) \
    F(bool, ClickNextBool, false) \
    F(ObjectRef, MainCamTransform, {}) \
    F(ObjectRef, tempTransform, {}) \
    F(ObjectRef, MainCamera, {}) \
    F(glm::vec3, OriginalCamTransform, glm::vec3(0.0f)) \
    F(glm::vec3, OriginalCamTransRot, glm::vec3(0.0f)) \
    F(ObjectRef, temp, {}) \
    F(Handle<Button>, RespawnBtn, {}) \
    F(Handle<Button>, PauseBtn, {}) \
    F(Handle<RectTransform>, controlHolder, {}) \
    F(ObjectList, gameplayControlTargetImages, {}) \
    F(ObjectList, pauseControlTargetImages, {}) \
    F(ObjectList, FailControlTargetImages, {}) \
    F(AudioMixerRef, mixer, {}) \
    F(AudioMixerRef, SoundsMixer, {}) \
    F(std::vector<std::string>, GearSprites, {}) \
    F(ObjectRef, GearSprite, {}) \
    F(ObjectRef, ParkingSprite, {}) \
    F(ObjectRef, RefuelCompleted, {}) \
    F(bool, direction, true) \
    F(Handle<Slider>, AudioSlider, {}) \
    F(Handle<Slider>, SoundsSlider, {}) \
    F(Handle<Slider>, AudioSliderFailPanel, {}) \
    F(Handle<Slider>, SoundsSliderFailPanel, {})

class GameManagerU : public Component, public LevelSession, public IntroSession {
public:
    // ------------------------------------------------------------------ the record
    static inline Handle<GameManagerU> instance;
    static inline int count = 0;  // tutorial step
    static inline bool femaleTalkingBool = false;
#define VT_DECLARE_FIELD(type, name, init) type name = init;
    VT_GAMEMANAGERU_FIELDS(VT_DECLARE_FIELD)
#undef VT_DECLARE_FIELD
    // The background load of the scene the session leaves for; not scene data.
    std::shared_ptr<SceneLoad> ALLOperation;

    GameManagerU();

    // ------------------------------------------------------------------ helpers every concern uses
    Prefs& StoredPrefs() const;
    // The ads manager of the run; null when none is running (a scene started without one).
    static adsManager* Ads();
    // The mode (1 Classic, 2 Highway, 3 Multiplayer) and the level of that mode.
    static int Mode();
    static int Level();
    // The player's bus controller (on playerNew), or null.
    VehicleController* PlayerBus() const;
    static void SetShown(const ObjectRef& o, bool shown);
    static bool Shown(const ObjectRef& o);  // visible in the scene
    // "TotalCash" into TotalScore.
    void ShowTotalCash();

    // ------------------------------------------------------------------ set-up (SessionSetup.cpp)
    void Awake() override;
    void Start() override;
    void SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete,
                        bool islevelfailed, bool isloading, bool iswatchvideo);
    void showGameplay();
    void ShowLevelDescription();
    void OnClickOK();
    void OnClickOKk();
    void HideMiniMapCanvas() override;
    void ShowMiniMapCanvas() override;
    static void RegisterSetup(TypeBuilder<GameManagerU>& type);
    // Where a level of a mode is played in its gameplay scene: the child of levelsdata shown for
    // it (its route group) and the children of playerPositions the bus starts at and, for one
    // level, takes its heading from. -1 for a mode or level that does not exist.
    struct LevelPlaces {
        int routeGroup = -1;
        int marker = -1;
        int facing = -1;  // -1: the marker's own
    };
    static LevelPlaces PlacesOf(int mode, int level);
    // What this scene lacks to set that level up, one line each, saying what the level misses and
    // what the session does without it; empty when the level has everything it looks up.
    std::vector<std::string> MissingForLevel(int mode, int level) const;

    // ------------------------------------------------------------------ loop (SessionLoop.cpp)
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void StartCountDown() override;
    void SetReverseTrue();
    void SetNonReverseTrue();
    static void RegisterLoop(TypeBuilder<GameManagerU>& type);

    // ------------------------------------------------------------------ outcome (SessionOutcome.cpp)
    void CallRewardCoroutine() override;
    void showlevelComplete() override;
    void LevelComp() override;
    void showLevelFailed() override;
    void levelUnlockCheck();
    void Star1();
    void Star2();
    void Star3();
    void Star4();
    void Star5();
    void Thansks();
    void RateUs();
    void ThanksFtn();
    void OnRateUsClosed();
    void RateFtn();
    void OnClickRateUs();
    void EmailUs();
    void Completed();
    static void RegisterOutcome(TypeBuilder<GameManagerU>& type);
    // Link targets are configuration, so the scene sets them: the game's store page (rating) and
    // the address the feedback mail goes to.
    std::string StorePageLink;
    std::string SupportEmail;
    // The feedback mail's link for a device model and system description.
    static std::string FeedbackMailUrl(const std::string& address, const std::string& deviceModel,
                                       const std::string& operatingSystem);

private:
    Routine showRewardPanel();
    Routine LevelCompletedRoutine();
    Routine RatePanelRoutine();
    // The pay-out, unlock and screen of a completed level; LevelComp runs it without the reward
    // screen before it and adds level 16's arrival times.
    void FinishLevel(bool immediate);
    bool OpenLink(const std::string& url);
    void HideTaskHud();
    void ShowCompleteScreen();

public:

    // ------------------------------------------------------------------ videos (SessionVideos.cpp)
    void DisAbleRefillSuccessPnl();
    // Raises the fuel gauge by rate × frame time, 1001 times over, each time capped at full.
    void AddFuel(float rate);
    void showTapPanel();
    void HideTapPanel();
    void TapToWatchAndcontinue();
    void RefillOnCash();
    void CloseRefuelPopUp();
    void WatchVideo1();
    void WatchVideo2();
    void WatchVideoToGiveCash();
    void WatchVideoToUnlockLvl();
    void watchVideo();
    void set_loading_text(const Handle<Text>& tex, const std::string& st);
    void set_loading_text_revive(const Handle<Text>& tex, const std::string& st);
    void set_loading_text_To_Next(const Handle<Text>& tex, const std::string& st);
    void MoveOnWatchVideoToUnlockLvl();
    void DisbleOnVideoCompleted();
    void SetREfuelingBoolDefault();
    static void RegisterVideos(TypeBuilder<GameManagerU>& type);
    // What the route's components reach (LevelSession): the session's routines and its screens'
    // objects by field name.
    bool StartSessionRoutine(std::string_view name) override;
    GameObject* SessionObject(std::string_view field) const override;
    float SessionLevelTime() const override { return LevelTime; }
    // The session's part of the rewarded videos' pay-out, offered to the ads manager's dispatch
    // while the session lives.
    void RegisterRewardGrants();
    void OnDestroy() override;

    // ------------------------------------------------------------------ controls (SessionControls.cpp)
    void ChangeController(int Index);
    void ButtonsControl(const std::string& btnName);
    void SetSteerPref();
    void SetTiltPref();
    void SetButtonPref();
    void AnimateController();
    void Volume_Controller(float val);
    void Sounds_Controller(float val);
    void SetGearValuetoReverse();
    void ResetBus();
    void PlayerRespawn();
    void AddForceToBus();
    static void RegisterControls(TypeBuilder<GameManagerU>& type);

    // ------------------------------------------------------------------ menus (SessionMenus.cpp)
    void OnClickPause();
    void showPause();
    void pausee();
    void OnClickResume();
    void OnClickRestart();
    void OnClickHome();
    void OnClickNext();
    void showLoading();
    void OnTriggerEnter(Collider& other) override;
    static void RegisterMenus(TypeBuilder<GameManagerU>& type);

    // ------------------------------------------------------------------ doors (SessionDoors.cpp)
    void DoMovePassengerCamPickupPoint() override;
    void DoMovePassengerCamEndPoint() override;
    void BringCamtoOriginalposition() override;
    void DoMoveFinishCam() override;
    void OpenDoorLeft();
    void OpenDoorRight();
    void ClosingDoorLeft();
    void ClosingDoorRight();
    void ContinueTutorial();
    void ContinueTutorialHighway();
    void DisAbletutorial();
    // A tap on the minimap: at the tutorial's map step it takes the tutorial to its last step
    // (the variant of the mode), at any other time it leaves the tutorial alone.
    void OnTutorialMapTap();
    void SetFemaleTalking(bool talking) override;
    GameObject* SessionObjectAt(std::string_view field, std::size_t k) const override;
    static void RegisterDoors(TypeBuilder<GameManagerU>& type);

    // Back to a fresh app run.
    static void ResetForNewRun();

private:
    // Each concern registers its timed routines and delayed calls here (called by the constructor).
    void InitLoop();
    void InitOutcome();
    void InitVideos();
    void InitControls();
    void InitMenus();
    void InitDoors();

    // The camera's pose before a stand moved it, for handing it back.
    void SaveCameraPose();
    // The camera to the passenger view of one side; the door operation runs once it is there.
    void AimAtPassengerView(bool right, void (GameManagerU::*door)());
    void TutorialStep(bool highway);
    // Every frame: the engine-start hint goes once the engine starts.
    void HideEngineHintOnceRunning();
    // Every frame: an engine started by the gas pedal does what the engine button does.
    void OnceEngineRuns();
    Minimap* ShownMinimap() const;
};

void RegisterSessionTypes(TypeRegistry& types, StaticFields& statics);

}  // namespace vt
