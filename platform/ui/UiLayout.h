#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/RectTransform.h"

namespace vt {

class Canvas;
class Engine;
class GameObject;

// One visible UI object as the window places it this frame.
struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it is drawn with
    Rect canvasRect;  // in canvas units, y up
    Rect screen;      // in pixels, y down
    Rect clip;        // in pixels, y down: where in the window it may show
    float scale = 1.0f;  // pixels per canvas unit
    int parent = -1;     // index of the node above; -1 for a root canvas
    int end = 0;         // one past the last node of its subtree
};

// Every visible object under the drawn canvases, in the order they are drawn: canvases by sort
// order, each in tree order, so a node's subtree is the run of nodes that follows it. Pointers
// stay good until the game next changes the tree: a handler that loads a scene ends them.
struct UiFrame {
    glm::vec2 screenSize{0.0f};
    std::vector<UiNode> nodes;

    // The node of an object; null when it is not drawn this frame.
    const UiNode* Find(const GameObject& object) const;
    int IndexOf(const GameObject& object) const;
};

// Canvas units (y up from the bottom) to window pixels (y down from the top).
Rect CanvasToScreen(const Rect& canvasRect, float scale, glm::vec2 screenSize);
Rect Intersect(const Rect& a, const Rect& b);

// Lays out the UI the way RectTransform defines it, with what only the window knows on top: a
// full-screen minimap covers its canvas, and a scroll view's content sits where the view has
// scrolled to, with everything inside the view clipped to it.
UiFrame LayOutUi(const Engine& engine, glm::vec2 screenSize);

}  // namespace vt
