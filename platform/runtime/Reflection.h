#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// Objects keep the order they were written in, so a scene sets its fields in file order.
using Json = nlohmann::ordered_json;

// Turns the names a scene file or a script uses into the things they stand for.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // An object by path ("Canvas/Panel/Play"; "./X" from the object being filled, "../X" from
    // its parent); null when nothing is there.
    virtual GameObject* Object(std::string_view path) const = 0;
    // A shared asset (a sound clip, ...) by kind and name; null when there is none.
    virtual std::shared_ptr<const void> Asset(std::string_view /*kind*/, std::string_view /*name*/) const {
        return nullptr;
    }
};

// How a field's value is written in a scene file and by the script runner.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Object, Component, Asset, List, Record };

// What a C++ member type is as a field. Facilities with types of their own (sound clips, ...)
// add specialisations next to those types.
template <class M, class = void>
struct FieldTraits;

// The values a number may take, both ends included. Declared with a field (TypeBuilder::Range), it
// is where a value that would break the game is refused: a scene that writes one fails its check,
// a script that writes one is told so, and the component never holds it.
struct FieldRange {
    double min = 0.0;
    double max = 0.0;

    bool Holds(double v) const { return v >= min && v <= max; }  // false for NaN
    // What is wrong with a value written as a field of `kind` would be ("" when nothing is): a
    // number, a vector entry by entry, a list (of `element`) entry by entry. What is not a number
    // where one goes is left to the field's own reading, which names it better.
    std::string Check(const Json& value, FieldKind kind, FieldKind element = FieldKind::Float) const;
};

// One declared field: the single description that the scene loader, the scene checker and the
// script runner all work from.
struct FieldDecl {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int;  // for lists
    std::string detail;                  // a component reference's type, an asset's kind
    std::optional<FieldRange> range;     // numbers only: the values `set` takes
    std::function<Json(const Component&)> get;
    // Returns what is wrong with the value ("" when it was taken).
    std::function<std::string(Component&, const Json&, const RefResolver&)> set;
    // For fields that refer to objects (or lists of them): the object of entry k (k is 0 for a
    // single reference). Null for other fields.
    std::function<GameObject*(const Component&, std::size_t k)> objectAt;
};

// An operation that a button, a delayed call or the script runner can reach by name. It takes a
// fixed number of arguments, each converted as a field of its type would be (a number, a bool, a
// string), so a script writes them the way a scene file writes values.
struct OperationDecl {
    std::string name;
    std::size_t arity = 0;
    // With exactly `arity` arguments, in order; what is wrong with them ("" when the call was made).
    std::function<std::string(Component&, const std::vector<Json>& arguments)> callWith;
    // A button's single argument (null for none): the way controls reach an operation. An
    // operation without arguments ignores it; one with several refuses.
    std::function<std::string(Component&, const Json& argument)> call;

    bool TakesArgument() const { return arity == 1; }
};

namespace detail {
// Wraps a call whose arguments are already known to be `arity` in number into a declaration:
// the count check and the one-argument path are the same for every operation.
OperationDecl MakeOperation(std::string name, std::size_t arity,
                            std::function<std::string(Component&, const std::vector<Json>&)> invoke);
}  // namespace detail

struct TypeDecl {
    std::string name;
    // Checks a component once its fields are set, for rules a field alone cannot state (a list
    // that must hold 30 route groups); one message per problem.
    std::function<std::vector<std::string>(const Component&)> validate;
    std::type_index type = typeid(void);
    std::function<Component&(GameObject&)> add;          // null for a type that is only a base
    std::function<Component*(const GameObject&)> findOn;  // the first component of this type on an object
    std::vector<FieldDecl> fields;
    std::vector<OperationDecl> operations;

    const FieldDecl* Field(std::string_view name) const;
    const OperationDecl* Operation(std::string_view name) const;
};

std::string_view FieldKindName(FieldKind kind);
// The name of a value's JSON type, for messages.
std::string_view JsonKindName(const Json& value);

