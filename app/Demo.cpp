#include "app/Demo.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/Autopilot.h"
#include "app/LevelChoice.h"
#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "race/PositionCounter.h"
#include "session/GameManagerU.h"

namespace vt {

namespace {

constexpr double kStep = 1.0 / 60.0;
// The session pays a win 3 s of its real clock after the win shows; this is ample for it.
constexpr double kPayWait = 10.0;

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

// A race's finish line, as the demo tells it: each racer's time across it from the start, as
// it happens, and both at the end.
class FinishWatch {
public:
    FinishWatch(Engine& engine, double start) : engine_(engine), start_(start) {
        finish_ = engine.FindObjectOfType<PositionCounter>();
    }

    bool Racing() const { return finish_.Get() != nullptr; }
    bool OpponentHome() const { return finish_ && finish_->OpponentCrossedAt() >= 0.0; }

    void Look(std::ostream& out) {
        const PositionCounter* finish = finish_.Get();
        if (!finish) return;
        if (!playerSaid_ && finish->PlayerCrossedAt() >= 0.0) {
            playerSaid_ = true;
            out << "race: the player's bus crossed the finish line " << Ordinal(finish->PlayerPlace()) << " after "
                << Clock(finish->PlayerCrossedAt() - start_) << "\n";
        }
        if (!opponentSaid_ && finish->OpponentCrossedAt() >= 0.0) {
            opponentSaid_ = true;
            out << "race: the opponent crossed the finish line after " << Clock(finish->OpponentCrossedAt() - start_)
                << "\n";
        }
    }

    // "race: player 1:02.4, opponent 1:00.9"; a racer not across the line says so.
    std::string Summary() const {
        const PositionCounter* finish = finish_.Get();
        if (!finish) return "";
        auto time = [&](double at) { return at >= 0.0 ? Clock(at - start_) : std::string("not across the line"); };
        return "race: player " + time(finish->PlayerCrossedAt()) + ", opponent " + time(finish->OpponentCrossedAt());
    }

private:
    static std::string Clock(double seconds) {
        char text[32];
        const double s = std::max(0.0, seconds);
        std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(s) / 60, s - 60.0 * (static_cast<int>(s) / 60));
        return text;
    }
    static std::string Ordinal(int place) { return place == 1 ? "first" : place == 2 ? "second" : "after the race"; }

    Engine& engine_;
    double start_;
    Handle<PositionCounter> finish_;
    bool playerSaid_ = false, opponentSaid_ = false;
};

// After a race is decided, how long the demo waits for the other bus to cross too.
constexpr double kRunnerUpWait = 60.0;

}  // namespace

