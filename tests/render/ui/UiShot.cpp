// Renders the UI offscreen and writes pictures of it to look at: the fixture canvas, and the
// Classic level 1 HUD of the real scenes (over a painted stand-in for the 3D picture, which this
// program does not draw), going through the level the way a player's mouse would.
//
//     ui_shot OUTDIR [WIDTH HEIGHT]
//
// Prints the time Draw takes per frame on the HUD.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/LevelChoice.h"
#include "core/Prefs.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/ui/UiRenderer.h"
#include "platform/ui/Minimap.h"
#include "tests/render/ui/OffscreenGl.h"
#include "tests/render/ui/UiFixtureCanvas.h"

namespace fs = std::filesystem;
using namespace vt;

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Hud {
    Hud(test::OffscreenGl& g, AppContext& a, UiRenderer& u) : gl(g), app(a), ui(u) {}
    test::OffscreenGl& gl;
    AppContext& app;
    UiRenderer& ui;
    std::vector<double> drawMs, mapMs;
    bool mapShown = false;
    glm::vec2 pointer{-1.0f, -1.0f};
    bool down = false;

    glm::vec2 Size() const { return {static_cast<float>(gl.Width()), static_cast<float>(gl.Height())}; }

    void Frame() {
        ui.HoldPointerControls();
        app.GetEngine().Frame(kStep);
        gl.Frame(pointer, down, [&] {
            test::PaintTownBackdrop(*ImGui::GetBackgroundDrawList(), Size());
            const auto t0 = std::chrono::steady_clock::now();
            ui.Draw(gl.Width(), gl.Height());
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            (mapShown ? mapMs : drawMs).push_back(ms);
        });
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) Frame();
    }
    // Where an object of the scene is on screen; the middle of the window when it is not there.
    glm::vec2 At(const char* path) const {
        const GameObject* o = app.GetEngine().FindPath(path);
        const UiNode* n = o ? ui.LastFrame().Find(*o) : nullptr;
        if (!n) std::printf("ui_shot: %s is not on screen\n", path);
        return n ? n->screen.Center() : Size() * 0.5f;
    }
    void Click(const char* path) {
        pointer = At(path);
        Frame();
        down = true;
        Frame();
        down = false;
        Frame();
    }
    void Shot(const fs::path& file) {
        if (gl.SavePng(file.string())) std::printf("ui_shot: wrote %s\n", file.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_shot OUTDIR [WIDTH HEIGHT]\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const int width = argc >= 4 ? std::stoi(argv[2]) : 1280;
    const int height = argc >= 4 ? std::stoi(argv[3]) : 720;

    {
        test::OffscreenGl gl(width, height);
        if (!gl.Error().empty()) {
            std::fprintf(stderr, "ui_shot: %s\n", gl.Error().c_str());
            return 1;
        }
        test::UiScene s;
        test::BuildFixtureCanvas(s);
        UiRenderer ui(s.engine);
        gl.Frame({-1, -1}, false, [&] { ui.Draw(width, height); });
        gl.SavePng((out / "fixture.png").string());
        std::printf("ui_shot: wrote %s\n", (out / "fixture.png").c_str());
    }
    {
        test::OffscreenGl gl(width, height);
        test::UiScene s;
        const test::MinimapFixture f = test::BuildMinimapFixture(s);
        f.bus->SetEulerAngles({0, 30, 0});
        UiRenderer ui(s.engine);
        gl.Frame({-1, -1}, false, [&] { ui.Draw(width, height); });
        gl.SavePng((out / "minimap.png").string());
        std::printf("ui_shot: wrote %s\n", (out / "minimap.png").c_str());
    }

    // The UI renderer adds its fonts before the first frame of a context, so the HUD gets a
    // context of its own.
    test::OffscreenGl hudGl(width, height);
    const fs::path prefs = out / "prefs.sqlite";
    fs::remove(prefs);
    AppContext app(prefs, Engine::Settings{true}, /*headless=*/false);
    app.GetLog().SetSinks({});
    for (const std::string& line : app.LoadAssets(VANTRELL_ASSET_DIR)) std::printf("assets: %s\n", line.c_str());
    app.GetAds().SetScripted(true);
    app.GetAds().SetLatency(0.0);
    app.GetAds().SetCountdown(3.0);
    app.GetRemoteConfig().SetScripted(true);
    app.GetPrefs().SetInt("ShowTutorial", 1);
    std::string error;
    if (!ChooseLevel(1, 1, error) || !app.GetEngine().LoadScene(GameplaySceneOf(1))) {
        std::fprintf(stderr, "ui_shot: %s\n", error.empty() ? "the gameplay scene did not load" : error.c_str());
        return 1;
    }
    // The window keeps this list of shown meshes; the minimap reads it instead of the whole tree.
    MeshRegistry meshes(app.GetEngine());
    UiRenderer ui(app.GetEngine());
    Hud hud{hudGl, app, ui};
    hud.Run(1.0);
    hud.Shot(out / "hud_mission.png");

    hud.Click("Canvas/levelDescriptionPanel/OK");
    hud.Run(0.5);
    hud.Click("Canvas/UIGrp/engineBtn");
    hud.Run(6.0);
    hud.pointer = hud.At("Canvas/UIGrp/Pedals/GasBtn");
    hud.down = true;
    hud.Run(1.5);
    hud.Shot(out / "hud_drive.png");
    if (const VehicleController* bus = VehicleController::Current(app.GetEngine()))
        std::printf("ui_shot: the bus's engine is %s; %.1f km/h with the gas pedal held by the mouse\n",
                    bus->engineRunning ? "running" : "off", bus->ForwardSpeed());
    hud.down = false;
    hud.Frame();

    // The session hides the map outside the tutorial, and nothing points it at the bus yet;
    // do both here to see it drawn around the bus.
    if (GameObject* map = app.GetEngine().FindPath("MinimaPCanvasCity")) {
        map->SetActive(true);
        if (auto* minimap = map->GetComponentInChildren<Minimap>(); minimap && VehicleController::Current(app.GetEngine()))
            if (!minimap->target) minimap->target = &VehicleController::Current(app.GetEngine())->Owner();
    }
    hud.mapShown = true;
    hud.Run(2.0);
    hud.Shot(out / "hud_map.png");
    hud.Click("MinimaPCanvasCity/Map");
    hud.Run(0.2);
    hud.Shot(out / "hud_map_full.png");
    hud.Click("MinimaPCanvasCity/Map");
    // Put away again: at the top right it covers the pause button.
    if (GameObject* map = app.GetEngine().FindPath("MinimaPCanvasCity")) map->SetActive(false);
    hud.mapShown = false;

    // Pausing shows an interstitial first; its close button opens once the countdown is out.
    hud.Click("Canvas/GamePlayPanel/PauseBtn");
    hud.Run(1.0);
    hud.Shot(out / "hud_pause_ad.png");
    const bool adUp = app.GetAds().IsInterstitialShowing();
    hud.Run(2.5);
    hud.pointer = AdOverlay(app.GetEngine()).LayOut(hud.Size()).closeButton.Center();
    hud.Frame();
    hud.down = true;
    hud.Frame();
    hud.down = false;
    hud.Run(0.5);
    std::printf("ui_shot: pausing %s an interstitial; %s after its close button\n", adUp ? "showed" : "did not show",
                app.GetAds().IsInterstitialShowing() ? "still showing" : "closed");
    app.GetShare().ShowToast("Copied to the clipboard");
    hud.Run(0.5);
    hud.Shot(out / "hud_pause.png");

    auto summary = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        if (!ms.empty())
            std::printf("ui_shot: Draw, %s, %zu frames: median %.3f ms, p95 %.3f ms, max %.3f ms\n", what, ms.size(),
                        ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    };
    summary("HUD without the map", hud.drawMs);
    summary("HUD with the minimap", hud.mapMs);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    std::printf("ui_shot: font atlas %dx%d, %d fonts\n", atlas.TexWidth, atlas.TexHeight, atlas.Fonts.Size);
    return 0;
}
