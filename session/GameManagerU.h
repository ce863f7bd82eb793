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
// pedestrian trigger). Each concern declares its operations in its own section below and adds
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

namespace vt {

class Collider;
class Prefs;
class VehicleController;
class adsManager;

using ObjectRef = Handle<GameObject>;
using ObjectList = std::vector<Handle<GameObject>>;

class GameManagerU : public Component {
public:
    // ------------------------------------------------------------------ the record, in declared order
    static inline Handle<GameManagerU> instance;
    ObjectRef TrafficHornSoundsObj;
    static inline int count = 0;  // tutorial step
    ObjectRef UIGrp;
    AudioClipRef NewGameplaySound;
    AudioClipRef OldGameplaySound;
    AudioClipRef RacingModeMusic;
    ObjectRef TutorialPanel;
    ObjectRef engineBtn;
    ObjectRef AI_BUS_0;
    ObjectRef AI_BUS_1;
    ObjectRef FirewoksObj;
    ObjectList LevelAIBusPAthsData;
    ObjectList AI_BusesToEnable;
    ObjectList TutorialObjects;
    ObjectList CountDownObjects;
    Handle<AudioSource> Music;
    Handle<AudioSource> FireworksSounds;
    Handle<AudioSource> TrafficHornSounds;
    std::vector<AudioClipRef> TrafficHorns;
    ObjectRef GameplayMusic;
    ObjectRef UItoHide;
    bool watchVideoBool = false;
    bool RaceBool = false;
    ObjectRef levelsdata;
    ObjectRef RobbersAlert;
    ObjectRef checkpointBg;
    ObjectRef CityEnv;
    ObjectRef CityEnv1;
    ObjectRef City2;
    Handle<Text> AcievedScore;
    Handle<Text> TotalScore;
    ObjectRef NoThanksButtonForRevive;
    ObjectRef playerPositions;
    Handle<AudioSource> ExplosionSound;
    ObjectRef playerNew;
    ObjectRef AIBUSTransform;
    ObjectRef AIBus;
    ObjectRef CameraPos;
    ObjectList cityEnterance;
    std::vector<std::string> engineOnOff;
    ObjectRef GamePlayPanel;
    ObjectRef PausePanel;
    ObjectRef WatchVideoPanel;
    ObjectRef levelDescriptionPanel;
    ObjectRef levelCompletePanel;
    ObjectRef RewardPanel;
    ObjectRef levelFailedPanel;
    ObjectRef loadingPanel;
    ObjectRef InteriorImage;
    ObjectRef triggercube;
    ObjectRef enginePanel;
    ObjectRef watchVideoBtn;
    bool Refuel = true;
    bool YellowColorBool = true;
    bool GreenColorBool = true;
    ObjectRef RefuelText;
    ObjectRef WatchToRefuelReminder;
    ObjectList BusesToEnable;
    ObjectRef TimerText;
    ObjectRef EarlyArrivalTimeObj;
    ObjectRef TotalTimeObj;
    ObjectRef TapToWatch;
    float LevelTime = 0.0f;
    float TotalTime = 0.0f;
    float ArrivalTime = 0.0f;
    float ArrivalTime1 = 0.0f;
    Handle<Text> crntTime;
    Handle<Text> ArrivalTimeText;
    Handle<Text> NotEnoughCashText;
    bool IsFailed = true;
    ObjectRef RefillCashPanel;
    ObjectRef RefillSuccessfulPnl;
    ObjectRef MapArrowPointer;
    Handle<Button> control;
    Handle<Button> engineButton;
    Handle<Button> gareButton;
    bool isGamePlay = false;
    bool isPause = false;
    bool isLevelDescription = false;
    bool isLevelComplete = false;
    bool islevelFailed = false;
    bool isLoading = false;
    bool RefuelMsgBool = true;
    bool ReviveCoRoutineBool = false;
    float ZeroTime = 0.000001f;
    std::shared_ptr<SceneLoad> ALLOperation;
    static inline bool femaleTalkingBool = false;
    Handle<Image> fuelImage;
    Handle<Text> loading_text;
    Handle<Text> loadingVideotextToNext;
    Handle<Text> revivetext;
    Handle<Text> loadingTextComplete;
    Handle<Text> loadingTextComplete1;
    ObjectList CameraButtons;
    bool LevelFailBool = false;
    ObjectRef Starfill1;
    ObjectRef Starfill2;
    ObjectRef Starfill3;
    ObjectRef Starfill4;
    ObjectRef Starfill5;
    ObjectRef ThanksBtn;
    ObjectRef RateUsBtn;
    ObjectRef RateUSPanel;
    Handle<Text> LevelNmbr;
    ObjectList MissionTexts;
    ObjectRef CoinsTaskCompleteMsg;
    ObjectRef CashTaskCompleteMsg;
    ObjectRef checkpostTaskMsg;
    ObjectRef BrakeBtn;
    ObjectRef HandBrake;
    ObjectRef GasBtn;
    ObjectRef AutoDriveBtn;
    ObjectRef ManualDriveBtn;
    ObjectRef CountDownTimer;
    ObjectRef BrakeFailedNotify;
    ObjectRef MinimaPCanvasCity;
    ObjectRef MiniMapCanvasKestrune;
    ObjectRef RobbersCar;
    Handle<Image> TapToReviveImage;
    bool isReverse = false;
    bool isNonReverse = false;
    bool loadMenu = false;
    bool ClickNextBool = false;
    ObjectRef MainCamTransform;
    ObjectRef tempTransform;
    ObjectRef MainCamera;
    glm::vec3 OriginalCamTransform{0.0f};
    glm::vec3 OriginalCamTransRot{0.0f};
    ObjectRef temp;
    Handle<Button> RespawnBtn;
    Handle<Button> PauseBtn;
    Handle<RectTransform> controlHolder;
    ObjectList gameplayControlTargetImages;
    ObjectList pauseControlTargetImages;
    ObjectList FailControlTargetImages;
    AudioMixerRef mixer;
    AudioMixerRef SoundsMixer;
    std::vector<std::string> GearSprites;
    ObjectRef GearSprite;
    ObjectRef ParkingSprite;
    ObjectRef RefuelCompleted;
    bool direction = true;
    Handle<Slider> AudioSlider;
    Handle<Slider> SoundsSlider;
    Handle<Slider> AudioSliderFailPanel;
    Handle<Slider> SoundsSliderFailPanel;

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
    void HideMiniMapCanvas();
    void ShowMiniMapCanvas();
    static void RegisterSetup(TypeBuilder<GameManagerU>& type);

    // ------------------------------------------------------------------ loop (SessionLoop.cpp)
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void StartCountDown();
    void SetReverseTrue();
    void SetNonReverseTrue();
    static void RegisterLoop(TypeBuilder<GameManagerU>& type);

    // ------------------------------------------------------------------ outcome (SessionOutcome.cpp)
    void CallRewardCoroutine();
    void showlevelComplete();
    void LevelComp();
    void showLevelFailed();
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

    // Back to a fresh app run.
    static void ResetForNewRun();

private:
    // Each concern registers its timed routines and delayed calls here (called by the constructor).
    void InitLoop();
    void InitOutcome();
    void InitVideos();
    void InitControls();
    void InitMenus();
};

void RegisterSessionTypes(TypeRegistry& types, StaticFields& statics);

}  // namespace vt
