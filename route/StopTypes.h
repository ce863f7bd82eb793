#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

void RegisterStopTypes(TypeRegistry& types, StaticFields& statics);
// Back to a fresh app run.
void ResetStopStatics();

}  // namespace vt
