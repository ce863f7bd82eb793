#include "app/Check.h"


#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/AppContext.h"
#include "app/LevelChoice.h"
#include "core/RunValues.h"
#include "platform/scene_io/SceneFile.h"
#include "route/StopChain.h"
#include "session/GameManagerU.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// "1 problem", "2 problems".
std::string Counted(long long count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

struct Checker {
    std::ostream& out;
    int problems = 0;

    void Report(const std::string& line) {
        out << line << "\n";
        ++problems;
    }
};

// Why a path cannot be read as a scene, or empty when it is a plain file. Only its kind is looked
// at: opening a pipe would wait for ever.
std::string NotAFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return "is not there";
    if (fs::is_directory(status)) return "is a folder";
    if (!fs::is_regular_file(status)) return "is not a plain file";
    return {};
}

const char* ModeTitle(int mode) { return mode == 1 ? "Classic" : mode == 2 ? "Highway" : "Multiplayer"; }

int LevelsOf(int mode) {
    return mode == 1 ? RunValues::kClassicLevels : mode == 2 ? RunValues::kHighwayLevels : RunValues::kMultiplayerLevels;
}

// The autopilot drives the visible object tagged "Route": one must be inside the group and show
// when the group is shown.
bool HoldsShownRoute(const GameObject& group) {
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        const GameObject* child = group.Child(i);
        if (!child->ActiveSelf()) continue;
        if (child->Tag() == "Route" || HoldsShownRoute(*child)) return true;
    }
    return false;
}

