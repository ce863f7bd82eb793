// The frame rule of a level session: the one-time pivot turn, the back key, fuel, the timer text,
// the Classic clock, level 12's automatic driving, the time-out that opens the revive offer and the
// extra minute a revive video buys; and the short messages other components start by name.

#include "session/GameManagerU.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/app/Application.h"
#include "platform/controls/DrivingControls.h"
#include "platform/controls/PlayerDriver.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "route/PassengerTrigger.h"
#include "session/PanelFlags.h"

namespace vt {

namespace {

// A full tank lasts 290 s of driving.
constexpr float kFuelBurnPerSecond = 0.0034482758f;
constexpr float kBurnAboveKmh = 5.0f;
constexpr float kLowFuel = 0.3f;
// The coins or cash notes a collection level asks for before its end stand counts.
constexpr int kTaskTarget = 50;
constexpr float kExtraSeconds = 60.0f;
const glm::vec4 kLowFuelColour{1.0f, 0.0f, 0.0f, 1.0f};

PedalHandler* Pedal(const ObjectRef& o) {
    GameObject* obj = o.Get();
    return obj ? obj->GetComponent<PedalHandler>() : nullptr;
}

bool Pressed(const ObjectRef& o) {
    PedalHandler* p = Pedal(o);
    return p && p->pressing;
}

// The automatic drive holds the gas as the game's own hand on the pedal, so the player's own
// presses and releases (or the keyboard's) neither fight it nor are undone by it.
void HoldGas(Engine& engine, bool held) {
    if (auto* controls = engine.FindService<DrivingControls>())
        controls->Press(PedalHandler::Role::Gas, held ? 1.0f : 0.0f, ControlSource::Game);
}

// The automatic drive's speed, asked of the player's seat: it has the bus take it at once while
// the player is at the wheel.
void HoldSpeed(Engine& engine, VehicleController& bus, float kmh) {
    if (auto* driver = engine.FindService<PlayerDriver>()) driver->SetSpeed(bus, kmh);
}

// At least two digits, the sign kept in front, as the clock's "00" fields print.
std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%02d", v < 0 ? "-" : "", std::abs(v));
    return buf;
}

// Turns the one object one frame's step toward the other's rotation.
void TurnToward(GameObject* pivot, GameObject* target, float fraction) {
    if (!pivot || !target) return;
    const float t = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    pivot->SetRotation(glm::slerp(pivot->Rotation(), target->Rotation(), t));
}

// Shows an object for a while, then hides it again.
Routine ShowForAWhile(ObjectRef shown, double seconds, bool realTime) {
    GameManagerU::SetShown(shown, true);
    if (realTime)
        co_await WaitRealSeconds(seconds);
    else
        co_await WaitSeconds(seconds);
    GameManagerU::SetShown(shown, false);
}

std::string ClockFace(float seconds) {
    const int m = static_cast<int>(std::floor(seconds / 60.0f));
    const int s = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(m)));
    return TwoDigits(m) + ":" + TwoDigits(s);
}

}  // namespace

void GameManagerU::InitLoop() {
    // Real-time waits, so a message started under a paused or frozen screen still goes away.
    RegisterRoutine("CountDown", [this] { return ShowForAWhile(CountDownTimer, 4.0, true); });
    RegisterRoutine("BrakeFailedNotify1", [this] { return ShowForAWhile(BrakeFailedNotify, 4.0, true); });
    RegisterRoutine("RobberAlertMsg", [this] { return ShowForAWhile(RobbersAlert, 4.0, true); });
    RegisterRoutine("CoinsTaskRoutine", [this] {
        ObjectRef msg;
        if (Mode() == 1) {
            switch (RunValues::currentLevel) {
                case 18: msg = checkpostTaskMsg; break;
                case 14: msg = CashTaskCompleteMsg; break;
                case 9: msg = CoinsTaskCompleteMsg; break;
                default: break;
            }
        }
        return msg ? ShowForAWhile(msg, 6.0, true) : Routine();
    });
    RegisterRoutine("showRefuelMsg", [this] { return ShowForAWhile(RefuelText, 3.0, false); });
}

void GameManagerU::RegisterLoop(TypeBuilder<GameManagerU>& type) {
    type.Operation("StartCountDown", &GameManagerU::StartCountDown)
        .Operation("SetReverseTrue", &GameManagerU::SetReverseTrue)
        .Operation("SetNonReverseTrue", &GameManagerU::SetNonReverseTrue);
}