namespace detail {
template <class T>
using Bare = std::remove_cvref_t<T>;

inline std::string Expected(std::string_view what, const Json& got) {
    return "expected " + std::string(what) + ", got " + std::string(JsonKindName(got));
}
// A list of exactly n numbers; one beyond a float's reach reads as an infinity, for the caller to
// refuse (converting it as it is would be undefined).
bool ReadVec(const Json& j, float* out, int n);
// An object reference as written (a path); what is wrong, or "" with `out` set (null for null).
std::string ReadObjectPath(const Json& j, const RefResolver& r, GameObject*& out);
Json PathOf(const GameObject* o);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Json Get(bool v) { return v; }
    static std::string Set(bool& v, const Json& j, const RefResolver&) {
        if (!j.is_boolean()) return detail::Expected("true or false", j);
        v = j.get<bool>();
        return "";
    }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Json Get(M v) { return v; }
    static std::string Set(M& v, const Json& j, const RefResolver&) {
        if (!j.is_number()) return detail::Expected("a whole number", j);
        const double d = j.get<double>();
        if (d != std::floor(d)) return "expected a whole number, got " + j.dump();
        // Outside the member's range the conversion is undefined, not merely wrapped. The upper
        // bound is max() + 1, exclusive: for a 64-bit member max() itself rounds up to that as a
        // double.
        if (!(d >= static_cast<double>(std::numeric_limits<M>::min()) &&
              d < static_cast<double>(std::numeric_limits<M>::max()) + 1.0))
            return "expected a whole number from " + std::to_string(std::numeric_limits<M>::min()) + " to " +
                   std::to_string(std::numeric_limits<M>::max()) + ", got " + j.dump();
        v = static_cast<M>(d);
        return "";
    }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Json Get(M v) { return v; }
    static std::string Set(M& v, const Json& j, const RefResolver&) {
        if (!j.is_number()) return detail::Expected("a number", j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<M>::max()))
            return "expected a number within a " + std::string(sizeof(M) == sizeof(float) ? "float" : "double") +
                   "'s range, got " + j.dump();
        v = static_cast<M>(d);
        return "";
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Json Get(const std::string& v) { return v; }
    static std::string Set(std::string& v, const Json& j, const RefResolver&) {
        if (!j.is_string()) return detail::Expected("a string", j);
        v = j.get<std::string>();
        return "";
    }
};

template <int N, FieldKind K>
struct VecTraits {
    static constexpr FieldKind kind = K;
    template <class V>
    static Json Get(const V& v) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
    template <class V>
    static std::string Set(V& v, const Json& j, const RefResolver&) {
        float tmp[4];
        if (!detail::ReadVec(j, tmp, N)) return "expected a list of " + std::to_string(N) + " numbers, got " + j.dump();
        for (int i = 0; i < N; ++i)
            if (!std::isfinite(tmp[i]))
                return "entry " + std::to_string(i) + ": expected a number within a float's range, got " +
                       j[static_cast<std::size_t>(i)].dump();
        for (int i = 0; i < N; ++i) v[i] = tmp[i];
        return "";
    }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<2, FieldKind::Vec2> {};
template <>
struct FieldTraits<glm::vec3> : VecTraits<3, FieldKind::Vec3> {};
// Colours are r g b a, each 0..1.
template <>
struct FieldTraits<glm::vec4> : VecTraits<4, FieldKind::Color> {};

template <>
struct FieldTraits<Handle<GameObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static GameObject* ObjectOf(const Handle<GameObject>& h, std::size_t k) { return k == 0 ? h.Get() : nullptr; }
    static Json Get(const Handle<GameObject>& h) { return detail::PathOf(h.Get()); }
    static std::string Set(Handle<GameObject>& h, const Json& j, const RefResolver& r) {
        GameObject* o = nullptr;
        std::string error = detail::ReadObjectPath(j, r, o);
        if (error.empty()) h = o;
        return error;
    }
};

// A reference to a component: written as the path of its object, which must carry one.
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static GameObject* ObjectOf(const Handle<C>& h, std::size_t k) { return k == 0 && h ? &h->Owner() : nullptr; }
    static Json Get(const Handle<C>& h) { return detail::PathOf(h ? &h->Owner() : nullptr); }
    static std::string Set(Handle<C>& h, const Json& j, const RefResolver& r) {
        GameObject* o = nullptr;
        if (std::string error = detail::ReadObjectPath(j, r, o); !error.empty()) return error;
        if (!o) {
            h = nullptr;
            return "";
        }
        C* c = o->GetComponent<C>();
        if (!c) return "\"" + j.get<std::string>() + "\" has no component of the referenced type";
        h = c;
        return "";
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind element = FieldTraits<E>::kind;
    static GameObject* ObjectOf(const std::vector<E>& v, std::size_t k)
        requires requires(const E& e) { FieldTraits<E>::ObjectOf(e, 0); }
    {
        return k < v.size() ? FieldTraits<E>::ObjectOf(v[k], 0) : nullptr;
    }
    static Json Get(const std::vector<E>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldTraits<E>::Get(e));
        return out;
    }
    static std::string Set(std::vector<E>& v, const Json& j, const RefResolver& r) {
        if (!j.is_array()) return detail::Expected("a list", j);
        std::vector<E> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (std::string error = FieldTraits<E>::Set(out[i], j[i], r); !error.empty())
                return "entry " + std::to_string(i) + ": " + error;
        v = std::move(out);
        return "";
    }
};

