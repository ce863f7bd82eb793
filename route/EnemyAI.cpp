/*
 * Directs a chasing car by giving its navigation agent the target's position every frame, and
 * turns contact with the bus into a capture or a short halt. StopRobberCar in Prefs links the
 * parts: OnCollisionEnter sets it, Update does nothing while it is 1, and EnableAgain clears it.
 */
#include "route/EnemyAI.h"

#include "core/Prefs.h"
#include "platform/paths/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "route/LevelSession.h"
#include "route/WheelRotation.h"

namespace vt {

namespace {

constexpr double kCaughtSeconds = 2.0;  // from the capture to the failed screen
constexpr double kRammedSeconds = 1.5;  // how long a ram holds the robbers off

}  // namespace

// A car without an agent is only logged; its wheels are still switched.
void EnemyAI::SetCarMoving(GameObject& car, bool moving) {
    if (auto* agent = car.GetComponent<NavAgent>())
        agent->SetEnabled(moving);
    else
        car.GetEngine().GetLog().Write("\"" + car.Name() + "\" has no navigation agent to " +
                                       (moving ? "start" : "stop"));
    WheelRotation::SetAllEnabled(car, moving);
}

EnemyAI::EnemyAI() {
    RegisterCall("Fail", [this] { Fail(); });
    RegisterCall("EnableAgain", [this] { EnableAgain(); });
}

void EnemyAI::Start() { player = GetEngine().FindWithTag("Player"); }

void EnemyAI::Update() {
    Prefs* prefs = GetEngine().FindService<Prefs>();
    // Leaving here also keeps a halted car halted, because the branch for changeTarget 1 would
    // switch its agent back on.
    if (!prefs || prefs->GetInt("StopRobberCar") == 1) return;
    NavAgent* agent = GetComponent<NavAgent>();
    const int change = prefs->GetInt("changeTarget");
    if (change == 1) {
        player = GetEngine().FindWithTag("newtarget");
        if (agent) agent->SetEnabled(true);
    } else if (change == 0) {
        player = GetEngine().FindWithTag("followtarget");
    } else {
        return;
    }
    GameObject* target = player.Get();
    // With no target found the agent keeps its previous destination.
    if (agent && target) agent->SetDestination(target->Position());
}

void EnemyAI::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("newtarget")) return;
    WheelRotation::SetAllEnabled(Owner(), false);
    // Every entry stops the wheels, but FailBool lets only the first one book the failure.
    if (!FailBool) {
        FailBool = true;
        Invoke("Fail", kCaughtSeconds);
    }
}

void EnemyAI::OnTriggerExit(Collider& other) {
    // The leaving object's own wheels: the robbers' stay as they are until someone releases them.
    if (other.Owner().CompareTag("newtarget")) WheelRotation::SetAllEnabled(other.Owner(), true);
}

void EnemyAI::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    const GameObject& side = collision.gameObject();
    // Tags are compared as spelled, capital L in "PLayerRight" included.
    if (!side.CompareTag("PlayerLeft") && !side.CompareTag("PLayerRight")) return;
    if (Prefs* prefs = GetEngine().FindService<Prefs>()) prefs->SetInt("StopRobberCar", 1);
    if (GameObject* robber = GetEngine().FindWithTag("RobberCar")) SetCarMoving(*robber, false);
    Invoke("EnableAgain", kRammedSeconds);
}

void EnemyAI::Fail() {
    if (LevelSession* session = LevelSession::Current()) session->showLevelFailed();
}

// Undoes both halves of the ram. Clearing the flag alone would not do: with changeTarget at 0,
// Update sets a destination but never enables the agent.
void EnemyAI::EnableAgain() {
    if (Prefs* prefs = GetEngine().FindService<Prefs>()) prefs->SetInt("StopRobberCar", 0);
    if (GameObject* robber = GetEngine().FindWithTag("RobberCar")) SetCarMoving(*robber, true);
}

}  // namespace vt
