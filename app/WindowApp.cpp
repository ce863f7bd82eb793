#include "app/WindowApp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>

#include "app/AppContext.h"
#include "app/Autopilot.h"
#include "app/GameKeys.h"
#include "app/LevelChoice.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/ClipSynthesizer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/InputMapper.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/FramePacer.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlUtil.h"
#include "app/WindowSettings.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UiRenderer.h"

namespace vt {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kLongestStep = 0.1;  // a stall (a drag of the window) is not a leap in the game
constexpr int kWarmUpFrames = 30;     // shaders compiled, caches filled: not measured
constexpr int kObjectCountEvery = 30;

const char* ModeName(int mode) { return mode == 1 ? "Classic" : mode == 2 ? "Highway" : "Multiplayer"; }

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Seconds since the process was started by the system (loading the libraries included), or -1
// where the system does not say.
double SinceLaunch() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return -1.0;
    char line[1024] = {};
    const std::size_t read = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    // The command's name may hold spaces and brackets: the fields that count follow the last ')'.
    const char* rest = std::strrchr(line, ')');
    if (read == 0 || !rest) return -1.0;
    unsigned long long started = 0;
    // After the name come the state (field 3) and eighteen numbers up to the start time (22).
    if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &started) != 1)
        return -1.0;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - static_cast<double>(started) / ticks;
}

std::string FormatMillis(double seconds) {
    if (seconds < 0.0) return "(unknown)";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000.0);
    return text;
}

// The screen size the game reads and sets (Application) kept in step with the window: the
// game's wishes applied, the player's resizing reported.
class ScreenSync {
public:
    void Update(Application& app, Window& window) {
        if (applied_ && (app.ScreenWidth() != applied_->width || app.ScreenHeight() != applied_->height ||
                         app.FullScreen() != applied_->fullscreen)) {
            window.SetFullscreen(app.FullScreen());
            if (app.FullScreen()) {
                asked_ = glm::ivec2(app.ScreenWidth(), app.ScreenHeight());
            } else {
                SDL_SetWindowSize(window.Sdl(), app.ScreenWidth(), app.ScreenHeight());
            }
        }
        // Leaving full screen (F11) gives the player the whole window's pixels again.
        if (!window.Fullscreen()) asked_.reset();
        const glm::ivec2 size = window.Size();
        app.SetResolution(size.x, size.y, window.Fullscreen());
        applied_ = WindowState{size.x, size.y, window.Fullscreen()};
        if (app.KeepScreenAwake() != awake_) {
            awake_ = app.KeepScreenAwake();
            awake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
    }

    // The 3D picture's scale against the drawable that the game's full-screen size asks for.
    float ResolutionScale(glm::ivec2 drawable) const {
        return asked_ ? AskedResolutionScale(asked_->x, asked_->y, drawable.x, drawable.y) : 1.0f;
    }

private:
    std::optional<WindowState> applied_;
    std::optional<glm::ivec2> asked_;  // a full-screen size the game asked for
    bool awake_ = false;
};

void PrintSummary(std::ostream& out, const char* what, const std::vector<double>& samples, const char* note) {
    const FrameSummary s = Summarize(samples);
    char line[200];
    std::snprintf(line, sizeof line, "%-7s median %6.2f ms   p95 %6.2f ms   worst %6.2f ms   (%s)", what, s.median, s.p95,
                  s.worst, note);
    out << line << "\n";
}

// Every particle effect the level can show, set off at once and kept going: a one-shot (the
// bus's explosion, a mine's blast) plays again once the last of its particles is gone. An effect
// waits hidden where the game shows it (the finish's fireworks on the camera, the explosion on the
// bus); one under a hidden object belongs to what this level does not show (another level's
// mines, the buses not chosen).
class EveryEffect {
public:
    void SetOff(Engine& engine) {
        for (ParticleSystem* fx : engine.FindObjectsOfType<ParticleSystem>(true)) {
            GameObject& owner = fx->Owner();
            if (owner.Parent() && !owner.Parent()->Visible()) continue;
            if (!owner.ActiveSelf()) owner.SetActive(true);
            effects_.emplace_back(fx);
        }
        KeepGoing();
    }
    void KeepGoing() {
        for (const Handle<ParticleSystem>& fx : effects_)
            if (fx && !fx->IsAlive()) fx->Play();
    }
    std::size_t Count() const { return effects_.size(); }

private:
    std::vector<Handle<ParticleSystem>> effects_;
};

// A scene of the build list by its name or its build index.
bool FindScene(const Engine& engine, const std::string& scene, int& index) {
    index = engine.SceneIndex(scene);
    if (index >= 0) return true;
    int number = -1;
    const auto [end, error] = std::from_chars(scene.data(), scene.data() + scene.size(), number);
    if (error != std::errc() || end != scene.data() + scene.size() || number < 0 || number >= engine.SceneCount())
        return false;
    index = number;
    return true;
}

}  // namespace

