// vantrell: the game's one program. Subcommands add the headless front ends; with none it runs
// the game.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/AppContext.h"
#include "app/Check.h"
#include "app/Demo.h"
#include "app/LayoutCheck.h"
#include "app/LevelChoice.h"
#include "app/ScriptRunner.h"
#include "app/WindowApp.h"
#include "core/Prefs.h"
#include "platform/render/GraphicsSettings.h"

namespace {

// The most a run is asked for: --frames (a day and more at 60 frames a second), --bench-frames
// (four lists of times are kept for them), demo --seconds (a day of game time).
constexpr long long kMostFrames = 10'000'000;
constexpr long long kMostBenchFrames = 1'000'000;
constexpr double kLongestDemo = 24 * 3600.0;
// Each level of `demo --all` is given this long unless --seconds says: time for a level's route
// with its stops.
constexpr double kAllDemoSeconds = 600.0;

// Where the game's scene files are: $VANTRELL_ASSETS/scenes, or the source tree's.
std::filesystem::path SceneDir() {
    if (const char* env = std::getenv("VANTRELL_ASSETS"); env && *env) return std::filesystem::path(env) / "scenes";
    return std::filesystem::path(VANTRELL_ASSET_DIR) / "scenes";
}

// "classic", "highway", "multiplayer" (any case) to 1, 2, 3.
bool ParseMode(const std::string& name, int& mode) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    mode = vt::ModeFromName(lower);
    if (mode != 0) return true;
    std::cout << "vantrell: no mode \"" << name << "\" (classic, highway or multiplayer)\n";
    return false;
}

// The game's data: clips, mixers, service ids, the scene build list. Problems are logged.
void LoadGameAssets(vt::AppContext& app) { app.LoadAssets(SceneDir().parent_path()); }

// "1280x720" as a window size, 1 to 16384 pixels each way; nothing for anything else.
std::optional<glm::vec2> WindowSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [wEnd, wErr] = std::from_chars(b, b + x, w);
    auto [hEnd, hErr] = std::from_chars(b + x + 1, e, h);
    if (wErr != std::errc() || hErr != std::errc() || wEnd != b + x || hEnd != e) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

std::string SizeRule(const std::string& value) {
    return "a window size WIDTHxHEIGHT of 1 to 16384 pixels each way, not \"" + value + "\"";
}

bool OffscreenVideo() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
}

// Counts and times on the command line say what they take, so that a mistyped one (negative,
// a fraction, "nan", beyond what any run needs) is refused before anything starts, instead of
// running forever or not at all.
CLI::Validator WholeNumber(long long low, long long high, const std::string& what) {
    const std::string wanted = "a whole number of " + what + " from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, wanted](std::string& text) -> std::string {
            long long value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
                return wanted + ", not \"" + text + "\"";
            return "";
        },
        "INT in " + std::to_string(low) + ".." + std::to_string(high));
}

CLI::Validator Seconds(double most) {
    std::ostringstream mostText;
    mostText << most;
    const std::string wanted = "a number of seconds more than 0 and at most " + mostText.str();
    return CLI::Validator(
        [most, wanted](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 || value > most)
                return wanted + ", not \"" + text + "\"";
            return "";
        },
        "SECONDS in (0, " + mostText.str() + "]");
}

// A path given as "" would quietly stand for no path: the default (for --prefs, the player's own
// preference file) or, for --screenshot, no picture. It is refused instead.
void RefuseEmptyPath(const CLI::Option* option, const std::string& value, const std::string& without) {
    if (option->count() > 0 && value.empty())
        throw CLI::ValidationError(option->get_name(), "an empty path names no file; give one, or leave " +
                                                           option->get_name() + " out for " + without);
}

