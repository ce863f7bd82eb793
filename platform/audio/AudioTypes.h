#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Reflection.h"

namespace vt {

// Sound assets in scene files are written by name and looked up through the scene's resolver;
// a missing one is an error that names it, and null clears the field. Any component with a clip,
// mixer or mixer-group field includes this header where it declares its fields.
namespace detail {
template <class Ref, class Stored = typename Ref::element_type>
std::string SetAudioAsset(Ref& ref, const Json& j, const RefResolver& r, const char* kind, const char* what) {
    if (j.is_null()) {
        ref = nullptr;
        return "";
    }
    if (!j.is_string()) return Expected(std::string("a ") + what + " name", j);
    const std::string name = j.get<std::string>();
    std::shared_ptr<const void> found = r.Asset(kind, name);
    if (!found) return std::string("no ") + what + " \"" + name + "\"";
    // The resolver hands every asset out read-only. A mixer is the one sound asset the game
    // changes while it runs (the volume sliders); the audio service makes every mixer writable,
    // so giving the write access back is sound.
    ref = std::const_pointer_cast<Stored>(std::static_pointer_cast<const Stored>(found));
    return "";
}
}  // namespace detail

// `assetKind` is the kind each field asks the resolver for, and what its FieldDecl::detail
// stands for.
template <>
struct FieldTraits<AudioClipRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static constexpr const char* assetKind = "clip";
    static Json Get(const AudioClipRef& c) { return c ? Json(c->name) : Json(nullptr); }
    static std::string Set(AudioClipRef& c, const Json& j, const RefResolver& r) {
        return detail::SetAudioAsset(c, j, r, assetKind, "clip");
    }
};

template <>
struct FieldTraits<AudioMixerRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static constexpr const char* assetKind = "mixer";
    static Json Get(const AudioMixerRef& m) { return m ? Json(m->Name()) : Json(nullptr); }
    static std::string Set(AudioMixerRef& m, const Json& j, const RefResolver& r) {
        return detail::SetAudioAsset(m, j, r, assetKind, "mixer");
    }
};

// Written "Mixer/Group".
template <>
struct FieldTraits<AudioMixerGroupRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static constexpr const char* assetKind = "mixergroup";
    static Json Get(const AudioMixerGroupRef& g) { return g ? Json(g->Path()) : Json(nullptr); }
    static std::string Set(AudioMixerGroupRef& g, const Json& j, const RefResolver& r) {
        return detail::SetAudioAsset(g, j, r, assetKind, "mixer group");
    }
};

// Declares the sound components for scene files and scripts.
void RegisterAudioTypes(TypeRegistry& types);

}  // namespace vt
