/*
 * Makes the follower and the agent known to the type registry by name, binding each exposed
 * setting to a member, so that loaded or scripted values land directly in the component's fields
 * or pass through its setters.
 */
#include "platform/paths/PathTypes.h"

#include "platform/paths/NavAgent.h"
#include "platform/paths/PathFollower.h"
#include "platform/runtime/Reflection.h"

namespace vt {

void RegisterPathTypes(TypeRegistry& types) {
    types.Add<PathFollower>("PathFollower")
        .Field("speed", &PathFollower::speed)
        .Field("loop", &PathFollower::loop)
        .Field("faceAlongPath", &PathFollower::faceAlongPath)
        .Field("playOnEnable", &PathFollower::playOnEnable)
        .Field("snapToStart", &PathFollower::snapToStart)
        // A path is written as the container object whose children are its waypoints.
        .Property(
            "path", [](const PathFollower&) { return Handle<GameObject>(); },
            [](PathFollower& f, const Handle<GameObject>& container) {
                // An empty or dead handle leaves the present path alone. Without a second argument
                // the path is open, so `loop` here means starting again from point 0. Reading the
                // property gives an empty handle, as the follower keeps points, not their
                // container.
                if (GameObject* c = container.Get()) f.SetPath(*c);
            })
        .Operation("Play", &PathFollower::Play)
        .Operation("Pause", &PathFollower::Pause)
        .Operation("Resume", &PathFollower::Resume)
        .Operation("Stop", &PathFollower::Stop);
    types.Add<NavAgent>("NavAgent")
        .Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("replanDistance", &NavAgent::replanDistance)
        .Field("cornerRadius", &NavAgent::cornerRadius)
        .Property("destination", &NavAgent::Destination, &NavAgent::SetDestination);
}

}  // namespace vt
