#include "app/Autopilot.h"

#include <algorithm>

#include "platform/controls/DrivingControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/traffic/TrafficLightGroup.h"
#include "route/EndStand.h"
#include "route/EnemyAI.h"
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

// A light's stop line is the bus's when it stands across the bus's way ahead, facing the way the
// bus drives (the line of the other direction lies on the same middle of the street).
constexpr float kLineFacing = 0.8f;   // the cosine of the widest angle between the two ways
constexpr float kLineAhead = 120.0f;  // metres: farther lines are left for later
// The braking the bus still stops at before a line that turns yellow; nearer than that it
// drives on over it, as a driver does.
constexpr float kLineBraking = 2.5f;  // m/s²
constexpr float kLineRadius = 2.0f;   // metres: how close to the line its nose stands
constexpr float kLineHeld = 4.0f;     // metres from the line's middle to the nose, at a standstill

glm::vec2 Ground(glm::vec3 v) { return {v.x, v.z}; }

// The level's stands as the route's rules run them: a stop (`pickupPoints` with its volume
// tagged "stand") or the end stand, while it is shown. Taken once, when the autopilot is engaged:
// the scene's stands are all there from its load, the hidden ones too, shown as the chain goes.
//
// The traffic's lights on its way are stops too: a stop line of a light that is not green, ahead
// of the bus across its way, while the bus can still stop short of it (or is stopping for it
// already). The bus waits there until its green.
class LevelStops final : public DriverStops {
public:
    LevelStops(Engine& engine, VehicleController& bus, ComputerDriver& driver) : engine_(engine), bus_(&bus), driver_(&driver) {
        for (pickupPoints* p : engine.FindObjectsOfType<pickupPoints>(true)) points_.emplace_back(p);
        for (EndStand* e : engine.FindObjectsOfType<EndStand>(true)) ends_.emplace_back(e);
        for (TrafficLightGroup* g : engine.FindObjectsOfType<TrafficLightGroup>(true)) lights_.emplace_back(g);
        for (EnemyAI* robbers : engine.FindObjectsOfType<EnemyAI>(true)) robbers_.emplace_back(robbers);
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
        // With the robbers behind it the bus does not wait at a red light: standing there it would
        // be caught, and the traffic's lights take no fine.
        if (!Chased()) LightLines(stops);
    }

    // A stand freezes the bus (its body kinematic) and takes the pedals from the player; either
    // holds a player, so either holds the autopilot.
    bool Holds(const VehicleController& vehicle) const override {
        if (AtRedLine(vehicle)) return true;
        if (const auto* body = vehicle.GetComponent<Rigidbody>(); body && body->IsKinematic()) return true;
        const auto* controls = engine_.FindService<DrivingControls>();
        if (!controls) return false;
        const auto gas = controls->Pedals(PedalHandler::Role::Gas);
        return !gas.empty() && std::none_of(gas.begin(), gas.end(), [](const PedalHandler* p) { return p->Enabled(); });
    }

private:
    bool Chased() const {
        return std::any_of(robbers_.begin(), robbers_.end(), [](const Handle<EnemyAI>& h) {
            const EnemyAI* robbers = h.Get();
            return robbers && robbers->IsActiveAndEnabled();
        });
    }

    // The group of a stop line, when the line is one and the group is in play.
    const TrafficLightGroup* GroupOf(const GameObject* line) const {
        if (!line) return nullptr;
        for (const Handle<TrafficLightGroup>& h : lights_)
            if (const TrafficLightGroup* g = h.Get(); g && g->IsActiveAndEnabled())
                for (const Handle<GameObject>& l : g->stopLines)
                    if (l.Get() == line) return g;
        return nullptr;
    }

    void LightLines(std::vector<DriverStop>& stops) const {
        const VehicleController* bus = bus_.Get();
        const ComputerDriver* driver = driver_.Get();
        if (!bus || !driver) return;
        const GameObject& b = bus->Owner();
        glm::vec2 forward = Ground(b.Forward());
        if (glm::length(forward) < 1e-4f) return;
        forward = glm::normalize(forward);
        const float speed = std::max(0.0f, bus->ForwardSpeed() / 3.6f);
        for (const Handle<TrafficLightGroup>& h : lights_) {
            const TrafficLightGroup* g = h.Get();
            if (!g || !g->IsActiveAndEnabled() || g->Open()) continue;
            for (const Handle<GameObject>& l : g->stopLines) {
                GameObject* line = l.Get();
                if (!line || !line->Visible()) continue;
                glm::vec2 way = Ground(line->Forward());
                if (glm::length(way) < 1e-4f) continue;
                way = glm::normalize(way);
                if (glm::dot(way, forward) < kLineFacing) continue;
                const glm::vec2 to = Ground(line->Position() - b.Position());
                const float ahead = glm::dot(to, way);
                const float beside = std::abs(to.x * way.y - to.y * way.x);
                if (ahead <= 0.0f || ahead > kLineAhead || beside > g->stopLineHalfWidth) continue;
                // Too near to stop at a gentle braking: over it while it is still yellow.
                const bool braking = driver->StopAhead() == line;
                const float reach = 6.0f;  // from the bus's middle to its nose
                if (!braking && ahead - reach < speed * speed / (2.0f * kLineBraking)) continue;
                DriverStop stop;
                stop.place = line;
                stop.at = line->Position();
                stop.radius = kLineRadius;
                stops.push_back(stop);
            }
        }
    }

    // Standing at the stop line it braked for while its light is not green.
    bool AtRedLine(const VehicleController& vehicle) const {
        const ComputerDriver* driver = driver_.Get();
        if (!driver || &vehicle != bus_.Get()) return false;
        const GameObject* line = driver->StopAhead();
        const TrafficLightGroup* g = GroupOf(line);
        if (!g || g->Open() || std::abs(vehicle.ForwardSpeed()) > 1.0f) return false;
        const glm::vec2 nose = Ground(vehicle.Owner().Position()) + 6.0f * glm::normalize(Ground(vehicle.Owner().Forward()));
        return glm::length(Ground(line->Position()) - nose) <= kLineRadius + kLineHeld;
    }

    Engine& engine_;
    Handle<VehicleController> bus_;
    Handle<ComputerDriver> driver_;
    std::vector<Handle<pickupPoints>> points_;
    std::vector<Handle<EndStand>> ends_;
    std::vector<Handle<TrafficLightGroup>> lights_;
    std::vector<Handle<EnemyAI>> robbers_;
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
    driver->stops = std::make_shared<LevelStops>(engine, *bus, *driver);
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
