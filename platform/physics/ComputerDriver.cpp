#include "platform/physics/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {
// Stopped at the end of its route: the foot brake at a standstill would select reverse.
constexpr VehicleInputs kParked{.handbrake = 1.0f};

// A stop is planned for at a gentle braking, so that passengers are not thrown forward and the
// bus stands inside the stop rather than skidding through it.
constexpr float kStopDeceleration = 2.0f;  // m/s²
// How far beside its path (beyond the stop's own size) a stop is still on the way: a bus bay
// beside the lane.
constexpr float kStopBeside = 10.0f;
// From this far along the way it steers for the stop itself rather than for the path.
constexpr float kStopApproach = 30.0f;
// It stands with its nose this far into a stop (or as far as the stop's middle, for a small
// one): a stop takes hold of a bus the moment it touches the volume, so it touches it all but
// stopped.
constexpr float kNoseIn = 1.0f;
// The reach of a vehicle without a box of its own: half a coach.
constexpr float kDefaultReach = 6.0f;
constexpr float kStandingKmh = 1.0f;
// A stop that has not taken hold of a vehicle standing in it by then will not.
constexpr double kStopPatience = 5.0;
// A hold that begins with the nose this close to the stop (beyond its size) is the stop's.
constexpr float kHeldNear = 4.0f;

// What it looks for ahead: a body at least this heavy is a vehicle (a car, a bus), not a cone, a
// crate or a passenger, which are light and are not in its way to be waited for.
constexpr float kVehicleMass = 500.0f;  // kg
// The rays run at about the height of a car's body above the vehicle's own origin.
constexpr float kLookHeight = 0.9f;
// It looks every other step: at motorway speed that is under a metre and a half of road, well
// inside the gap it keeps.
constexpr unsigned kLookEvery = 2;
// It follows at a firmer braking than a stop's: traffic can stop in front of it at any time.
constexpr float kFollowDeceleration = 3.0f;  // m/s²
// The half width of a vehicle without a box of its own: a coach's.
constexpr float kDefaultHalfWidth = 1.25f;

float Flat(glm::vec3 v) {
    v.y = 0.0f;
    return glm::length(v);
}

// The point of segment a-b nearest p on the ground, as the share of the way from a to b.
float NearestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    p.y = a.y = b.y = 0.0f;
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    return length2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
}

// On the hand brake with the engine as it is: a stop does not turn the key off.
VehicleInputs Standing(bool startEngine) {
    VehicleInputs in = kParked;
    in.startEngine = startEngine;
    return in;
}
}  // namespace

void ComputerDriver::OnEnable() {
    vehicle_ = GetComponent<VehicleController>();
    // How far its nose is ahead of its middle: the stops are measured from there.
    reach_ = kDefaultReach;
    halfWidth_ = kDefaultHalfWidth;
    for (const BoxCollider* box : Owner().GetComponents<BoxCollider>())
        if (!box->isTrigger) {
            reach_ = std::max(0.0f, box->center.z + 0.5f * box->size.z) * std::abs(Owner().LossyScale().z);
            halfWidth_ = 0.5f * box->size.x * std::abs(Owner().LossyScale().x);
            break;
        }
    if (started_) TakePath();
}

// At the start, not when added, so that a driver added by code has its waypoints set by then.
void ComputerDriver::Start() {
    started_ = true;
    TakePath();
}

