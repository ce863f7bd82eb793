#pragma once

// The player's bus's trigger and collision rules: what the bus does when it meets a fuel can, water,
// the robber car, a toll plaza, a checkpost, a speed check, a signal, a gift, a coin, a cash note,
// a prop or a car, and the collection tasks of the Classic levels 9, 14 and 18. The level session,
// the stops and the end stand read its counters and flags.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

class Prefs;

class PassengerTrigger : public Component {
public:
    Handle<GameObject> warmingPanel;
    Handle<GameObject> MainBG;
    Handle<GameObject> TimerBG;
    Handle<GameObject> CoinsBG;
    Handle<GameObject> CashBg;
    Handle<GameObject> CheckpointsCounterObj;
    Handle<GameObject> TollPlaza;
    Handle<GameObject> TollPlaza2;
    Handle<GameObject> SpeedLimitText;
    Handle<GameObject> OverSpeedText;
    bool MotorWayStarted = false;
    bool cashDeductCounter = true;
    Handle<GameObject> RefuelCompleted;
    Handle<GameObject> GameCanvas;
    Handle<GameObject> waitASecond;
    Handle<GameObject> ShowCashDeductParent;
    Handle<Image> ParkingImage;
    Handle<Text> showCashDeductText;
    Handle<Text> CoinBonusText;
    Handle<Text> CashCountText;
    Handle<Image> HealthBarforBus;
    Handle<GameObject> HealthBar;
    Handle<GameObject> HeathlBar2;
    Handle<GameObject> DollarLogo;
    bool propBool = false;
    bool hurbool = false;
    bool car1bool = false;
    bool speedLimitBool = true;
    bool CompletedLevel = true;
    Handle<Text> coinsCountText;
    bool CheckpostBool = false;
    bool HandBrakeBool = false;
    bool stopMinute = false;
    Handle<Text> CheckpointsCounter;
    float massBus = 0.0f;

    static inline Handle<PassengerTrigger> instance;
    static inline bool RefuelBool = false;
    static inline bool Refueling = false;
    static inline int CoinsCount = 0;
    static inline int cashcount = 0;
    static inline int CheckpostCount = 0;
    static inline bool IsCamToAnimate = true;
    // What a collection level asks before it is won: coins (level 9) or cash notes (level 14),
    // and the checkposts of level 18.
    static constexpr int kTaskTarget = 50;
    static constexpr int kCheckpostTarget = 5;

    PassengerTrigger();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    // Reached by delayed call by name.
    void ShowLevelFailed();
    void MakeMAssNormal();
    void OpenTollPlaza();
    void OpenTollPlaza2();
    void setCheckPostBoolFalse();
    void SetPropBoolFalse();
    void SethurBoolFalse();
    void Setcar1BoolFalse();
    void SetRedZonebool();
    void DollarLogoOff();

    // Left to the scene: no rule of the bus calls these. The first four start the timed routine
    // of the same name.
    void showWrongParkingMsg();
    void ShowSpeedLimitText();
    void StopAMinute();
    void SetIsKinematic();
    void SetUsingSteerZero();
    void FalseStopMinuteBoolAgain();
    void DisAbleGiftParent();
    void DestroyCoin();
    void OpenCheckpost1();

    // A hit wears this much off the health bar.
    static constexpr float kHitDamage = 0.1f;
    // Cash above this is fined; a fine takes this much.
    static constexpr int kFine = 300;

    static void ResetForNewRun();

private:
    Routine MessageBox(std::string message);
    Routine CoinBonus();
    Routine ShowObjectFor(Handle<GameObject> shown, double seconds, bool realTime);
    Routine KinematicForASecond();

    void TaskChecks(Prefs& prefs);
    void SpeedingFine(Prefs& prefs);
    void OpenCheckpost(GameObject& checkpost);
    void CheckpostPassed();
    // Wears one hit off the health bar; true when the bar is then empty.
    bool WearHealth();
    bool HealthEmpty() const;
    void FailAfter(double seconds);
    // "TotalCash" into the session's cash display, then into storage.
    void ShowNewCash(Prefs& prefs);
};

}  // namespace vt
