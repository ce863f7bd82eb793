#include "app/Demo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/Autopilot.h"
#include "app/LevelChoice.h"
#include "core/Prefs.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "session/GameManagerU.h"

namespace vt {

namespace {

constexpr double kStep = 1.0 / 60.0;

// The screen on top, as a player would name it.
std::string ScreenOf(const GameManagerU* gm) {
    if (!gm) return "none";
    auto up = [](const ObjectRef& o) { return o.Get() && o->ActiveSelf(); };
    if (up(gm->RewardPanel)) return "reward";
    if (up(gm->TapToWatch)) return "revive offer";
    if (up(gm->RefillCashPanel)) return "refuel";
    if (up(gm->levelCompletePanel)) return "level complete";
    if (up(gm->levelFailedPanel)) return "level failed";
    if (up(gm->PausePanel)) return "paused";
    if (up(gm->WatchVideoPanel)) return "watch video";
    if (up(gm->loadingPanel)) return "loading";
    if (up(gm->levelDescriptionPanel)) return "level description";
    if (up(gm->GamePlayPanel)) return "driving";
    return "none";
}

}  // namespace

int RunDemo(AppContext& app, const DemoOptions& options, std::ostream& out) {
    std::string error;
    if (!ChooseLevel(options.mode, options.level, error)) {
        out << "demo: " << error << "\n";
        return 1;
    }
    Engine& engine = app.GetEngine();
    // Answers come at once and from the frame loop, so a demo run is the same every time.
    app.GetAds().SetScripted(true);
    app.GetAds().SetLatency(0.0);
    app.GetRemoteConfig().SetScripted(true);
    // The tutorial belongs to the first level a player ever plays, not to a demo.
    app.GetPrefs().SetInt("ShowTutorial", 1);

    std::size_t eventsSeen = app.GetAnalytics().Events().size();
    // The listeners outlive this call (the log and the engine keep them), the stream may not.
    auto listening = std::make_shared<bool>(true);
    app.GetLog().AddSink([&out, listening](std::string_view line) {
        if (*listening) out << "log: " << line << "\n";
    });
    engine.OnSceneLoaded([&out, listening](int index, const std::string& name) {
        if (*listening) out << "scene: " << index << " " << name << "\n";
    });
    struct Mute {
        std::shared_ptr<bool> flag;
        ~Mute() { *flag = false; }
    } mute{listening};

    if (!engine.LoadScene(GameplaySceneOf(options.mode))) {
        out << "demo: the gameplay scene could not be loaded\n";
        return 1;
    }
    engine.Frame(kStep);
    Handle<ComputerDriver> driver = StartLevelOnAutopilot(engine, options.mode, error);
    if (!driver) {
        out << "demo: " << error << "\n";
        return 1;
    }
    GameManagerU* gm = GameManagerU::instance.Get();

    std::string screen = ScreenOf(gm);
    out << "screen: " << screen << "\n";
    double nextReport = 0.0;
    bool arrivedSaid = false;
    while (engine.GetTime().GameTime() < options.seconds && !engine.QuitRequested()) {
        engine.Frame(kStep);
        gm = GameManagerU::instance.Get();
        const auto events = app.GetAnalytics().Events();
        for (; eventsSeen < events.size(); ++eventsSeen) out << "event: " << events[eventsSeen] << "\n";
        if (const std::string now = ScreenOf(gm); now != screen) {
            screen = now;
            out << "screen: " << screen << "\n";
        }
        if (driver && driver->Arrived() && !arrivedSaid) {
            arrivedSaid = true;
            out << "autopilot: the bus reached the end of its route\n";
        }
        const double t = engine.GetTime().GameTime();
        if (t + 1e-9 >= nextReport) {
            nextReport += 1.0;
            VehicleController* bus = VehicleController::Current(engine);
            char line[256];
            const glm::vec3 p = bus ? bus->Owner().Position() : glm::vec3(0.0f);
            const float fuel = gm && gm->fuelImage ? gm->fuelImage->FillAmount() : 0.0f;
            const std::string timer = gm && gm->crntTime ? gm->crntTime->text : "";
            std::snprintf(line, sizeof line, "t=%5.1f pos=(%.1f, %.1f, %.1f) speed=%5.1f km/h fuel=%.3f timer=%s screen=%s",
                          t, p.x, p.y, p.z, bus ? bus->Speed() : 0.0f, fuel, timer.c_str(), screen.c_str());
            out << line << "\n";
        }
    }
    out << "demo: done after " << static_cast<int>(engine.GetTime().GameTime()) << " s of game time\n" << std::flush;
    return 0;
}

}  // namespace vt