void ComputerDriver::TakePath() {
    // A fresh pair of hands: nothing held over from the last drive, the key turned at once if it
    // is ours to turn.
    decision_ = VehicleInputs{.startEngine = startsEngine};
    handbrakeHeld_ = false;
    following_.Reset();
    clearAhead_ = lookAhead;
    lookSteps_ = 0;
    if (GameObject* container = waypoints.Get()) {
        path_ = WaypointPath::FromChildren(*container, loop);
        arrived_ = false;
        current_ = 0;
        stopAhead_.Reset();
        served_.clear();
        held_ = heldAtStop_ = false;
        standing_ = 0.0;
        // Start at the waypoint ahead of the vehicle, not behind it.
        const glm::vec3 at = Owner().Position();
        const glm::vec3 forward = Owner().Forward();
        float best = 1e30f;
        for (std::size_t i = 0; i < path_.PointCount() && !fromFirstWaypoint; ++i) {
            const glm::vec3 to = path_.Point(i) - at;
            const float d = glm::length(to);
            if (glm::dot(to, forward) > 0.0f && d < best) {
                best = d;
                current_ = i;
            }
        }
    }
    if (!vehicle_ || path_.Empty())
        GetEngine().GetLog().Write("computer driver on \"" + Owner().Name() + "\" has no vehicle or no waypoints");
}

VehicleInputs ComputerDriver::Drive(const VehicleController&) { return decision_; }

bool ComputerDriver::StartRace(int gear) {
    VehicleController* vehicle = vehicle_.Get();
    return vehicle && WarmStartOf(*vehicle, gear);
}

glm::vec3 ComputerDriver::Nose() const {
    glm::vec3 forward = Owner().Forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    return Owner().Position() + (length > 1e-6f ? forward / length : forward) * reach_;
}

void ComputerDriver::AimAhead() {
    // The first waypoint still ahead: a stop beside the path may have taken it past one.
    const glm::vec3 at = Owner().Position();
    const glm::vec3 forward = Owner().Forward();
    for (std::size_t i = current_; i < path_.PointCount(); ++i)
        if (glm::dot(path_.Point(i) - at, forward) > 0.0f) {
            current_ = i;
            return;
        }
}

bool ComputerDriver::Served(const GameObject* place) const {
    for (const Handle<GameObject>& s : served_)
        if (s.Get() == place) return true;
    return false;
}

bool ComputerDriver::NextStop(DriverStop& found, float& along) const {
    std::vector<DriverStop> candidates;
    stops->Collect(candidates);
    // The way ahead: from where it stands through the waypoints still to come.
    std::vector<glm::vec3> way{Owner().Position()};
    const std::size_t n = path_.PointCount();
    const std::size_t count = loop ? n : n - current_;
    for (std::size_t k = 0; k < count; ++k) way.push_back(path_.Point((current_ + k) % n));
    bool any = false;
    for (const DriverStop& stop : candidates) {
        const GameObject* place = stop.place.Get();
        if (!place || Served(place)) continue;
        float travelled = 0.0f;
        for (std::size_t k = 0; k + 1 < way.size(); ++k) {
            const float t = NearestOnSegment(stop.at, way[k], way[k + 1]);
            const glm::vec3 nearest = way[k] + t * (way[k + 1] - way[k]);
            const float segment = Flat(way[k + 1] - way[k]);
            if (Flat(stop.at - nearest) <= stop.radius + kStopBeside) {
                const float distance = travelled + t * segment;
                if (!any || distance < along) {
                    any = true;
                    found = stop;
                    along = distance;
                }
                break;
            }
            travelled += segment;
        }
    }
    return any;
}

void ComputerDriver::LeaveStop(bool made) {
    if (GameObject* place = stopAhead_.Get()) served_.emplace_back(place);
    if (made) {
        ++stopsMade_;
        if (stopLast_) arrived_ = true;
    }
    stopAhead_.Reset();
    standing_ = 0.0;
    AimAhead();
}

namespace {
// Whether `o` is `self` or hangs under it: its own doorways, sensors and zones are not traffic.
bool PartOf(const GameObject* o, const GameObject& self) {
    for (; o; o = o->Parent())
        if (o == &self) return true;
    return false;
}
}  // namespace

