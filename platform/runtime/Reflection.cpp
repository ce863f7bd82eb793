/*
 * Holds the run-time side of the table that ties JSON values to component members. Insert files
 * each type under its name and its C++ type, and a builder then fills the declaration through the
 * reference it returns. Later a caller finds a type by name or by component, picks a field or
 * operation, and calls its stored functions, which come back here for range checks, vector and
 * path reading and argument counts. A bad value is reported as text, with an empty string for
 * success, while a bad type declaration throws std::logic_error.
 */
#include "platform/runtime/Reflection.h"

#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/Engine.h"

namespace vt {

// The pointer reaches into the fields vector, so declaring another field on the type may leave it
// dangling.
const FieldDecl* TypeDecl::Field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationDecl* TypeDecl::Operation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

namespace detail {

OperationDecl MakeOperation(std::string name, std::size_t arity,
                            std::function<std::string(Component&, const std::vector<Json>&)> invoke) {
    OperationDecl op;
    op.name = std::move(name);
    op.arity = arity;
    // The name is captured by copy because op is moved out to the caller while this lambda lives
    // on. With arity 2 and one argument given, the text ends in "takes 2 arguments, got 1".
    op.callWith = [invoke, arity, opName = op.name](Component& c, const std::vector<Json>& args) -> std::string {
        if (args.size() != arity) {
            const auto count = [](std::size_t n) {
                return n == 0 ? std::string("no argument") : n == 1 ? std::string("1 argument") : std::to_string(n) + " arguments";
            };
            return opName + " takes " + count(arity) + ", got " + (args.empty() ? std::string("none") : std::to_string(args.size()));
        }
        return invoke(c, args);
    };
    // Holds its own copy of callWith, not a reference to op, so the declaration can be copied into
    // derived types.
    op.call = [callWith = op.callWith, arity, opName = op.name](Component& c, const Json& argument) -> std::string {
        if (arity == 0) return callWith(c, {});
        if (arity == 1) return callWith(c, {argument});
        return opName + " takes " + std::to_string(arity) + " arguments; a control passes one at most";
    };
    return op;
}

}  // namespace detail

namespace {

// A bound as a person writes it: 1000000, 0.05, 1e+30.
std::string ShowBound(double v) {
    // At six significant digits the stream would print 1000000 as 1e+06, so whole values go
    // through long long. The 1e15 limit keeps that cast in range and leaves infinities to the
    // stream.
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out << std::setprecision(6) << v;
    return out.str();
}

}  // namespace

std::string FieldRange::Check(const Json& value, FieldKind kind, FieldKind element) const {
    switch (kind) {
        case FieldKind::Int:
        case FieldKind::Float:
            if (value.is_number() && !Holds(value.get<double>()))
                return value.dump() + " is out of range [" + ShowBound(min) + ", " + ShowBound(max) + "]";
            return "";
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Color:
        case FieldKind::List:
            if (!value.is_array()) return "";
            for (std::size_t i = 0; i < value.size(); ++i) {
                // A list recurses with its element kind and a vector with Float. With range [0,
                // 1], the list [[0, 0.5, 2]] of vec3 gives "entry 0: entry 2: 2 is out of range
                // [0, 1]".
                const FieldKind inner = kind == FieldKind::List ? element : FieldKind::Float;
                if (std::string error = Check(value[i], inner); !error.empty())
                    return "entry " + std::to_string(i) + ": " + error;
            }
            return "";
        default: return "";
    }
}

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "vec2";
        case FieldKind::Vec3: return "vec3";
        case FieldKind::Color: return "colour";
        case FieldKind::Object: return "object";
        case FieldKind::Component: return "component";
        case FieldKind::Asset: return "asset";
        case FieldKind::List: return "list";
        case FieldKind::Record: return "record";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new kind lacks a name.
    return "?";
}

std::string_view JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

namespace detail {

// On false, out may already hold the leading entries, so callers read into a temporary first.
bool ReadVec(const Json& j, float* out, int n) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n)) return false;
    for (int i = 0; i < n; ++i) {
        const Json& e = j[static_cast<std::size_t>(i)];
        if (!e.is_number()) return false;
        const double d = e.get<double>();
        constexpr float kInf = std::numeric_limits<float>::infinity();
        // 1e39 becomes +infinity. A NaN fails both comparisons and becomes -infinity, so a
        // finiteness check catches it too.
        out[i] = std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(d)
                 : d > 0                                                                ? kInf
                                                                                        : -kInf;
    }
    return true;
}

// A null out is not a failure by itself: JSON null succeeds with no object, so callers must test
// the returned text.
std::string ReadObjectPath(const Json& j, const RefResolver& r, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return "";
    if (!j.is_string()) return Expected("an object path", j);
    out = r.Object(j.get<std::string>());
    return out ? "" : "no object at \"" + j.get<std::string>() + "\"";
}

Json PathOf(const GameObject* o) {
    if (!o) return nullptr;
    std::string path = o->Name();
    // Climbs to the root, putting each parent's name in front: Play, Panel/Play,
    // Canvas/Panel/Play.
    for (const GameObject* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

}  // namespace detail

TypeDecl& TypeRegistry::Insert(std::string name, std::type_index type, std::string_view base) {
    if (byName_.count(name)) throw std::logic_error("component type \"" + name + "\" declared twice");
    auto decl = std::make_unique<TypeDecl>();
    decl->name = std::move(name);
    decl->type = type;
    if (!base.empty()) {
        const TypeDecl* b = Find(base);
        if (!b) throw std::logic_error("base type \"" + std::string(base) + "\" of \"" + decl->name + "\" is not declared");
        // The base's members are copied as they stand now, ranges included, so the base must be
        // fully declared first; later additions to it do not reach this type.
        decl->fields = b->fields;
        decl->operations = b->operations;
    }
    TypeDecl& ref = *decl;
    // Both maps keep raw pointers. They stay valid as types_ grows because each TypeDecl has its
    // own heap allocation.
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    types_.push_back(std::move(decl));
    return ref;
}

const TypeDecl* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeDecl* TypeRegistry::Of(const Component& c) const {
    // The match is exact and does not climb to a base, so a component whose own class was not
    // declared gives null.
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeDecl*> TypeRegistry::All() const {
    std::vector<const TypeDecl*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

Component* FindFirstOfType(const Engine& engine, const TypeDecl& type) {
    Component* found = nullptr;
    // Hidden objects are considered only after a full pass without them finds nothing.
    for (const bool includeHidden : {false, true}) {
        engine.ForEachObject(
            [&](GameObject& o) {
                found = type.findOn(o);
                // Returning false on a hit must end the walk, since another visit would overwrite
                // found.
                return found == nullptr;
            },
            includeHidden);
        if (found) break;
    }
    return found;
}

}  // namespace vt
