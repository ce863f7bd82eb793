#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// Every component type and static field the game's scene files and scripts may name.
void RegisterGameTypes(TypeRegistry& types, StaticFields& statics);

}  // namespace vt
