#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The loading screen's dots: one, two, three, four a second apart, then back to one after a
// fifth of a second's gap; a cycle is 4.2 s of real time, so the pause screen does not stop it.
class DotsAnim : public Component {
public:
    Handle<GameObject> Dot1, Dot2, Dot3, Dot4;  // Dot1 stays as placed

    void Start() override;

private:
    Routine Cycle();
};

// Two pairs of flares taking turns, a second each, in real time, from each time it is enabled.
class FlareAnim1 : public Component {
public:
    std::vector<Handle<GameObject>> Flares;  // at least 4; a shorter list lights what it has

    void OnEnable() override;
    void OnDestroy() override;

private:
    Handle<GameObject> Flare(std::size_t k) const;
    Routine Alternate();
};

// Lights a second flare a moment after this one is enabled.
class FlareHandler : public Component {
public:
    static constexpr double kDelay = 0.17;  // real seconds
    Handle<GameObject> otherFlare;

    void OnEnable() override;

private:
    Routine LightLater();
};

// A spark on for 1 s and off for 2, for ever, by delayed calls that go on while it is hidden.
class spark : public Component {
public:
    spark();
    void Start() override;
    void DisAbleAnim();
    void EnableAnim();
};

// A flare whose state machine plays 1.1 s and rests 2, for ever.
class flareAnim : public Component {
public:
    flareAnim();
    void Start() override;
    void DisAbleAnim();
    void Enable();
};

}  // namespace vt
