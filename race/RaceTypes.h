#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// The race's components, by the names the scenes and the script runner use, and its static
// count of buses across the finish line.
void RegisterRaceTypes(TypeRegistry& types, StaticFields& statics);
// What a race leaves in the statics, cleared for a new run.
void ResetRaceStatics();

}  // namespace vt
