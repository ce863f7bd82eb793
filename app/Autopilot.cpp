#include "app/Autopilot.h"

#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "session/GameManagerU.h"

namespace vt {

ComputerDriver* EngageAutopilot(Engine& engine, std::string& error) {
    VehicleController* bus = VehicleController::Current(engine);
    if (!bus) {
        error = "no bus the player drives";
        return nullptr;
    }
    GameObject* route = engine.FindWithTag("Route");
    if (!route) {
        error = "no visible object tagged \"Route\" in this scene";
        return nullptr;
    }
    auto* driver = bus->GetComponent<ComputerDriver>();
    if (!driver) driver = &bus->Owner().AddComponent<ComputerDriver>();
    driver->SetEnabled(false);
    driver->waypoints = route;
    driver->loop = false;
    // From the waypoint ahead of the bus: it may have been driven away from the start by hand.
    driver->fromFirstWaypoint = false;
    driver->startsEngine = true;
    driver->SetEnabled(true);
    return driver;
}

void ReleaseAutopilot(ComputerDriver& driver) { driver.SetEnabled(false); }

ComputerDriver* StartLevelOnAutopilot(Engine& engine, int mode, std::string& error) {
    GameManagerU* gm = GameManagerU::instance.Get();
    if (!gm) {
        error = "the scene has no level session";
        return nullptr;
    }
    // A level set up without its route or its start is not the level: driving it would say
    // nothing true about it.
    if (const auto missing = gm->MissingForLevel(mode, GameManagerU::Level()); !missing.empty()) {
        error = "the level is not set up as it should be: " + missing.front();
        return nullptr;
    }
    // The player's first taps: confirm the level, start the race's countdown.
    if (gm->isLevelDescription) gm->OnClickOK();
    if (mode == 3) gm->StartCountDown();
    return EngageAutopilot(engine, error);
}

}  // namespace vt
