#include "route/get_distance.h"

#include <vector>

#include <glm/glm.hpp>

#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "route/ScriptedVehicle.h"

namespace vt {

namespace {
// Whether `o` is `vehicle` or hangs under it. The cars of a level share its group as their
// root, so the root alone cannot tell one car's volumes from another's.
bool PartOf(const GameObject& o, const GameObject& vehicle) {
    for (const GameObject* at = &o; at; at = at->Parent())
        if (at == &vehicle) return true;
    return false;
}
}  // namespace

get_distance::get_distance() { RegisterCall("Resume", [this] { Resume(); }); }

// The car it keeps: the object that carries its follower (the keeper may sit on the car itself or
// on its sensor).
GameObject& get_distance::Vehicle() const {
    PathFollower* follower = FollowerOf(Owner());
    return follower ? follower->Owner() : Owner();
}

void get_distance::Start() { getplayer = GetEngine().FindWithTag("Player"); }

// The bus the level shows may come out after the car has started (the session shows the chosen
// one at set-up), so a keeper that found none looks again rather than waiting for good.
GameObject* get_distance::Player() {
    if (!getplayer) getplayer = GetEngine().FindWithTag("Player");
    return getplayer.Get();
}

void get_distance::OnTriggerEnter(Collider& other) {
    if (!Blocks(other)) return;
    HaltVehicle(Vehicle());
    blockers_.emplace_back(other);
    // Something new in the way: the last one's leaving no longer counts, and a release still
    // pending from it would drive the car into this one.
    ExitBusCollider = false;
    CancelInvoke("Resume");
}

void get_distance::OnTriggerExit(Collider& other) {
    if (!Blocks(other)) return;
    std::erase_if(blockers_, [&](const Handle<Collider>& b) { return !b || b.Get() == &other; });
    // With two in the way, the first one leaving does not clear the road.
    if (blockers_.empty()) ExitBusCollider = true;
}

// The bus's volume, or another car's: its own volumes ride along with it and are no reason to
// stop.
bool get_distance::Blocks(Collider& other) const {
    const GameObject& body = other.Owner();
    return body.CompareTag("PlayerTrafic") || (body.CompareTag("trafic") && !PartOf(body, Vehicle()));
}

void get_distance::Update() {
    // A blocker destroyed inside the sensor has left it too.
    if (!blockers_.empty() && std::erase_if(blockers_, [](const Handle<Collider>& b) { return !b; }) &&
        blockers_.empty())
        ExitBusCollider = true;
    if (!ExitBusCollider || IsInvoking("Resume")) return;
    const GameObject* player = Player();
    if (!player) return;
    if (glm::distance(Vehicle().Position(), player->Position()) >= distance) Invoke("Resume", kResumeDelay);
}

void get_distance::Resume() {
    ReleaseVehicle(Vehicle());
    ExitBusCollider = false;
}

}  // namespace vt
