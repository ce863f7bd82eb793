#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/LevelOutcome.h"

namespace vt {

class AppContext;

struct DemoOptions {
    int mode = 1;
    int level = 1;
    double seconds = 60.0;  // of game time
};

// A level played headless by the autopilot: one line per second of game time (time, position,
// speed, fuel, timer, the screen shown) and the session's events as they happen, until the level
// is won and paid, or failed, or the seconds are played; then "demo: done after ..." and, last,
// the outcome ("outcome: won in 2:14, paid 10000", "outcome: failed: ran out of time",
// "outcome: none after 60 s"). The context's assets must be loaded. 0 when the level could be set
// up and played, 1 when it could not.
int RunDemo(AppContext& app, const DemoOptions& options, std::ostream& out);

// The same play, told to `trace` (null: told to no one). False with the reason when the level
// could not be set up.
bool PlayLevel(AppContext& app, const DemoOptions& options, std::ostream* trace, LevelOutcome& outcome,
               std::string& error);

// Every level of every mode (Classic, Highway, Multiplayer), each in a fresh app of its own from
// `freshApp` (assets loaded), up to `seconds` of game time each: one line a level
// ("classic 9: won in 4:02, paid 32000"; "classic 4: not played: <why>" for one that could not be
// set up), then the total ("total: 12 won, 3 failed, 15 none"). 0 when every level could be
// played.
int RunDemoAll(const std::function<std::unique_ptr<AppContext>()>& freshApp, double seconds, std::ostream& out);

}  // namespace vt
