/*
 * Keeps two kinds of map follower over the player's bus. Each looks the bus up once, by tag, after
 * a delay, then copies its ground position and heading every frame; until a bus is found, or once
 * it is gone, the follower stays where it is.
 */
#include "presentation/miniMap.h"

#include "platform/runtime/Engine.h"

namespace vt {

namespace {

Handle<GameObject> PlayerBus(const Component& c) { return Handle<GameObject>(c.GetEngine().FindWithTag("Player")); }

}  // namespace

miniMap::miniMap() {
    RegisterCall("FindPlayer", [this] { Player = PlayerBus(*this); });
}

void miniMap::Start() { Invoke("FindPlayer", kFindDelay); }

void miniMap::LateUpdate() {
    const GameObject* bus = Player.Get();
    if (!bus) return;
    GameObject& eye = Owner();
    const glm::vec3 at = bus->Position();
    eye.SetPosition({at.x, eye.Position().y, at.z});
    // A pitch of 90 degrees looks straight down, and the bus's yaw turns the picture with it.
    eye.SetEulerAngles({90.0f, bus->EulerAngles().y, 0.0f});
}

moveWithbus::moveWithbus() {
    RegisterCall("FindBus", [this] { bus = PlayerBus(*this); });
}

void moveWithbus::Start() { Invoke("FindBus", kFindDelay); }

void moveWithbus::Update() {
    const GameObject* followed = bus.Get();
    if (!followed) return;
    GameObject& self = Owner();
    const glm::vec3 at = followed->Position();
    self.SetPosition({at.x, self.Position().y, at.z});
    // Read back so that only the yaw is replaced.
    const glm::vec3 own = self.EulerAngles();
    self.SetEulerAngles({own.x, followed->EulerAngles().y, own.z});
}

}  // namespace vt
