#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// Every component type and static field the game's scene files and scripts may name.
void RegisterGameTypes(TypeRegistry& types, StaticFields& statics);
// The game's statics and run-wide values back to those of a fresh app run.
void ResetGameStatics();

}  // namespace vt
