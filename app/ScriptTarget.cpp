/*
 * Turns a written target into an object, and sometimes a component, in two stages. ParseTarget
 * checks the text against the type registry alone and breaks it into a start and a list of steps;
 * ResolveTarget parses the text itself, finds the start in the engine and walks the steps from
 * there. Errors travel as the returned string, so the out parameter is only good to use once that
 * string is empty.
 */
#include "app/ScriptTarget.h"

#include "app/ScriptLine.h"

namespace vt::script {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::string ParseTarget(std::string_view text, const TypeRegistry& types, TargetForm& form) {
    form = {};
    if (text.empty()) return "an empty target";
    std::size_t i = 0;
    // A name runs to the next separator.
    auto segment = [&] {
        // With no separator left the search gives npos, which the min turns into the text's end.
        // The separator itself is not consumed, and a segment that starts on one comes back empty
        // with i unmoved.
        const std::size_t end = std::min(text.find_first_of("/:", i), text.size());
        const std::string_view s = text.substr(i, end - i);
        i = end;
        return s;
    };
    using Start = TargetForm::Start;
    if (text.starts_with("tag:") || text.starts_with("name:")) {
        form.start = text[0] == 't' ? Start::Tag : Start::Name;
        i = form.start == Start::Tag ? 4 : 5;
        form.name = segment();
        if (form.name.empty()) return "no name after \"" + std::string(text.substr(0, i)) + "\"";
    } else {
        const std::string_view first = segment();
        // Empty text has already been turned away, so an empty first word means the text opens
        // with a separator, still at i.
        if (first.empty()) return "nothing before \"" + std::string(text.substr(i, 1)) + "\"";
        const std::size_t dot = first.find('.');
        // Only the part before the first dot is looked up. If it is no type, the whole word, dots
        // included, becomes a root's name; a root that shares a type's name is read as the type.
        if (const TypeDecl* type = types.Find(first.substr(0, dot))) {
            form.name = type->name;
            form.start = dot == std::string_view::npos ? Start::Type : Start::TypeField;
            if (form.start == Start::TypeField) {
                std::string_view field = first.substr(dot + 1);
                // For "list[12]", open is 4 and the size 8, so two characters from position 5,
                // "12", go to ParseIndex. Without a closing bracket at the end, the bracket stays
                // in the field's name.
                if (const std::size_t open = field.find('['); open != std::string_view::npos && field.ends_with(']')) {
                    if (!ParseIndex(field.substr(open + 1, field.size() - open - 2), form.entry))
                        return "bad index in " + std::string(first);
                    field = field.substr(0, open);
                }
                if (field.empty()) return "no field after \"" + type->name + ".\"";
                form.field = field;
            }
        } else {
            form.name = first;
        }
    }
    form.startLength = i;
    // Here i is at a separator or at the end, since a segment stops nowhere else. A trailing '/'
    // therefore yields an empty step and is refused.
    while (i < text.size()) {
        TargetForm::Step step;
        step.at = i;
        const char separator = text[i++];
        const std::string_view s = segment();
        using Kind = TargetForm::Step::Kind;
        if (separator == ':') {
            if (s.empty()) return "no component type after \":\"";
            if (!types.Find(s)) return "no component type " + Quoted(s);
            step.kind = Kind::Component;
            step.name = s;
        } else if (s.empty()) {
            return "an empty step in " + Quoted(text);
        } else if (s == "..") {
            step.kind = Kind::Parent;
        } else if (s[0] == '@') {
            if (!ParseIndex(s.substr(1), step.index)) return Quoted(s) + " is no child index";
            step.kind = Kind::Index;
        } else {
            step.kind = Kind::Child;
            step.name = s;
        }
        form.steps.push_back(std::move(step));
    }
    return "";
}

std::string ResolveTarget(const Engine& engine, const TypeRegistry& types, std::string_view text, Target& target) {
    TargetForm form;
    if (std::string error = ParseTarget(text, types, form); !error.empty()) return error;
    target = {};
    using Start = TargetForm::Start;
    switch (form.start) {
        case Start::Root:
            target.object = engine.FindPath(form.name);
            break;
        case Start::Tag:
            target.object = engine.FindWithTag(form.name);
            break;
        case Start::Name:
            target.object = engine.Find(form.name, true);
            break;
        case Start::Type:
        case Start::TypeField: {
            // Find can be dereferenced because the parser took this name from a declaration in the
            // same registry.
            const TypeDecl& type = *types.Find(form.name);
            Component* c = FindFirstOfType(engine, type);
            if (!c) return "no " + type.name + " in the loaded scenes";
            if (form.start == Start::Type) {
                target.object = &c->Owner();
                target.component = c;
                break;
            }
            const FieldDecl* field = type.Field(form.field);
            if (!field) return type.name + " has no field " + Quoted(form.field);
            if (!field->objectAt) return type.name + "." + form.field + " does not hold an object";
            // A field written without an index asks for entry 0, the form's default.
            target.object = field->objectAt(*c, form.entry);
            if (!target.object) return std::string(text.substr(0, form.startLength)) + " is empty";
            break;
        }
    }
    if (!target.object) return "nothing at " + Quoted(text);
    for (const TargetForm::Step& step : form.steps) {
        using Kind = TargetForm::Step::Kind;
        // A component step leaves the object where it is, so a later step still moves from that
        // object.
        if (step.kind == Kind::Component) {
            Component* c = types.Find(step.name)->findOn(*target.object);
            if (!c) return Quoted(text.substr(0, step.at)) + " has no " + step.name;
            target.component = c;
            continue;
        }
        GameObject* next = step.kind == Kind::Parent  ? target.object->Parent()
                         : step.kind == Kind::Index   ? target.object->Child(step.index)
                                                      : target.object->FindChild(step.name);
        if (!next) return "nothing at " + Quoted(text);
        target.object = next;
        // A component belongs to the object just left, so it survives only if no move follows it.
        target.component = nullptr;
    }
    return "";
}

}  // namespace vt::script
