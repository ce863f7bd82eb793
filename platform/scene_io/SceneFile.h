#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"

namespace vt {

// One thing wrong with a scene file: where (file, object path, field) and what.
struct SceneProblem {
    std::string file;
    std::string object;  // path of names from the root; empty for the file as a whole
    std::string field;   // "Type.field", "Type" or empty
    std::string message;

    std::string Line() const;  // "file: object: field: message"
};

// A scene that could not be loaded: every problem found, one line each.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(std::vector<SceneProblem> problems);
    const std::vector<SceneProblem>& Problems() const { return problems_; }

private:
    std::vector<SceneProblem> problems_;
};

// Named shared things (sound clips, ...) that fields refer to; read-only and safe to call from
// the thread that prepares a scene.
using AssetLookup = std::function<std::shared_ptr<const void>(std::string_view kind, std::string_view name)>;

// Scene files: JSON under assets/scenes/, an object tree with names, tags, active flags,
// transforms and components with their field values; references point at objects by path
// ("Canvas/Panel" from a root, "./Child" from the object itself, "../Sibling" from its parent).
// An object may be a prefab from assets/scenes/prefabs/ ("prefab": "bus"), its name, tag,
// active flag and placement replaced and components and children added by the scene.
//
// Reading a file checks everything a load would meet: it builds the scene once in a scratch
// engine that runs no hooks, so a missing reference, an unknown type or field, a wrong value or a
// rule a component states about itself is a problem named here, never a failure later.
class SceneFile {
public:
    // Reads, parses and checks; the problems list is empty when the file is good.
    static std::shared_ptr<const SceneFile> Read(const std::filesystem::path& file, const TypeRegistry& types,
                                                 const AssetLookup& assets, std::vector<SceneProblem>& problems);
    static std::shared_ptr<const SceneFile> Parse(std::string_view text, const std::string& label,
                                                  const std::filesystem::path& prefabDir, const TypeRegistry& types,
                                                  const AssetLookup& assets, std::vector<SceneProblem>& problems);

    // Makes the scene's objects in the engine (call inside a build batch; scene loads are).
    void Build(Engine& engine, std::vector<SceneProblem>& problems) const;

    const std::string& Label() const { return label_; }
    std::size_t ObjectCount() const { return objectCount_; }

private:
    SceneFile() = default;
    Json root_;  // the "objects" list, prefabs expanded
    std::string label_;
    const TypeRegistry* types_ = nullptr;
    AssetLookup assets_;
    std::size_t objectCount_ = 0;
};

// The preparer a build-list entry uses: reads and checks the file (on the loading thread) and
// throws SceneError with every problem, or hands back the builder.
ScenePreparer SceneFilePreparer(std::filesystem::path file, const TypeRegistry& types, AssetLookup assets);

// One scene of the build list; `problem` says why it cannot be loaded (the entry lacks a name or a
// file, the file lies outside the scene folder, is not there, is a folder or no plain file), and
// is empty when it can.
struct BuildListEntry {
    std::string name;
    std::filesystem::path file;
    SceneProblem problem;
};

// Reads assets/scenes/buildlist.json ({"scenes": [{"name": ..., "file": ...}, ...]}): every entry in
// order, and in `problems` everything wrong with the list and with each entry.
std::vector<BuildListEntry> ReadBuildList(const std::filesystem::path& sceneDir, std::vector<SceneProblem>& problems);

// Adds each scene of the build list to the engine's in order; a scene that cannot be loaded keeps
// its number, and loading it fails with the reason. Problems with the list are returned.
std::vector<SceneProblem> AddBuildList(Engine& engine, const std::filesystem::path& sceneDir, const TypeRegistry& types,
                                       AssetLookup assets);

// Every problem of the scene files given (or of every scene in the folder: all *.json but the
// build list, prefabs included through the scenes that use them).
std::vector<SceneProblem> CheckScenes(const std::vector<std::filesystem::path>& files, const TypeRegistry& types,
                                      const AssetLookup& assets);
std::vector<std::filesystem::path> SceneFilesIn(const std::filesystem::path& sceneDir);

}  // namespace vt