bool PlayLevel(AppContext& app, const DemoOptions& options, std::ostream* trace, LevelOutcome& outcome,
               std::string& error) {
    if (!ChooseLevel(options.mode, options.level, error)) return false;
    Engine& engine = app.GetEngine();
    // Answers come at once and from the frame loop, so a demo run is the same every time.
    app.GetAds().SetScripted(true);
    app.GetAds().SetLatency(0.0);
    app.GetRemoteConfig().SetScripted(true);
    // The tutorial belongs to the first level a player ever plays, not to a demo.
    app.GetPrefs().SetInt("ShowTutorial", 1);

    std::size_t eventsSeen = app.GetAnalytics().Events().size();
    // The listeners outlive this call (the log and the engine keep them), the stream may not.
    auto listening = std::make_shared<bool>(trace != nullptr);
    if (trace) {
        std::ostream& out = *trace;
        app.GetLog().AddSink([&out, listening](std::string_view line) {
            if (*listening) out << "log: " << line << "\n";
        });
        engine.OnSceneLoaded([&out, listening](int index, const std::string& name) {
            if (*listening) out << "scene: " << index << " " << name << "\n";
        });
    }
    struct Mute {
        std::shared_ptr<bool> flag;
        ~Mute() { *flag = false; }
    } mute{listening};

    if (!engine.LoadScene(GameplaySceneOf(options.mode))) {
        error = "the gameplay scene could not be loaded";
        return false;
    }
    engine.Frame(kStep);
    // A player gets the wheel when the intro hands it over, and so does the autopilot.
    while (StartingCamAnimationHandler::HoldsTheStart(engine) && !engine.QuitRequested()) engine.Frame(kStep);
    Handle<ComputerDriver> driver = StartLevelOnAutopilot(engine, options.mode, error);
    if (!driver) return false;
    GameManagerU* gm = GameManagerU::instance.Get();
    OutcomeWatch watch(engine);
    const double startedReal = engine.GetTime().RealTime();
    FinishWatch race(engine, engine.GetTime().GameTime());

    std::string screen = ScreenOf(gm);
    if (trace) *trace << "screen: " << screen << "\n";
    double nextReport = std::ceil(engine.GetTime().GameTime());  // the intro may have played first
    bool arrivedSaid = false;
    while (!watch.Settled() && !engine.QuitRequested()) {
        // A won level is paid a few seconds after the win, on the session's own clock: that is
        // waited for even past the seconds asked for. The real clock bounds the run whatever the
        // game's time scale does.
        if (engine.GetTime().GameTime() >= options.seconds && !watch.Paying()) break;
        if (engine.GetTime().RealTime() - startedReal >= options.seconds + kPayWait) break;
        engine.Frame(kStep);
        watch.Look();
        if (!trace) continue;
        std::ostream& out = *trace;
        race.Look(out);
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
    const double played = engine.GetTime().GameTime();
    // A race won is over before the opponent is home: its time is the other half of the story.
    if (trace && race.Racing() && watch.Settled()) {
        const double until = engine.GetTime().GameTime() + kRunnerUpWait;
        while (!race.OpponentHome() && engine.GetTime().GameTime() < until && !engine.QuitRequested()) {
            engine.Frame(kStep);
            race.Look(*trace);
        }
    }
    if (trace && race.Racing()) *trace << race.Summary() << "\n";
    if (trace) *trace << "demo: done after " << static_cast<int>(played) << " s of game time\n";
    // Played to the end, the seconds asked for are the run's; a run cut short says what it played.
    outcome = watch.Outcome(played >= options.seconds ? options.seconds : played);
    return true;
}

int RunDemo(AppContext& app, const DemoOptions& options, std::ostream& out) {
    LevelOutcome outcome;
    std::string error;
    if (!PlayLevel(app, options, &out, outcome, error)) {
        out << "demo: " << error << "\n";
        return 1;
    }
    out << OutcomeLine(outcome) << "\n" << std::flush;
    return 0;
}

int RunDemoAll(const std::function<std::unique_ptr<AppContext>()>& freshApp, double seconds, std::ostream& out) {
    const int levels[] = {RunValues::kClassicLevels, RunValues::kHighwayLevels, RunValues::kMultiplayerLevels};
    int won = 0, failed = 0, none = 0, unplayed = 0;
    for (int mode = 1; mode <= 3; ++mode)
        for (int level = 1; level <= levels[mode - 1]; ++level) {
            LevelOutcome outcome;
            std::string error;
            bool played = false;
            {
                // A fresh session, and a fresh run: nothing the last level left in the app's
                // statics or its engine carries over.
                const std::unique_ptr<AppContext> app = freshApp();
                played = app && PlayLevel(*app, {mode, level, seconds}, nullptr, outcome, error);
                if (!app) error = "no app to play it in";
            }
            if (!played) {
                ++unplayed;
                out << ModeName(mode) << " " << level << ": not played: " << error << "\n" << std::flush;
                continue;
            }
            switch (outcome.result) {
                case LevelOutcome::Result::Won: ++won; break;
                case LevelOutcome::Result::Failed: ++failed; break;
                case LevelOutcome::Result::None: ++none; break;
            }
            out << LevelOutcomeLine(mode, level, outcome) << "\n" << std::flush;
        }
    out << OutcomeTotalLine(won, failed, none) << "\n" << std::flush;
    return unplayed == 0 ? 0 : 1;
}

}  // namespace vt
