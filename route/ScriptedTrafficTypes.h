#pragma once

namespace vt {

class TypeRegistry;

// The stop zones, the distance keeper and the finish line's rule, as the scenes and the script
// runner name them.
void RegisterScriptedTrafficTypes(TypeRegistry& types);

}  // namespace vt
