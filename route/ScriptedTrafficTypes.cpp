/*
 * Registers the scripted traffic's components by name, with the fields and the one operation that
 * can be reached on them; three of the types are added by name alone.
 */
#include "route/ScriptedTrafficTypes.h"

#include "platform/runtime/Reflection.h"
#include "route/HandleTraffic.h"
#include "route/StopZones.h"
#include "route/get_distance.h"

namespace vt {

void RegisterScriptedTrafficTypes(TypeRegistry& types) {
    types.Add<trigger>("trigger");
    types.Add<Trig>("Trig").Field("cars", &Trig::cars).Field("Carscount", &Trig::Carscount);
    types.Add<BackTrigger>("BackTrigger");
    // Range belongs to the Field just before it, so 0 to 10000 bounds distance.
    types.Add<get_distance>("get_distance")
        .Field("getplayer", &get_distance::getplayer)
        .Field("distance", &get_distance::distance).Range(0, 1e4)
        .Field("ExitBusCollider", &get_distance::ExitBusCollider)
        .Operation("Resume", &get_distance::Resume);
    types.Add<HandleTraffic>("HandleTraffic");
}

}  // namespace vt
