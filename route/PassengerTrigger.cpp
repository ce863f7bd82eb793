/*
 * Turns the bus's contacts into game effects by the tag of the object met: the trigger and
 * collision handlers change counters, preferences, the cash, the health bar or the session's
 * screens. Effects that must come later go through Invoke and StartRoutine, which find their
 * targets by the strings registered in the constructor. Boolean latches keep one contact from
 * counting repeatedly, and delayed calls release several of them. Update polls the counters the
 * handlers raise and, when a task is met, either wins the level at once or leaves a preference for
 * the end stand. The counters are static, so they outlive the component.
 */
#include "route/PassengerTrigger.h"

#include <string>
#include <string_view>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/anim/Animator.h"
#include "platform/controls/DrivingControls.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "route/EnemyAI.h"
#include "route/LevelSession.h"
#include "route/WheelRotation.h"
#include "services/RewardGrants.h"

namespace vt {

namespace {

constexpr float kSpeedLimitKmh = 55.0f;  // a speed check fines only above it
constexpr float kRobberSlowKmh = 10.0f;  // level 3's robber turns on a bus this slow
constexpr float kSpeedBump = 20.0f;      // km/h a speed reducer takes off
constexpr float kRammedMass = 8000.0f;   // the bus holds its ground against the robber car
// CoinBonus writes this amount out as the text "+300", so the two have to change together.
constexpr int kCoinBonusLevel5 = 300;
constexpr int kCashNote = 100;
const glm::vec4 kFullTankColour{0.0f, 1.0f, 0.0f, 1.0f};

constexpr std::string_view kPassengerMissing = "Please pick up the passengers first and then move forward";
constexpr std::string_view kRobbersTrapped = "Robbers have trapped you";
constexpr std::string_view kCashDeducted = "Cash amount deducted due to signal breaking";
constexpr std::string_view kWrongParking = "Please try to Park in right direction";

// Gives the level number with no look at the mode; the one rule below that belongs to a mode, the
// "car1" collision, tests CurrentModeSelected itself.
int ClassicLevel() { return RunValues::currentLevel; }

// An empty handle is passed over, so a scene that leaves a reference unset loses that display and
// nothing else.
void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* obj = o.Get()) obj->SetActive(shown);
}

bool OwnFlagUp(const GameObject* o) { return o && o->ActiveSelf(); }

// Null has three causes here: no session, no object under that field name, or an object without
// the component. Callers need just the one test.
template <class T>
T* SessionPart(std::string_view field) {
    LevelSession* session = LevelSession::Current();
    GameObject* o = session ? session->SessionObject(field) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

GameObject* SessionObject(std::string_view field) {
    LevelSession* session = LevelSession::Current();
    return session ? session->SessionObject(field) : nullptr;
}

VehicleController* PlayerVehicle(const Engine& engine) {
    GameObject* player = engine.FindWithTag("Player");
    return player ? player->GetComponent<VehicleController>() : nullptr;
}

// A pedal of the session's screen pressed or let go by the game's own rules. Pressing marks the
// pedal itself, so the press ends with the scene; letting go also takes the game's own hand off
// it, as the session's automatic drive holds the gas that way and would press it again.
void PressPedal(Engine& engine, std::string_view field, bool pressed) {
    GameObject* o = SessionObject(field);
    PedalHandler* pedal = o ? o->GetComponent<PedalHandler>() : nullptr;
    if (!pedal) return;
    if (auto* controls = engine.FindService<DrivingControls>(); controls && !pressed)
        controls->Press(pedal->role, 0.0f, ControlSource::Game);
    pedal->pressing = pressed;
}

// Gates and barriers are opened by switching on their animator; a null object or one without an
// animator is left as it is.
void EnableAnimator(GameObject* o) {
    if (auto* animator = o ? o->GetComponent<Animator>() : nullptr) animator->SetEnabled(true);
}

void SetBoxCollider(GameObject& o, bool enabled) {
    if (auto* box = o.GetComponent<BoxCollider>()) box->SetEnabled(enabled);
}

// The callers rely on the order of children in the scene: a checkpost has its animator on child 0,
// a gift shows 0 and hides 1 to 4, a coin hides 0 and shows 1. Reordering them there breaks these
// rules without an error here.
void ShowChild(GameObject& o, std::size_t index, bool shown) {
    if (GameObject* child = o.Child(index)) child->SetActive(shown);
}

}  // namespace

