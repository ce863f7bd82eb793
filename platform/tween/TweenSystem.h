#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace vt {

class Engine;
class GameObject;
class Object;

namespace detail {
class TweenState;
}

// Runs every tween of the game once a frame, after Update, delayed calls and routines and before
// LateUpdate (docs/frame-order.md), so a LateUpdate camera sees this frame's tweened poses.
// The app makes one per engine, provides it as a service, and destroys it before the engine.
//
// A tween of an object's transform is bound to that object and dies with it, silently; a value
// tween may name an owner (an object or a component) to die with. Start values are read when a
// tween starts (after its delay), not when it is made.
//
// A tween made during a frame counts from that frame: its first step comes in the next one. A
// tween made by a completion is the exception: it takes up the rest of the frame that the ended
// tween did not use, so a chain of tweens lasts exactly as long as its links together.
//
// Completions and setters may make, kill and complete tweens and destroy objects at any time:
// the list is never changed while it is walked, new tweens join after the walk and the dead are
// swept out at its end. Frame thread only.
class TweenSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    Engine& GetEngine() const { return engine_; }

    // Transform tweens; durations are seconds, rotations degrees about z, then x, then y.
    Tween Move(GameObject& object, const glm::vec3& to, double duration);
    Tween LocalMove(GameObject& object, const glm::vec3& to, double duration);
    Tween Rotate(GameObject& object, const glm::vec3& degrees, double duration, RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(GameObject& object, const glm::vec3& degrees, double duration,
                      RotateMode mode = RotateMode::Fast);
    Tween Scale(GameObject& object, const glm::vec3& to, double duration);
    // Shakes the local rotation about where it starts and ends exactly there: `vibrato` swings
    // over the duration, dying away; `elasticity` (0..1) is how far a swing goes past the start
    // on the other side, relative to the swing towards `punch`.
    Tween PunchRotation(GameObject& object, const glm::vec3& punch, double duration, int vibrato = 10,
                        float elasticity = 1.0f);

    // Value tweens through a getter and a setter (a UI rectangle's anchored position, an image's
    // alpha). With an owner they die with it; without one they live until they end or are killed.
    // An empty getter or setter is a mistake in the calling code: std::invalid_argument.
    Tween To(std::function<float()> get, std::function<void(float)> set, float to, double duration,
             Handle<Object> owner = {});
    Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, const glm::vec2& to,
             double duration, Handle<Object> owner = {});
    Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, const glm::vec3& to,
             double duration, Handle<Object> owner = {});
    Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, const glm::vec4& to,
             double duration, Handle<Object> owner = {});

    // Kills the tweens bound to `target` (as target or owner); with complete, each finishes as
    // Tween::Complete does first. Returns how many there were.
    int KillAll(const Object& target, bool complete = false);
    // Tweens not yet ended, killed or orphaned, paused ones included.
    std::size_t ActiveCount() const;

private:
    friend class Tween;
    using StatePtr = std::shared_ptr<detail::TweenState>;

    Tween Add(StatePtr state, double duration);
    void Step();
    void Run(detail::TweenState& state, double share);
    void Finish(detail::TweenState& state, std::optional<double> carry);
    void CompleteNow(detail::TweenState& state);
    void Sweep();
    void Report(const detail::TweenState& state, const char* what, const char* error);

    Engine& engine_;
    int hook_ = 0;
    std::vector<StatePtr> tweens_;
    std::vector<StatePtr> joining_;  // made while the list is walked
    bool walking_ = false;
    double gameStep_ = 0.0;
    double realStep_ = 0.0;
    double carry_ = 0.0;  // while a completion runs in the walk: the share of the frame it left
};

}  // namespace vt
