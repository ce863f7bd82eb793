#pragma once

// What every session test stands on: an app of its own and the run-wide values of a fresh run,
// set back again afterwards, so that no test sees what the one before it left in the statics.

#include "app/AppContext.h"
#include "core/RunValues.h"
#include "route/PassengerTrigger.h"
#include "session/GameManagerU.h"
#include "tests/support/ScratchApp.h"

namespace vt::testing {

struct SessionFixture : test::ScratchApp {
    GameManagerU* gm = nullptr;

    SessionFixture() { ResetRun(); }
    ~SessionFixture() { ResetRun(); }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    // The level the session plays: the level of the chosen mode, the others at 0.
    static void ChooseLevel(int mode, int level) {
        RunValues::CurrentModeSelected = mode;
        RunValues::currentLevel = mode == 1 ? level : 0;
        RunValues::currentLevelHighwayMode = mode == 2 ? level : 0;
        RunValues::currentLevelMultiMode = mode == 3 ? level : 0;
    }

    // The session's controller on an object of its own.
    GameManagerU& AddSession(const char* name = "GameManager") {
        engine.Build([&] { gm = &engine.CreateObject(name).AddComponent<GameManagerU>(); });
        return *gm;
    }

    // An object of its own under `parent` (null: at the top), shown or hidden by its own flag.
    GameObject* MakeObject(const char* name, GameObject* parent, bool shown) {
        GameObject& o = engine.CreateObject(name, parent);
        o.SetActive(shown);
        return &o;
    }

    void Frames(int n, double step) {
        for (int i = 0; i < n; ++i) engine.Frame(step);
    }

private:
    static void ResetRun() {
        RunValues::ResetForNewRun();
        GameManagerU::ResetForNewRun();
        PassengerTrigger::cashcount = 0;
    }
};

}  // namespace vt::testing
