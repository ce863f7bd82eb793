#pragma once

namespace vt {

class TypeRegistry;

// Declares the physics components (bodies, colliders, the vehicle and its computer driver) for
// scene files and scripts.
void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace vt