// Invoke and StartRoutine take plain strings, so a name registered here has to match the one at
// its call letter for letter; the compiler cannot catch a slip.
PassengerTrigger::PassengerTrigger() {
    RegisterCall("ShowLevelFailed", [this] { ShowLevelFailed(); });
    RegisterCall("MakeMAssNormal", [this] { MakeMAssNormal(); });
    RegisterCall("OpenTollPlaza", [this] { OpenTollPlaza(); });
    RegisterCall("OpenTollPlaza2", [this] { OpenTollPlaza2(); });
    RegisterCall("setCheckPostBoolFalse", [this] { setCheckPostBoolFalse(); });
    RegisterCall("SetPropBoolFalse", [this] { SetPropBoolFalse(); });
    RegisterCall("SethurBoolFalse", [this] { SethurBoolFalse(); });
    RegisterCall("Setcar1BoolFalse", [this] { Setcar1BoolFalse(); });
    RegisterCall("SetRedZonebool", [this] { SetRedZonebool(); });
    RegisterCall("DollarLogoOff", [this] { DollarLogoOff(); });

    // The text is passed as a string by value, so the coroutine keeps its own copy for as long as
    // it lives.
    RegisterRoutine("showPassengerMissingText", [this] { return MessageBox(std::string(kPassengerMissing)); });
    RegisterRoutine("showRobbersTrappedMsg", [this] { return MessageBox(std::string(kRobbersTrapped)); });
    RegisterRoutine("showCashDeducted", [this] { return MessageBox(std::string(kCashDeducted)); });
    RegisterRoutine("showWrongParkingMsg", [this] { return MessageBox(std::string(kWrongParking)); });
    RegisterRoutine("ShowCoinBonus", [this] { return CoinBonus(); });
    // The last argument picks the clock: false waits with WaitSeconds, true with WaitRealSeconds.
    RegisterRoutine("ShowRefuelDone", [this] { return ShowObjectFor(RefuelCompleted, 3.0, false); });
    RegisterRoutine("ShowOverSpeedText", [this] { return ShowObjectFor(OverSpeedText, 3.0, false); });
    RegisterRoutine("ShowSpeedLimitText", [this] { return ShowObjectFor(SpeedLimitText, 5.0, false); });
    RegisterRoutine("StopAMinute", [this] { return ShowObjectFor(waitASecond, 5.0, true); });
    RegisterRoutine("SetIsKinematic", [this] { return KinematicForASecond(); });
}

void PassengerTrigger::Awake() {
    // Static, so the bus that woke last is the one others reach.
    instance = this;
    // A revived session's clock is shown again on the bus's own HUD.
    if (RewardGrants* grants = RewardGrants::Of(*this))
        grants->Add(RewardFlag::revive, *this, "bus trigger", [this] {
            if (GameObject* timerBg = TimerBG.Get()) timerBg->SetActive(true);
        });
}

// The callback given to the grants in Awake captures this component, so it has to be withdrawn
// before the component goes.
void PassengerTrigger::OnDestroy() {
    if (RewardGrants* grants = RewardGrants::Of(*this)) grants->Remove(*this);
}

void PassengerTrigger::Start() {
    // Read before a robber car can raise the mass to 8000; MakeMAssNormal puts this value back.
    if (auto* body = GetComponent<Rigidbody>()) massBus = body->Mass();
    // These four are static. Without the reset, coins and notes from the previous attempt would
    // count toward the next one.
    CoinsCount = 0;
    cashcount = 0;
    RefuelBool = false;
    Refueling = false;

    auto moveHealthBarTo = [this](const Handle<GameObject>& place) {
        GameObject* bar = HealthBar.Get();
        GameObject* to = place.Get();
        if (bar && to) bar->SetPosition(to->Position());
    };
    // Levels 2, 8, 9 and 10 are the ones whose collisions wear the health bar in OnCollisionEnter;
    // a level given such a rule there needs its bar placed here as well.
    switch (ClassicLevel()) {
        case 2:
        case 8:
        case 10:
            Show(MainBG, true);
            Show(HealthBar, true);
            moveHealthBarTo(CoinsBG);
            break;
        case 9:
            Show(TimerBG, true);
            moveHealthBarTo(CheckpointsCounterObj);
            break;
        case 14: Show(TimerBG, true); break;
        default: break;
    }
}

