#include "app/Autopilot.h"

#include "platform/physics/ComputerDriver.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"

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

}  // namespace vt
