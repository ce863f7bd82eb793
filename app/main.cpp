// vantrell: the game's one program. Subcommands add the headless front ends; with none it runs
// the game.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/AppContext.h"
#include "app/ScriptRunner.h"
#include "platform/audio/ClipList.h"
#include "platform/audio/MixerFile.h"
#include "platform/scene_io/SceneFile.h"
#include "core/Prefs.h"
#include "platform/runtime/HeadlessHost.h"

namespace {

int RunGame(vt::AppContext& app) {
    vt::Engine& engine = app.GetEngine();
    if (engine.SceneCount() == 0) {
        std::cout << "vantrell " << VANTRELL_VERSION << ": this build has no playable scene yet.\n"
                  << "Stored preferences: " << app.GetPrefs().Path().string() << "\n";
        engine.Quit();
        return 0;
    }
    engine.LoadScene(0);
    vt::HeadlessHost host(engine);
    host.SetPaced(true);
    host.RunUntilQuit();
    return 0;
}

// Where the game's scene files are: $VANTRELL_ASSETS/scenes, or the source tree's.
std::filesystem::path SceneDir() {
    if (const char* env = std::getenv("VANTRELL_ASSETS"); env && *env) return std::filesystem::path(env) / "scenes";
    return std::filesystem::path(VANTRELL_ASSET_DIR) / "scenes";
}

int ListPrefs(vt::Prefs& prefs, const std::string& key) {
    auto print = [&](const std::string& k) {
        if (auto entry = prefs.Find(k))
            std::cout << "pref " << k << " = " << entry->ValueText() << " (" << vt::PrefTypeName(entry->type) << ")\n";
        else
            std::cout << "pref " << k << " absent\n";
    };
    if (!key.empty()) {
        print(key);
        return prefs.HasKey(key) ? 0 : 1;
    }
    std::cout << "# " << prefs.Path().string() << "\n";
    for (const auto& k : prefs.Keys()) print(k);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Vantrell: drive a coach bus through the city and along the highways."};
    cli.set_version_flag("--version", std::string("vantrell ") + VANTRELL_VERSION);
    std::string prefsPath;
    cli.add_option("--prefs", prefsPath, "the stored-preference file (default: " + vt::Prefs::DefaultPath().string() + ")");

    auto* prefsCmd = cli.add_subcommand("prefs", "print the stored preferences (all, or one key)");
    std::string prefsKey;
    prefsCmd->add_option("KEY", prefsKey, "one key to print");

    auto* scriptCmd = cli.add_subcommand("script", "run test scripts headless (see HARNESS.md in the docs)");
    std::vector<std::string> scripts;
    vt::ScriptOptions scriptOptions;
    std::string scriptPrefs, scriptScenes;
    scriptCmd->add_option("FILE", scripts, "script files")->required();
    scriptCmd->add_option("--prefs", scriptPrefs, "the stored-preference file (default: a temporary one)");
    scriptCmd->add_option("--seed", scriptOptions.seed, "seed of the random draws");
    scriptCmd->add_flag("--stop-on-fail", scriptOptions.stopOnFail, "stop at the first failed expectation");
    scriptCmd->add_flag("--trace", scriptOptions.trace, "print every command, log line and scene load");
    scriptCmd->add_option("--scenes", scriptScenes, "the folder of the scene build list");

    auto* checkCmd = cli.add_subcommand("check", "check scene files; one line per problem");
    std::vector<std::string> checkFiles;
    std::string checkAssets;
    checkCmd->add_option("FILE", checkFiles, "scene files (default: every scene of the game)");
    checkCmd->add_option("--assets", checkAssets, "the asset folder the scenes draw on (default: the game's)");

    CLI11_PARSE(cli, argc, argv);

    if (*scriptCmd) {
        if (!scriptPrefs.empty()) scriptOptions.prefs = scriptPrefs;
        scriptOptions.sceneDir = scriptScenes.empty() ? SceneDir() : std::filesystem::path(scriptScenes);
        std::vector<std::filesystem::path> files(scripts.begin(), scripts.end());
        return vt::RunScripts(files, scriptOptions, std::cout);
    }
    if (*checkCmd) {
        // The checker needs the game's declarations only; its preferences are a throwaway.
        const auto scratch = std::filesystem::temp_directory_path() / ("vantrell-check-" + std::to_string(::getpid()));
        int problems = 0;
        {
            vt::AppContext app(scratch / "prefs.sqlite");
            app.GetLog().SetSinks({});
            const std::filesystem::path assetRoot = checkAssets.empty() ? SceneDir().parent_path() : std::filesystem::path(checkAssets);
            const auto clips = assetRoot / "audio" / "clips.json";
            if (std::filesystem::exists(clips))
                for (const auto& line : vt::LoadClipList(app.GetAudio().Clips(), clips)) {
                    std::cout << line << "\n";
                    ++problems;
                }
            const auto mixers = assetRoot / "audio" / "mixers.json";
            if (std::filesystem::exists(mixers))
                for (const auto& line : vt::LoadMixers(app.GetAudio(), mixers)) {
                    std::cout << line << "\n";
                    ++problems;
                }
            std::vector<std::filesystem::path> files(checkFiles.begin(), checkFiles.end());
            if (files.empty()) files = vt::SceneFilesIn(assetRoot / "scenes");
            vt::AssetLookup assets = [&app](std::string_view kind, std::string_view name) {
                return app.GetAudio().FindAsset(kind, name);
            };
            for (const auto& p : vt::CheckScenes(files, app.GetTypes(), assets)) {
                std::cout << p.Line() << "\n";
                ++problems;
            }
            std::cout << files.size() << " scene files checked, " << problems << " problems\n";
        }
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        return problems ? 1 : 0;
    }

    vt::AppContext app(prefsPath.empty() ? vt::Prefs::DefaultPath() : std::filesystem::path(prefsPath));
    if (*prefsCmd) return ListPrefs(app.GetPrefs(), prefsKey);
    return RunGame(app);
}