void PassengerTrigger::Update() {
    Prefs* prefs = GetEngine().FindService<Prefs>();
    if (!prefs) return;  // a bare engine keeps no preferences: nothing to count or write
    // The preference follows the speed both ways: at 10 km/h it is 1, at 10.5 it goes back to 0 on
    // the next frame. With no player vehicle it keeps its last value.
    if (ClassicLevel() == 3) {
        // The robber car turns on a bus that has all but stopped.
        if (VehicleController* bus = PlayerVehicle(GetEngine()))
            prefs->SetInt("changeTarget", bus->Speed() <= kRobberSlowKmh ? 1 : 0);
    }
    TaskChecks(*prefs);
}

// Runs each frame and works in two steps: pick the flag of the level's task if its target is
// reached, then either win on the spot or store the flag. CompletedLevel is true while the task is
// still unreported and goes false once it has been.
void PassengerTrigger::TaskChecks(Prefs& prefs) {
    LevelSession* session = LevelSession::Current();
    // Once the failed panel is up, a target reached late no longer counts.
    if (OwnFlagUp(SessionObject("levelFailedPanel"))) return;
    // No session reads as no time left, so the timed tasks of levels 9 and 14 cannot be met
    // without one; level 18 does not ask the clock.
    const bool timeLeft = session && session->SessionLevelTime() > 0.0f;

    const char* flag = nullptr;
    switch (ClassicLevel()) {
        case 9:
            if (timeLeft && CoinsCount >= kTaskTarget) flag = "CoinsTask";
            break;
        case 14:
            if (timeLeft && cashcount >= kTaskTarget) flag = "CashTask";
            break;
        case 18:
            if (CheckpostCount >= kCheckpostTarget) flag = "checkpostTask";
            break;
        default: break;
    }
    if (!flag) return;
    // The count stays at its target afterwards, so this would run again each frame if EndStand
    // were not cleared. With CompletedLevel false too, the other branch is closed as well.
    if (prefs.GetInt("EndStand") == 1) {
        // The bus already waits at the end stand: the task met is the level won. With it the
        // task is spent, so no flag is left behind for an end stand to win the level again.
        prefs.SetInt("EndStand", 0);
        CompletedLevel = false;
        if (session) {
            session->CallRewardCoroutine();
            session->showlevelComplete();
        }
    } else if (CompletedLevel) {
        // The end stand wins the level when it sees the flag.
        CompletedLevel = false;
        prefs.SetInt(flag, 1);
    }
}

