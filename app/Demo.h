#pragma once

#include <ostream>

namespace vt {

class AppContext;

struct DemoOptions {
    int mode = 1;
    int level = 1;
    double seconds = 60.0;  // of game time
};

// A level played headless by the autopilot: one line per second of game time (time, position,
// speed, fuel, timer, the screen shown) and the session's events as they happen. The context's
// assets must be loaded. 0 when the level could be set up and played, 1 when it could not.
int RunDemo(AppContext& app, const DemoOptions& options, std::ostream& out);

}  // namespace vt
