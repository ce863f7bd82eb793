#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The lights of one way into a junction (or several that go together): green, then yellow, then
// red, round and round on the game clock. The cycle starts `offset` seconds in, so the groups of
// one junction take turns. It holds the stop lines at the ends of its `lanes` (indices into the
// scene's traffic lanes), and the lamps it switches: each lamp is shown while its colour is lit.
//
// Its stop lines for vehicles that are not the traffic's own (the bus) are the `stopLines`: each
// an object standing on the road where a vehicle of its ways stops, facing the way it drives.
class TrafficLightGroup : public Component {
public:
    enum class Light : std::uint8_t { Green, Yellow, Red };

    float green = 25.0f;   // seconds
    float yellow = 5.0f;   // seconds
    float red = 30.0f;     // seconds
    float offset = 0.0f;   // seconds into the cycle at the clock's 0
    std::vector<int> lanes;
    std::vector<Handle<GameObject>> stopLines;
    float stopLineHalfWidth = 8.0f;  // metres either side of a stop line's object
    std::vector<Handle<GameObject>> greenLamps;
    std::vector<Handle<GameObject>> yellowLamps;
    std::vector<Handle<GameObject>> redLamps;

    // The light at a moment of game time: a function of the clock alone, so every reader agrees.
    Light LightAt(double gameTime) const;
    // The light now.
    Light Current() const;
    // Whether a vehicle may drive over the line now: only on green.
    bool Open() const { return Current() == Light::Green; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowLamps(Light light);
    bool shown_ = false;
    Light lastShown_ = Light::Green;
};

}  // namespace vt
