#include "platform/scene_io/SceneFile.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/runtime/JsonFile.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDepth = 64;          // objects inside objects
constexpr std::size_t kMaxNesting = 256;  // brackets inside brackets, anywhere in the file
constexpr int kMaxPrefabDepth = 8;

// Scenes are the largest files the game reads (about a megabyte today): the reader's default
// size leaves them room to grow and still stops a file that is no scene from being read whole.
constexpr JsonLimits kSceneLimits{.maxDepth = kMaxNesting};

// The text, or nothing with `error` saying why (a folder, a named pipe, missing, too large).
std::optional<std::string> ReadText(const fs::path& file, std::string& error) {
    JsonError problem;
    std::optional<std::string> text = ReadTextFile(file, kSceneLimits.maxBytes, problem);
    if (!text) error = problem.what;
    return text;
}

// Null when the text cannot be used (with the problem recorded); a file holding only `null`
// parses, and is then found to be no scene. The nesting is bounded while parsing, so nothing
// that walks the value later (copies, printing) recurses deeper than kMaxNesting.
std::optional<Json> ParseJson(std::string_view text, const std::string& label, std::vector<SceneProblem>& problems) {
    JsonError error;
    std::optional<Json> j = ParseJsonText<Json>(text, label, kSceneLimits, error);
    if (!j) problems.push_back({label, "", "", error.what});
    return j;
}

std::string Join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// Checks an object's own keys and expands its prefab, so the build that follows meets only
// plain objects of the right shape.
struct Expander {
    std::string label;
    fs::path prefabDir;
    std::vector<SceneProblem>& problems;
    std::map<std::string, Json> prefabs;
    std::size_t count = 0;

    void Problem(const std::string& object, std::string message) {
        problems.push_back({label, object, "", std::move(message)});
    }

    const Json* Prefab(const std::string& name, const std::string& object) {
        if (auto it = prefabs.find(name); it != prefabs.end()) return it->second.is_null() ? nullptr : &it->second;
        Json& slot = prefabs[name];
        // A prefab name is a file name in the prefab folder, nothing more.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
            Problem(object, "prefab name \"" + name + "\" is not a plain name");
            return nullptr;
        }
        const fs::path file = prefabDir / (name + ".json");
        std::string error;
        const std::optional<std::string> text = ReadText(file, error);
        if (!text) {
            Problem(object, "prefab \"" + name + "\" (" + file.string() + "): " + error);
            return nullptr;
        }
        std::vector<SceneProblem> inner;
        std::optional<Json> parsed = ParseJson(*text, file.string(), inner);
        for (auto& p : inner) problems.push_back(p);
        if (!parsed) return nullptr;
        Json& j = *parsed;
        if (!j.is_object() || !j.contains("object") || !j["object"].is_object()) {
            problems.push_back({file.string(), "", "", "a prefab file holds one \"object\""});
            return nullptr;
        }
        slot = std::move(j["object"]);
        return &slot;
    }

    // Returns the plain object, or null when it cannot be built at all.
    Json Expand(const Json& in, const std::string& parentPath, int depth, int prefabDepth) {
        if (!in.is_object()) {
            Problem(parentPath, "an object must be written as {...}, got " + std::string(JsonKindName(in)));
            return nullptr;
        }
        const std::string name = in.contains("name") && in["name"].is_string() ? in["name"].get<std::string>() : "";
        const std::string path = Join(parentPath, name.empty() ? "?" : name);
        if (depth > kMaxDepth) {
            Problem(path, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
            return nullptr;
        }
        Json out = Json::object();
        if (in.contains("prefab")) {
            if (!in["prefab"].is_string()) {
                Problem(path, "\"prefab\" must be a name");
                return nullptr;
            }
            if (prefabDepth >= kMaxPrefabDepth) {
                Problem(path, "prefabs inside prefabs more than " + std::to_string(kMaxPrefabDepth) + " deep");
                return nullptr;
            }
            const Json* prefab = Prefab(in["prefab"].get<std::string>(), path);
            if (!prefab) return nullptr;
            out = Expand(*prefab, parentPath, depth, prefabDepth + 1);
            if (out.is_null()) return nullptr;
        }
        static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children",
                                      "prefab"};
        for (const auto& [key, value] : in.items()) {
            if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
                Problem(path, "unknown key \"" + key + "\"");
                continue;
            }
            if (key == "prefab") continue;
            if (key == "components" || key == "children") {
                if (!value.is_array()) {
                    Problem(path, "\"" + key + "\" must be a list");
                    continue;
                }
                if (!out.contains(key)) out[key] = Json::array();
                if (key == "components") {
                    for (const auto& c : value) out[key].push_back(c);
                }
                continue;
            }
            out[key] = value;
        }
        if (!out.contains("name") || !out["name"].is_string() || out["name"].get<std::string>().empty()) {
            Problem(path, "every object needs a \"name\"");
            return nullptr;
        }
        if (out.contains("tag") && !out["tag"].is_string()) Problem(path, "\"tag\" must be a string");
        if (out.contains("active") && !out["active"].is_boolean()) Problem(path, "\"active\" must be true or false");
        for (const char* key : {"position", "rotation", "scale"}) {
            float tmp[3];
            if (out.contains(key) && !detail::ReadVec(out[key], tmp, 3))
                Problem(path, std::string("\"") + key + "\" must be a list of 3 numbers");
        }
        ++count;
        // Children: the prefab's (already expanded) first, then the scene's own.
        const std::string childParent = Join(parentPath, out["name"].get<std::string>());
        if (in.contains("children") && in["children"].is_array()) {
            if (!out.contains("children")) out["children"] = Json::array();
            for (const auto& child : in["children"]) {
                Json expanded = Expand(child, childParent, depth + 1, prefabDepth);
                if (!expanded.is_null()) out["children"].push_back(std::move(expanded));
            }
        }
        return out;
    }
};

