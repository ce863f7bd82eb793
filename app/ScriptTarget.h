#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"

namespace vt::script {

// A TARGET as written, read into where it starts and the steps that follow:
//   start := tag:NAME | name:NAME | Type | Type.field | Type.field[k] | NAME (a root)
//   step  := /NAME | /@k | /.. | :Type
// A NAME runs to the next '/' or ':'. A first word that is a declared component type starts
// there, so reading a target needs the registry.
struct TargetForm {
    enum class Start { Root, Tag, Name, Type, TypeField };
    struct Step {
        enum class Kind { Child, Index, Parent, Component };
        Kind kind = Kind::Child;
        std::string name;       // the child's, or the component type's
        std::size_t index = 0;  // @k
        std::size_t at = 0;     // where the step begins in the text, for messages
    };
    Start start = Start::Root;
    std::string name;       // the root's, the tag, the object's, or the type's
    std::string field;      // Type.field
    std::size_t entry = 0;  // Type.field[k]
    std::size_t startLength = 0;
    std::vector<Step> steps;
};

// What is wrong with the text as a TARGET, or "" with `form` filled.
std::string ParseTarget(std::string_view text, const TypeRegistry& types, TargetForm& form);

struct Target {
    GameObject* object = nullptr;
    Component* component = nullptr;  // when the last step names one (`Type`, `:Type`)
};

// What the target names in the loaded scenes: "" with `target` set, or what is missing, with
// the target in the message.
std::string ResolveTarget(const Engine& engine, const TypeRegistry& types, std::string_view text, Target& target);

}  // namespace vt::script
