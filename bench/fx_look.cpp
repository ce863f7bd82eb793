// The particle effects in a window with no screen: confetti, fireworks, an explosion, a road flare
// and a mine blast side by side on a plain ground under the game's sky, drawn by the game's own
// renderer. Prints what a frame costs to draw with the effects and without them, and writes a
// picture at the frames asked for, to look at.
//
//     SDL_VIDEODRIVER=offscreen build/release/bench/fx_look [--shots DIR] [--frames N]
//
// With --game it plays Classic level 1 on the autopilot for a few seconds in the game's own scene
// and then sets off the scene's effects where the game has them (the bus's explosion, the
// level-complete confetti, the finish's fireworks), and pictures them without the screens over
// them (the game draws its panels and an advertisement on top there).
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "GameScene.h"
#include "app/Autopilot.h"
#include "app/LevelChoice.h"
#include "core/Prefs.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/GlUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessHost.h"
#include "platform/runtime/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Placed {
    const char* effect;
    glm::vec3 at;
    float scale;
};

double DrawMs(vt::SceneRenderer& renderer, int width, int height, const vt::QualitySettings& quality) {
    vt::gl::Finish();
    const auto start = Clock::now();
    renderer.Render(width, height, quality);
    vt::gl::Finish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


// Plays the effect on its object again every two seconds.
class Again : public vt::Component {
public:
    void Update() override {
        since_ += GetTime().DeltaTime();
        if (since_ < 2.0) return;
        since_ = 0.0;
        if (auto* fx = GetComponent<vt::ParticleSystem>()) fx->Play();
    }

private:
    double since_ = 0.0;
};

// A plain ground with a few blocks behind, the camera looking at them over where the effects
// play.
void Stage(vt::Engine& engine, bool withEffects) {
    vt::GameObject& ground = engine.CreateObject("Ground");
    auto& plane = ground.AddComponent<vt::MeshRenderer>();
    plane.shape = vt::MeshRenderer::Shape::Plane;
    plane.size = {200.0f, 1.0f, 200.0f};
    plane.color = {0.25f, 0.3f, 0.22f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        vt::GameObject& block = engine.CreateObject("Block" + std::to_string(k));
        block.SetPosition({-30.0f + 20.0f * static_cast<float>(k), 6.0f, 60.0f});
        auto& box = block.AddComponent<vt::MeshRenderer>();
        box.size = {12.0f, 12.0f, 12.0f};
        box.color = {0.55f, 0.5f, 0.45f, 1.0f};
        box.windowColor = {0.2f, 0.25f, 0.3f, 1.0f};
    }
    vt::GameObject& eye = engine.CreateObject("MainCamera");
    eye.AddComponent<vt::Camera>();
    eye.SetPosition({0.0f, 6.0f, -22.0f});
    eye.LookAt({0.0f, 8.0f, 20.0f});
    if (!withEffects) return;
    const Placed placed[] = {{"Explosion", {-14, 0.5f, 8}, 1.0f},
                             {"MineBlast", {-5, 0.2f, 10}, 1.0f},
                             {"Flare", {4, 0.2f, -8}, 1.0f},
                             {"Confetti", {0, 14, 4}, 1.0f},
                             {"Fireworks", {10, 26, 40}, 1.0f}};
    for (const Placed& p : placed) {
        vt::GameObject& o = engine.CreateObject(p.effect);
        o.SetActive(false);
        o.SetPosition(p.at);
        auto& fx = o.AddComponent<vt::ParticleSystem>();
        fx.effect = p.effect;
        fx.scale = p.scale;
        // The one-off effects go off again every two seconds, so every picture has them.
        fx.seed = 1;
        o.SetActive(true);
        if (std::string(p.effect) == "Explosion" || std::string(p.effect) == "MineBlast")
            o.AddComponent<Again>();
    }
}

// The game's Classic level 1 a few seconds in, then its effects set off; pictures every 20
// frames from then.
int InTheGame(vt::Window& window, const std::string& shots) {
    bench::GameScene game;
    if (std::string problem = game.LoadAssets(); !problem.empty()) {
        std::cerr << "fx_look: " << problem << "\n";
        return 1;
    }
    std::string error;
    if (!vt::ChooseLevel(1, 1, error)) {
        std::cerr << "fx_look: " << error << "\n";
        return 1;
    }
    vt::AppContext& app = game.App();
    app.GetAds().SetScripted(true);
    app.GetRemoteConfig().SetScripted(true);
    app.GetPrefs().SetInt("ShowTutorial", 1);
    vt::Engine& engine = game.GetEngine();
    if (!engine.LoadScene(vt::GameplaySceneOf(1))) {
        std::cerr << "fx_look: the gameplay scene did not load\n";
        return 1;
    }
    engine.Frame(1.0 / 60.0);
    if (!vt::StartLevelOnAutopilot(engine, 1, error)) {
        std::cerr << "fx_look: " << error << "\n";
        return 1;
    }
    for (int frame = 0; frame < 8 * 60; ++frame) engine.Frame(1.0 / 60.0);
    vt::GameObject* bus = engine.FindWithTag("Player");
    vt::GameObject* blast = bus ? bus->FindInSubtree("Explosion") : nullptr;
    vt::GameObject* panel = engine.Find("levelCompletePanel", true);
    vt::GameObject* fireworks = engine.Find("FirewoksObj", true);
    if (!blast || !panel || !fireworks) {
        std::cerr << "fx_look: the scene has no explosion, level-complete screen or fireworks\n";
        return 1;
    }
    blast->SetActive(true);
    panel->SetActive(true);
    fireworks->SetActive(true);
    vt::SceneRenderer renderer(engine);
    if (!renderer.Init(error)) {
        std::cerr << "fx_look: " << error << "\n";
        return 1;
    }
    const glm::ivec2 size = window.DrawableSize();
    for (int frame = 1; frame <= 120; ++frame) {
        engine.Frame(1.0 / 60.0);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        renderer.Render(size.x, size.y, vt::SettingsFor(vt::kDefaultQuality));
        if (frame % 20 == 0 && !shots.empty()) {
            const std::string file = shots + "/game_" + std::to_string(frame) + ".png";
            if (!vt::SavePng(vt::ReadFramebuffer(size.x, size.y), file, error)) std::cerr << error << "\n";
            std::printf("frame %d: %d particles, %s\n", frame, renderer.LastStats().particles, file.c_str());
        }
        window.Swap();
    }
    engine.DestroyAllObjects();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("The particle effects drawn by the game's renderer, their cost, and pictures of them.");
    std::string shots;
    int frames = 240;
    cli.add_option("--shots", shots, "write a PNG here every 30 frames");
    cli.add_option("--frames", frames, "frames to run (at 1/60 s)")->check(CLI::Range(1, 100000));
    bool inGame = false;
    cli.add_flag("--game", inGame, "the effects in the game's Classic scene instead");
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    vt::Window::Settings settings;
    settings.vsync = false;
    auto window = vt::Window::Open(settings, error);
    if (!window) {
        std::cerr << "fx_look: no window: " << error << "\n";
        return 3;
    }
    if (inGame) return InTheGame(*window, shots);
    const glm::ivec2 size = window->DrawableSize();
    const vt::QualitySettings quality = vt::SettingsFor(vt::kDefaultQuality);
    double ms[2] = {0.0, 0.0};
    int mostParticles = 0;
    // The same frames twice: the scene with the effects, then the scene alone.
    for (const bool withEffects : {true, false}) {
        vt::Log log;
        log.SetSinks({});
        vt::Engine engine(log, {});
        vt::HeadlessHost host(engine);
        host.SetStep(1.0 / 60.0);
        Stage(engine, withEffects);
        vt::SceneRenderer renderer(engine);
        if (!renderer.Init(error)) {
            std::cerr << "fx_look: " << error << "\n";
            return 1;
        }
        for (int frame = 1; frame <= frames; ++frame) {
            host.RunFrames(1);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
            ms[withEffects ? 0 : 1] += DrawMs(renderer, size.x, size.y, quality);
            const int particles = renderer.LastStats().particles;
            mostParticles = std::max(mostParticles, particles);
            if (withEffects && !shots.empty() && frame % 30 == 0) {
                const std::string file = shots + "/fx_" + std::to_string(frame) + ".png";
                if (!vt::SavePng(vt::ReadFramebuffer(size.x, size.y), file, error)) std::cerr << error << "\n";
                std::printf("frame %d: %d particles, %s\n", frame, particles, file.c_str());
            }
            window->Swap();
        }
        engine.DestroyAllObjects();
    }
    std::printf("%d frames at %dx%d: %.2f ms a frame to draw with the effects (up to %d particles), %.2f ms without\n",
                frames, size.x, size.y, ms[0] / frames, mostParticles, ms[1] / frames);
    return 0;
}
