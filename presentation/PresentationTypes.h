#pragma once

namespace vt {

class TypeRegistry;

void RegisterPresentationTypes(TypeRegistry& types);

}  // namespace vt