// "800x600" into its two numbers, each within what a window may be.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && value >= vt::WindowState::kMinSize &&
               value <= vt::WindowState::kMaxSize;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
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
    // Each line out whole: the log's lines go to stderr as they happen, and whoever reads both
    // (a terminal, a test) must not find one cut into the middle of the other.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    CLI::App cli{"Vantrell: drive a coach bus through the city and along the highways."};
    cli.set_version_flag("--version", std::string("vantrell ") + VANTRELL_VERSION);
    std::string prefsPath;
    auto* prefsOption =
        cli.add_option("--prefs", prefsPath, "the stored-preference file (default: " + vt::Prefs::DefaultPath().string() + ")");

    auto* prefsCmd = cli.add_subcommand("prefs", "print the stored preferences (all, or one key)");
    std::string prefsKey;
    prefsCmd->add_option("KEY", prefsKey, "one key to print");

    auto* scriptCmd = cli.add_subcommand("script", "run test scripts headless (the language: docs/script-language.md)");
    std::vector<std::string> scripts;
    vt::ScriptOptions scriptOptions;
    std::string scriptPrefs, scriptScenes;
    scriptCmd->add_option("FILE", scripts, "script files")->required();
    auto* scriptPrefsOption = scriptCmd->add_option("--prefs", scriptPrefs, "the stored-preference file (default: a temporary one)");
    scriptCmd->add_option("--seed", scriptOptions.seed, "seed of the random draws");
    scriptCmd->add_flag("--stop-on-fail", scriptOptions.stopOnFail, "stop at the first failed expectation");
    scriptCmd->add_flag("--trace", scriptOptions.trace, "print every command, log line and scene load");
    auto* scriptScenesOption = scriptCmd->add_option("--scenes", scriptScenes, "the folder of the scene build list");

    auto* checkCmd = cli.add_subcommand("check", "check scene files; one line per problem");
    std::vector<std::string> checkFiles;
    std::string checkAssets;
    checkCmd->add_option("FILE", checkFiles, "scene files (default: every scene of the game)");
    checkCmd->add_option("--assets", checkAssets, "the asset folder the scenes draw on (default: the game's)");
    bool checkLayout = false;
    std::vector<std::string> checkSizes;
    checkCmd->add_flag("--layout", checkLayout,
                       "lay out every screen of the scenes at each window size: controls that overlap, what leaves the "
                       "window, texts that do not fit");
    auto* checkSizeOption =
        checkCmd->add_option("--size", checkSizes, "with --layout, a window size WIDTHxHEIGHT (default: 800x600, "
                                                   "1280x720, 1920x1080, 3840x2160 and 1080x1350)")
            ->check([](const std::string& value) { return WindowSize(value) ? std::string() : SizeRule(value); });

    // With no subcommand: the game in a window.
    std::string modeName = "classic";
    vt::WindowOptions window;
    auto* modeOption = cli.add_option("--mode", modeName, "jump straight into a level of this mode: classic, highway or multiplayer (default: classic)");
    auto* levelOption = cli.add_option("--level", window.level, "jump straight into this level of the mode (default: 1)");
    auto* sceneOption = cli.add_option("--scene", window.scene,
                                       "start at this scene (a name or build index of the build list) instead of the splash");
    std::string windowSize;
    auto* windowSizeOption =
        cli.add_option("--window-size", windowSize, "the window's size for this run, WIDTHxHEIGHT (say 800x600)");
    auto* screenshotOption = cli.add_option("--screenshot", window.screenshot, "render --frames frames, save this PNG and quit");
    auto* framesOption =
        cli.add_option("--frames", window.frames, "quit after this many frames")->check(WholeNumber(1, kMostFrames, "frames"));
    auto* benchOption = cli.add_option("--bench-frames", window.benchFrames,
                                       "render this many frames unthrottled on the autopilot and print their times")
                            ->check(WholeNumber(1, kMostBenchFrames, "frames"));
    cli.add_flag("--effects", window.benchEffects,
                 "with --bench-frames: every particle effect of the level kept going while measured")
        ->needs(benchOption);
    auto* autopilotOption = cli.add_flag("--autopilot", window.autopilot, "confirm the level and let the bus drive its route");
    auto* qualityOption = cli.add_option("--quality", window.quality, "graphics quality to keep: low, medium or high");

    auto* demoCmd = cli.add_subcommand("demo", "play a level headless on the autopilot, one line per second, then its outcome");
    vt::DemoOptions demo;
    std::string demoMode = "classic";
    bool demoAll = false;
    auto* demoModeOption = demoCmd->add_option("--mode", demoMode, "classic, highway or multiplayer (default: classic)");
    auto* demoLevelOption = demoCmd->add_option("--level", demo.level, "the level of that mode (default: 1)");
    auto* demoSecondsOption =
        demoCmd->add_option("--seconds", demo.seconds, "how much game time to play (default: 60; with --all, 600 a level)")
            ->check(Seconds(kLongestDemo));
    demoCmd->add_flag("--all", demoAll, "play every level of every mode, one outcome line each, then the total")
        ->excludes(demoModeOption)
        ->excludes(demoLevelOption);

    try {
        cli.parse(argc, argv);
        RefuseEmptyPath(prefsOption, prefsPath, "the default file");
        RefuseEmptyPath(scriptPrefsOption, scriptPrefs, "a temporary file");
        RefuseEmptyPath(scriptScenesOption, scriptScenes, "the game's scenes");
        RefuseEmptyPath(screenshotOption, window.screenshot, "no picture");
        // The window's options given before a subcommand would silently mean nothing there. The
        // demo takes --mode and --level wherever they stand (its own win if both are given).
        for (CLI::App* sub : {prefsCmd, scriptCmd, checkCmd, demoCmd}) {
            if (!*sub) continue;
            std::vector<const CLI::Option*> windowOnly = {screenshotOption, framesOption, benchOption, autopilotOption,
                                                          qualityOption, sceneOption, windowSizeOption};
            if (sub != demoCmd) windowOnly.insert(windowOnly.end(), {modeOption, levelOption});
            for (const CLI::Option* option : windowOnly)
                if (option->count() > 0)
                    throw CLI::ValidationError(option->get_name(), "is an option of the game's window and means nothing to \"" +
                                                                       sub->get_name() + "\"; leave it out");
            if (sub == demoCmd && ((modeOption->count() > 0 && demoModeOption->count() > 0) ||
                                   (levelOption->count() > 0 && demoLevelOption->count() > 0)))
                throw CLI::ValidationError("--mode/--level", "given twice, before and after \"demo\"; give them once");
            if (sub == demoCmd && demoAll && (modeOption->count() > 0 || levelOption->count() > 0))
                throw CLI::ValidationError(modeOption->count() > 0 ? "--mode" : "--level", "excludes --all");
        }
        if (*demoCmd && modeOption->count() > 0) demoMode = modeName;
        if (*demoCmd && levelOption->count() > 0) demo.level = window.level;
        if (!windowSize.empty() && !ParseWindowSize(windowSize, window.width, window.height))
            throw CLI::ValidationError("--window-size", "WIDTHxHEIGHT from " + std::to_string(vt::WindowState::kMinSize) +
                                                            " to " + std::to_string(vt::WindowState::kMaxSize) +
                                                            " each (say 800x600), not \"" + windowSize + "\"");
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    if (*scriptCmd) {
        // The script's own --prefs first; the program's, given before "script", is meant the same.
        if (!scriptPrefs.empty()) scriptOptions.prefs = scriptPrefs;
        else if (!prefsPath.empty()) scriptOptions.prefs = prefsPath;
        scriptOptions.sceneDir = scriptScenes.empty() ? SceneDir() : std::filesystem::path(scriptScenes);
        std::vector<std::filesystem::path> files(scripts.begin(), scripts.end());
        return vt::RunScripts(files, scriptOptions, std::cout);
    }
    if (*checkCmd) {
        if (!prefsPath.empty()) {
            std::cout << "vantrell: check reads and writes no preferences; leave out --prefs\n";
            return 1;
        }
        const std::filesystem::path assetRoot =
            checkAssets.empty() ? SceneDir().parent_path() : std::filesystem::path(checkAssets);
        if (checkLayout) {
            vt::LayoutCheckOptions layout{assetRoot, std::vector<std::filesystem::path>(checkFiles.begin(), checkFiles.end()), {}};
            for (const std::string& size : checkSizes) layout.sizes.push_back(*WindowSize(size));
            return vt::RunLayoutCheck(layout, std::cout);
        }
        if (checkSizeOption->count() > 0) {
            std::cout << "vantrell: --size is for --layout; add --layout or leave it out\n";
            return 1;
        }
        vt::CheckOptions check{checkAssets.empty() ? SceneDir().parent_path() : std::filesystem::path(checkAssets),
                               std::vector<std::filesystem::path>(checkFiles.begin(), checkFiles.end())};
        return vt::RunCheck(check, std::cout);
    }

    const std::filesystem::path prefsFile = prefsPath.empty() ? vt::Prefs::DefaultPath() : std::filesystem::path(prefsPath);
    // A typed path that can never be a file is a mistake to point out, not a run that keeps nothing.
    if (!prefsPath.empty())
        if (auto what = vt::Prefs::NotAFile(prefsFile)) {
            std::cout << "vantrell: --prefs \"" << prefsPath << "\" is " << *what
                      << ", not a preference file; left it untouched and did not start (name a file; a missing one is made)\n";
            return 1;
        }
    if (*prefsCmd) {
        vt::AppContext app(prefsFile);
        return ListPrefs(app.GetPrefs(), prefsKey);
    }
    if (*demoCmd && demoAll) {
        const double seconds = demoSecondsOption->count() > 0 ? demo.seconds : kAllDemoSeconds;
        // Thirty levels won would pay their cash and unlock their levels in the player's own
        // progress, and each level's run would start from the last one's: without a --prefs
        // given, every level starts from a fresh progress kept in memory.
        const bool ownFile = !prefsPath.empty();
        return vt::RunDemoAll(
            [&prefsFile, ownFile] {
                auto app = ownFile ? std::make_unique<vt::AppContext>(prefsFile)
                                   : std::make_unique<vt::AppContext>(vt::AppContext::InMemory);
                LoadGameAssets(*app);
                return app;
            },
            seconds, std::cout);
    }
    if (*demoCmd) {
        if (!ParseMode(demoMode, demo.mode)) return 1;
        vt::AppContext app(prefsFile);
        LoadGameAssets(app);
        return vt::RunDemo(app, demo, std::cout);
    }
    if (!ParseMode(modeName, window.mode)) return 1;
    // With no level asked for, the game starts as a player meets it: the splash, then the menu.
    // A drive on the autopilot or a measured run needs a level, and so gets the default one.
    const bool levelAsked = modeOption->count() > 0 || levelOption->count() > 0;
    if (sceneOption->count() > 0 && (levelAsked || autopilotOption->count() > 0 || window.benchFrames > 0)) {
        std::cout << "vantrell: --scene starts at a scene; --mode, --level, --autopilot and --bench-frames start in a level: "
                     "give one or the other\n";
        return 1;
    }
    window.frontDoor = !levelAsked && autopilotOption->count() == 0 && window.benchFrames == 0;
    std::string noWindow;
    int result = 0;
    {
        vt::AppContext app(prefsFile, {}, false);
        LoadGameAssets(app);
        result = vt::RunWindow(app, window, std::cout, noWindow);
    }
    if (result != vt::kNoWindow) return result;
    // Asked for an offscreen picture, a missing window is a failure; otherwise there is simply
    // no display here, and the headless demo shows what the game does instead.
    if (OffscreenVideo() || !window.screenshot.empty() || window.benchFrames > 0) {
        std::cout << "vantrell: " << noWindow << "\n";
        return 1;
    }
    std::cout << "vantrell: no display: " << noWindow << "; running the headless demo instead\n";
    vt::AppContext app(prefsFile);
    LoadGameAssets(app);
    demo.mode = window.mode;
    demo.level = window.level;
    return vt::RunDemo(app, demo, std::cout);
}
