#pragma once

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class InputField;
class Scrollbar;
class Selectable;
class Slider;

// The player's hand on the UI, one per engine; the app provides it as a service. The window's
// pointer and keys and the script runner both come in here, so a scripted click is the same as a
// real one: refused on a control a person could not use, and seen by the handlers the same way.
//
// Each way in returns "" when it went through, or why it was refused, in which case nothing ran
// and nothing changed.
class EventSystem {
public:
    // The object of the control being clicked, while its handlers run; null otherwise.
    GameObject* PressedObject() const { return pressed_.Get(); }
    // The control last clicked, used or selected outright; null once its object is destroyed.
    GameObject* SelectedObject() const { return selected_.Get(); }
    void Select(GameObject& object) { selected_ = &object; }
    void ClearSelection() { selected_ = nullptr; }

    // Selects the control, marks its object pressed, runs the click (a button's handlers, a
    // toggle's flip) and clears the mark. A click inside a handler marks its own control and
    // hands the mark back afterwards.
    std::string Click(Selectable& control);
    // Selects the slider and sets its value, which fires its handlers when the value changes.
    std::string Slide(Slider& slider, float value);
    std::string Scroll(Scrollbar& scrollbar, float value);
    // Selects the field, puts the text in and ends the edit.
    std::string Type(InputField& field, std::string text);

private:
    Handle<GameObject> pressed_;
    Handle<GameObject> selected_;
};

}  // namespace vt