void GameManagerU::Update() {
    Engine& engine = GetEngine();
    Prefs& prefs = StoredPrefs();
    const float dt = static_cast<float>(GetTime().DeltaTime());

    // The pivot turns once, in the very first session of the install; the key then stays 2.
    const int canGoBack = prefs.GetInt("CanGoBack");
    if (canGoBack == 1) {
        prefs.SetInt("CanGoBack", 2);
        if (!isReverse) TurnToward(engine.FindWithTag("frontpivot"), engine.FindWithTag("newpivot"), dt);
    } else if (canGoBack == 0) {
        prefs.SetInt("CanGoBack", 2);
        if (!isNonReverse) TurnToward(engine.FindWithTag("frontpivot"), engine.FindWithTag("Player"), dt);
    }

    OnceEngineRuns();

    if (const Application* app = engine.FindService<Application>(); app && app->BackKeyDown()) {
        // The refuel, rating and reward screens have no way back by key: they must be answered.
        const bool blocked = OwnFlagUp(RefillCashPanel) || OwnFlagUp(RefillSuccessfulPnl) || OwnFlagUp(RateUSPanel) || OwnFlagUp(RewardPanel);
        if (!blocked) {
            if (isGamePlay)
                showPause();
            else if (isPause)
                OnClickResume();
        }
    }

    if (OwnFlagUp(MinimaPCanvasCity)) {
        if (Image* gauge = fuelImage.Get()) {
            const VehicleController* bus = PlayerBus();
            if (bus && bus->Speed() > kBurnAboveKmh && !PassengerTrigger::RefuelBool)
                gauge->SetFillAmount(gauge->FillAmount() - kFuelBurnPerSecond * dt);
            if (gauge->FillAmount() <= kLowFuel) {
                if (Refuel) {
                    Refuel = false;
                    gauge->color = kLowFuelColour;
                }
                if (RefuelMsgBool) {
                    RefuelMsgBool = false;
                    StartRoutine("showRefuelMsg");
                    SetShown(watchVideoBtn, true);
                }
            }
            if (gauge->FillAmount() == 0.0f && !LevelFailBool) {
                LevelFailBool = true;
                showLevelFailed();
            }
        }
    }

    if (Text* t = crntTime.Get()) t->text = ClockFace(LevelTime);

    const bool classic = Mode() == 1;
    const int level = RunValues::currentLevel;
    if (classic) {
        bool runs;
        if (level == 15 || level == 16)
            runs = prefs.GetInt("TimeStart") == 1;
        else if (level == 20)
            runs = prefs.GetInt("TimeBomb") == 1;
        else
            runs = prefs.GetInt("OK") == 1;
        if (runs && LevelTime > 0.0f) LevelTime = LevelTime - dt > 0.0f ? LevelTime - dt : 0.0f;
    }

    if (classic && level == 12 && prefs.GetInt("automode") == 1) {
        if (VehicleController* bus = PlayerBus()) {
            Engine& engine = GetEngine();
            if (!bus->engineRunning && bus->engineStarting && !Pressed(BrakeBtn) && !Pressed(HandBrake)) {
                HoldGas(engine, true);
                HoldSpeed(engine, *bus, 30.0f);
            }
            if (Pressed(BrakeBtn)) {
                HoldGas(engine, false);
                HoldSpeed(engine, *bus, 0.0f);
            } else {
                HoldGas(engine, true);
                HoldSpeed(engine, *bus, 25.0f);
            }
        }
    }

    // A level already won (its reward screen counting down before the level-complete panel) has
    // nothing left to run out of time for: a task won with a second to spare must not open the
    // revive offer over the reward.
    const bool won = OwnFlagUp(levelCompletePanel) || IsRoutineRunning("LevelCompleted");
    if (classic && LevelTime <= 0.0f && !won && IsFailed) {
        const bool endStand = prefs.GetInt("EndStand") == 1;
        bool fires = false;
        switch (level) {
            case 9: fires = !(PassengerTrigger::CoinsCount >= kTaskTarget && endStand); break;
            case 14: fires = !(PassengerTrigger::cashcount >= kTaskTarget && endStand); break;
            case 15:
            case 16:
            case 20: fires = true; break;
            default: break;
        }
        if (fires) {
            IsFailed = false;
            showTapPanel();
            if (!ReviveCoRoutineBool) {
                ReviveCoRoutineBool = true;
                StartRoutine("ReviveCoroutine");
            }
        }
    }

    if (prefs.GetInt("ExtraTime") == 1) {
        prefs.SetInt("ExtraTime", 0);
        StopRoutine("ReviveCoroutine");
        IsFailed = true;
        ReviveCoRoutineBool = false;
        LevelTime += kExtraSeconds;
    }
}

void GameManagerU::OnApplicationFocus(bool hasFocus) { SetShown(UIGrp, hasFocus); }

void GameManagerU::StartCountDown() {
    GameObject* opponent = OwnFlagUp(AI_BUS_1) ? AI_BUS_1.Get() : (OwnFlagUp(AI_BUS_0) ? AI_BUS_0.Get() : nullptr);
    // The opponent's driver starts its engine warm, on a full tank, in second unless it is in a gear.
    if (auto* driver = opponent ? opponent->GetComponent<ComputerDriver>() : nullptr) driver->StartRace(2);
    SetShown(UIGrp, true);
}

void GameManagerU::SetReverseTrue() {
    isReverse = true;
    isNonReverse = false;
}

void GameManagerU::SetNonReverseTrue() {
    isNonReverse = true;
    isReverse = false;
}

}  // namespace vt
