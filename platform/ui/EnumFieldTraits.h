#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/Reflection.h"

namespace vt {

// An enum is written in scene files by the names its specialisation of EnumNames lists, in the
// order of its values: `static constexpr std::array<std::string_view, N> names`.
template <class E>
struct EnumNames;

template <class E>
struct EnumFieldTraits {
    static constexpr FieldKind kind = FieldKind::String;
    static Json Get(E v) {
        const auto i = static_cast<std::size_t>(v);
        return i < EnumNames<E>::names.size() ? Json(std::string(EnumNames<E>::names[i])) : Json(nullptr);
    }
    static std::string Set(E& v, const Json& j, const RefResolver&) {
        std::string choices;
        for (std::string_view n : EnumNames<E>::names) choices += (choices.empty() ? "" : ", ") + std::string(n);
        if (!j.is_string()) return detail::Expected("one of " + choices, j);
        const std::string& name = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
            if (EnumNames<E>::names[i] == name) {
                v = static_cast<E>(i);
                return "";
            }
        return "expected one of " + choices + ", got \"" + name + "\"";
    }
};

}  // namespace vt
