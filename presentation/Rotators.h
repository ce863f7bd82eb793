#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// Props that turn about their own axes every frame: the store's turntable bus, a spinning layer
// of a sign, a fan. Their speeds are written in degrees per frame, as the game was tuned on a
// phone that ran at 60 frames a second; a desktop runs at whatever its screen refreshes at (or
// far faster with no limit), so each frame turns by that angle times the frame's game time over
// a 60th of a second. At 60 frames a second that is exactly the angle per frame; at 144 the
// props keep the pace they were tuned at instead of spinning more than twice as fast; and as the
// frame time is game time, they stand while the game is paused.
class PerFrameRotator : public Component {
public:
    static constexpr double kReferenceFrame = 1.0 / 60.0;  // seconds

    void Update() override;

protected:
    virtual glm::vec3 DegreesPerFrame() const = 0;
};

class RotateBus : public PerFrameRotator {
protected:
    glm::vec3 DegreesPerFrame() const override { return {0.0f, 0.3f, 0.0f}; }
};

class RotateLayer : public PerFrameRotator {
protected:
    glm::vec3 DegreesPerFrame() const override { return {0.0f, 0.0f, 0.3f}; }
};

class rot : public PerFrameRotator {
protected:
    glm::vec3 DegreesPerFrame() const override { return {5.0f, 0.0f, 0.0f}; }
};

class csRotate : public PerFrameRotator {
public:
    float XRotateSpeed = 0.0f, YRotateSpeed = 0.0f, ZRotateSpeed = 0.0f;  // degrees per frame

protected:
    glm::vec3 DegreesPerFrame() const override { return {XRotateSpeed, YRotateSpeed, ZRotateSpeed}; }
};

// Two flares turning about the world's z axis for ever, the first one way in 2.5 s, the second
// the other way in 4.5 s.
class RotateFlare : public Component {
public:
    std::vector<Handle<GameObject>> flares;  // at least 2

    static constexpr double kFirstTurn = 2.5, kSecondTurn = 4.5;  // seconds per turn

    void Start() override;
};

// The store's promotion: the offer wheel turning a full turn every 1.5 s and the sign beside it
// swelling to 1.11 times its size and back every 0.3 s, both in game time.
class RotateWheel : public Component {
public:
    Handle<GameObject> offerwheel, PromoSign;  // user-interface rectangles

    static constexpr double kWheelTurn = 1.5, kSignSwell = 0.3;  // seconds
    static constexpr float kSignScale = 1.11f;

    void Start() override;
};

}  // namespace vt
