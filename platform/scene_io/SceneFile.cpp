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
// What one scene may expand to. A few small prefabs that each place the next several times reach
// millions of objects; the game's own scenes stay far below both numbers.
constexpr std::size_t kMaxObjects = 100000;
constexpr std::size_t kMaxValues = 2000000;  // JSON values copied, fields and lists included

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

// JSON values in a value, itself included.
std::size_t ValuesIn(const Json& j) {
    std::size_t count = 0;
    std::vector<const Json*> stack{&j};
    while (!stack.empty()) {
        const Json* node = stack.back();
        stack.pop_back();
        ++count;
        if (node->is_structured())
            for (const auto& child : *node) stack.push_back(&child);
    }
    return count;
}

// What an object expands to. Sums stop growing far past any limit, so no count wraps.
struct ExpandedSize {
    static constexpr std::size_t kHuge = std::size_t{1} << 50;
    std::size_t objects = 0;
    std::size_t values = 0;

    ExpandedSize& operator+=(const ExpandedSize& other) {
        objects = std::min(objects + other.objects, kHuge);
        values = std::min(values + other.values, kHuge);
        return *this;
    }
    bool Within() const { return objects <= kMaxObjects && values <= kMaxValues; }
};

// Checks an object's own keys and expands its prefab, so the build that follows meets only
// plain objects of the right shape.
struct Expander {
    std::string label;
    fs::path prefabDir;
    std::vector<SceneProblem>& problems;

    // A prefab file as read: its object, or what is wrong with it. The problems are told once, at
    // the first object that uses the prefab while expanding; measuring reads the file first.
    struct PrefabFile {
        std::optional<Json> object;
        std::string problem;                  // about the object that uses it
        std::vector<SceneProblem> inFile;     // about the file itself
        bool told = false;
        std::map<int, ExpandedSize> sizes;    // by how deep in prefabs it is used
    };
    std::map<std::string, PrefabFile> prefabs;
    std::size_t count = 0;

    void Problem(const std::string& object, std::string message) {
        problems.push_back({label, object, "", std::move(message)});
    }

