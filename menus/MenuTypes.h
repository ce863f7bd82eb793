#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

// The front door's components: the splash, the pop-up rotator, the main menu and its small
// helpers. Scenes and scripts reach them by these names.
void RegisterMenuTypes(TypeRegistry& types, StaticFields& statics);
// The front door's statics back to a fresh run of the app.
void ResetMenuStatics();

}  // namespace vt
