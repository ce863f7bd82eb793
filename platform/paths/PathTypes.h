#pragma once

namespace vt {

class TypeRegistry;

// Declares the path follower for scene files and scripts.
void RegisterPathTypes(TypeRegistry& types);

}  // namespace vt
