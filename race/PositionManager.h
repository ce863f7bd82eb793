#pragma once

// On each racing bus: follows the track's waypoints, works out the bus's place among all racers
// after every frame, and shows it on the 3D marker above the bus by giving the marker the look of
// that place. Places move only when one racer passes another on the same lap, one step per
// opponent and frame; a bus a lap ahead is left alone until the other catches up a lap.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "race/WaypointsContainer.h"

namespace vt {

class PositionManager : public Component {
public:
    Handle<GameObject> colliderposition;
    bool calculatePosition = true;
    // Entry p - 1 is the marker's look in place p: the colour its marker is drawn in.
    std::vector<glm::vec4> positions_Material;
    std::string Playername;
    Handle<MeshRenderer> positonDisplay_Object;
    int position = 0;
    int total_Contestants = 0;
    std::vector<Handle<PositionManager>> initialArray;
    std::vector<Handle<PositionManager>> opponetVehicles;
    std::vector<bool> opponentLogicBool;  // true: this bus is behind that opponent
    Handle<WaypointsContainer> waypoints_Container;
    int current_Waypoint = 0;
    int lap_No = 1;
    int totalWaypoint_Passed = 0;
    int nextWaypoint_PassRadius = 40;
    float currentDistance = 0.0f;
    bool BackMoving = false;
    bool checkBackMoving = false;
    float temp = 0.0f;
    float totalDistance = 0.0f;
    float tempDistance = 0.0f;

    // The racer that started last.
    static inline Handle<PositionManager> instance;

    PositionManager();

    void Start() override;
    void LateUpdate() override;

    // Not part of the race itself; kept for whoever wants them.
    void PositionCalculator2();
    void ZeroVelocity();
    // True when this bus is last of several (and gone, unless it is the player's).
    bool Knockout();

    // The place as the marker and the HUD show it: "1st", "2nd", "3rd", "4th", ...
    static std::string PlaceName(int place);

private:
    void CollectOpponents();
    void SetStartingPlace();
    void MeasureLap();
    void Navigate();
    // Navigation and the distance left, once a frame, whoever asks first.
    void Measure();
    float DistanceTo(int waypoint) const;
    float RemainingFrom(int waypoint) const;
    void UpdatePlace();
    void ShowPlace();
    glm::vec3 WaypointAt(int k) const;
    int WaypointCount() const;
    Routine Displaypositiondely();

    bool changingWayPoint = false;
    bool intializeTemp = true;
    bool measured_ = false;
    std::uint64_t measuredFrame_ = 0;
};

}  // namespace vt
