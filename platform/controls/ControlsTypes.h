#pragma once

namespace vt {

class TypeRegistry;

// Declares the on-screen controls (pedals, arrows, the steering wheel) for scene files and scripts.
void RegisterControlsTypes(TypeRegistry& types);

}  // namespace vt
