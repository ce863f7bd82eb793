#pragma once

#include "platform/runtime/Reflection.h"

namespace vt {

// Declares the UI components for scene files and the script runner, under their C++ names:
// RectTransform, Canvas, Graphic (a base), Text, Image, Selectable (a base), Button, Slider,
// InputField, Scrollbar, ScrollRect, Toggle, Minimap and MinimapMarker.
//
// Values that notify (a slider's value, a toggle's state) are set quietly from scene files: a
// scene that is loading has nobody to tell yet. Every handler list is checked against `types`
// when a scene is checked, so `types` must stay where it is for as long as scenes are read; it
// must also be the engine's TypeRegistry service for bound handlers to run.
//
// Scene files set fields in the order of their names. A rectangle's rightInset comes before its
// sizeDelta, so a scene gives one or the other.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace vt
