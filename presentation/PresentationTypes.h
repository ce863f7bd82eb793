#pragma once

namespace vt {

class StaticFields;
class TypeRegistry;

void RegisterPresentationTypes(TypeRegistry& types, StaticFields& statics);
// The cameras: the intro fly-by, the views of each bus, the look-back view and the minimap's
// followers.
void RegisterCameraTypes(TypeRegistry& types, StaticFields& statics);
// Back to a fresh app run: the first view again, no intro played.
void ResetCameraStatics();
// The sound pieces and the small effects (called by the one above).
void RegisterSoundTypes(TypeRegistry& types);

}  // namespace vt