void ComputerDriver::LookAhead() {
    following_.Reset();
    clearAhead_ = lookAhead;
    PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>();
    if (!world || lookAhead <= 0.0f) return;
    // Its way ahead: from its nose through the waypoints still to come, at the height of a car.
    // Along the path rather than straight ahead, so that in a bend it looks round the bend and not
    // into the next lane.
    const float height = Owner().Position().y + kLookHeight;
    glm::vec3 forward = Owner().Forward();
    forward.y = 0.0f;
    // Just clear of its own front, or its own body would be the first thing each ray meets.
    glm::vec3 from = Nose() + (glm::length(forward) > 1e-6f ? glm::normalize(forward) : forward) * 0.3f;
    from.y = height;
    const std::size_t n = path_.PointCount();
    const std::size_t count = loop ? n : n - std::min(current_, n);
    float travelled = 0.0f;
    bool first = true;
    for (std::size_t k = 0; k < count && travelled < lookAhead; ++k) {
        glm::vec3 to = path_.Point((current_ + k) % n);
        to.y = height;
        glm::vec3 leg = to - from;
        const float length = glm::length(leg);
        // A waypoint already beside or behind the nose is no way ahead.
        if (length < 0.5f || (first && glm::dot(leg, forward) <= 0.0f)) continue;
        first = false;
        leg /= length;
        const float reach = std::min(length, lookAhead - travelled);
        const glm::vec3 side = glm::normalize(glm::cross(leg, glm::vec3(0, 1, 0))) * halfWidth_;
        for (const glm::vec3& offset : {glm::vec3(0.0f), side, -side}) {
            RaycastHit hit;
            if (!world->Raycast(from + offset, leg, reach, hit) || !hit.collider) continue;
            const Rigidbody* body = hit.collider->AttachedRigidbody();
            if (!body || body->Mass() < kVehicleMass || PartOf(&body->Owner(), Owner())) continue;
            if (travelled + hit.distance < clearAhead_) {
                clearAhead_ = travelled + hit.distance;
                following_ = &body->Owner();
            }
        }
        if (following_) return;  // the nearest leg with something on it has the nearest thing
        travelled += reach;
        from = to;
    }
}

