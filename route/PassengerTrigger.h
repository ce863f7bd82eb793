#pragma once

// The player's bus's trigger and collision rules. The level session reads its task-HUD objects
// and counters, so its record comes first; its rules come with the route.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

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

    void Awake() override;
    void OnDestroy() override;

    static void ResetForNewRun();
};

}  // namespace vt
