#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

void RegisterRouteTypes(TypeRegistry& types, StaticFields& statics);
// Back to a fresh app run.
void ResetRouteStatics();

}  // namespace vt