// Finds objects by the paths fields are written with.
class Resolver final : public RefResolver {
public:
    Resolver(Engine& engine, const AssetLookup& assets) : engine_(engine), assets_(assets) {}
    void At(GameObject* self) { self_ = self; }

    GameObject* Object(std::string_view path) const override {
        if (path == ".") return self_;
        if (path == "..") return self_ ? self_->Parent() : nullptr;
        if (path.substr(0, 2) == "./") return self_ ? self_->FindChild(path.substr(2)) : nullptr;
        if (path.substr(0, 3) == "../") {
            GameObject* parent = self_ ? self_->Parent() : nullptr;
            return parent ? parent->FindChild(path.substr(3)) : nullptr;
        }
        return engine_.FindPath(path);
    }
    std::shared_ptr<const void> Asset(std::string_view kind, std::string_view name) const override {
        return assets_ ? assets_(kind, name) : nullptr;
    }

private:
    Engine& engine_;
    const AssetLookup& assets_;
    GameObject* self_ = nullptr;
};

struct PendingFields {
    GameObject* object;
    Component* component;
    const TypeDecl* type;
    const Json* fields;  // null when the scene sets none
    std::string path;
};

void CreateObject(Engine& engine, const TypeRegistry& types, const Json& j, GameObject* parent, const std::string& parentPath,
                  const std::string& label, std::vector<PendingFields>& pending, std::vector<SceneProblem>& problems) {
    const std::string name = j["name"].get<std::string>();
    const std::string path = Join(parentPath, name);
    GameObject& o = engine.CreateObject(name, parent);
    if (j.contains("tag") && j["tag"].is_string()) o.SetTag(j["tag"].get<std::string>());
    float v[3];
    if (j.contains("position") && detail::ReadVec(j["position"], v, 3)) o.SetLocalPosition({v[0], v[1], v[2]});
    if (j.contains("rotation") && detail::ReadVec(j["rotation"], v, 3)) o.SetLocalEulerAngles({v[0], v[1], v[2]});
    if (j.contains("scale") && detail::ReadVec(j["scale"], v, 3)) o.SetLocalScale({v[0], v[1], v[2]});
    if (j.contains("components")) {
        for (const auto& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                problems.push_back({label, path, "", "a component needs a \"type\""});
                continue;
            }
            const std::string typeName = c["type"].get<std::string>();
            const TypeDecl* type = types.Find(typeName);
            if (!type) {
                problems.push_back({label, path, typeName, "unknown component type"});
                continue;
            }
            if (!type->add) {
                problems.push_back({label, path, typeName, "this type cannot be added by itself"});
                continue;
            }
            for (const auto& [key, value] : c.items())
                if (key != "type" && key != "enabled" && key != "fields")
                    problems.push_back({label, path, typeName, "unknown key \"" + key + "\""});
            Component& added = type->add(o);
            if (c.contains("enabled")) {
                if (c["enabled"].is_boolean())
                    added.SetEnabled(c["enabled"].get<bool>());
                else
                    problems.push_back({label, path, typeName + ".enabled", "expected true or false"});
            }
            const Json* fields = nullptr;
            if (c.contains("fields")) {
                if (c["fields"].is_object())
                    fields = &c["fields"];
                else
                    problems.push_back({label, path, typeName, "\"fields\" must be {...}"});
            }
            pending.push_back({&o, &added, type, fields, path});
        }
    }
    // Shown or hidden after the components are on, so a hidden object's parts are all there
    // when it is first shown.
    if (j.contains("active") && j["active"].is_boolean()) o.SetActive(j["active"].get<bool>());
    if (j.contains("children"))
        for (const auto& child : j["children"])
            CreateObject(engine, types, child, &o, path, label, pending, problems);
}

}  // namespace

