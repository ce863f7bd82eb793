/*
 * Fills the type registry with the UI components, tying the names used in scene files to C++
 * members. A Field is bound straight to a data member, a Property goes through a getter and a
 * setter, and an Operation is what a "Type.Operation" handler can call. Components with a handler
 * list also get a validator made by EventCheck, which passes each entry to CheckHandler. The names
 * are strings that scenes refer to, so changing one here breaks the scenes that use it.
 */
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace vt {

namespace {

// One handler list's problems, each named by field and entry ("onClick entry 1: ...").
template <class... Args>
void CheckEvent(const TypeRegistry& types, const Component& owner, const char* field, const UiEvent<Args...>& event,
                std::vector<std::string>& problems) {
    // Whether the event carries a value is read from its type. A handler whose operation needs an
    // argument but has no fixed one is a problem on a UiEvent<> and fine on a UiEvent<float>.
    constexpr bool passesValue = sizeof...(Args) > 0;
    // Entries count from 0, so the first handler of a button is reported as "onClick entry 0".
    for (std::size_t i = 0; i < event.handlers.size(); ++i)
        for (std::string& p : CheckHandler(types, owner.GetEngine(), event.handlers[i], passesValue))
            problems.push_back(std::string(field) + " entry " + std::to_string(i) + ": " + p);
}

template <class T, class... Args>
auto EventCheck(const TypeRegistry& types, const char* field, UiEvent<Args...> T::*member) {
    // Runs long after EventCheck has returned. The registry is held by address and the field name
    // as a bare pointer, so the name has to be a string literal or live as long as the validator.
    return [&types, field, member](const T& c) {
        std::vector<std::string> problems;
        CheckEvent(types, c, field, c.*member, problems);
        return problems;
    };
}

}  // namespace

// Each chain declares one type. To make something callable from a handler it needs an Operation
// here; a Property of the same meaning is not enough, because handlers look among the operations
// only.
void RegisterUiTypes(TypeRegistry& types) {
    types.Add<RectTransform>("RectTransform")
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Property("rightInset", &RectTransform::RightInset, &RectTransform::SetRightInset);

    types.Add<Canvas>("Canvas")
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);

    // Text and Image name this type as their base and do not list its two fields again.
    types.Add<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    types.Add<Text>("Text", "Graphic")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
    // The fill setter is declared twice on purpose: as a property for scene data and as an
    // operation for handlers. A slider bound to "Image.SetFillAmount" without a fixed argument
    // passes its new value straight in.
    types.Add<Image>("Image", "Graphic")
        .Field("sprite", &Image::sprite)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
        .Operation("SetFillAmount", &Image::SetFillAmount);

    // The base that Button, Slider, InputField, Scrollbar and Toggle name, so `interactable` is
    // declared in this one place.
    types.Add<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
    // Press being an operation lets one control's handler press another button.
    types.Add<Button>("Button", "Selectable")
        .Field("onClick", &Button::onClick)
        .Operation("Press", &Button::Press)
        .Validate(EventCheck(types, "onClick", &Button::onClick));
    // The value has two ways in: the property uses the quiet setter, for loading, and handlers get
    // SetValue. As scene files set fields in name order, maxValue and minValue are in place before
    // value, while wholeNumbers comes after it; the order of the lines here does not change that.
    types.Add<Slider>("Slider", "Selectable")
        .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::Value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue)
        .Validate(EventCheck(types, "onValueChanged", &Slider::onValueChanged));
    // Unlike the slider's value, the text has a single setter for both scene files and handlers.
    // By name order characterLimit is set before text.
    types.Add<InputField>("InputField", "Selectable")
        .Property("characterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit)
        .Property("text", &InputField::Text, &InputField::SetText)
        .Field("placeholder", &InputField::placeholder)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Operation("SetText", &InputField::SetText)
        .Validate(EventCheck(types, "onEndEdit", &InputField::onEndEdit));
    // Follows the slider's pattern: quiet through the property, SetValue for handlers.
    types.Add<Scrollbar>("Scrollbar", "Selectable")
        .Property("value", &Scrollbar::Value, &Scrollbar::SetValueWithoutNotify)
        .Field("size", &Scrollbar::size)
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Operation("SetValue", &Scrollbar::SetValue)
        .Validate(EventCheck(types, "onValueChanged", &Scrollbar::onValueChanged));
    // Again two setters: isOn loads without notifying, and handlers call SetIsOn.
    types.Add<Toggle>("Toggle", "Selectable")
        .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn)
        .Validate(EventCheck(types, "onValueChanged", &Toggle::onValueChanged));
    // Declares no operation, so a handler that names this type is answered with "has no
    // operation".
    types.Add<ScrollRect>("ScrollRect")
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("content", &ScrollRect::content)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Property("normalizedPosition", &ScrollRect::NormalizedPosition, &ScrollRect::SetNormalizedPosition);

    // "Minimap.Toggle" does not clash with the Toggle component: the part before the dot is looked
    // up among types and the part after it among that type's operations.
    types.Add<Minimap>("Minimap")
        .Field("target", &Minimap::target)
        .Field("zoom", &Minimap::zoom)
        .Field("fullScreenZoom", &Minimap::fullScreenZoom)
        .Field("rotateWithTarget", &Minimap::rotateWithTarget)
        .Field("onFullScreenChanged", &Minimap::onFullScreenChanged)
        .Operation("Toggle", &Minimap::Toggle)
        .Operation("SetFullScreen", &Minimap::SetFullScreen)
        .Validate(EventCheck(types, "onFullScreenChanged", &Minimap::onFullScreenChanged));
    // Plain data with no operations and no handler list, hence no validator. It names no base, so
    // its colour is its own field and not Graphic's.
    types.Add<MinimapMarker>("MinimapMarker")
        .Field("icon", &MinimapMarker::icon)
        .Field("color", &MinimapMarker::color)
        .Field("size", &MinimapMarker::size);
}

}  // namespace vt
