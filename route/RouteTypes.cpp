/*
 * Ties the route's components to the names they are reached by from outside the C++ code, and puts
 * their static state back for a fresh run. RegisterRouteTypes adds types with their fields and
 * operations to one registry and binds statics in another, handing the stops, scripted traffic and
 * hazards to registration functions of their own. ResetRouteStatics is the other half: what is
 * static outlives any one component, so it has to be cleared by hand. A new static on a route
 * component usually needs a place in both halves.
 */
#include "route/RouteTypes.h"

#include "platform/runtime/Reflection.h"
#include "route/EnemyAI.h"
#include "route/HazardTypes.h"
#include "route/PassengerTrigger.h"
#include "route/RouteStatics.h"
#include "route/ScriptedTrafficTypes.h"
#include "route/StopTypes.h"
#include "route/TrafficCarHorn.h"
#include "route/WheelRotation.h"

namespace vt {

// Puts back the statics a new PassengerTrigger would otherwise inherit. The three counts also feed
// StopChain's task check as what was already taken, so 3 coins left over from an earlier run would
// make a collection level look 3 coins nearer its target. IsCamToAnimate is the one flag here that
// goes back to true, and instance is dropped so that the earlier run's component is no longer
// reached through it.
void PassengerTrigger::ResetForNewRun() {
    instance = nullptr;
    RefuelBool = false;
    Refueling = false;
    CoinsCount = 0;
    cashcount = 0;
    CheckpostCount = 0;
    IsCamToAnimate = true;
}

// Both registries are filled by reference and nothing is returned. Types go in with pointers to
// members, which need an object to act on, while statics are bound by plain address, which stays
// valid for the whole run of the program.
void RegisterRouteTypes(TypeRegistry& types, StaticFields& statics) {
    // The string is the name a member is looked up by, and the compiler does not check it against
    // the member beside it. Renaming a member in C++ can leave its string alone; changing a string
    // breaks whoever uses the old one. That is why odd spellings such as "HeathlBar2" have to stay
    // as they are.
    types.Add<PassengerTrigger>("PassengerTrigger")
        .Field("warmingPanel", &PassengerTrigger::warmingPanel)
        .Field("MainBG", &PassengerTrigger::MainBG)
        .Field("TimerBG", &PassengerTrigger::TimerBG)
        .Field("CoinsBG", &PassengerTrigger::CoinsBG)
        .Field("CashBg", &PassengerTrigger::CashBg)
        .Field("CheckpointsCounterObj", &PassengerTrigger::CheckpointsCounterObj)
        .Field("TollPlaza", &PassengerTrigger::TollPlaza)
        .Field("TollPlaza2", &PassengerTrigger::TollPlaza2)
        .Field("SpeedLimitText", &PassengerTrigger::SpeedLimitText)
        .Field("OverSpeedText", &PassengerTrigger::OverSpeedText)
        .Field("MotorWayStarted", &PassengerTrigger::MotorWayStarted)
        .Field("cashDeductCounter", &PassengerTrigger::cashDeductCounter)
        .Field("RefuelCompleted", &PassengerTrigger::RefuelCompleted)
        .Field("GameCanvas", &PassengerTrigger::GameCanvas)
        .Field("waitASecond", &PassengerTrigger::waitASecond)
        .Field("ShowCashDeductParent", &PassengerTrigger::ShowCashDeductParent)
        .Field("ParkingImage", &PassengerTrigger::ParkingImage)
        .Field("showCashDeductText", &PassengerTrigger::showCashDeductText)
        .Field("CoinBonusText", &PassengerTrigger::CoinBonusText)
        .Field("CashCountText", &PassengerTrigger::CashCountText)
        .Field("HealthBarforBus", &PassengerTrigger::HealthBarforBus)
        .Field("HealthBar", &PassengerTrigger::HealthBar)
        .Field("HeathlBar2", &PassengerTrigger::HeathlBar2)
        .Field("DollarLogo", &PassengerTrigger::DollarLogo)
        .Field("propBool", &PassengerTrigger::propBool)
        .Field("hurbool", &PassengerTrigger::hurbool)
        .Field("car1bool", &PassengerTrigger::car1bool)
        .Field("speedLimitBool", &PassengerTrigger::speedLimitBool)
        .Field("CompletedLevel", &PassengerTrigger::CompletedLevel)
        .Field("coinsCountText", &PassengerTrigger::coinsCountText)
        .Field("CheckpostBool", &PassengerTrigger::CheckpostBool)
        .Field("HandBrakeBool", &PassengerTrigger::HandBrakeBool)
        .Field("stopMinute", &PassengerTrigger::stopMinute)
        .Field("CheckpointsCounter", &PassengerTrigger::CheckpointsCounter)
        .Field("massBus", &PassengerTrigger::massBus)
        .Operation("ShowLevelFailed", &PassengerTrigger::ShowLevelFailed)
        .Operation("MakeMAssNormal", &PassengerTrigger::MakeMAssNormal)
        .Operation("OpenTollPlaza", &PassengerTrigger::OpenTollPlaza)
        .Operation("OpenTollPlaza2", &PassengerTrigger::OpenTollPlaza2)
        .Operation("setCheckPostBoolFalse", &PassengerTrigger::setCheckPostBoolFalse)
        .Operation("SetPropBoolFalse", &PassengerTrigger::SetPropBoolFalse)
        .Operation("SethurBoolFalse", &PassengerTrigger::SethurBoolFalse)
        .Operation("Setcar1BoolFalse", &PassengerTrigger::Setcar1BoolFalse)
        .Operation("SetRedZonebool", &PassengerTrigger::SetRedZonebool)
        .Operation("DollarLogoOff", &PassengerTrigger::DollarLogoOff)
        .Operation("showWrongParkingMsg", &PassengerTrigger::showWrongParkingMsg)
        .Operation("ShowSpeedLimitText", &PassengerTrigger::ShowSpeedLimitText)
        .Operation("StopAMinute", &PassengerTrigger::StopAMinute)
        .Operation("SetIsKinematic", &PassengerTrigger::SetIsKinematic)
        .Operation("SetUsingSteerZero", &PassengerTrigger::SetUsingSteerZero)
        .Operation("FalseStopMinuteBoolAgain", &PassengerTrigger::FalseStopMinuteBoolAgain)
        .Operation("DisAbleGiftParent", &PassengerTrigger::DisAbleGiftParent)
        .Operation("DestroyCoin", &PassengerTrigger::DestroyCoin)
        .Operation("OpenCheckpost1", &PassengerTrigger::OpenCheckpost1);
    types.Add<WheelRotation>("WheelRotation").Field("speed", &WheelRotation::speed);
    // These six are the statics that ResetForNewRun puts back, apart from instance, which is not
    // bound to a name.
    statics.Bind("PassengerTrigger.RefuelBool", &PassengerTrigger::RefuelBool);
    statics.Bind("PassengerTrigger.Refueling", &PassengerTrigger::Refueling);
    statics.Bind("PassengerTrigger.CoinsCount", &PassengerTrigger::CoinsCount);
    statics.Bind("PassengerTrigger.cashcount", &PassengerTrigger::cashcount);
    statics.Bind("PassengerTrigger.CheckpostCount", &PassengerTrigger::CheckpostCount);
    statics.Bind("PassengerTrigger.IsCamToAnimate", &PassengerTrigger::IsCamToAnimate);
    // From here to refillBool the bindings cover the same eight statics that
    // ClearLevelRouteStatics resets, so a static added to one list probably belongs in the other.
    // The detectors' late-arrival tallies are in neither: their Start methods zero them.
    statics.Bind("pickupPoints.StandNmber", &pickupPoints::StandNmber);
    statics.Bind("PosDetect.PosCount", &PosDetect::PosCount);
    statics.Bind("PosDetect.PosBoolForPlayer", &PosDetect::PosBoolForPlayer);
    statics.Bind("PosDetect.PosBoolForAIBus", &PosDetect::PosBoolForAIBus);
    statics.Bind("PosDetect1.PosCountNew", &PosDetect1::PosCountNew);
    statics.Bind("PosDetect1.PosBoolForPlayer_1", &PosDetect1::PosBoolForPlayer_1);
    statics.Bind("PosDetect1.PosBoolForAIBus_1", &PosDetect1::PosBoolForAIBus_1);
    statics.Bind("Refuel1.refillBool", &Refuel1::refillBool);
    // The stops get both registries because they have statics to bind as well; the traffic and
    // hazard functions take the type registry alone.
    RegisterStopTypes(types, statics);
    // The scripted traffic's zones, keepers and finish line.
    RegisterScriptedTrafficTypes(types);

    // The robber car of Classic level 3.
    types.Add<EnemyAI>("EnemyAI")
        .Field("player", &EnemyAI::player)
        .Field("FailBool", &EnemyAI::FailBool)
        .Operation("Fail", &EnemyAI::Fail)
        .Operation("EnableAgain", &EnemyAI::EnableAgain);
    RegisterHazardTypes(types);

    // The traffic's cars meeting the bus.
    types.Add<TrafficCarHorn>("TrafficCarHorn")
        .Field("HeadLights", &TrafficCarHorn::HeadLights)
        .Field("IsBus", &TrafficCarHorn::IsBus)
        .Field("isHorn", &TrafficCarHorn::isHorn);
}

// ClearLevelRouteStatics by itself covers what a new level needs. A fresh run also drops the
// PassengerTrigger state and the statics of the stops.
void ResetRouteStatics() {
    PassengerTrigger::ResetForNewRun();
    ClearLevelRouteStatics();
    ResetStopStatics();
}

}  // namespace vt
