#include "platform/paths/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace vt {

namespace {
// Below this a leg is too short to say which way it points; the heading is kept.
constexpr float kMinHeading = 1e-6f;
constexpr int kWalksPerFrame = 8;
}  // namespace

void PathFollower::SetPath(WaypointPath path) {
    path_ = std::move(path);
    state_ = State::Idle;
    target_ = 0;
    laps_ = 0;
    if (playOnEnable && HasPath()) Restart();
}

void PathFollower::SetPath(const GameObject& container, bool closed) {
    SetPath(WaypointPath::FromChildren(container, closed));
}

bool PathFollower::Play() {
    if (!HasPath()) return false;
    paused_ = false;
    Restart();
    return true;
}

void PathFollower::Stop() {
    state_ = State::Idle;
    paused_ = false;
    target_ = 0;
    laps_ = 0;
}

bool PathFollower::IsMoving() const { return state_ == State::Moving && !paused_ && IsActiveAndEnabled(); }

void PathFollower::Restart() {
    state_ = State::Moving;
    // Where the walk begins is read at its first step, not now: the stop's rule may still place
    // the passenger after assigning the path.
    walkBegun_ = false;
    onLap_ = false;
    target_ = 0;
    legCovered_ = 0.0;
    laps_ = 0;
}

void PathFollower::OnEnable() {
    if (playOnEnable && state_ == State::Idle && HasPath()) Restart();
}

void PathFollower::Update() {
    double distance = std::isfinite(speed) && speed > 0.0f ? static_cast<double>(speed) * GetTime().DeltaTime() : 0.0;
    // A walk assigned by the completion callback takes up the rest of the frame's distance, so a
    // car handed the next stretch of road at the end of each one does not hitch there. The cap
    // keeps a callback that goes on assigning paths of no length from holding up the frame.
    for (int walk = 0; walk < kWalksPerFrame; ++walk) {
        if (state_ != State::Moving || paused_ || !IsActiveAndEnabled()) return;
        if (!walkBegun_) {
            walkBegun_ = true;
            // Snapping makes point 0 a leg of no length, crossed at once like any other waypoint.
            legFrom_ = snapToStart ? path_.Point(0) : Owner().Position();
            target_ = 0;
            legCovered_ = 0.0;
        }
        if (!Advance(distance)) return;
    }
}

bool PathFollower::Advance(double& distance) {
    glm::vec3 heading(0.0f);
    for (;;) {
        const glm::vec3 to = path_.Point(target_);
        const glm::vec3 leg = to - legFrom_;
        if (glm::length(leg) > 0.0f) heading = leg;
        const double legLength = glm::length(glm::dvec3(leg));
        const double left = legLength - legCovered_;
        if (distance < left) {
            legCovered_ += distance;
            distance = 0.0;
            Owner().SetPosition(glm::mix(legFrom_, to, static_cast<float>(legCovered_ / legLength)));
            Face(heading);
            return false;
        }
        distance -= left;
        legFrom_ = to;
        legCovered_ = 0.0;
        if (!NextTarget(distance)) {
            Finish(heading);
            return true;
        }
    }
}

bool PathFollower::NextTarget(double& distance) {
    const std::size_t n = path_.PointCount();
    // Looping a path of no length would go round without ever using up the frame's distance.
    const bool looping = loop && path_.Length() > 0.0;
    if (target_ == 0) {
        if (onLap_) {
            ++laps_;  // only a closed path comes back to point 0
            if (!looping) return false;
            SkipWholeLaps(distance);
        }
        onLap_ = true;
    }
    if (target_ + 1 < n) {
        ++target_;
        return true;
    }
    if (path_.Closed() && n >= 2) {
        target_ = 0;
        return true;
    }
    ++laps_;
    if (!looping) return false;
    SkipWholeLaps(distance);
    legFrom_ = path_.Point(0);
    target_ = 1;
    return true;
}

void PathFollower::SkipWholeLaps(double& distance) {
    // A long frame on a short loop (a fast-forwarded race) goes round many times; count them
    // instead of walking every leg of every lap.
    const double length = path_.Length();
    if (distance < length) return;
    laps_ += static_cast<std::uint64_t>(std::min(std::floor(distance / length), 1e18));
    distance = std::fmod(distance, length);
}

void PathFollower::Face(const glm::vec3& heading) {
    if (!faceAlongPath) return;
    const glm::vec2 flat(heading.x, heading.z);
    if (glm::length(flat) <= kMinHeading) return;
    // Yaw that turns +z onto the heading: rotating +z by a about y gives (sin a, 0, cos a).
    Owner().SetRotation(glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void PathFollower::Finish(const glm::vec3& heading) {
    state_ = State::Finished;
    // Exactly on the last point (or point 0 after a single round of a closed path), not a
    // rounding error short of it, so the next walk assigned from here starts where this one ends.
    Owner().SetPosition(path_.Point(target_));
    Face(heading);
    // A copy, as the callback may well replace onFinished (or the path) while it runs.
    if (auto done = onFinished) done();
}

}  // namespace vt
