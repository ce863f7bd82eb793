#pragma once

namespace vt {

class TypeRegistry;

// Declares the traffic system, its cars and its light groups for scene files and scripts.
void RegisterTrafficTypes(TypeRegistry& types);

}  // namespace vt
