#pragma once

// Counters and flags of the route's components that the level session clears when a level
// starts. Each belongs to the route component of the same name, which grows around it.

namespace vt {

struct pickupPoints {
    static inline int StandNmber = 0;
};

struct PosDetect {
    static inline int PosCount = 0;
    static inline bool PosBoolForPlayer = false;
    static inline bool PosBoolForAIBus = false;
};

struct PosDetect1 {
    static inline int PosCountNew = 0;
    static inline bool PosBoolForPlayer_1 = false;
    static inline bool PosBoolForAIBus_1 = false;
};

struct Refuel1 {
    static inline bool refillBool = false;
};

}  // namespace vt
