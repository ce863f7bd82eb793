#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/controls/DrivingControls.h"
#include "platform/ui/UiLayout.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"

namespace vt {

class Engine;
class GameObject;
class Selectable;

// What the mouse and keyboard did this frame, as far as the UI cares.
struct PointerInput {
    bool present = false;  // the pointer is over the window
    glm::vec2 position{0.0f};  // pixels, y down
    bool down = false;  // the main button
    float wheel = 0.0f;  // notches, away from the player positive
    // Something drawn over the UI (a full-screen ad, another window) has the pointer: presses do
    // not reach the UI, releases still let go of what it holds.
    bool blocked = false;
    std::string typed;  // UTF-8 text typed this frame
    bool backspace = false, enter = false, escape = false;
};

// The topmost thing under a point and what a press there reaches.
struct UiHit {
    int node = -1;  // the node that catches the pointer; -1: nothing, the world below gets it
    // The control a press works: the nearest object from the hit upwards with a selectable, a
    // pedal or the wheel.
    GameObject* target = nullptr;
    ScrollRect* scroll = nullptr;  // the nearest scroll view around the hit, for drags and the wheel
};

// Whether a node catches the pointer: a drawn graphic that is a raycast target, or a control
// whose face the window draws itself (slider, scrollbar, toggle, text field).
bool CatchesPointer(const UiNode& node);
UiHit HitTest(const UiFrame& frame, glm::vec2 point);

// The player's pointer on the UI. A click is a press and a release on the same control, and it
// goes through the event system, as the script runner's `click` does, so a hidden, switched-off
// or non-interactable control never fires. Pedals are held while the button is down; the wheel
// turns with the angle the pointer sweeps round its middle; sliders and scrollbars follow a drag;
// a drag inside a scroll view scrolls it (and is no click); a text field takes the keys until
// Enter, Escape or a press elsewhere ends the edit.
class UiPointer {
public:
    // Runs this frame's pointer and keys. Whenever it calls into the game it lays `frame` out
    // again, since a handler may change the tree or load a scene, so the frame is current when
    // this returns.
    void Update(UiFrame& frame, const PointerInput& in, Engine& engine);

    // The pedal or wheel the pointer holds, pressed again (ControlSource::Pointer): handlers made
    // since, or let go of by the game's rules, are held again before the frame that reads them.
    void HoldControls();

    GameObject* Hovered() const { return hovered_.Get(); }
    // The control held down (a button before its release, a slider being dragged...).
    GameObject* Held() const { return held_.Get(); }
    bool OverUi() const { return overUi_; }
    const InputField* Editing() const { return editing_.Get(); }
    const std::string& EditText() const { return editText_; }

private:
    enum class Grip { None, Click, Slide, Scrollbar, Pedal, Wheel };

    void Press(UiFrame& frame, const UiHit& hit, const PointerInput& in, Engine& engine);
    void Drag(UiFrame& frame, const PointerInput& in, Engine& engine);
    void Release(UiFrame& frame, const PointerInput& in, Engine& engine);
    // endKeys: whether Enter and Escape may end the edit in this frame.
    void Type(UiFrame& frame, const PointerInput& in, Engine& engine, bool endKeys);
    void EndEdit(UiFrame& frame, Engine& engine, bool keep);
    void ScrollBy(UiFrame& frame, Engine& engine, ScrollRect& scroll, glm::vec2 move, bool wheel);
    void LetGo();
    static void Refresh(UiFrame& frame, Engine& engine);

    bool wasDown_ = false;
    bool overUi_ = false;
    Handle<GameObject> hovered_;
    Grip grip_ = Grip::None;
    Handle<GameObject> held_;
    PedalHandler::Role heldRole_ = PedalHandler::Role::Gas;
    DrivingControls* controls_ = nullptr;  // the engine's, as of the last Update
    float grab_ = 0.0f;  // scrollbar: the pointer's distance from the handle's middle
    float wheelStart_ = 0.0f, wheelAngle_ = 0.0f, wheelLastPointer_ = 0.0f, wheelSwept_ = 0.0f;
    Handle<ScrollRect> scroll_;  // the view a drag may move
    bool scrolling_ = false;
    glm::vec2 pressAt_{0.0f}, lastAt_{0.0f};
    Handle<InputField> editing_;
    std::string editText_, editBefore_;
    Handle<GameObject> lastSelected_;  // the event system's selection as of the last Update
};

}  // namespace vt
