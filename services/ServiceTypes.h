#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// The ads manager, its placeholder holder, push, the ads test screen; their statics for scripts.
void RegisterServiceTypes(TypeRegistry& types, StaticFields& statics);
// Back to a fresh app run: no ads manager yet, no game-start event sent.
void ResetServiceStatics();

}  // namespace vt
