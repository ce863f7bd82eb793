/*
 * Connects the race components to the text names used outside the C++ code, and clears the values
 * they keep in static storage. RegisterRaceTypes lists each component with the fields and
 * operations reachable by name; ResetRaceStatics puts FinishCounter and instance back to their
 * initial values.
 */
#include "race/RaceTypes.h"

#include "platform/runtime/Reflection.h"
#include "race/BannerShow.h"
#include "race/PositionCounter.h"
#include "race/PositionManager.h"
#include "race/RacePlaceLabel.h"
#include "race/WaypointsContainer.h"

namespace vt {

void RegisterRaceTypes(TypeRegistry& types, StaticFields& statics) {
    types.Add<WaypointsContainer>("WaypointsContainer");
    // The strings are keys of their own: renaming a member in C++ must not change them, odd
    // spellings included. The opponent list and its flags are not registered, since
    // CollectOpponents and SetStartingPlace build them. Knockout goes through a lambda that drops
    // its bool result.
    types.Add<PositionManager>("PositionManager")
        .Field("colliderposition", &PositionManager::colliderposition)
        .Field("calculatePosition", &PositionManager::calculatePosition)
        .Field("positions_Material", &PositionManager::positions_Material)
        .Field("Playername", &PositionManager::Playername)
        .Field("positonDisplay_Object", &PositionManager::positonDisplay_Object)
        .Field("position", &PositionManager::position)
        .Field("total_Contestants", &PositionManager::total_Contestants)
        .Field("waypoints_Container", &PositionManager::waypoints_Container)
        .Field("current_Waypoint", &PositionManager::current_Waypoint).Range(0, 1e6)
        .Field("lap_No", &PositionManager::lap_No)
        .Field("totalWaypoint_Passed", &PositionManager::totalWaypoint_Passed)
        // A waypoint the bus must come this close to, across the ground: none is passed at 0 or
        // below, and every one at once past the track's size.
        .Field("nextWaypoint_PassRadius", &PositionManager::nextWaypoint_PassRadius).Range(1, 1000)
        .Field("currentDistance", &PositionManager::currentDistance)
        .Field("BackMoving", &PositionManager::BackMoving)
        .Field("checkBackMoving", &PositionManager::checkBackMoving)
        .Field("temp", &PositionManager::temp)
        .Field("totalDistance", &PositionManager::totalDistance)
        .Field("tempDistance", &PositionManager::tempDistance)
        .Operation("PositionCalculator2", &PositionManager::PositionCalculator2)
        .Operation("ZeroVelocity", &PositionManager::ZeroVelocity)
        .Operation("Knockout", [](PositionManager& m) { m.Knockout(); });
    types.Add<BannerShow>("BannerShow").Field("showBanner", &BannerShow::showBanner);
    types.Add<PositionCounter>("PositionCounter")
        .Field("Steeringwheel", &PositionCounter::Steeringwheel)
        .Field("stop", &PositionCounter::stop)
        .Field("YouWon", &PositionCounter::YouWon)
        .Field("YouLose", &PositionCounter::YouLose);
    // FinishCounter belongs to the class and not to an object, so it is bound by address here
    // instead of being a field of PositionCounter above.
    statics.Bind("PositionCounter.FinishCounter", &PositionCounter::FinishCounter);
    types.Add<RacePlaceLabel>("RacePlaceLabel");
}

// Static members outlive the components that wrote them: a count left at 2 would still be 2 when
// the next run begins.
void ResetRaceStatics() {
    PositionCounter::FinishCounter = 0;
    PositionManager::instance = {};
}

}  // namespace vt