    PrefabFile& Load(const std::string& name) {
        if (auto it = prefabs.find(name); it != prefabs.end()) return it->second;
        PrefabFile& slot = prefabs[name];
        // A prefab name is a file name in the prefab folder, nothing more.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
            slot.problem = "prefab name \"" + name + "\" is not a plain name";
            return slot;
        }
        const fs::path file = prefabDir / (name + ".json");
        std::string error;
        const std::optional<std::string> text = ReadText(file, error);
        if (!text) {
            slot.problem = "prefab \"" + name + "\" (" + file.string() + "): " + error;
            return slot;
        }
        std::optional<Json> parsed = ParseJson(*text, file.string(), slot.inFile);
        if (!parsed) return slot;
        Json& j = *parsed;
        if (!j.is_object() || !j.contains("object") || !j["object"].is_object()) {
            slot.inFile.push_back({file.string(), "", "", "a prefab file holds one \"object\""});
            return slot;
        }
        slot.object = std::move(j["object"]);
        return slot;
    }

    const Json* Prefab(const std::string& name, const std::string& object) {
        PrefabFile& prefab = Load(name);
        if (prefab.object) return &*prefab.object;
        if (!prefab.told) {
            prefab.told = true;
            if (!prefab.problem.empty()) Problem(object, prefab.problem);
            for (const auto& p : prefab.inFile) problems.push_back(p);
        }
        return nullptr;
    }

    // What an object written this deep in prefabs expands to, counted on the written files
    // alone: each prefab is measured once for each depth it is used at.
    ExpandedSize Measure(const Json& in, int prefabDepth) {
        ExpandedSize size;
        if (!in.is_object()) return size;
        const auto prefab = in.find("prefab");
        if (prefab != in.end() && prefab->is_string() && prefabDepth < kMaxPrefabDepth)
            size = MeasurePrefab(prefab->get<std::string>(), prefabDepth + 1);
        else
            size.objects = 1;
        size += {0, OwnValues(in)};
        if (in.contains("children") && in["children"].is_array())
            for (const auto& child : in["children"]) size += Measure(child, prefabDepth);
        return size;
    }

    // The values an object copies of its own: all but its children.
    static std::size_t OwnValues(const Json& in) {
        std::size_t values = 0;
        for (const auto& [key, value] : in.items())
            if (key != "children" || !value.is_array()) values += ValuesIn(value);
        return values;
    }

    ExpandedSize MeasurePrefab(const std::string& name, int prefabDepth) {
        PrefabFile& prefab = Load(name);
        if (!prefab.object) return {1, 0};
        if (auto it = prefab.sizes.find(prefabDepth); it != prefab.sizes.end()) return it->second;
        const ExpandedSize size = Measure(*prefab.object, prefabDepth);
        prefab.sizes[prefabDepth] = size;
        return size;
    }

    // False, with the problem told, when the scene's objects would expand past what a scene may
    // hold. The one named is the first object of the scene whose prefab takes the total over.
    bool FitsLimits(const Json& objects) {
        ExpandedSize total;
        for (const auto& o : objects) {
            const ExpandedSize before = total;
            total += Measure(o, 0);
            if (total.Within()) continue;
            Culprit(o, "", before);
            return false;
        }
        return true;
    }

    void Culprit(const Json& in, const std::string& parentPath, ExpandedSize before) {
        const bool object = in.is_object();
        const std::string name = object && in.contains("name") && in["name"].is_string() ? in["name"].get<std::string>() : "";
        const std::string path = Join(parentPath, name.empty() ? "?" : name);
        auto past = [](const ExpandedSize& size) {
            return size.objects > kMaxObjects ? std::to_string(kMaxObjects) + " objects"
                                              : std::to_string(kMaxValues) + " JSON values";
        };
        if (object && in.contains("prefab") && in["prefab"].is_string()) {
            const std::string prefab = in["prefab"].get<std::string>();
            const ExpandedSize own = MeasurePrefab(prefab, 1);
            ExpandedSize with = before;
            with += own;
            if (!with.Within()) {
                const std::size_t count = with.objects > kMaxObjects ? own.objects : own.values;
                Problem(path, "prefab \"" + prefab + "\" takes the scene past " + past(with) + " (it expands to " +
                                  std::to_string(count) + " here), so the scene is not built");
                return;
            }
            before = with;
        } else {
            before += {1, 0};
        }
        if (object) before += {0, OwnValues(in)};
        if (object && in.contains("children") && in["children"].is_array())
            for (const auto& child : in["children"]) {
                ExpandedSize with = before;
                with += Measure(child, 0);
                if (!with.Within()) return Culprit(child, path, before);
                before = with;
            }
        Problem(path, "takes the scene past " + past(before) + ", so the scene is not built");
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
        if (!in.contains("prefab")) ++count;  // a prefab's object was counted as it was expanded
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

// An object's placement: metres from its parent, degrees about each axis, and a factor.
constexpr FieldRange kPositionRange{-1e6, 1e6};
constexpr FieldRange kRotationRange{-1e6, 1e6};
constexpr FieldRange kScaleRange{-1e6, 1e6};

void CreateObject(Engine& engine, const TypeRegistry& types, const Json& j, GameObject* parent, const std::string& parentPath,
                  const std::string& label, std::vector<PendingFields>& pending, std::vector<SceneProblem>& problems) {
    const std::string name = j["name"].get<std::string>();
    const std::string path = Join(parentPath, name);
    GameObject& o = engine.CreateObject(name, parent);
    if (j.contains("tag") && j["tag"].is_string()) o.SetTag(j["tag"].get<std::string>());
    // A placement out of range is named and not used: far out, a float can no longer tell two
    // nearby points apart, and the simulation turns such numbers into NaN.
    const auto placement = [&](const char* key, const FieldRange& range, glm::vec3& out) {
        float v[3];
        if (!j.contains(key) || !detail::ReadVec(j[key], v, 3)) return false;
        if (std::string error = range.Check(j[key], FieldKind::Vec3); !error.empty()) {
            problems.push_back({label, path, "", "\"" + std::string(key) + "\" " + error});
            return false;
        }
        out = {v[0], v[1], v[2]};
        return true;
    };
    glm::vec3 v;
    if (placement("position", kPositionRange, v)) o.SetLocalPosition(v);
    if (placement("rotation", kRotationRange, v)) o.SetLocalEulerAngles(v);
    if (placement("scale", kScaleRange, v)) o.SetLocalScale(v);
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
    if (!expander.FitsLimits(j["objects"])) return nullptr;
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

std::vector<BuildListEntry> ReadBuildList(const fs::path& sceneDir, std::vector<SceneProblem>& problems) {
    std::vector<BuildListEntry> entries;
    const fs::path listFile = sceneDir / "buildlist.json";
    std::string error;
    const std::optional<std::string> text = ReadText(listFile, error);
    if (!text) {
        problems.push_back({listFile.string(), "", "", error});
        return entries;
    }
    std::optional<Json> parsed = ParseJson(*text, listFile.string(), problems);
    if (!parsed) return entries;
    const Json& j = *parsed;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        problems.push_back({listFile.string(), "", "", "the build list holds {\"scenes\": [{\"name\", \"file\"}, ...]}"});
        return entries;
    }
    if (j["scenes"].empty()) problems.push_back({listFile.string(), "", "", "the build list names no scene"});
    // Every entry keeps its place, a broken one too: the game asks for scenes by their number.
    for (const auto& entry : j["scenes"]) {
        BuildListEntry& added = entries.emplace_back();
        auto refuse = [&](std::string message) {
            added.problem = {listFile.string(), "", "", std::move(message)};
            problems.push_back(added.problem);
        };
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) added.name = entry["name"].get<std::string>();
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
            !entry["file"].is_string()) {
            refuse("every scene entry needs a \"name\" and a \"file\"");
            continue;
        }
        const std::string fileName = entry["file"].get<std::string>();
        if (fileName.find("..") != std::string::npos || fs::path(fileName).is_absolute()) {
            refuse("scene file \"" + fileName + "\" must lie in the scene folder");
            continue;
        }
        added.file = sceneDir / fileName;
        // Only the kind of file is looked at here: a folder or a pipe would make the loader wait
        // for a scene that never comes.
        std::error_code ec;
        const fs::file_status status = fs::status(added.file, ec);
        std::string what;
        if (!fs::exists(status))
            what = "is not there";
        else if (fs::is_directory(status))
            what = "is a folder";
        else if (!fs::is_regular_file(status))
            what = "is not a plain file";
        if (!what.empty())
            refuse("scene \"" + added.name + "\": " + added.file.string() + " " + what + ", so the scene cannot be loaded");
    }
    return entries;
}

std::vector<SceneProblem> AddBuildList(Engine& engine, const fs::path& sceneDir, const TypeRegistry& types, AssetLookup assets) {
    std::vector<SceneProblem> problems;
    for (BuildListEntry& entry : ReadBuildList(sceneDir, problems)) {
        // A scene that cannot be loaded keeps its place, so the ones after it keep their numbers,
        // and asking for it says why; its file is never opened.
        if (!entry.problem.message.empty())
            engine.AddScene(entry.name, [problem = entry.problem]() -> SceneBuilder { throw SceneError({problem}); });
        else
            engine.AddScene(entry.name, SceneFilePreparer(entry.file, types, assets));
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
