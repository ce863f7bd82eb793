/*
 * Works out one racer's place by comparing how far it and its opponents still have to drive on the
 * lap. Start finds the track, gathers the opponents and sets a first place; from then on
 * LateUpdate measures this racer, then the active opponents, and only then lets UpdatePlace
 * compare them. The result rests on three things that must agree: position, total_Contestants and
 * one flag per opponent in opponentLogicBool. ShowPlace turns the position into the marker's
 * colour.
 */
#include "race/PositionManager.h"

#include "core/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"

namespace vt {

// The routine is started by this name, so the string has to match whatever name the starter
// passes.
PositionManager::PositionManager() {
    RegisterRoutine("Displaypositiondely", [this] { return Displaypositiondely(); });
}

// The last two digits are tested first because 11, 12 and 13 break the pattern of the last digit:
// 21 gives "21st" and 102 "102nd", but 112 has 12 as its last two and stays "112th". Zero and
// below give an empty text.
std::string PositionManager::PlaceName(int place) {
    if (place <= 0) return "";
    const int lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(place) + suffix;
}

void PositionManager::Start() {
    instance = this;
    intializeTemp = true;
    waypoints_Container = GetEngine().FindObjectOfType<WaypointsContainer>();
    if (calculatePosition) {
        CollectOpponents();
        SetStartingPlace();
        MeasureLap();
    }
    if (Owner().CompareTag("Player"))
        if (const Prefs* prefs = GetEngine().FindService<Prefs>()) Playername = prefs->GetString("playername");
}

// The search returns this racer too, hence one slot fewer than racers found and the skip of its
// own owner. initialArray is only a work list and is empty again afterwards. Four racers found
// give three opponents and total_Contestants = 4.
void PositionManager::CollectOpponents() {
    initialArray.clear();
    for (PositionManager* racer : GetEngine().FindObjectsOfType<PositionManager>()) initialArray.emplace_back(racer);
    opponetVehicles.assign(initialArray.empty() ? 0 : initialArray.size() - 1, {});
    std::size_t slot = 0;
    for (const Handle<PositionManager>& racer : initialArray) {
        if (!racer || &racer->Owner() == &Owner()) continue;
        if (slot < opponetVehicles.size()) opponetVehicles[slot++] = racer;
    }
    initialArray.clear();
    total_Contestants = static_cast<int>(opponetVehicles.size()) + 1;
}

// Begins at last place and moves up one for each opponent this racer leads: leading two in a field
// of four gives 4 - 2 = 2. Racers equal on lap, waypoint and distance do not lead one another, so
// they all begin last until UpdatePlace separates them. Each flag must be cleared together with
// its step in position.
void PositionManager::SetStartingPlace() {
    position = total_Contestants;
    opponentLogicBool.assign(opponetVehicles.size(), true);
    for (std::size_t i = 0; i < opponetVehicles.size(); ++i) {
        const PositionManager* o = opponetVehicles[i].Get();
        if (!o) continue;
        bool ahead = current_Waypoint > o->current_Waypoint || lap_No > o->lap_No;
        if (!ahead) ahead = currentDistance < o->currentDistance && current_Waypoint >= o->current_Waypoint;
        if (ahead) {
            opponentLogicBool[i] = false;
            --position;
        }
    }
    ShowPlace();
}

int PositionManager::WaypointCount() const {
    const WaypointsContainer* track = waypoints_Container.Get();
    return track ? static_cast<int>(track->Count()) : 0;
}

// The container is used without a null check, so callers must first have a WaypointCount above 0.
glm::vec3 PositionManager::WaypointAt(int k) const {
    const GameObject* w = waypoints_Container->Waypoint(static_cast<std::size_t>(k));
    return w ? w->Position() : glm::vec3(0.0f);
}

void PositionManager::MeasureLap() {
    totalDistance = 0.0f;
    const int n = WaypointCount();
    // The modulo closes the loop: with four waypoints the last leg runs from 3 back to 0.
    for (int i = 0; i < n; ++i) totalDistance += glm::length(WaypointAt((i + 1) % n) - WaypointAt(i));
}

// Adds the legs from the given waypoint to the end of the loop, the closing one included. With
// four waypoints, starting at 2 adds 2 to 3 and 3 to 0; the stretch from the bus to that waypoint
// is added by PositionCalculator2.
float PositionManager::RemainingFrom(int waypoint) const {
    const int n = WaypointCount();
    float remaining = 0.0f;
    for (int i = waypoint; i >= 0 && i < n; ++i) remaining += glm::length(WaypointAt((i + 1) % n) - WaypointAt(i));
    return remaining;
}

// Across the ground, in the bus's own frame: the waypoint is lifted (or lowered) to the bus.
float PositionManager::DistanceTo(int waypoint) const {
    glm::vec3 target = WaypointAt(waypoint);
    target.y = Owner().Position().y;
    return glm::length(Owner().InverseTransformPoint(target));
}

void PositionManager::Navigate() {
    const int n = WaypointCount();
    if (n == 0) return;
    currentDistance = DistanceTo(current_Waypoint);
    if (changingWayPoint) {
        temp = currentDistance;
        colliderposition = &Owner();
        changingWayPoint = false;
    }
    if (currentDistance < static_cast<float>(nextWaypoint_PassRadius)) {
        ++current_Waypoint;
        ++totalWaypoint_Passed;
        changingWayPoint = true;
        // Passing the last waypoint starts the next lap: with four waypoints, going from 3 makes
        // 4, which becomes 0 with lap_No one higher.
        if (current_Waypoint >= n) {
            current_Waypoint = 0;
            ++lap_No;
        }
        // The distance still to drive counts from the waypoint now ahead: measured to the one
        // just passed, the bus would seem a whole leg further on for this frame, and a racer just
        // behind the leader would flash up first at every waypoint.
        currentDistance = DistanceTo(current_Waypoint);
    }
    if (checkBackMoving) {
        // Measured against the previous distance, with a margin before it counts as backing: with
        // temp at 50, a distance of 51.5 sets the flag, 49.9 clears it and 50.6 leaves it as it
        // was.
        if (currentDistance - 1.0f > temp)
            BackMoving = true;
        else if (currentDistance < temp)
            BackMoving = false;
        temp = currentDistance;
    }
}

void PositionManager::LateUpdate() {
    Measure();
    if (!calculatePosition) return;
    // Every racer is compared where it stands in this frame, whichever of them runs first: with
    // one still at last frame's distance, an overtake would take two frames to show, and both
    // buses would read first for one of them.
    for (const Handle<PositionManager>& o : opponetVehicles)
        if (PositionManager* racer = o.Get(); racer && racer->IsActiveAndEnabled()) racer->Measure();
    UpdatePlace();
}

void PositionManager::Measure() {
    const std::uint64_t frame = GetTime().FrameCount();
    // Opponents call this as well as the racer itself, and a second Navigate in one frame could
    // pass a second waypoint. measured_ is needed because a frame numbered 0 would otherwise match
    // the initial measuredFrame_.
    if (measured_ && measuredFrame_ == frame) return;
    measured_ = true;
    measuredFrame_ = frame;
    Navigate();
    if (calculatePosition) PositionCalculator2();
}

void PositionManager::PositionCalculator2() {
    tempDistance = (waypoints_Container ? RemainingFrom(current_Waypoint) : 0.0f) + currentDistance;
}

// Less distance left means ahead. The flag makes a pass count once: going from 300 against 290 to
// 280 against 285 moves place 3 to 2 and clears the flag, and later frames in the lead change
// nothing. Equal distances keep the present order.
void PositionManager::UpdatePlace() {
    for (std::size_t i = 0; i < opponetVehicles.size(); ++i) {
        const PositionManager* o = opponetVehicles[i].Get();
        if (!o) {
            // A racer has left the race: count the field again.
            CollectOpponents();
            SetStartingPlace();
            return;
        }
        if (o->lap_No != lap_No) continue;
        if (tempDistance < o->tempDistance) {
            if (opponentLogicBool[i] && position >= 2) {
                --position;
                ShowPlace();
                opponentLogicBool[i] = false;
            }
        } else if (tempDistance != o->tempDistance) {
            if (!opponentLogicBool[i] && position < total_Contestants) {
                ++position;
                ShowPlace();
                opponentLogicBool[i] = true;
            }
        }
    }
}

void PositionManager::ShowPlace() {
    MeshRenderer* marker = positonDisplay_Object.Get();
    // A place without a colour in the list leaves the marker as it was.
    if (!marker || position < 1 || static_cast<std::size_t>(position) > positions_Material.size()) return;
    marker->color = positions_Material[static_cast<std::size_t>(position) - 1];
}

void PositionManager::ZeroVelocity() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
}

bool PositionManager::Knockout() {
    if (total_Contestants > 1 && position == total_Contestants) {
        if (!Owner().CompareTag("Player")) GetEngine().Destroy(Owner());
        return true;
    }
    // When nobody is knocked out here the field is counted again, so total_Contestants is current
    // for the next call; position itself is not recalculated.
    CollectOpponents();
    return false;
}

Routine PositionManager::Displaypositiondely() {
    for (;;) {
        co_await WaitRealSeconds(0.1);
        ShowPlace();
    }
}

}  // namespace vt