void PassengerTrigger::OnTriggerEnter(Collider& other) {
    Engine& engine = GetEngine();
    Prefs* stored = engine.FindService<Prefs>();
    if (!stored) return;
    Prefs& prefs = *stored;
    GameObject& o = other.Owner();
    const int level = ClassicLevel();

    if (o.CompareTag("PassengerMissNotify")) StartRoutine("showPassengerMissingText");

    // From here one branch at most runs, as an object has one tag. Rules that need the level or a
    // latch test it inside their branch.
    const std::string& tag = o.Tag();
    if (tag == "fuelTank") {
        // RefuelBool is raised by OnTriggerStay at a "refuelpoint"; a can touched meanwhile is
        // neither used nor destroyed.
        if (!RefuelBool) {
            Image* gauge = SessionPart<Image>("fuelImage");
            if (gauge) gauge->SetFillAmount(1.0f);
            StartRoutine("ShowRefuelDone");
            if (gauge) gauge->color = kFullTankColour;
            engine.Destroy(o);
        }
    } else if (tag == "water") {
        if (GameObject* panel = SessionObject("GamePlayPanel")) panel->SetActive(false);
        Invoke("ShowLevelFailed", 1.0);
    } else if (tag == "RobberCar") {
        StartRoutine("showRobbersTrappedMsg");
        // OnTriggerExit sets this back to 0 when the bus leaves the robber car's trigger.
        prefs.SetInt("StopRobberCar", 1);
        if (auto* body = GetComponent<Rigidbody>()) body->SetMass(kRammedMass);
        Invoke("MakeMAssNormal", 1.5);
    } else if (tag == "tollplaza") {
        Invoke("OpenTollPlaza", 0.2);
    } else if (tag == "checkpoint") {
        // Each post met opens and loses its collider, so it cannot be entered twice. The count has
        // its own latch, which holds for 3 seconds, so two colliders tripped together score one.
        if (level == 18) {
            OpenCheckpost(o);
            SetBoxCollider(o, false);
            if (!CheckpostBool) {
                CheckpostPassed();
                if (Text* t = CheckpointsCounter.Get()) t->text = std::to_string(CheckpostCount);
            }
        }
    } else if (tag == "tollplaza2") {
        Invoke("OpenTollPlaza2", 0.2);
    } else if (tag == "speedLimit") {
        MotorWayStarted = true;
    } else if (tag == "motorwayExit") {
        MotorWayStarted = false;
    } else if (tag == "signalbreaker") {
        // The test is strict: 300 in cash is not fined, 301 leaves 1, so a fine cannot bring the
        // total to zero or below. cashDeductCounter is shared with the speed check outside level
        // 7, so whichever fine comes first bars the other while the flag is down.
        if (prefs.GetInt("TotalCash") > kFine && cashDeductCounter) {
            cashDeductCounter = false;
            prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") - kFine);
            prefs.Save();
            StartRoutine("showCashDeducted");
        }
    } else if (tag == "gift") {
        if (level == 5) {
            // With the collider off, the gift cannot pay out a second time.
            SetBoxCollider(o, false);
            ShowChild(o, 0, true);
            for (std::size_t i = 1; i <= 4; ++i) ShowChild(o, i, false);
            prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + kCoinBonusLevel5);
            ShowNewCash(prefs);
            StartRoutine("ShowCoinBonus");
        }
    } else if (tag == "coin") {
        // Coins are counted in every level, though TaskChecks makes a task of them in level 9
        // alone. Switching the collider off keeps a coin from being counted again.
        ++CoinsCount;
        if (Text* t = coinsCountText.Get()) t->text = std::to_string(CoinsCount);
        SetBoxCollider(o, false);
        ShowChild(o, 0, false);
        ShowChild(o, 1, true);
    } else if (tag == "cash") {
        if (level == 14 || level == 17) {
            ++cashcount;
            Show(DollarLogo, true);
            Invoke("DollarLogoOff", 1.0);
            if (Text* t = CashCountText.Get()) t->text = std::to_string(cashcount);
            // Hiding the note is what keeps it from being taken twice. The cash is written before
            // ShowNewCash, which reads it back.
            o.SetActive(false);
            prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") + kCashNote);
            ShowNewCash(prefs);
        }
    } else if (tag == "speedcheck") {
        const VehicleController* bus = VehicleController::Current(engine);
        // Exactly 55 km/h is not speeding, and neither is a missing vehicle.
        const bool speeding = bus && bus->Speed() > kSpeedLimitKmh;
        if (speeding && prefs.GetInt("TotalCash") > kFine) {
            // Two latches for two rhythms: cashDeductCounter is not raised again by this rule, so
            // it fines once, while speedLimitBool comes back after 2 seconds through
            // SetRedZonebool.
            if (level != 7 && cashDeductCounter) {
                cashDeductCounter = false;
                SpeedingFine(prefs);
            } else if (level == 7 && speedLimitBool) {
                // Level 7's motorway fines every time, with a breath between fines.
                speedLimitBool = false;
                Invoke("SetRedZonebool", 2.0);
                SpeedingFine(prefs);
            }
        }
    } else if (tag == "speedReducer") {
        if (VehicleController* bus = PlayerVehicle(engine)) bus->SetSpeed(bus->Speed() - kSpeedBump);
    } else if (tag == "signal1") {
        // HandBrakeBool makes this happen once, and also tells OnTriggerExit that the signal was
        // reached, so leaving a stand later does not end the automatic drive.
        if (level == 12 && prefs.GetInt("automode") == 1 && !HandBrakeBool) {
            // The automatically driven bus stops at the signal by itself.
            HandBrakeBool = true;
            PressPedal(engine, "HandBrake", true);
        }
    }

    if (o.CompareTag("WrongPark")) IsCamToAnimate = false;
}

