/*
 * Turns the text "Type.Operation" into a call on a live component, using the type registry for the
 * names and the engine for the object. CallHandler makes the call and stops at the first thing
 * that fails, returning it as text; CheckHandler does the same lookups without calling. The
 * FieldTraits functions carry a handler to and from JSON. The functions in `detail` sit around the
 * calls and turn error texts and exceptions into log lines, so a failing handler does not unwind
 * into the code that ran it. Nothing is cached between calls.
 */
#include "platform/ui/UiHandler.h"

#include <exception>

#include "platform/ui/UiEvent.h"

namespace vt {

// The two views point into the text behind `name`, so that text has to outlive them. When the
// result is false neither of them has been written.
bool SplitHandlerName(std::string_view name, std::string_view& type, std::string_view& operation) {
    const auto dot = name.find('.');
    // Exactly one dot with text on both sides is accepted: "Slider.SetValue" splits into "Slider"
    // and "SetValue", while ".Press", "Button." and "A.B.C" are refused.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    if (name.find('.', dot + 1) != std::string_view::npos) return false;
    type = name.substr(0, dot);
    operation = name.substr(dot + 1);
    return true;
}

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::string CallHandler(Engine& engine, const UiHandler& handler, const Json& value) {
    std::string_view typeName, operationName;
    if (!SplitHandlerName(handler.handler, typeName, operationName))
        return "expected \"Type.Operation\", got " + Quoted(handler.handler);
    const TypeRegistry* types = engine.FindService<TypeRegistry>();
    if (!types) return "no component type registry to look " + Quoted(typeName) + " up in";
    const TypeDecl* declared = types->Find(typeName);
    if (!declared) return "unknown component type " + Quoted(typeName);
    const OperationDecl* operation = declared->Operation(operationName);
    if (!operation) return declared->name + " has no operation " + Quoted(operationName);

    // The type and operation are settled by now, so a misspelt name is reported as such and not as
    // a missing object.
    Component* component = nullptr;
    if (!handler.target.empty()) {
        GameObject* target = engine.FindPath(handler.target);
        if (!target) return "no object at " + Quoted(handler.target);
        component = declared->findOn(*target);
        if (!component) return Quoted(handler.target) + " has no " + declared->name;
    } else {
        component = FindFirstOfType(engine, *declared);
        if (!component) return "no " + declared->name + " in the loaded scenes";
    }
    // A fixed argument wins over the control's value: a slider passing 0.7 to a handler with
    // argument 2 calls with 2. Null stands for "none given", so a handler cannot use a fixed null
    // to hold the control's value back.
    const Json& argument = handler.argument.is_null() ? value : handler.argument;
    // An operation without an argument gets null, which lets a control that passes a value drive
    // it too; the value is dropped.
    return operation->call(*component, operation->TakesArgument() ? argument : Json(nullptr));
}

// A bad name, type or operation is returned alone, because the later checks need the declaration.
// After that an argument problem and a target problem can both be listed. With no target, nothing
// is said about whether the loaded scenes hold such a component; that only shows when the handler
// is called.
std::vector<std::string> CheckHandler(const TypeRegistry& types, const Engine& engine, const UiHandler& handler,
                                      bool passesValue) {
    std::string_view typeName, operationName;
    if (!SplitHandlerName(handler.handler, typeName, operationName))
        return {"expected \"Type.Operation\", got " + Quoted(handler.handler)};
    const TypeDecl* declared = types.Find(typeName);
    if (!declared) return {"unknown component type " + Quoted(typeName)};
    const OperationDecl* operation = declared->Operation(operationName);
    if (!operation) return {declared->name + " has no operation " + Quoted(operationName)};
    std::vector<std::string> problems;
    // One argument message at most, with too many parameters tested first. A control's value
    // offered to an operation without arguments is no problem, since CallHandler drops it; only a
    // fixed argument is reported there.
    if (operation->arity > 1)
        problems.push_back(handler.handler + " takes " + std::to_string(operation->arity) +
                           " arguments; a control passes one at most");
    else if (operation->TakesArgument() && handler.argument.is_null() && !passesValue)
        problems.push_back(handler.handler + " needs an argument");
    else if (operation->arity == 0 && !handler.argument.is_null())
        problems.push_back(handler.handler + " takes no argument");
    if (!handler.target.empty()) {
        GameObject* target = engine.FindPath(handler.target);
        if (!target)
            problems.push_back("no object at " + Quoted(handler.target));
        else if (!declared->findOn(*target))
            problems.push_back(Quoted(handler.target) + " has no " + declared->name);
    }
    return problems;
}

// Writes the object form even for a handler that was read from the short string. A null argument
// and an empty target are left out, and Set gives the same defaults when they are absent.
Json FieldTraits<UiHandler>::Get(const UiHandler& h) {
    Json out = {{"handler", h.handler}};
    if (!h.argument.is_null()) out["argument"] = h.argument;
    if (!h.target.empty()) out["target"] = h.target;
    return out;
}

// Everything is read into a local handler and moved into `h` as the last step, so a refused value
// leaves the field as it was. Returns "" on success.
std::string FieldTraits<UiHandler>::Set(UiHandler& h, const Json& j, const RefResolver& refs) {
    UiHandler read;
    const Json* name = &j;
    if (j.is_object()) {
        // Refusing unknown keys makes a slip such as "arguments" an error; otherwise the handler
        // would load and run without its argument.
        for (const auto& [key, value] : j.items())
            if (key != "handler" && key != "argument" && key != "target") return "unknown key " + Quoted(key);
        if (!j.contains("handler")) return "a handler needs \"handler\": \"Type.Operation\"";
        // From here both forms share the checks below: `name` points at this member for an object
        // and at the whole value for a bare string.
        name = &j["handler"];
        if (j.contains("argument")) {
            const Json& a = j["argument"];
            if (!a.is_null() && !a.is_number() && !a.is_boolean() && !a.is_string())
                return "argument: " + detail::Expected("a number, a bool or a string", a);
            read.argument = a;
        }
        if (j.contains("target") && !j["target"].is_null()) {
            const Json& t = j["target"];
            if (!t.is_string()) return "target: " + detail::Expected("an object path", t);
            GameObject* o = refs.Object(t.get<std::string>());
            if (!o) return "target: no object at " + Quoted(t.get<std::string>());
            // CallHandler looks the target up from the engine, with no object to start from, so
            // the path is taken from the object found and not from the text, which may be
            // relative.
            read.target = detail::PathOf(o).get<std::string>();
        }
    } else if (!j.is_string()) {
        return detail::Expected("a handler", j);
    }
    if (!name->is_string()) return detail::Expected("\"Type.Operation\"", *name);
    read.handler = name->get<std::string>();
    std::string_view type, operation;
    // Only the form is tested here. Whether the type and operation exist is left to CheckHandler
    // and CallHandler.
    if (!SplitHandlerName(read.handler, type, operation))
        return "expected \"Type.Operation\", got " + Quoted(read.handler);
    h = std::move(read);
    return "";
}

namespace detail {

// Returned errors and thrown ones end in the same string, so one place writes the log, as in
// "label: Button.Press: failed: reason".
void RunBoundHandler(Engine& engine, const std::string& label, const UiHandler& handler, const Json& value) {
    std::string error;
    try {
        error = CallHandler(engine, handler, value);
    } catch (const std::exception& e) {
        error = std::string("failed: ") + e.what();
    } catch (...) {
        error = "failed with an unknown exception";
    }
    if (!error.empty()) engine.GetLog().Write(label + ": " + handler.handler + ": " + error);
}

// The exception ends here once it is logged, so the caller carries on as if the listener had
// returned.
void RunListener(Log& log, const std::string& label, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log.Write(label + ": a listener failed: " + e.what());
    } catch (...) {
        log.Write(label + ": a listener failed with an unknown exception");
    }
}

}  // namespace detail
}  // namespace vt
