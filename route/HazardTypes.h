#pragma once

namespace vt {

class TypeRegistry;

// The road's hazards and helpers as the scenes and the script runner name them: mines, the gate
// openers, fuel stations and the bus's respawner.
void RegisterHazardTypes(TypeRegistry& types);

}  // namespace vt
