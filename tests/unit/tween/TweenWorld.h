#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/TweenSystem.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {

constexpr double kFrame = 1.0 / 60.0;

// An engine stepping 1/60 s frames with the tween system the app would give it.
struct TweenWorld : EngineFixture {
    TweenSystem tweens{engine};

    TweenWorld() { engine.Provide(&tweens); }

    void Frames(int count) { host.RunFrames(static_cast<std::uint64_t>(count)); }

    // An object under a parent turned by `parentTurn` and standing at `parentAt`: where a tween
    // that writes world values as local ones (or the other way round) lands somewhere else.
    GameObject& UnderTurnedParent(const std::string& name, const glm::vec3& parentTurn,
                                  const glm::vec3& parentAt = glm::vec3(0.0f)) {
        GameObject& parent = engine.CreateObject("parent");
        parent.SetPosition(parentAt);
        parent.SetEulerAngles(parentTurn);
        return engine.CreateObject(name, &parent);
    }

    // A rotation tween of the object's local rotation or of its world one.
    Tween Rotate(GameObject& o, bool local, const glm::vec3& to, double duration, RotateMode mode = RotateMode::Fast) {
        return local ? tweens.LocalRotate(o, to, duration, mode) : tweens.Rotate(o, to, duration, mode);
    }
};

// A float the tweens write through a getter and a setter, counting the writes.
struct Value {
    float value = 0.0f;
    int writes = 0;

    Tween To(TweenSystem& tweens, float to, double duration, Handle<Object> owner = {}) {
        return tweens.To([this] { return value; },
                         [this](float v) {
                             value = v;
                             ++writes;
                         },
                         to, duration, std::move(owner));
    }
};

inline ::testing::AssertionResult Near(const glm::vec4& actual, const glm::vec4& expected, float tolerance) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << "), expected (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ", " << expected.w << ")";
}

// Degrees between two rotations, whichever sign each quaternion has. Taken from the turn between
// them rather than from acos of their dot product, which is far too coarse near zero in floats.
inline float RotationGap(const glm::quat& a, const glm::quat& b) {
    const glm::quat turn = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    const float sine = glm::length(glm::vec3(turn.x, turn.y, turn.z));
    return glm::degrees(2.0f * std::atan2(sine, std::abs(turn.w)));
}

// An angle in (-180, 180].
inline float Signed(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace vt::test
