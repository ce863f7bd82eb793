/*
 * Carries out input on UI controls. Each entry point asks the control first and returns its
 * refusal before touching any state, then moves the selection and only then acts, so handlers
 * already see the new selection.
 */
#include "platform/ui/EventSystem.h"

#include <utility>

#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace vt {

std::string EventSystem::Click(Selectable& control) {
    if (std::string why = control.WhyUnusable(); !why.empty()) return why;
    GameObject& object = control.Owner();
    selected_ = &object;
    // Handed back even if something throws past the handlers' own guards.
    struct Restore {
        Handle<GameObject>& slot;
        Handle<GameObject> previous;
        ~Restore() { slot = std::move(previous); }
    } restore{pressed_, pressed_};
    // The guard has copied the old mark by now: a click on B inside A's handler takes the mark
    // from A to B and back to A.
    pressed_ = &object;
    control.OnPressed();
    return "";
}

std::string EventSystem::Slide(Slider& slider, float value) {
    if (std::string why = slider.WhyUnusable(); !why.empty()) return why;
    selected_ = &slider.Owner();
    slider.SetValue(value);
    return "";
}

std::string EventSystem::Scroll(Scrollbar& scrollbar, float value) {
    if (std::string why = scrollbar.WhyUnusable(); !why.empty()) return why;
    selected_ = &scrollbar.Owner();
    scrollbar.SetValue(value);
    return "";
}

std::string EventSystem::Type(InputField& field, std::string text) {
    if (std::string why = field.WhyUnusable(); !why.empty()) return why;
    selected_ = &field.Owner();
    // Must precede EndEdit, which passes on the stored text, already cut: with a limit of 3,
    // "abcd" reaches the handlers as "abc".
    field.SetText(std::move(text));
    field.EndEdit();
    return "";
}

}  // namespace vt