int RunWindow(AppContext& app, const WindowOptions& options, std::ostream& out) {
    std::string why;
    const int result = RunWindow(app, options, out, why);
    if (result == kNoWindow) out << "vantrell: " << why << "\n";
    return result;
}

int RunWindow(AppContext& app, const WindowOptions& options, std::ostream& out, std::string& noWindow) {
    std::string error;
    if (!options.frontDoor && !ChooseLevel(options.mode, options.level, error)) {
        out << "vantrell: " << error << "\n";
        return 1;
    }
    Engine& engine = app.GetEngine();
    int startScene = options.frontDoor ? 0 : GameplaySceneOf(options.mode);
    if (options.frontDoor && !options.scene.empty() && !FindScene(engine, options.scene, startScene)) {
        out << "vantrell: no scene \"" << options.scene << "\" in the build list\n";
        return 1;
    }
    Prefs& prefs = app.GetPrefs();
    if (!options.quality.empty()) {
        const auto chosen = QualityFromName(options.quality);
        if (!chosen) {
            out << "vantrell: no graphics quality \"" << options.quality << "\" (low, medium or high)\n";
            return 1;
        }
        StoreQuality(prefs, *chosen);
    }
    const bool bench = options.benchFrames > 0;
    const bool capture = !options.screenshot.empty();
    const bool fixedStep = bench || capture;

    Window::Settings settings;
    settings.state = fixedStep ? WindowState{} : ReadWindowState(prefs);
    if (options.width > 0 && options.height > 0) {
        settings.state.width = options.width;
        settings.state.height = options.height;
    }
    settings.vsync = !bench;
    settings.mustBeSeen = !fixedStep;
    GraphicsQuality quality = ReadQuality(prefs);
    // Only a quality that draws straight into the window needs its depth. Changed later (the F3
    // overlay), the renderer still draws right, the new quality at its full speed from the next
    // start.
    settings.depthBuffer = DrawsIntoTheWindow(SettingsFor(quality));
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) {
        noWindow = error;
        return kNoWindow;
    }
    ImGuiLayer imgui(*window);
    if (!imgui.Init(error)) {
        out << "vantrell: " << error << "\n";
        return 1;
    }
    // The UI's fonts go into ImGui's atlas before its first frame builds it.
    UiRenderer ui(engine);
    SceneRenderer renderer(engine);
    if (!renderer.Init(error)) {
        out << "vantrell: the renderer could not start: " << error << "\n";
        return 1;
    }
    // The clips are made after the first frame is on the screen, on threads of their own; each is
    // heard from the frame its samples are handed over.
    std::optional<ClipSynthesizer> synthesizer;
    // Opening the sound device can take a tenth of a second (longer where there is no card and
    // the drivers are tried in turn); nothing is heard before the clips are made anyway.
    SdlAudioOutput sound(app.GetAudio(), engine);
    sound.onSilentClip = [&synthesizer](const AudioClip& clip) {
        if (synthesizer) synthesizer->Want(clip.name);
    };

    DebugOverlay overlay;
    ScreenSync screen;
    InputMapper input(engine, app.GetControls(), app.GetApplication());
    input.onToggleFullscreen = [&] { window->ToggleFullscreen(); };
    input.onToggleOverlay = [&] { overlay.Toggle(); };
    BindGameKeys(input, engine);

    // A window nobody can see faster than its display refreshes is drawn no faster: vsync where
    // the swap honours it, a sleep where it does not (a virtual X server, some drivers). Runs that
    // measure or take pictures go flat out.
    SDL_DisplayMode mode{};
    FramePacer pacer(SDL_GetWindowDisplayMode(window->Sdl(), &mode) == 0 ? mode.refresh_rate : 0);

    const bool drive = options.autopilot || bench;
    bool autopilotPending = drive;
    Handle<ComputerDriver> autopilot;
    // As in the demo: the tutorial belongs to the first level a player plays, not to a drive
    // that is measured or photographed (whose preferences are not saved).
    if (drive && fixedStep) prefs.SetInt("ShowTutorial", 1);
    if (!engine.LoadScene(startScene)) {
        out << "vantrell: the " << (options.frontDoor ? "first" : "gameplay") << " scene could not be loaded\n";
        return 1;
    }

    const int frameLimit =
        bench ? kWarmUpFrames + options.benchFrames : capture ? std::max(options.frames, 1) : options.frames;
    std::vector<double> frameTimes, logicTimes, sceneTimes, uiTimes;
    for (auto* times : {&frameTimes, &logicTimes, &sceneTimes, &uiTimes})
        times->reserve(static_cast<std::size_t>(std::max(options.benchFrames, 0)));
    std::size_t objectCount = 0;
    EveryEffect effects;
    int frame = 0;
    bool running = true;
    auto last = std::chrono::steady_clock::now();
    while (running && !engine.QuitRequested()) {
        const auto frameStart = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;

        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            imgui.Handle(event);
            window->Handle(event);
            input.Handle(event);
            if (event.type == SDL_QUIT) running = false;
        }
        if (!running) break;
        input.SetTyping(ui.WantsKeyboard());
        input.EndFrame();
        ui.HoldPointerControls();
        screen.Update(app.GetApplication(), *window);

        if (options.benchEffects && frame == kWarmUpFrames) {
            effects.SetOff(engine);
            out << "bench: " << effects.Count() << " particle effects set off and kept going\n";
        } else if (options.benchEffects) {
            effects.KeepGoing();
        }
        const double step = fixedStep ? kFixedStep : std::clamp(real, 0.0, kLongestStep);
        engine.Frame(step);
        if (autopilotPending && !StartingCamAnimationHandler::HoldsTheStart(engine)) {
            autopilot = StartLevelOnAutopilot(engine, options.mode, error);
            if (!autopilot) out << "vantrell: no autopilot: " << error << "\n";
            autopilotPending = false;
        }
        if (synthesizer) synthesizer->Pump();
        sound.Update();
        const auto logicEnd = std::chrono::steady_clock::now();

        const glm::ivec2 size = window->DrawableSize();
        QualitySettings drawn = SettingsFor(quality);
        drawn.resolutionScale = std::min(drawn.resolutionScale, screen.ResolutionScale(size));
        renderer.Draw(size.x, size.y, drawn);
        const auto sceneEnd = std::chrono::steady_clock::now();
        imgui.NewFrame();
        ui.Draw(size.x, size.y);
        if (overlay.Visible() && frame % kObjectCountEvery == 0) objectCount = engine.ObjectCount();
        if (const GraphicsQuality chosen = overlay.Draw(renderer.LastStats(), objectCount, quality); chosen != quality) {
            quality = chosen;
            StoreQuality(prefs, quality);
        }
        // The UI's shapes are made while the 3D picture is being drawn; it is laid over the
        // window once they are, and the UI over it.
        imgui.EndFrame();
        renderer.Present();
        imgui.Submit();
        ++frame;
        if (capture && frame == frameLimit) {
            const Picture image = ReadFramebuffer(size.x, size.y);
            if (!SavePng(image, options.screenshot, error)) {
                out << "vantrell: " << error << "\n";
                return 1;
            }
            out << "screenshot: " << options.screenshot << " (" << image.width << "x" << image.height << ", frame " << frame
                << ")\n";
        }
        window->Swap();
        if (bench) gl::Finish();
        if (!fixedStep) pacer.EndFrame();
        const auto frameEnd = std::chrono::steady_clock::now();
        if (frame == 1) {
            app.GetLog().Write("first frame drawn " + FormatMillis(SinceLaunch()) + " after launch");
            sound.Open();
            synthesizer.emplace(app.GetAudio().Clips());
            for (const std::string& problem : synthesizer->Notes()) app.GetLog().Write(problem);
        }

        if (bench && frame > kWarmUpFrames) {
            frameTimes.push_back(Millis(frameEnd - frameStart));
            logicTimes.push_back(Millis(logicEnd - frameStart));
            sceneTimes.push_back(Millis(sceneEnd - logicEnd));
            uiTimes.push_back(Millis(frameEnd - sceneEnd));
        }
        overlay.AddFrame(std::chrono::duration<double>(frameEnd - frameStart).count());
        if (frameLimit > 0 && frame >= frameLimit) running = false;
        if (options.replay && autopilot && autopilot->Arrived()) {
            autopilot.Reset();
            // The level as it was chosen: what the session changed in the choice goes with it.
            if (ChooseLevel(options.mode, options.level, error) && engine.LoadScene(GameplaySceneOf(options.mode))) {
                autopilotPending = true;
                out << "autopilot: the end of the route after " << frame << " frames; the level again\n";
            }
        }
        if (SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_MINIMIZED) SDL_Delay(16);
    }

    if (bench) {
        const glm::ivec2 size = window->DrawableSize();
        out << "bench: " << ModeName(options.mode) << " level " << options.level << (drive ? " on the autopilot" : "")
            << ", " << size.x << "x" << size.y << ", quality " << QualityName(quality) << ", " << frameTimes.size()
            << " frames after " << kWarmUpFrames << " to warm up, on " << gl::RendererName() << "\n";
        const SceneRenderer::Stats& stats = renderer.LastStats();
        out << "scene: " << stats.meshesListed << " meshes shown (" << stats.meshesStill << " still), " << stats.cellsDrawn
            << " batches and " << stats.movingDrawn << " moving meshes in view, " << stats.meshesHidden << " hidden behind "
            << stats.occluders << " occluders, " << stats.triangles << " triangles, " << stats.drawCalls
            << " draw calls, " << stats.particles << " particles\n";
        out << "picture: 3D at " << stats.pictureWidth << "x" << stats.pictureHeight
            << (stats.throughTarget ? " in its own target, laid over the window" : " straight into the window")
            << (window->HasDepthBuffer() ? "" : " (a window without depth)") << "\n";
        PrintSummary(out, "frame", frameTimes, "all of it, glFinish before the clock stops");
        PrintSummary(out, "logic", logicTimes, "input, the game's frame, sound");
        PrintSummary(out, "3d", sceneTimes, "the scene handed to OpenGL: culling, copying, vertices");
        PrintSummary(out, "rest", uiTimes, "the UI, then the pixels of it all, the swap");
    }
    // Runs that measure or take pictures leave the player's window and progress as they were.
    if (!fixedStep) {
        StoreWindowState(prefs, window->State());
        // Quitting saves; a game that quit by itself has saved already, without the window.
        if (engine.QuitRequested())
            prefs.Save();
        else
            engine.Quit();
    }
    return 0;
}

}  // namespace vt
