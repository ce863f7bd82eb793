#pragma once

// Counters and flags of the route's components that the level session clears when a level
// starts.

#include "route/PosDetect.h"
#include "route/Refuel1.h"
#include "route/pickupPoints.h"

namespace vt {

// What a new level session starts from: no stand reached, no race position taken, no refill.
inline void ClearLevelRouteStatics() {
    pickupPoints::StandNmber = 0;
    PosDetect::PosCount = 0;
    PosDetect::PosBoolForPlayer = false;
    PosDetect::PosBoolForAIBus = false;
    PosDetect1::PosCountNew = 0;
    PosDetect1::PosBoolForPlayer_1 = false;
    PosDetect1::PosBoolForAIBus_1 = false;
    Refuel1::refillBool = false;
}

}  // namespace vt
