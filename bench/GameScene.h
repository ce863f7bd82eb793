#pragma once

// The game as the app sets it up (AppContext, its assets, its build list), for benchmarks that
// need the real scenes rather than stand-ins.

#include <string>
#include <vector>

#include "app/AppContext.h"
#include "tests/support/TempDir.h"

namespace bench {

class GameScene {
public:
    GameScene() { app_.GetLog().SetSinks({}); }

    vt::AppContext& App() { return app_; }
    vt::Engine& GetEngine() { return app_.GetEngine(); }

    // Reads the clips, mixers, service ids and build list; an empty string when all was well,
    // otherwise the first problem.
    std::string LoadAssets() {
        const std::vector<std::string> problems = app_.LoadAssets(VANTRELL_ASSET_DIR);
        return problems.empty() ? std::string() : problems.front();
    }

    // Loads the scene as the game does (read, checked, built). Empty when all was well,
    // otherwise what went wrong: a scene that did not load, or any line the load wrote to the
    // log (a scene's problems are written there, one a line).
    std::string Load(const std::string& scene) {
        const std::size_t before = app_.GetLog().Lines().size();
        if (!GetEngine().LoadScene(scene) || GetEngine().ActiveSceneName() != scene) {
            const auto lines = app_.GetLog().Lines();
            return lines.empty() ? "scene \"" + scene + "\" did not load" : lines.back();
        }
        const auto lines = app_.GetLog().Lines();
        return lines.size() > before ? lines[before] : std::string();
    }

private:
    vt::test::TempDir dir_{"vt-bench"};
    vt::AppContext app_{dir_ / "prefs.sqlite"};
};

}  // namespace bench