void PassengerTrigger::OnTriggerStay(Collider& other) {
    Engine& engine = GetEngine();
    GameObject& o = other.Owner();
    if (o.CompareTag("refuelpoint") && ClassicLevel() > 0) {
        if (!RefuelBool) RefuelBool = true;
        Image* gauge = SessionPart<Image>("fuelImage");
        // The gauge must read exactly 1.0, so 0.99 is still filling. Refueling keeps the colour
        // from being set again until the bus leaves and OnTriggerExit lowers both flags.
        if (gauge && gauge->FillAmount() == 1.0f && !Refueling) {
            Refueling = true;
            gauge->color = kFullTankColour;
        }
    }
    // Repeated for as long as the bus stays inside; OnTriggerExit undoes both the preference and
    // the halt.
    if (o.CompareTag("RobberStop") && ClassicLevel() == 3) {
        if (auto* prefs = engine.FindService<Prefs>()) prefs->SetInt("StopRobberCar", 1);
        if (GameObject* robber = engine.FindWithTag("RobberCar")) EnemyAI::SetCarMoving(*robber, false);
    }
}

void PassengerTrigger::OnTriggerExit(Collider& other) {
    Engine& engine = GetEngine();
    Prefs* prefs = engine.FindService<Prefs>();
    GameObject& o = other.Owner();
    const int level = ClassicLevel();
    // Lowering both flags readies the next visit: a can works again, and a full gauge is coloured
    // afresh.
    if ((o.CompareTag("refuelpoint") || o.CompareTag("fuelTank")) && level > 0) {
        RefuelBool = false;
        Refueling = false;
    }
    if (o.CompareTag("RobberStop") && level == 3) {
        if (prefs) prefs->SetInt("StopRobberCar", 0);
        if (GameObject* robber = engine.FindWithTag("RobberCar")) EnemyAI::SetCarMoving(*robber, true);
    }
    if (o.CompareTag("RobberCar")) {
        if (prefs) prefs->SetInt("StopRobberCar", 0);
        EnemyAI::SetCarMoving(o, true);
    }
    if (o.CompareTag("stand")) {
        if (Image* parking = ParkingImage.Get()) parking->SetFillAmount(0.0f);
        if (prefs && level == 12 && !HandBrakeBool && prefs->GetInt("automode") == 1) {
            // Pulling away from a stand before the signal ends the automatic drive.
            prefs->SetInt("automode", 0);
            PressPedal(engine, "GasBtn", false);
        }
    }
}

// The health rules share one pattern: a latch goes up, the bar loses a tenth, and a delayed call
// lowers the latch. Each kind of obstacle has its own latch, so a prop and a "hur" object struck
// together cost two tenths.
void PassengerTrigger::OnCollisionEnter(const Collision& collision) {
    GameObject& o = collision.gameObject();
    const int level = ClassicLevel();

    if (o.CompareTag("prop") && (level == 2 || level == 10)) {
        // Knocked, a prop falls over.
        Rigidbody* body = collision.rigidbody ? collision.rigidbody : o.GetComponent<Rigidbody>();
        // Outside the latch, so every prop knocked falls, while a whole row struck within 3
        // seconds costs one tenth.
        if (body && body->IsKinematic()) body->SetIsKinematic(false);
        if (!propBool) {
            propBool = true;
            const bool empty = WearHealth();
            Invoke("SetPropBoolFalse", 3.0);
            if (empty) FailAfter(2.0);
        }
    }
    if (o.CompareTag("TrafficCar") && (level == 8 || level == 9)) {
        // This latch serves the "TrafficCar" tag; the "car1" rule below does not use it.
        if (!car1bool) {
            car1bool = true;
            const bool empty = WearHealth();
            Invoke("Setcar1BoolFalse", 3.0);
            if (empty) FailAfter(3.0);
        }
    }
    if (o.CompareTag("car1") && RunValues::CurrentModeSelected == 3) {
        // A race's path cars give way to the buses.
        if (Rigidbody* body = collision.rigidbody ? collision.rigidbody : o.GetComponent<Rigidbody>()) body->SetMass(0.0f);
        if (auto* follower = o.GetComponent<PathFollower>()) {
            follower->Pause();
            follower->SetEnabled(false);
        }
    }
    if (o.CompareTag("hur") && (level == 2 || level == 10)) {
        if (!hurbool) {
            hurbool = true;
            WearHealth();
            Invoke("SethurBoolFalse", 2.0);
        }
        // Asked on every touch, outside the latch, so a bar that another kind of hit emptied ends
        // the level here too.
        if (HealthEmpty()) FailAfter(3.0);
    }
}

