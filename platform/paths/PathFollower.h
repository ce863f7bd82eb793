#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/paths/WaypointPath.h"
#include "platform/runtime/Component.h"

namespace vt {

class GameObject;

// Moves its object along a waypoint path at a steady speed in game time: traffic cars, the rival
// bus, passengers walking to the door. It only sets the transform (world position, and a yaw-only
// heading); a kinematic body on the object follows that.
//
// While it is on its way the follower owns the object's position: each frame the position is
// worked out from the distance covered, so a waypoint crossed mid-frame costs nothing and the
// end is reached at exactly length / speed. Distance carries over from one leg to the next.
//
// Being paused, disabled and hidden are three separate things that all keep it still: Pause() is
// the game's halt of a vehicle, Resume() its release; the component switch and the object's
// visibility are the engine's. Any of them ending lets it go on from where it stood.
class PathFollower : public Component {
public:
    // World units per second of game time; anything but a finite positive speed stands still.
    float speed = 1.0f;
    // Goes on for ever: round and round a closed path, or from the first point again after
    // reaching the end of an open one (a traffic lane whose cars reappear where it begins). A path
    // of no length cannot be gone round and simply finishes.
    bool loop = false;
    // Turns the object so that its forward (+z) points the way it travels, about the vertical
    // only, so a car on a ramp and a passenger on stairs stay upright.
    bool faceAlongPath = true;
    // Starts by itself: when a path is assigned, and when enabled with a path it is not yet
    // following (after Stop()). A follower already on its way goes on when re-enabled, and a
    // finished one stays finished, so hiding a passenger who has boarded and showing them again
    // at another stop does not replay the old walk.
    bool playOnEnable = true;
    // Begins at point 0 at once instead of walking there from where the object stands. Off suits
    // a passenger, who walks from wherever they wait; on suits a car spawned off the road.
    bool snapToStart = false;
    // Called once each time the end is reached (never while looping). It may assign the next
    // path, which then takes up the rest of the frame's distance, or destroy the object.
    std::function<void()> onFinished;

    // Replaces the path and starts over on it, from where the object stands (see playOnEnable).
    // A pause stays in force: a halted car stays halted until released.
    void SetPath(WaypointPath path);
    void SetPath(const GameObject& container, bool closed = false);
    const WaypointPath& Path() const { return path_; }
    bool HasPath() const { return !path_.Empty(); }

    // From the beginning, lifting any pause. False (and nothing changes) without a path.
    bool Play();
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    // Leaves the object where it is and forgets the progress; Play() begins again.
    void Stop();

    bool IsPaused() const { return paused_; }
    // On its way: started, not finished, not paused, and enabled on a visible object. A follower
    // held still by a near-zero time scale is still on its way.
    bool IsMoving() const;
    bool Finished() const { return state_ == State::Finished; }
    // The waypoint it is heading for; the one it stopped on once finished.
    std::size_t CurrentWaypoint() const { return target_; }
    // Times the whole path has been completed: laps of a closed path, runs of an open one.
    std::uint64_t Laps() const { return laps_; }

private:
    enum class State : std::uint8_t { Idle, Moving, Finished };

    void OnEnable() override;
    void Update() override;

    void Restart();
    // Goes `distance` further; true when that ends the walk, with what is left in `distance`.
    bool Advance(double& distance);
    bool NextTarget(double& distance);
    void SkipWholeLaps(double& distance);
    void Face(const glm::vec3& heading);
    void Finish(const glm::vec3& heading);

    WaypointPath path_;
    State state_ = State::Idle;
    bool paused_ = false;
    bool walkBegun_ = false;  // the first leg starts from where the object stands at its first step
    bool onLap_ = false;      // point 0 has been reached, so reaching it again completes a lap
    std::size_t target_ = 0;
    glm::vec3 legFrom_{0.0f};
    double legCovered_ = 0.0;
    std::uint64_t laps_ = 0;
};

}  // namespace vt
