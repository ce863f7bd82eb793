#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"

namespace vt {

// A handler a scene file binds to a control: an operation of a declared component type, written
// "Type.Operation", with an optional fixed argument and an optional target object. Without a
// target it goes to the first component of that type in the loaded scenes, visible objects first,
// so a menu button can reach the scene's game manager without naming its path.
struct UiHandler {
    UiHandler() = default;
    UiHandler(std::string handler, Json argument = nullptr, std::string target = {})
        : handler(std::move(handler)), argument(std::move(argument)), target(std::move(target)) {}

    std::string handler;  // "GameManagerU.OnClickOK"
    Json argument;        // null, a number, a bool or a string
    // A path from a root ("Canvas/Panel/Play"), looked up at each call so a reloaded scene's
    // new object is found; empty: look the type up in the loaded scenes.
    std::string target;
};

// Calls the handler's operation. `value` is what the control passes (a slider's new value) and
// goes to operations that take an argument when the handler names no fixed argument of its own.
// Returns what went wrong ("" when the call was made and took its argument).
std::string CallHandler(Engine& engine, const UiHandler& handler, const Json& value = nullptr);

// What a scene checker can tell about a handler before anything runs: that its type and operation
// are declared, that an argument is there when the operation needs one (or the control passes its
// value), that a fixed one is not given to an operation without one, and that a named target
// exists in `engine` and carries the type. One message per problem.
std::vector<std::string> CheckHandler(const TypeRegistry& types, const Engine& engine, const UiHandler& handler,
                                      bool passesValue);

// Splits "Type.Operation"; false when the text is not written that way.
bool SplitHandlerName(std::string_view name, std::string_view& type, std::string_view& operation);

// Written as {"handler": "Type.Operation", "argument": 2, "target": "Canvas/Panel"} with only
// "handler" required, or as the bare "Type.Operation" string. A target may be written relative
// ("../Manager"); it must exist when the field is set and is kept as the path from its root.
// FieldKind has no record kind, so the field says String, which is what the short form is.
template <>
struct FieldTraits<UiHandler> {
    static constexpr FieldKind kind = FieldKind::String;
    static Json Get(const UiHandler& h);
    static std::string Set(UiHandler& h, const Json& j, const RefResolver& refs);
};

}  // namespace vt
