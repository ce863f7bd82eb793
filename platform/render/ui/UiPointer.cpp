#include "platform/render/ui/UiPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/DrivingControls.h"
#include "platform/render/ui/ControlGeometry.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerTargets.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"

namespace vt {

namespace {

// A press that travels this far inside a scroll view is a drag of the view, not a click.
constexpr float kDragPixels = 10.0f;
// Canvas units one notch of the mouse wheel moves a scroll view's content.
constexpr float kWheelStep = 80.0f;

// Selectables switched off take no events and let them go on to the objects above, as do objects
// with nothing to press; pedals and the wheel take presses even while off, because the flags they
// hold simply give nothing then.
bool TakesPresses(const GameObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled()) return true;
    return o.GetComponent<PedalHandler>() || o.GetComponent<SteeringWheelHandler>();
}

template <class T>
T* EnabledOf(const GameObject& o) {
    for (T* t : o.GetComponents<T>())
        if (t->Enabled()) return t;
    return nullptr;
}

float PointerDegrees(glm::vec2 centre, glm::vec2 p) {
    return glm::degrees(std::atan2(p.y - centre.y, p.x - centre.x));  // y down: clockwise grows
}

std::size_t CharacterCount(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool CatchesPointer(const UiNode& node) { return CatchesPointer(*node.object); }

UiHit HitTest(const UiFrame& frame, glm::vec2 point) {
    UiHit hit;
    for (int i = static_cast<int>(frame.nodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = frame.nodes[static_cast<std::size_t>(i)];
        if (!n.screen.Contains(point) || !n.clip.Contains(point) || !CatchesPointer(n)) continue;
        hit.node = i;
        break;
    }
    for (int i = hit.node; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent) {
        GameObject& o = *frame.nodes[static_cast<std::size_t>(i)].object;
        if (!hit.target && TakesPresses(o)) hit.target = &o;
        if (!hit.scroll) hit.scroll = EnabledOf<ScrollRect>(o);
    }
    return hit;
}

void UiPointer::Refresh(UiFrame& frame, Engine& engine) { frame = LayOutUi(engine, frame.screenSize); }

void UiPointer::Update(UiFrame& frame, const PointerInput& in, Engine& engine) {
    controls_ = engine.FindService<DrivingControls>();
    const bool pressed = in.down && !wasDown_;
    const bool released = !in.down && wasDown_;
    wasDown_ = in.down;

    // A text field made the selected control by the game or the keys (not only by a press on it)
    // takes the keys at once, as its caret would on any desktop.
    bool startedNow = false;
    if (EventSystem* events = engine.FindService<EventSystem>()) {
        GameObject* selected = events->SelectedObject();
        if (selected != lastSelected_.Get()) {
            lastSelected_ = selected;
            InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
            if (field && field != editing_.Get() && selected->Visible() && field->Enabled() &&
                field->WhyUnusable().empty()) {
                if (editing_) EndEdit(frame, engine, true);
                editing_ = field;
                editText_ = editBefore_ = field->Text();
                scroll_.Reset();
                startedNow = true;
            }
        }
    }
    // The Enter that pressed the button opening the field is still down in this frame: it
    // opened the edit and must not end it too.
    if (editing_) Type(frame, in, engine, !startedNow);
    if (pressed && in.present && !in.blocked) {
        UiHit hit = HitTest(frame, in.position);
        if (editing_ && hit.target != &editing_->Owner()) {
            EndEdit(frame, engine, true);
            hit = HitTest(frame, in.position);
        }
        Press(frame, hit, in, engine);
    } else if (in.down) {
        Drag(frame, in, engine);
    }
    if (released) Release(frame, in, engine);
    if (in.wheel != 0.0f && in.present && !in.blocked)
        if (ScrollRect* s = HitTest(frame, in.position).scroll) {
            const bool vertical = s->vertical;
            ScrollBy(frame, engine, *s,
                     vertical ? glm::vec2{0.0f, -in.wheel * kWheelStep} : glm::vec2{in.wheel * kWheelStep, 0.0f}, true);
        }

    const UiHit now = in.present && !in.blocked ? HitTest(frame, in.position) : UiHit{};
    overUi_ = now.node >= 0 || grip_ != Grip::None;
    hovered_ = now.target;
}

void UiPointer::Press(UiFrame& frame, const UiHit& hit, const PointerInput& in, Engine& engine) {
    LetGo();
    pressAt_ = lastAt_ = in.position;
    scroll_ = hit.scroll;
    if (!hit.target) return;
    GameObject& o = *hit.target;
    EventSystem* events = engine.FindService<EventSystem>();

    if (auto* pedal = o.GetComponent<PedalHandler>()) {
        grip_ = Grip::Pedal;
        held_ = &o;
        heldRole_ = pedal->role;
        scroll_.Reset();
        HoldControls();
        return;
    }
    if (auto* wheel = o.GetComponent<SteeringWheelHandler>()) {
        const UiNode* node = frame.Find(o);
        if (!node) return;
        grip_ = Grip::Wheel;
        held_ = &o;
        scroll_.Reset();
        wheelStart_ = wheelAngle_ = std::clamp(wheel->angle, -1.0f, 1.0f);
        wheelLastPointer_ = PointerDegrees(node->screen.Center(), in.position);
        wheelSwept_ = 0.0f;
        HoldControls();
        return;
    }
    Selectable* control = EnabledSelectable(o);
    // A control the player cannot use takes the press and does nothing with it, as its picture
    // still covers whatever lies below.
    if (!control || !control->WhyUnusable().empty()) return;
    if (auto* field = dynamic_cast<InputField*>(control)) {
        if (editing_ == field) return;  // a press inside the field being typed into keeps the typing
        editing_ = field;
        editText_ = editBefore_ = field->Text();
        if (events) events->Select(o);
        scroll_.Reset();
        return;
    }
    held_ = &o;
    if (dynamic_cast<Slider*>(control)) {
        grip_ = Grip::Slide;
        scroll_.Reset();
        Drag(frame, in, engine);
    } else if (auto* bar = dynamic_cast<Scrollbar*>(control)) {
        grip_ = Grip::Scrollbar;
        scroll_.Reset();
        grab_ = 0.0f;
        if (const UiNode* node = frame.Find(o)) {
            const Rect handle = controls::ScrollbarHandle(node->screen, bar->Value(), bar->size);
            // Grabbing the handle keeps it under the pointer; a press beside it jumps it there.
            if (handle.Contains(in.position))
                grab_ = controls::ScrollbarVertical(node->screen) ? handle.Center().y - in.position.y
                                                                   : in.position.x - handle.Center().x;
        }
        Drag(frame, in, engine);
    } else {
        grip_ = Grip::Click;
    }
}

void UiPointer::Drag(UiFrame& frame, const PointerInput& in, Engine& engine) {
    const glm::vec2 moved = in.position - lastAt_;
    lastAt_ = in.position;
    if (grip_ == Grip::Wheel) {
        const UiNode* node = held_ && held_->GetComponent<SteeringWheelHandler>() ? frame.Find(*held_) : nullptr;
        if (!node) return;
        const glm::vec2 centre = node->screen.Center();
        // Right at the hub the angle jumps about; wait for the pointer to leave it.
        if (glm::length(in.position - centre) < 0.08f * node->screen.Size().x) return;
        const float a = PointerDegrees(centre, in.position);
        float step = a - wheelLastPointer_;
        if (step > 180.0f) step -= 360.0f;
        if (step < -180.0f) step += 360.0f;
        wheelLastPointer_ = a;
        // Past the lock the sweep stops counting, so turning back answers at once.
        wheelSwept_ = std::clamp(wheelSwept_ + step, (-1.0f - wheelStart_) * controls::kWheelLockDegrees,
                                 (1.0f - wheelStart_) * controls::kWheelLockDegrees);
        wheelAngle_ = std::clamp(wheelStart_ + wheelSwept_ / controls::kWheelLockDegrees, -1.0f, 1.0f);
        HoldControls();
        return;
    }
    EventSystem* events = engine.FindService<EventSystem>();
    if (grip_ == Grip::Slide || grip_ == Grip::Scrollbar) {
        const UiNode* node = held_ ? frame.Find(*held_) : nullptr;
        if (!node || !events) return;
        if (grip_ == Grip::Slide) {
            auto* slider = EnabledOf<Slider>(*held_);
            if (!slider) return;
            const float f = controls::SliderFraction(node->screen, in.position);
            const float value = slider->MinValue() + (slider->MaxValue() - slider->MinValue()) * f;
            const float before = slider->Value();
            if (events->Slide(*slider, value).empty() && slider->Value() != before) Refresh(frame, engine);
        } else {
            auto* bar = EnabledOf<Scrollbar>(*held_);
            if (!bar) return;
            const float before = bar->Value();
            const float value = controls::ScrollbarValueAt(node->screen, bar->size, in.position, grab_);
            if (events->Scroll(*bar, value).empty() && bar->Value() != before) Refresh(frame, engine);
        }
        return;
    }
    if (ScrollRect* s = scroll_.Get(); s && (grip_ == Grip::None || grip_ == Grip::Click)) {
        if (!scrolling_ && glm::length(in.position - pressAt_) >= kDragPixels) {
            scrolling_ = true;
            // The view takes the drag: the button under the press is not clicked.
            grip_ = Grip::None;
            held_.Reset();
            ScrollBy(frame, engine, *s, in.position - pressAt_, false);
        } else if (scrolling_) {
            ScrollBy(frame, engine, *s, moved, false);
        }
    }
}

void UiPointer::Release(UiFrame& frame, const PointerInput& in, Engine& engine) {
    const Grip grip = grip_;
    GameObject* held = held_.Get();
    LetGo();
    if (!held) return;
    if (grip == Grip::Click && in.present && !in.blocked && HitTest(frame, in.position).target == held) {
        EventSystem* events = engine.FindService<EventSystem>();
        Selectable* control = EnabledSelectable(*held);
        if (events && control) {
            events->Click(*control);
            Refresh(frame, engine);
        }
    }
}

void UiPointer::Type(UiFrame& frame, const PointerInput& in, Engine& engine, bool endKeys) {
    InputField* field = editing_.Get();
    if (!field || !field->WhyUnusable().empty()) {
        // The field went away or was switched off under the keys: what was typed is dropped.
        editing_.Reset();
        return;
    }
    const int limit = field->CharacterLimit();
    for (std::size_t i = 0; i < in.typed.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(in.typed[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        len = std::min(len, in.typed.size() - i);
        const std::string ch = in.typed.substr(i, len);
        i += len;
        if (static_cast<unsigned char>(ch[0]) < 0x20) continue;  // control keys are not text
        if (limit > 0 && CharacterCount(editText_) >= static_cast<std::size_t>(limit)) continue;
        editText_ += ch;
    }
    if (in.backspace && !editText_.empty()) {
        std::size_t cut = editText_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(editText_[cut]) & 0xC0) == 0x80) --cut;
        editText_.resize(cut);
    }
    if (!endKeys) return;
    if (in.enter) {
        Handle<GameObject> owner(&field->Owner());
        EndEdit(frame, engine, true);
        // Enter is the keyboard's way on, as a click on the next button is the mouse's.
        UiFocus* focus = engine.FindService<UiFocus>();
        if (focus && owner && owner->Visible()) focus->MoveOnFrom(engine, frame.screenSize, *owner);
    } else if (in.escape) {
        EndEdit(frame, engine, false);
    }
}

// Escape puts back what the field held; either way the end of the edit is told, as the game
// takes the name when the player is done with the field.
void UiPointer::EndEdit(UiFrame& frame, Engine& engine, bool keep) {
    InputField* field = editing_.Get();
    editing_.Reset();
    EventSystem* events = engine.FindService<EventSystem>();
    if (!field || !events) return;
    events->Type(*field, keep ? editText_ : editBefore_);
    Refresh(frame, engine);
}

void UiPointer::ScrollBy(UiFrame& frame, Engine& engine, ScrollRect& scroll, glm::vec2 move, bool wheel) {
    const UiNode* view = frame.Find(scroll.Owner());
    const RectTransform* contentRect = scroll.content.Get();
    const UiNode* content = contentRect ? frame.Find(contentRect->Owner()) : nullptr;
    if (!view || !content) return;
    // A drag comes in screen pixels (y down); the content moves with it in canvas units (y up).
    if (!wheel) move = glm::vec2{move.x, -move.y} / view->scale;
    glm::vec2 position = scroll.NormalizedPosition();
    const bool axes[2] = {scroll.horizontal, scroll.vertical};
    for (int a = 0; a < 2; ++a) {
        const float spare = content->canvasRect.Size()[a] - view->canvasRect.Size()[a];
        if (axes[a] && spare > 0.0f) position[a] -= move[a] / spare;
    }
    scroll.SetNormalizedPosition(position);
    Refresh(frame, engine);
}

void UiPointer::LetGo() {
    // Whatever pedal or wheel the pointer held is let go of, even one gone with its scene.
    if (controls_ && (grip_ == Grip::Pedal || grip_ == Grip::Wheel)) controls_->LetGo(ControlSource::Pointer);
    grip_ = Grip::None;
    held_.Reset();
    scroll_.Reset();
    scrolling_ = false;
}

void UiPointer::HoldControls() {
    if (!controls_ || (grip_ != Grip::Pedal && grip_ != Grip::Wheel)) return;
    const GameObject* held = held_.Get();
    if (!held) {
        // What it held went away under the pointer (a new scene): its hold ends with it.
        LetGo();
        return;
    }
    if (grip_ == Grip::Pedal && held->GetComponent<PedalHandler>())
        controls_->Press(heldRole_, 1.0f, ControlSource::Pointer);
    else if (grip_ == Grip::Wheel && held->GetComponent<SteeringWheelHandler>())
        controls_->Steer(wheelAngle_, ControlSource::Pointer, SteerThrough::Wheel);
}

}  // namespace vt
