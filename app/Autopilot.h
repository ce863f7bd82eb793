#pragma once

#include <string>

namespace vt {

class ComputerDriver;
class Engine;

// The player's bus driving itself along the visible route of its level (the object tagged
// "Route"): the script runner's `autopilot`, the demo and the window's measured runs. It is the
// bus's driver while engaged, and turns the key itself. It makes the level's stops as a player
// does: brakes to a standstill inside each stop and the end stand its route passes, waits while
// the stand holds the bus, drives on when it is let go, and parks at the end stand. It waits at
// the traffic's red and yellow lights on its way, at their stop lines, until its green. Null
// with a reason when there is no bus or no route.
ComputerDriver* EngageAutopilot(Engine& engine, std::string& error);
// Hands the bus back to the player's seat.
void ReleaseAutopilot(ComputerDriver& driver);

// A loaded level started as a player starts it, then left to the autopilot: the level's
// description confirmed, a race's countdown started (Multiplayer, mode 3), the autopilot
// engaged. Null with a reason when the scene has no level session, the scene lacks what the
// level is set up with, or no autopilot can drive.
ComputerDriver* StartLevelOnAutopilot(Engine& engine, int mode, std::string& error);

}  // namespace vt