// Declares a component type's fields and operations; made by TypeRegistry::Add.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDecl& decl) : decl_(decl) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        using Traits = FieldTraits<detail::Bare<M>>;
        FieldDecl f = Describe<M>(std::move(name));
        f.get = [member](const Component& c) { return Json(Traits::Get(static_cast<const T&>(c).*member)); };
        f.set = [member](Component& c, const Json& j, const RefResolver& r) {
            return Traits::Set(static_cast<T&>(c).*member, j, r);
        };
        if constexpr (requires(const detail::Bare<M>& m) { Traits::ObjectOf(m, 0); })
            f.objectAt = [member](const Component& c, std::size_t k) {
                return Traits::ObjectOf(static_cast<const T&>(c).*member, k);
            };
        return Declare(std::move(f));
    }

    // A field kept behind a getter and a setter (the setter takes effect at once).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using M = detail::Bare<std::invoke_result_t<G, const T&>>;
        using Traits = FieldTraits<M>;
        FieldDecl f = Describe<M>(std::move(name));
        f.get = [getter](const Component& c) { return Json(Traits::Get(std::invoke(getter, static_cast<const T&>(c)))); };
        f.set = [getter, setter](Component& c, const Json& j, const RefResolver& r) {
            M value = std::invoke(getter, static_cast<const T&>(c));
            std::string error = Traits::Set(value, j, r);
            if (error.empty()) std::invoke(setter, static_cast<T&>(c), value);
            return error;
        };
        return Declare(std::move(f));
    }

    // A field that can be read but not written (what a component worked out for itself); a
    // scene or a script that writes it is told so.
    template <class G>
    TypeBuilder& ReadOnly(std::string name, G getter) {
        using M = detail::Bare<std::invoke_result_t<G, const T&>>;
        using Traits = FieldTraits<M>;
        FieldDecl f = Describe<M>(std::move(name));
        f.get = [getter](const Component& c) { return Json(Traits::Get(std::invoke(getter, static_cast<const T&>(c)))); };
        f.set = [field = f.name](Component&, const Json&, const RefResolver&) {
            return "\"" + field + "\" can be read, not written";
        };
        decl_.fields.push_back(std::move(f));
        last_ = kNone;  // nothing is written through it, so no range applies
        return *this;
    }

    // The sane values of the field declared just before (a number, a vector's entries, a list's
    // numbers), both ends included: `set` refuses anything outside before the component sees it.
    // Fields whose bad values break the simulation or the drawing declare one.
    TypeBuilder& Range(double min, double max) {
        if (last_ == kNone) throw std::logic_error("type \"" + decl_.name + "\": Range must follow the field it bounds");
        FieldDecl& f = decl_.fields[last_];
        const bool numbers = [&] {
            switch (f.kind == FieldKind::List ? f.element : f.kind) {
                case FieldKind::Int:
                case FieldKind::Float:
                case FieldKind::Vec2:
                case FieldKind::Vec3:
                case FieldKind::Color: return true;
                default: return false;
            }
        }();
        if (!numbers || !(min <= max))
            throw std::logic_error("type \"" + decl_.name + "\": field \"" + f.name + "\" cannot take the range given");
        const FieldRange range{min, max};
        f.range = range;
        f.set = [range, kind = f.kind, element = f.element, set = std::move(f.set)](
                         Component& c, const Json& j, const RefResolver& r) {
            if (std::string error = range.Check(j, kind, element); !error.empty()) return error;
            return set(c, j, r);
        };
        return *this;
    }

    TypeBuilder& Operation(std::string name, void (T::*fn)()) {
        decl_.operations.push_back(detail::MakeOperation(std::move(name), 0, [fn](Component& c, const std::vector<Json>&) {
            (static_cast<T&>(c).*fn)();
            return std::string();
        }));
        return *this;
    }

    // Anything callable on the component (a member returning a value, a lambda).
    template <class F>
        requires std::is_invocable_v<F, T&>
    TypeBuilder& Operation(std::string name, F fn) {
        decl_.operations.push_back(detail::MakeOperation(std::move(name), 0, [fn](Component& c, const std::vector<Json>&) {
            std::invoke(fn, static_cast<T&>(c));
            return std::string();
        }));
        return *this;
    }

    // A member taking arguments: each is converted through its FieldTraits, and nothing runs
    // unless every one of them was taken.
    template <class... A>
        requires(sizeof...(A) > 0)
    TypeBuilder& Operation(std::string name, void (T::*fn)(A...)) {
        decl_.operations.push_back(
            detail::MakeOperation(std::move(name), sizeof...(A), [fn](Component& c, const std::vector<Json>& args) {
                return CallConverted(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
            }));
        return *this;
    }

    TypeBuilder& Validate(std::function<std::vector<std::string>(const T&)> check) {
        decl_.validate = [check = std::move(check)](const Component& c) { return check(static_cast<const T&>(c)); };
        return *this;
    }

private:
    template <class... A, std::size_t... I>
    static std::string CallConverted(T& self, void (T::*fn)(A...), const std::vector<Json>& args,
                                     std::index_sequence<I...>) {
        struct NoRefs final : RefResolver {
            GameObject* Object(std::string_view) const override { return nullptr; }
        } none;
        std::tuple<detail::Bare<A>...> values{};
        std::string error;
        const bool taken = ([&] {
            error = FieldTraits<detail::Bare<A>>::Set(std::get<I>(values), args[I], none);
            if (!error.empty() && sizeof...(A) > 1) error = "argument " + std::to_string(I + 1) + ": " + error;
            return error.empty();
        }() && ...);
        if (!taken) return error;
        (self.*fn)(std::get<I>(values)...);
        return "";
    }

    template <class M>
    static FieldDecl Describe(std::string name) {
        using Traits = FieldTraits<detail::Bare<M>>;
        FieldDecl f;
        f.name = std::move(name);
        f.kind = Traits::kind;
        if constexpr (Traits::kind == FieldKind::List) f.element = Traits::element;
        if constexpr (requires { Traits::assetKind; }) f.detail = Traits::assetKind;
        return f;
    }

    TypeBuilder& Declare(FieldDecl f) {
        decl_.fields.push_back(std::move(f));
        last_ = decl_.fields.size() - 1;
        return *this;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    TypeDecl& decl_;
    std::size_t last_ = kNone;  // the field a Range applies to
};

// The game's static fields and run-wide values by "Class.field", for the script runner's
// `static get/set`. Each part of the game binds its own.
class StaticFields {
public:
    struct Entry {
        std::function<Json()> get;
        std::function<std::string(const Json&)> set;  // what is wrong, or ""
    };

    template <class M>
    void Bind(std::string name, M* variable) {
        using Traits = FieldTraits<detail::Bare<M>>;
        Add(std::move(name), [variable] { return Json(Traits::Get(*variable)); },
            [variable](const Json& j) {
                struct NoRefs final : RefResolver {
                    GameObject* Object(std::string_view) const override { return nullptr; }
                } none;
                return Traits::Set(*variable, j, none);
            });
    }
    void Add(std::string name, std::function<Json()> get, std::function<std::string(const Json&)> set) {
        entries_[std::move(name)] = Entry{std::move(get), std::move(set)};
    }
    const Entry* Find(std::string_view name) const {
        auto it = entries_.find(std::string(name));
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, Entry> entries_;
};

// The first component of a declared type in the loaded scenes: on a visible object if there is
// one, else on a hidden one; null when there is none. For a name a player or a script gives
// without a path (a button's handler, a runner's target), not for a frame's work.
class Engine;
Component* FindFirstOfType(const Engine& engine, const TypeDecl& type);

// Every component type that scene files and scripts can name, with its declared fields and
// operations. Filled once at start-up by each part of the game; read-only afterwards.
class TypeRegistry {
public:
    // A type that scene files can add. `Base` names an already declared type whose fields and
    // operations this one has too.
    template <class T>
    TypeBuilder<T> Add(std::string name, std::string_view base = {}) {
        TypeDecl& decl = Insert(std::move(name), typeid(T), base);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            decl.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        decl.findOn = [](const GameObject& o) -> Component* { return o.GetComponent<T>(); };
        return TypeBuilder<T>(decl);
    }

    const TypeDecl* Find(std::string_view name) const;
    // The most derived declared type of a component.
    const TypeDecl* Of(const Component& c) const;
    std::vector<const TypeDecl*> All() const;

private:
    TypeDecl& Insert(std::string name, std::type_index type, std::string_view base);

    std::vector<std::unique_ptr<TypeDecl>> types_;
    std::unordered_map<std::string, TypeDecl*> byName_;
    std::unordered_map<std::type_index, TypeDecl*> byType_;
};

}  // namespace vt
