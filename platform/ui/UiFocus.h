#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/UiLayout.h"

namespace vt {

class Button;
class Engine;

// The highlighted button of the screen on top, moved by the arrow keys and a controller's d-pad
// and pressed by Enter or A, so a player without a mouse reaches every button a mouse could.
// One per engine; the app provides it as a service, the window draws the highlight.
//
// A button is reachable when it is shown, switched on and interactable, and a click at its middle
// would land on it: a pop-up or a panel drawn over it (anything that catches the pointer) keeps
// the keys from it as it keeps the mouse. A button a scroll view has scrolled out of sight is
// reachable too while the view is: moving to it scrolls the view until it shows. Presses go
// through the event system, so the keys are refused whatever the mouse would be refused.
class UiFocus {
public:
    enum class Direction { Up, Down, Left, Right };

    // The reachable buttons of a laid-out frame, in draw order.
    static std::vector<Button*> Reachable(const UiFrame& frame);

    // With a reachable button highlighted: to the nearest reachable one that way (none that way:
    // it stays). With none: the first reachable button in draw order. False when nothing is
    // reachable.
    // The highlighted button is the event system's selected element as well.
    bool Move(Engine& engine, glm::vec2 screenSize, Direction direction);
    // Presses the highlighted button when it is reachable; with none, highlights the first one
    // instead, so the first press shows what the next will do. True when something happened.
    bool Submit(Engine& engine, glm::vec2 screenSize);

    // A text field's edit ended with Enter: the highlight goes on from the field to the nearest
    // reachable button on its right (the field's own Save), or else below it, so the next Enter
    // takes the form's next step rather than starting over at the screen's first button. False
    // when there is none.
    bool MoveOnFrom(Engine& engine, glm::vec2 screenSize, const GameObject& field);

    // The highlighted object while it is reachable in `frame`; null otherwise.
    GameObject* Focused(const UiFrame& frame) const;
    // The highlighted object, reachable or not; null once it is destroyed.
    GameObject* Held() const { return focused_.Get(); }
    void Clear() { focused_ = nullptr; }

private:
    void Highlight(Engine& engine, const UiFrame& frame, GameObject& object);
    // The nearest of `reachable` from `at` that way, leaving out `from`; null when none is.
    static GameObject* Nearest(const UiFrame& frame, const std::vector<Button*>& reachable, const GameObject* from,
                               glm::vec2 at, Direction direction);
    Handle<GameObject> focused_;
};

}  // namespace vt
