#include "app/Autopilot.h"

#include <algorithm>

#include "platform/controls/DrivingControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "route/EndStand.h"
#include "route/pickupPoints.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "session/GameManagerU.h"

namespace vt {

namespace {

// The trigger volume of a stand: the first trigger on `o` or below it, on an object tagged
// `tag` (any object when empty). Hidden ones are not in play.
const Collider* VolumeOf(const GameObject& o, std::string_view tag) {
    if (!o.Visible()) return nullptr;
    if (tag.empty() || o.CompareTag(tag))
        for (const Collider* c : o.GetComponents<Collider>())
            if (c->isTrigger && c->Enabled()) return c;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        if (const Collider* c = VolumeOf(*o.Child(i), tag)) return c;
    return nullptr;
}

// Where to stand in a volume, and how far across the ground from there is still inside it.
DriverStop StopIn(const Collider& volume, bool last) {
    const GameObject& o = volume.Owner();
    DriverStop stop;
    stop.at = o.TransformPoint(volume.center);
    const glm::vec3 scale = glm::abs(o.LossyScale());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&volume))
        stop.radius = 0.5f * std::min(box->size.x * scale.x, box->size.z * scale.z);
    else if (const auto* ball = dynamic_cast<const SphereCollider*>(&volume))
        stop.radius = ball->radius * std::max(scale.x, scale.z);
    stop.last = last;
    return stop;
}

// The level's stands as the route's rules run them: a stop (`pickupPoints` with its volume
// tagged "stand") or the end stand, while it is shown. Taken once, when the autopilot is engaged:
// the scene's stands are all there from its load, the hidden ones too, shown as the chain goes.
class LevelStops final : public DriverStops {
public:
    explicit LevelStops(Engine& engine) : engine_(engine) {
        for (pickupPoints* p : engine.FindObjectsOfType<pickupPoints>(true)) points_.emplace_back(p);
        for (EndStand* e : engine.FindObjectsOfType<EndStand>(true)) ends_.emplace_back(e);
    }

    void Collect(std::vector<DriverStop>& stops) const override {
        auto add = [&](const Component* stand, std::string_view tag, bool last) {
            if (!stand || !stand->Enabled()) return;
            if (const Collider* volume = VolumeOf(stand->Owner(), tag)) {
                DriverStop stop = StopIn(*volume, last);
                stop.place = &stand->Owner();
                stops.push_back(stop);
            }
        };
        for (const Handle<pickupPoints>& p : points_) add(p.Get(), "stand", false);
        for (const Handle<EndStand>& e : ends_) add(e.Get(), "", true);
    }

    // A stand freezes the bus (its body kinematic) and takes the pedals from the player; either
    // holds a player, so either holds the autopilot.
    bool Holds(const VehicleController& vehicle) const override {
        if (const auto* body = vehicle.GetComponent<Rigidbody>(); body && body->IsKinematic()) return true;
        const auto* controls = engine_.FindService<DrivingControls>();
        if (!controls) return false;
        const auto gas = controls->Pedals(PedalHandler::Role::Gas);
        return !gas.empty() && std::none_of(gas.begin(), gas.end(), [](const PedalHandler* p) { return p->Enabled(); });
    }

private:
    Engine& engine_;
    std::vector<Handle<pickupPoints>> points_;
    std::vector<Handle<EndStand>> ends_;
};

}  // namespace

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
    driver->stops = std::make_shared<LevelStops>(engine);
    driver->SetEnabled(true);
    return driver;
}

void ReleaseAutopilot(ComputerDriver& driver) {
    driver.SetEnabled(false);
    driver.stops.reset();
}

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
    // An intro starts the race itself when it ends; a scene without one has it started here.
    if (mode == 3 && !StartingCamAnimationHandler::InScene(engine)) gm->StartCountDown();
    return EngageAutopilot(engine, error);
}

}  // namespace vt
