#pragma once

// The arrival detectors of Classic level 4's race to the stops: at a detector the bus that gets
// there second is late. The two classes behave alike, each with counters of its own, so a route
// can hold two races that are decided separately.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

namespace detail {
// The statics of one detector class.
struct ArrivalCount {
    int* count;
    bool* player;
    bool* rival;
};
// One detector's rule, over its class's statics.
void DetectArrival(Component& detector, Collider& other, const ArrivalCount& race, int& lateArrivals,
                   GameObject* nextPickup, GameObject* lateArrivalText);
}  // namespace detail

class PosDetect : public Component {
public:
    Handle<GameObject> NextPickup;
    Handle<GameObject> LateArrivalText;

    static inline int PosCount = 0;
    static inline bool PosBoolForPlayer = false;
    static inline bool PosBoolForAIBus = false;
    static inline Handle<PosDetect> instance;
    static inline int CountForLateArrivals = 0;
    static inline int countForEarlyArrivalAIBUS = 0;

    PosDetect();
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

class PosDetect1 : public Component {
public:
    Handle<GameObject> NextPickup;
    Handle<GameObject> LateArrivalText;

    static inline int PosCountNew = 0;
    static inline bool PosBoolForPlayer_1 = false;
    static inline bool PosBoolForAIBus_1 = false;
    static inline Handle<PosDetect1> instance;
    static inline int CountForLateArrivals = 0;
    static inline int countForEarlyArrivalAIBUS = 0;

    PosDetect1();
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace vt
