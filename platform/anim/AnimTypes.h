#pragma once

#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/runtime/Reflection.h"

namespace vt {

// An animator's controller is either the name of a shared one ("animator" assets) or written in
// place:
//
//     {"parameters": {"Open": false},
//      "entry": "Hidden",
//      "states": [{"name": "Hidden", "clip": "PanelHidden", "length": 0},
//                 {"name": "Shown", "clip": "PanelIn", "length": 0.4, "loop": false}],
//      "transitions": [{"from": "Hidden", "when": "Open", "is": true, "to": "Shown"},
//                      {"from": "Shown", "when": "Open", "is": false, "to": "Hidden"}]}
//
// Either way it is checked whole when it is set, so a transition to a state that is not there is
// reported at the scene file rather than discovered when the panel fails to open.
template <>
struct FieldTraits<AnimatorControllerRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static constexpr const char* assetKind = "animator";
    static Json Get(const AnimatorControllerRef& c);
    static std::string Set(AnimatorControllerRef& c, const Json& j, const RefResolver& r);
};

// {"name": "PanelIn", "length": 0.4, "wrap": "once" | "loop"}
template <>
struct FieldTraits<AnimationClip> {
    static constexpr FieldKind kind = FieldKind::String;  // a small record, as the runtime has no kind for one
    static Json Get(const AnimationClip& c);
    static std::string Set(AnimationClip& c, const Json& j, const RefResolver& r);
};

// Declares the animator, clip animations and particle effects for scene files and scripts.
void RegisterAnimTypes(TypeRegistry& types);

}  // namespace vt
