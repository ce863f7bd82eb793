#pragma once

#include "platform/render/ui/SpriteShapes.h"
#include "platform/ui/RectTransform.h"

namespace vt {

class Minimap;

// The minimap's picture: a top-down view of what is around its target, drawn in 2D from the
// objects whose MeshRenderer is marked for the map (roads, buildings, the buses) as their
// footprints in their own colours, lowest first so buildings stand on the roads, then the
// markers on top. Both are clipped to the map, which keeps one scale across its width and height.
//
// `rect` is the map in pixels; `canvasScale` the pixels per canvas unit, which sizes the markers.
void PaintMinimap(const PaintTarget& target, const Minimap& map, const Rect& rect, float canvasScale, float alpha);

// Where a map point (Minimap::MapPoint: x right, y up, the sides at +-0.5) falls in the map's
// rectangle on screen.
glm::vec2 MapToScreen(const Rect& rect, glm::vec2 mapPoint);

}  // namespace vt