// ---------------------------------------------------------------- helpers

void PassengerTrigger::SpeedingFine(Prefs& prefs) {
    // Callers must have checked that the cash is above kFine; nothing here stops it from going
    // negative.
    prefs.SetInt("TotalCash", prefs.GetInt("TotalCash") - kFine);
    ShowNewCash(prefs);
    // The money is taken either way; just the notice is skipped while one of the two is already
    // up.
    const bool noticeUp = OwnFlagUp(SpeedLimitText.Get()) || OwnFlagUp(OverSpeedText.Get());
    if (!noticeUp) StartRoutine("ShowOverSpeedText");
}

void PassengerTrigger::OpenCheckpost(GameObject& checkpost) {
    EnableAnimator(checkpost.Child(0));
    ShowChild(checkpost, 1, false);
}

// Does not test CheckpostBool itself: callers do so first, or a post would count during the 3
// seconds the latch is up.
void PassengerTrigger::CheckpostPassed() {
    CheckpostBool = true;
    Invoke("setCheckPostBoolFalse", 3.0);
    ++CheckpostCount;
}

// From a full bar, nine hits leave about 0.1, which is above the 0.05 cut and stays; the tenth
// leaves a tiny remainder that becomes exactly 0. The comparison with 0.0f here and in HealthEmpty
// depends on that. Without a bar there is no wear, and the answer is false.
bool PassengerTrigger::WearHealth() {
    Image* bar = HealthBarforBus.Get();
    if (!bar) return false;
    float fill = bar->FillAmount() - kHitDamage;
    // Tenths do not add up exactly in floats: what is left of the last tenth is nothing.
    if (fill < kHitDamage * 0.5f) fill = 0.0f;
    bar->SetFillAmount(fill);
    return bar->FillAmount() == 0.0f;
}

bool PassengerTrigger::HealthEmpty() const {
    const Image* bar = HealthBarforBus.Get();
    return bar && bar->FillAmount() == 0.0f;
}

// The play panel goes at once, the failure follows after the delay, so the driver loses the
// controls on it before the level is declared lost.
void PassengerTrigger::FailAfter(double seconds) {
    if (GameObject* panel = SessionObject("GamePlayPanel")) panel->SetActive(false);
    Invoke("ShowLevelFailed", seconds);
}

// Reads the total back from the preferences, so the new amount must be set before the call. It is
// saved even when there is no display to update.
void PassengerTrigger::ShowNewCash(Prefs& prefs) {
    if (Text* t = SessionPart<Text>("TotalScore")) t->text = std::to_string(prefs.GetInt("TotalCash"));
    prefs.Save();
}

// ---------------------------------------------------------------- routines

Routine PassengerTrigger::MessageBox(std::string message) {
    // One box for every message: a later one takes over the text, and whichever ends first
    // clears the box.
    Show(ShowCashDeductParent, true);
    if (Text* t = showCashDeductText.Get()) {
        t->Owner().SetActive(true);
        t->text = message;
    }
    // A message started at 0 seconds and another at 3 share the box: it clears at 5, so the second
    // is seen for 2 seconds.
    co_await WaitRealSeconds(5.0);
    // The handle is asked again, as the text may have been destroyed during the wait.
    if (Text* t = showCashDeductText.Get()) t->text.clear();
    Show(ShowCashDeductParent, false);
}

Routine PassengerTrigger::CoinBonus() {
    if (Text* t = CoinBonusText.Get()) {
        t->Owner().SetActive(true);
        t->text = ClassicLevel() == 5 ? "+300" : "+100";
    }
    co_await WaitRealSeconds(1.0);
    if (Text* t = CoinBonusText.Get()) t->text.clear();
}

