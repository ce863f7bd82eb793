#pragma once

#include <string>

namespace vt {

class ComputerDriver;
class Engine;

// The player's bus driving itself along the visible route of its level (the object tagged
// "Route"): the script runner's `autopilot` and the demo. Null with a reason when there is no
// bus or no route.
ComputerDriver* EngageAutopilot(Engine& engine, std::string& error);
// Hands the bus back to the player's controls.
void ReleaseAutopilot(ComputerDriver& driver);

}  // namespace vt
