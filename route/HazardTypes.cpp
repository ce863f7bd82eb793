/*
 * Adds the hazard components to the registry it is handed, tying each C++ type to a string and,
 * where there is one, a field or an operation to a string of its own.
 */
#include "route/HazardTypes.h"

#include "platform/runtime/Reflection.h"
#include "route/BarrierOpener.h"
#include "route/Refuel1.h"
#include "route/Respawner.h"
#include "route/landmines.h"

namespace vt {

void RegisterHazardTypes(TypeRegistry& types) {
    types.Add<landmines>("landmines").Field("ExplosionEffect", &landmines::ExplosionEffect);
    // One behaviour under six names: each group's gates carry their own tag.
    types.Add<BarrierOpener>("BarrierOpener").Field("barriers", &BarrierOpener::barriers);
    // The numbered openers give BarrierOpener as their second name and list no field; "barriers"
    // is registered once, on BarrierOpener.
    types.Add<BarrierOpener1>("BarrierOpener1", "BarrierOpener");
    types.Add<BarrierOpener2>("BarrierOpener2", "BarrierOpener");
    types.Add<BarrierOpener3>("BarrierOpener3", "BarrierOpener");
    types.Add<BarrierOpener4>("BarrierOpener4", "BarrierOpener");
    types.Add<BarrierOpener5>("BarrierOpener5", "BarrierOpener");
    types.Add<Refuel1>("Refuel1").Operation("SetRefillBoolFalse", &Refuel1::SetRefillBoolFalse);
    types.Add<Respawner>("Respawner").Field("respawnPoint", &Respawner::respawnPoint);
}

}  // namespace vt
