#pragma once

namespace vt {

class TypeRegistry;

void RegisterPresentationTypes(TypeRegistry& types);
// The sound pieces and the small effects (called by the one above).
void RegisterSoundTypes(TypeRegistry& types);

}  // namespace vt