bool ParentsShown(const GameObject& o) {
    for (const GameObject* p = o.Parent(); p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

struct QuietLog {
    Log log;
    QuietLog() { log.SetSinks({}); }
};

// A scene built into an engine of its own, to be looked at and thrown away: the build is never
// ended, so nothing of the scene wakes up, and what it would say goes nowhere.
struct ScratchScene : QuietLog {
    Engine engine;
    explicit ScratchScene(const SceneFile& scene) : engine(log) {
        engine.BeginBuild();
        std::vector<SceneProblem> late;
        scene.Build(engine, late);
    }
};

// The chains of stops of a scene given by itself, which no level is known to show: every chain
// it holds, from wherever it starts.
void CheckStops(Checker& checker, const SceneFile& scene, const std::string& file) {
    ScratchScene scratch(scene);
    for (const StopFault& fault : StopChain::OfScene(scratch.engine)) checker.Report(file + ": " + fault.Line());
}

// Every level of a mode, as the level session would set it up in the mode's gameplay scene.
void CheckLevels(Checker& checker, int mode, const SceneFile& scene, const std::string& file) {
    ScratchScene scratch(scene);
    const GameManagerU* gm = scratch.engine.FindObjectOfType<GameManagerU>(true);
    if (!gm) {
        checker.Report(file + ": " + ModeTitle(mode) + " is played in this scene (scene " +
                       std::to_string(GameplaySceneOf(mode)) + " of the build list), but no object has a GameManagerU");
        return;
    }
    for (int level = 1; level <= LevelsOf(mode); ++level) {
        for (const std::string& line : gm->MissingForLevel(mode, level)) checker.Report(file + ": " + line);
        const int index = GameManagerU::PlacesOf(mode, level).routeGroup;
        const GameObject* data = gm->levelsdata.Get();
        if (!data || index < 0 || static_cast<std::size_t>(index) >= data->ChildCount()) continue;
        const GameObject& group = *data->Child(static_cast<std::size_t>(index));
        const std::string at = file + ": " + ModeTitle(mode) + " level " + std::to_string(level) + ": ";
        if (!ParentsShown(group) || !HoldsShownRoute(group))
            checker.Report(at + "levelsdata/" + group.Name() +
                           " holds no object tagged \"Route\" that shows with it, so the autopilot has no route to drive");
        // A race ends at its finish line; every other level ends at the end of its chain of stops.
        if (mode != 3)
            for (const StopFault& fault : StopChain::OfRouteGroup(group, mode == 1 ? level - 1 : 19 + level))
                checker.Report(at + fault.Line());
        if (mode == 1)
            for (const StopFault& fault : StopChain::OfTask(group, level)) checker.Report(at + fault.Line());
    }
}

}  // namespace

int RunCheck(const CheckOptions& options, std::ostream& out) {
    Checker checker{out};
    const fs::path& assetRoot = options.assetRoot;
    std::error_code ec;
    if (!fs::is_directory(assetRoot, ec)) {
        checker.Report(assetRoot.string() + ": " + (fs::exists(assetRoot, ec) ? "is not a folder" : "no such folder") +
                       ", so there are no assets to check");
        out << "0 scene files checked, " << Counted(checker.problems, "problem") << "\n";
        return 1;
    }
    std::size_t checked = 0;
    // The checker needs the game's declarations only; its preferences are a throwaway that never
    // touches the disk.
    {
        AppContext app(AppContext::InMemory);
        app.GetLog().SetSinks({});
        // What the game reads as it starts, by the loaders it reads them with: the clips, the
        // mixers, the service ids and, when the whole game is checked, the build list.
        const bool wholeGame = options.files.empty();
        for (const std::string& line : wholeGame ? app.LoadAssets(assetRoot) : app.LoadData(assetRoot))
            checker.Report(line);

        const fs::path sceneDir = assetRoot / "scenes";
        std::vector<BuildListEntry> buildList;
        std::vector<fs::path> files = options.files;
        if (wholeGame) {
            std::vector<SceneProblem> told;  // the loader above has said them
            buildList = ReadBuildList(sceneDir, told);
            // The build list's scenes, then any other scene of the folder.
            std::set<fs::path> listed;
            for (const BuildListEntry& entry : buildList)
                if (entry.problem.message.empty() && listed.insert(entry.file.lexically_normal()).second)
                    files.push_back(entry.file);
            for (const fs::path& file : SceneFilesIn(sceneDir))
                if (!listed.count(file.lexically_normal())) files.push_back(file);
        }

        AssetLookup assets = [&app](std::string_view kind, std::string_view name) {
            return app.GetAudio().FindAsset(kind, name);
        };
        std::map<fs::path, std::shared_ptr<const SceneFile>> read;
        for (const fs::path& file : files) {
            if (const std::string why = NotAFile(file); !why.empty()) {
                checker.Report(file.string() + ": " + why + ", so it cannot be checked");
                continue;
            }
            std::vector<SceneProblem> problems;
            auto scene = SceneFile::Read(file, app.GetTypes(), assets, problems);
            for (const SceneProblem& p : problems) checker.Report(p.Line());
            if (problems.empty()) read[file.lexically_normal()] = scene;
            // The game's own scenes have their stops checked level by level, below.
            if (problems.empty() && scene && !wholeGame) CheckStops(checker, *scene, file.string());
            ++checked;
        }

        // The levels, when the whole game is checked: each mode's gameplay scene holds what the
        // level session looks up for every level of the mode.
        if (!buildList.empty())
            for (int mode = 1; mode <= 3; ++mode) {
                const int index = GameplaySceneOf(mode);
                if (index >= static_cast<int>(buildList.size())) {
                    checker.Report((sceneDir / "buildlist.json").string() + ": " + ModeTitle(mode) + " is played in scene " +
                                   std::to_string(index) + " of the build list, which has " +
                                   std::to_string(buildList.size()) + ", so " + ModeTitle(mode) + " cannot start");
                    continue;
                }
                const BuildListEntry& entry = buildList[static_cast<std::size_t>(index)];
                auto it = read.find(entry.file.lexically_normal());
                if (it == read.end() || !it->second) continue;  // its problems are told
                CheckLevels(checker, mode, *it->second, entry.file.string());
            }
        out << Counted(static_cast<long long>(checked), "scene file") << " checked, " << Counted(checker.problems, "problem") << "\n";
    }
    return checker.problems ? 1 : 0;
}

}  // namespace vt
