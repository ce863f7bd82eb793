// The stops, the end stand, the arrival detectors and their companions as the scenes and the
// script runner name them.

#include "route/StopTypes.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/Reflection.h"
#include "route/EndStand.h"
#include "route/PosDetect.h"
#include "route/RivalBus.h"
#include "route/StopCompanions.h"
#include "route/pickupPoints.h"

namespace vt {

// The strings are the names outside data uses, so their odd spellings must stay even if a C++
// member is renamed. Each Add begins a type, and the Field and Operation calls chained to it
// belong to that type.
void RegisterStopTypes(TypeRegistry& types, StaticFields& statics) {
    // StandPasengers and Stand_Pasengers are two separate fields. The operations repeat the names
    // the constructor passes to RegisterCall; that list serves Invoke, so a new delayed call needs
    // an entry there too.
    types.Add<pickupPoints>("pickupPoints")
        .Field("StandPasengers", &pickupPoints::StandPasengers)
        .Field("fadecamera", &pickupPoints::fadecamera)
        .Field("currentpoint", &pickupPoints::currentpoint)
        .Field("nextpoint", &pickupPoints::nextpoint)
        .Field("paths", &pickupPoints::paths)
        .Field("NextAIBus", &pickupPoints::NextAIBus)
        .Field("PreAIBus", &pickupPoints::PreAIBus)
        .Field("DirectionalArrow", &pickupPoints::DirectionalArrow)
        .Field("Stand_Pasengers", &pickupPoints::Stand_Pasengers)
        .Operation("EnablePassengers", &pickupPoints::EnablePassengers)
        .Operation("disablepasenger", &pickupPoints::disablepasenger)
        .Operation("startplayer", &pickupPoints::startplayer)
        .Operation("DestroyPickUP", &pickupPoints::DestroyPickUP)
        .Operation("CompleteLevell", &pickupPoints::CompleteLevell)
        .Operation("offfadecam", &pickupPoints::offfadecam)
        .Operation("showfadecam", &pickupPoints::showfadecam)
        .Operation("DisAbleBusPAssengers", &pickupPoints::DisAbleBusPAssengers);
    // The operation here is spelled statrtplayer, while the one on pickupPoints is startplayer;
    // the two names are not interchangeable.
    types.Add<EndStand>("EndStand")
        .Field("pasngerdrop", &EndStand::pasngerdrop)
        .Field("fadecamera", &EndStand::fadecamera)
        .Field("alertbg", &EndStand::alertbg)
        .Field("ScreamSounds", &EndStand::ScreamSounds)
        .Field("DirectionalArrow", &EndStand::DirectionalArrow)
        .Field("LateArrivalfineText", &EndStand::LateArrivalfineText)
        .Operation("CloseLeftSideDoor", &EndStand::CloseLeftSideDoor)
        .Operation("BrakesFailed", &EndStand::BrakesFailed)
        .Operation("droppasanger", &EndStand::droppasanger)
        .Operation("statrtplayer", &EndStand::statrtplayer)
        .Operation("CompleteLevell", &EndStand::CompleteLevell);
    types.Add<PosDetect>("PosDetect")
        .Field("NextPickup", &PosDetect::NextPickup)
        .Field("LateArrivalText", &PosDetect::LateArrivalText);
    // The field names match those of PosDetect, but the member pointers lead to this class, so the
    // two types must be registered separately.
    types.Add<PosDetect1>("PosDetect1")
        .Field("NextPickup", &PosDetect1::NextPickup)
        .Field("LateArrivalText", &PosDetect1::LateArrivalText);
    types.Add<RivalBus>("RivalBus");
    // Both handles can be set from outside, but walking reads only des.
    types.Add<Passengers>("Passengers").Field("des", &Passengers::des).Field("Busdoor", &Passengers::Busdoor);
    types.Add<EnableWalking>("EnableWalking").Field("des", &EnableWalking::des);
    types.Add<ForStation>("ForStation").Field("Busdoor", &ForStation::Busdoor);
    // This type and ChangeAnim have no fields because they decide by the tag of what enters them.
    types.Add<PassengerDestroy>("PassengerDestroy");
    types.Add<ChangeAnim>("ChangeAnim");
    types.Add<trigg>("trigg").Operation("eneable", &trigg::eneable);
    // Because temp is a field, data can start the count elsewhere than 0: with 1, the first
    // AnimPLay already ends in reverse. A value given to anim lasts only until Start replaces it
    // with the component's own Animator.
    types.Add<AnimControl>("AnimControl")
        .Field("anim", &AnimControl::anim)
        .Field("temp", &AnimControl::temp)
        .Operation("AnimPLay", &AnimControl::AnimPLay)
        .Operation("SetReverse", &AnimControl::SetReverse);
    // Here too Start overwrites anim, so setting it beforehand has no lasting effect.
    types.Add<AnimController>("AnimController")
        .Field("anim", &AnimController::anim)
        .Operation("SetReverseRight", &AnimController::SetReverseRight)
        .Operation("SetReverseLeft", &AnimController::SetReverseLeft);
    types.Add<AnimController1>("AnimController1")
        .Field("anim", &AnimController1::anim)
        .Operation("SetReverseLeft", &AnimController1::SetReverseLeft);
    // The operation differs from the type name only by its final 1.
    types.Add<AnimHandler>("AnimHandler").Field("target", &AnimHandler::target).Operation("AnimHandler1",
                                                                                          &AnimHandler::AnimHandler1);
    // Static members have no owning object, so they are bound by address under a "Type.member"
    // key. PosDetect and PosDetect1 each get keys of their own.
    statics.Bind("PosDetect.CountForLateArrivals", &PosDetect::CountForLateArrivals);
    statics.Bind("PosDetect.countForEarlyArrivalAIBUS", &PosDetect::countForEarlyArrivalAIBUS);
    statics.Bind("PosDetect1.CountForLateArrivals", &PosDetect1::CountForLateArrivals);
    statics.Bind("PosDetect1.countForEarlyArrivalAIBUS", &PosDetect1::countForEarlyArrivalAIBUS);
    // Passengers::Start sets this to true; in the code here only ResetStopStatics puts it back to
    // false.
    statics.Bind("Passengers.isFirstPoint", &Passengers::isFirstPoint);
}

// Statics outlive the objects that set them, so a second run in the same process would otherwise
// inherit old handles and counts. For example, a leftover PosDetect::CountForLateArrivals of 1
// would stop the rival from being halted at a Classic 4 stop. A new static that must not carry
// over needs a line here.
void ResetStopStatics() {
    pickupPoints::instance = nullptr;
    PosDetect::instance = nullptr;
    PosDetect::CountForLateArrivals = 0;
    PosDetect::countForEarlyArrivalAIBUS = 0;
    PosDetect1::instance = nullptr;
    PosDetect1::CountForLateArrivals = 0;
    PosDetect1::countForEarlyArrivalAIBUS = 0;
    Passengers::instance = nullptr;
    Passengers::isFirstPoint = false;
    EnableWalking::instance = nullptr;
    AnimController::instance = nullptr;
    AnimController1::instance = nullptr;
}

}  // namespace vt
