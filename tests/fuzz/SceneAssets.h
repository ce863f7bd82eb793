#pragma once

// What the scene and prefab drivers build against: the game's declared types, and the sound clips
// and mixers of an asset folder, so a scene that names a sound is built as the game builds it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipList.h"
#include "platform/audio/MixerFile.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"
#include "platform/scene_io/SceneFile.h"

namespace vt::fuzz {

class SceneAssets {
public:
    SceneAssets() {
        log_.SetSinks({});
        RegisterGameTypes(types_, statics_);
    }

    // The asset folder's audio/clips.json and audio/mixers.json; false (having said why) when they
    // do not load cleanly.
    bool Load(const std::filesystem::path& assetRoot) {
        std::vector<std::string> problems = LoadClipList(audio_.Clips(), assetRoot / "audio" / "clips.json");
        for (auto& line : LoadMixers(audio_, assetRoot / "audio" / "mixers.json")) problems.push_back(line);
        for (const auto& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
        return problems.empty();
    }

    const TypeRegistry& Types() const { return types_; }
    AssetLookup Lookup() const {
        return [this](std::string_view kind, std::string_view name) { return audio_.FindAsset(kind, name); };
    }

    // Every key a scene may hold: the file's own, the component types' names and their fields'.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys = {"objects", "object", "name",       "tag",  "active", "position", "rotation",
                                         "scale",   "prefab", "components", "type", "enabled", "fields", "children"};
        for (const TypeDecl* type : types_.All()) {
            keys.push_back(type->name);
            for (const FieldDecl& field : type->fields) keys.push_back(field.name);
        }
        return keys;
    }

private:
    Log log_;
    Engine engine_{log_};
    AudioSystem audio_{engine_};
    TypeRegistry types_;
    StaticFields statics_;
};

}  // namespace vt::fuzz
