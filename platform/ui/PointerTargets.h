#pragma once

namespace vt {

class GameObject;

// What catches the pointer, the same for the window's pointer and the keys' highlight, so that a
// control the keys can reach is one a click could reach: a drawn graphic that is a raycast
// target, or a control whose face the window draws itself (slider, scrollbar, toggle, text field).
bool CatchesPointer(const GameObject& o);
// The controls whose face the window draws itself.
bool DrawsOwnFace(const GameObject& o);

}  // namespace vt
