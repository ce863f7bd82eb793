#pragma once

// What moves in the store: the row of bus models sliding to the shown bus, the wheels spinning a
// moment after browsing, a model driving into place; and, in the gameplay scene, the paint of the
// player's bus by the stored selection.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/render/MeshRenderer.h"

namespace vt {

class GameObject;

// Bus k is in view when the row's target x is 37 + 80 k.
class LerpBuses : public Component {
public:
    static inline Handle<LerpBuses> instance;
    static constexpr float kFirst = 37.0f;
    static constexpr float kStep = 80.0f;

    Handle<GameObject> Buses;            // the row of models
    Handle<GameObject> TargetTransform;  // where the row goes
    float targetx = 0.0f;

    void Start() override;
    void Update() override;
    void Next();
    void Previous();
    void stopbuses();
    void MoveBuses();

private:
    void SetTarget(float x);
    void JumpTo(float x);
};

// A shown bus's wheel spinning forwards (WheelRotation1) or backwards (WheelRotation2) for a
// moment after browsing: fast at first, slower after 1.4 s, off after 2.2 s.
class StoreWheelSpin : public Component {
public:
    float speed = 0.0f;

    void Start() override;
    void OnEnable() override;
    void Update() override;

protected:
    explicit StoreWheelSpin(float firstSpeed);
    StoreWheelSpin(const StoreWheelSpin&) = delete;

private:
    float firstSpeed_;
    bool started_ = false;
};

class WheelRotation1 : public StoreWheelSpin {
public:
    WheelRotation1() : StoreWheelSpin(800.0f) {}
};

class WheelRotation2 : public StoreWheelSpin {
public:
    WheelRotation2() : StoreWheelSpin(-800.0f) {}
};

// Drives a bus model into place with its wheels turning.
class DoMoveBus : public Component {
public:
    static inline Handle<DoMoveBus> instance;
    Handle<GameObject> Bus;
    std::vector<Handle<GameObject>> Wheels;
    glm::vec3 initialPosition{0.0f};
    glm::vec3 targetPosition{0.0f};

    void OnEnable() override;
    void DoMoveToNext();

private:
    void SpinWheels(bool on);
};

// The player's bus in the gameplay scene, painted with the colour of the selected bus.
class busselection : public Component {
public:
    std::vector<glm::vec4> Colors;  // one per bus index
    Handle<MeshRenderer> Body;
    void Start() override;
};

}  // namespace vt