std::string SceneProblem::Line() const {
    std::string out = file;
    if (!object.empty()) out += ": " + object;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

SceneError::SceneError(std::vector<SceneProblem> problems)
    : std::runtime_error([&] {
          std::string text;
          for (const auto& p : problems) text += (text.empty() ? "" : "\n") + p.Line();
          return text;
      }()),
      problems_(std::move(problems)) {}

std::shared_ptr<const SceneFile> SceneFile::Read(const fs::path& file, const TypeRegistry& types, const AssetLookup& assets,
                                                 std::vector<SceneProblem>& problems) {
    std::string error;
    const std::optional<std::string> text = ReadText(file, error);
    if (!text) {
        problems.push_back({file.string(), "", "", error});
        return nullptr;
    }
    return Parse(*text, file.string(), file.parent_path() / "prefabs", types, assets, problems);
}

std::shared_ptr<const SceneFile> SceneFile::Parse(std::string_view text, const std::string& label, const fs::path& prefabDir,
                                                  const TypeRegistry& types, const AssetLookup& assets,
                                                  std::vector<SceneProblem>& problems) {
    const std::size_t before = problems.size();
    std::optional<Json> parsed = ParseJson(text, label, problems);
    if (!parsed) return nullptr;
    const Json& j = *parsed;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        problems.push_back({label, "", "", "a scene file holds {\"objects\": [...]}"});
        return nullptr;
    }
    std::shared_ptr<SceneFile> scene(new SceneFile());
    scene->label_ = label;
    scene->types_ = &types;
    scene->assets_ = assets;
    scene->root_ = Json::array();
    Expander expander{label, prefabDir, problems, {}, 0};
    for (const auto& o : j["objects"]) {
        Json expanded = expander.Expand(o, "", 0, 0);
        if (!expanded.is_null()) scene->root_.push_back(std::move(expanded));
    }
    scene->objectCount_ = expander.count;
    if (problems.size() > before) return nullptr;

    // A trial build in an engine of its own, which runs no hooks, finds what only building can.
    Log quiet;
    quiet.SetSinks({});
    Engine scratch(quiet);
    scratch.BeginBuild();  // never ended: no component of the trial wakes up
    scene->Build(scratch, problems);
    if (problems.size() > before) return nullptr;
    return scene;
}

void SceneFile::Build(Engine& engine, std::vector<SceneProblem>& problems) const {
    std::vector<PendingFields> pending;
    for (const auto& o : root_) CreateObject(engine, *types_, o, nullptr, "", label_, pending, problems);
    Resolver refs(engine, assets_);
    for (const PendingFields& p : pending) {
        refs.At(p.object);
        if (!p.fields) continue;
        for (const auto& [key, value] : p.fields->items()) {
            const FieldDecl* field = p.type->Field(key);
            if (!field) {
                problems.push_back({label_, p.path, p.type->name + "." + key, "unknown field"});
                continue;
            }
            if (std::string error = field->set(*p.component, value, refs); !error.empty())
                problems.push_back({label_, p.path, p.type->name + "." + key, error});
        }
    }
    for (const PendingFields& p : pending)
        if (p.type->validate)
            for (auto& message : p.type->validate(*p.component)) problems.push_back({label_, p.path, p.type->name, message});
}

ScenePreparer SceneFilePreparer(fs::path file, const TypeRegistry& types, AssetLookup assets) {
    return [file = std::move(file), &types, assets = std::move(assets)]() -> SceneBuilder {
        std::vector<SceneProblem> problems;
        auto scene = SceneFile::Read(file, types, assets, problems);
        if (!scene || !problems.empty()) throw SceneError(std::move(problems));
        return [scene](Engine& engine) {
            std::vector<SceneProblem> late;
            scene->Build(engine, late);
            for (const auto& p : late) engine.GetLog().Write(p.Line());
        };
    };
}

std::vector<SceneProblem> AddBuildList(Engine& engine, const fs::path& sceneDir, const TypeRegistry& types, AssetLookup assets) {
    std::vector<SceneProblem> problems;
    const fs::path listFile = sceneDir / "buildlist.json";
    std::string error;
    const std::optional<std::string> text = ReadText(listFile, error);
    if (!text) {
        problems.push_back({listFile.string(), "", "", error});
        return problems;
    }
    std::optional<Json> parsed = ParseJson(*text, listFile.string(), problems);
    if (!parsed) return problems;
    const Json& j = *parsed;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        problems.push_back({listFile.string(), "", "", "the build list holds {\"scenes\": [{\"name\", \"file\"}, ...]}"});
        return problems;
    }
    for (const auto& entry : j["scenes"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
            !entry["file"].is_string()) {
            problems.push_back({listFile.string(), "", "", "every scene entry needs a \"name\" and a \"file\""});
            continue;
        }
        const std::string fileName = entry["file"].get<std::string>();
        if (fileName.find("..") != std::string::npos || fs::path(fileName).is_absolute()) {
            problems.push_back({listFile.string(), "", "", "scene file \"" + fileName + "\" must lie in the scene folder"});
            continue;
        }
        engine.AddScene(entry["name"].get<std::string>(), SceneFilePreparer(sceneDir / fileName, types, assets));
    }
    return problems;
}

std::vector<fs::path> SceneFilesIn(const fs::path& sceneDir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sceneDir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.path().filename() != "buildlist.json")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<SceneProblem> CheckScenes(const std::vector<fs::path>& files, const TypeRegistry& types, const AssetLookup& assets) {
    std::vector<SceneProblem> problems;
    for (const auto& file : files) SceneFile::Read(file, types, assets, problems);
    return problems;
}

}  // namespace vt