// The handle is taken by value, so the coroutine holds its own copy, and the second Show passes
// over an object that has gone in the meantime.
Routine PassengerTrigger::ShowObjectFor(Handle<GameObject> shown, double seconds, bool realTime) {
    Show(shown, true);
    if (realTime)
        co_await WaitRealSeconds(seconds);
    else
        co_await WaitSeconds(seconds);
    Show(shown, false);
}

// The body is fetched anew after the wait, since a pointer kept across it could have gone stale.
Routine PassengerTrigger::KinematicForASecond() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    co_await WaitRealSeconds(1.0);
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

// ---------------------------------------------------------------- operations by name

void PassengerTrigger::ShowLevelFailed() {
    // The session is looked up when the delayed call fires, not when it was asked for; if it has
    // ended by then, nothing happens.
    if (LevelSession* session = LevelSession::Current()) session->showLevelFailed();
}

// Works on the object tagged "Player" and gives it the mass Start read from this component's own
// body, so the two are expected to be the same bus.
void PassengerTrigger::MakeMAssNormal() {
    if (GameObject* player = GetEngine().FindWithTag("Player"))
        if (auto* body = player->GetComponent<Rigidbody>()) body->SetMass(massBus);
}

void PassengerTrigger::OpenTollPlaza() { EnableAnimator(TollPlaza.Get()); }
void PassengerTrigger::OpenTollPlaza2() { EnableAnimator(TollPlaza2.Get()); }
// This and the next four each release one latch so that its rule can fire again. speedLimitBool is
// the odd one: true means ready, so its release sets it.
void PassengerTrigger::setCheckPostBoolFalse() { CheckpostBool = false; }
void PassengerTrigger::SetPropBoolFalse() { propBool = false; }
void PassengerTrigger::SethurBoolFalse() { hurbool = false; }
void PassengerTrigger::Setcar1BoolFalse() { car1bool = false; }
void PassengerTrigger::SetRedZonebool() { speedLimitBool = true; }
void PassengerTrigger::DollarLogoOff() { Show(DollarLogo, false); }

// The string names the routine registered in the constructor, not this method, so there is no
// recursion.
void PassengerTrigger::showWrongParkingMsg() { StartRoutine("showWrongParkingMsg"); }
void PassengerTrigger::ShowSpeedLimitText() { StartRoutine("ShowSpeedLimitText"); }
void PassengerTrigger::StopAMinute() { StartRoutine("StopAMinute"); }
void PassengerTrigger::SetIsKinematic() { StartRoutine("SetIsKinematic"); }

void PassengerTrigger::SetUsingSteerZero() {
    Engine& engine = GetEngine();
    if (auto* prefs = engine.FindService<Prefs>()) prefs->SetInt("UsingSteer", 0);
    auto* controls = engine.FindService<DrivingControls>();
    // The search by type is made when there is no controls service; a service without a wheel
    // leaves the pointer null, and the release is skipped.
    SteeringWheelHandler* wheel = controls ? controls->Wheel() : engine.FindObjectOfType<SteeringWheelHandler>();
    if (wheel) wheel->pressed = false;
}

void PassengerTrigger::FalseStopMinuteBoolAgain() { stopMinute = false; }

void PassengerTrigger::DisAbleGiftParent() {
    if (GameObject* gift = GetEngine().FindWithTag("gift")) gift->SetActive(false);
}

// The coin is switched off rather than destroyed, and CoinsCount does not change.
void PassengerTrigger::DestroyCoin() {
    if (GameObject* coin = GetEngine().FindWithTag("coin")) coin->SetActive(false);
}

// Opens a post without contact. Unlike the trigger rule it does not test the level, and it leaves
// the post's collider and the counter text as they are; the 3-second latch is shared with that
// rule.
void PassengerTrigger::OpenCheckpost1() {
    GameObject* checkpost = GetEngine().FindWithTag("checkpoint");
    if (!checkpost) return;
    OpenCheckpost(*checkpost);
    if (!CheckpostBool) CheckpostPassed();
}

}  // namespace vt
