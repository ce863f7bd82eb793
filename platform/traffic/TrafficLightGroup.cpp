#include "platform/traffic/TrafficLightGroup.h"

#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

TrafficLightGroup::Light TrafficLightGroup::LightAt(double gameTime) const {
    const double cycle = static_cast<double>(green) + yellow + red;
    if (!(cycle > 0.0)) return Light::Red;
    double t = std::fmod(gameTime + offset, cycle);
    if (t < 0.0) t += cycle;
    if (t < green) return Light::Green;
    if (t < static_cast<double>(green) + yellow) return Light::Yellow;
    return Light::Red;
}

TrafficLightGroup::Light TrafficLightGroup::Current() const { return LightAt(GetTime().GameTime()); }

void TrafficLightGroup::OnEnable() {
    shown_ = false;
    ShowLamps(Current());
}

void TrafficLightGroup::OnDisable() { shown_ = false; }

void TrafficLightGroup::Update() { ShowLamps(Current()); }

void TrafficLightGroup::ShowLamps(Light light) {
    // The lamps are switched when the light changes, not every frame: a shown lamp that someone
    // else hid stays as they left it until the next change.
    if (shown_ && light == lastShown_) return;
    shown_ = true;
    lastShown_ = light;
    auto set = [](const std::vector<Handle<GameObject>>& lamps, bool on) {
        for (const Handle<GameObject>& h : lamps)
            if (GameObject* lamp = h.Get()) lamp->SetActive(on);
    };
    set(greenLamps, light == Light::Green);
    set(yellowLamps, light == Light::Yellow);
    set(redLamps, light == Light::Red);
}

}  // namespace vt
