#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// The level lists, the bus store and the match screen, as scene files and scripts name them.
void RegisterSelectionTypes(TypeRegistry& types, StaticFields& statics);
// Their statics back to a fresh run of the app.
void ResetSelectionStatics();

}  // namespace vt