void ComputerDriver::FixedUpdate() {
    // The vehicle may have gone (destroyed): nothing to drive, the step is skipped.
    const VehicleController* vehicle = vehicle_.Get();
    if (!vehicle || path_.Empty()) return;
    decision_.startEngine = startsEngine && !vehicle->engineRunning && !vehicle->engineStarting;
    const std::size_t n = path_.PointCount();
    const glm::vec3 at = Owner().Position();
    if (arrived_ || handbrakeHeld_) {
        decision_ = kParked;
        return;
    }
    if (lookSteps_++ % kLookEvery == 0) LookAhead();

    const DriverStops* told = stops.get();
    if (told && told->Holds(*vehicle)) {
        if (!held_) {
            held_ = true;
            heldAtStop_ = stopAhead_.Get() && Flat(stopAt_ - Nose()) <= stopRadius_ + kHeldNear;
            // Taken in by the last stop, the drive is over: it stays parked when let go.
            if (heldAtStop_ && stopLast_) {
                LeaveStop(true);
                decision_ = kParked;
                return;
            }
        }
        decision_ = Standing(decision_.startEngine);
        return;
    }
    if (held_) {
        held_ = false;
        if (heldAtStop_) LeaveStop(true);
        if (arrived_) {
            decision_ = kParked;
            return;
        }
    }
    DriverStop stop;
    float along = 0.0f;
    const bool stopping = told && NextStop(stop, along);
    if (!stopping || stop.place.Get() != stopAhead_.Get()) standing_ = 0.0;
    if (stopping) {
        stopAhead_ = stop.place;
        stopAt_ = stop.at;
        stopRadius_ = stop.radius;
        stopLast_ = stop.last;
    } else {
        stopAhead_.Reset();
    }
    // Near a stop, the stop leads: a last stop at the end of the path is driven into, not
    // parked short of.
    const bool forStop = stopping && along <= kStopApproach;

    glm::vec3 to = path_.Point(current_) - at;
    to.y = 0.0f;
    if (glm::length(to) < reachRadius) {
        if (!loop && current_ + 1 == n) {
            if (!forStop) {
                arrived_ = true;
                return;
            }
        } else {
            current_ = (current_ + 1) % n;
            if (current_ == 0) ++laps_;
            to = path_.Point(current_) - at;
            to.y = 0.0f;
        }
    }

    glm::vec3 forward = Owner().Forward();
    forward.y = 0.0f;
    glm::vec3 aim = to;
    if (forStop) {
        aim = stop.at - at;
        aim.y = 0.0f;
    }
    const float speed = vehicle->ForwardSpeed();
    const glm::vec3 nose = Nose();
    glm::vec3 noseTo = stop.at - nose;
    noseTo.y = 0.0f;
    if (forStop) {
        const bool inside = Flat(noseTo) <= stop.radius || Flat(aim) <= stop.radius;
        const bool behind = glm::dot(noseTo, forward) < 0.0f;
        if (inside && std::abs(speed) < kStandingKmh) {
            // Stood in the stop: it takes hold at once, or it is not going to.
            standing_ += GetEngine().GetTime().DeltaTime();
            if (standing_ >= kStopPatience) LeaveStop(true);
            decision_ = arrived_ ? kParked : Standing(decision_.startEngine);
            return;
        }
        if (behind && !inside) {
            // Driven past it: the stop is missed, the path goes on.
            LeaveStop(false);
            return;
        }
        if (inside && behind) {
            // Past its middle still moving: stand here, it is inside.
            const bool key = decision_.startEngine;
            decision_ = speed > 2.0f ? VehicleInputs{.brake = 1.0f, .startEngine = key} : Standing(key);
            return;
        }
    }

    // Steer: the signed angle from the heading to the waypoint, full lock at 35 degrees.
    const float heading = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(aim.x, aim.z);
    float turn = wanted - heading;
    while (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    while (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    decision_.steer = std::clamp(turn / glm::radians(35.0f), -1.0f, 1.0f);

    // Speed: slow for the bend at the coming waypoint and for a big heading error now.
    const glm::vec3 next = path_.Point((current_ + 1) % n) - path_.Point(current_);
    float bend = 0.0f;
    if (glm::length(next) > 1e-3f && glm::length(to) > 1e-3f)
        bend = std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(next)), -1.0f, 1.0f));
    const float sharpness = std::clamp(std::max(bend, std::abs(turn)) / glm::half_pi<float>(), 0.0f, 1.0f);
    float target = std::max(minimumCornerSpeed, vehicle->topSpeed * (1.0f - bendSlowdown * sharpness));
    // A vehicle ahead in its lane: no faster than it can still stop short of it.
    const bool following = following_.Get() != nullptr;
    if (following)
        target = std::min(target, 3.6f * std::sqrt(2.0f * kFollowDeceleration * std::max(0.0f, clearAhead_ - followGap)));
    if (!stopping && !following) {
        decision_.gas = speed < target ? 1.0f : 0.0f;
        decision_.brake = speed > target + 8.0f ? 0.6f : 0.0f;
        decision_.handbrake = 0.0f;
        return;
    }

    // A stop ahead: no faster than it can still be stood in, the nose just inside it.
    if (stopping) {
        const float left = forStop ? Flat(noseTo) : along - reach_;
        const float room = std::max(0.0f, left - stop.radius + std::min(stop.radius, kNoseIn));
        target = std::min(target, 3.6f * std::sqrt(2.0f * kStopDeceleration * room));
    }
    decision_.gas = speed < target ? 1.0f : 0.0f;
    decision_.handbrake = 0.0f;
    if (target < 2.0f && speed < 2.0f) {
        decision_.gas = 0.0f;
        decision_.brake = 0.0f;
        decision_.handbrake = 1.0f;
    } else {
        decision_.brake = speed > target + 1.0f ? std::clamp((speed - target) / 5.0f, 0.2f, 1.0f) : 0.0f;
    }
}

}  // namespace vt
