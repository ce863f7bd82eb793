#pragma once

#include <string>
#include <vector>

#include "../runtime/Fixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vt::test {

// An engine with a physics world; the world goes before the engine, as in the game.
struct PhysicsFixture : EngineFixture {
    std::unique_ptr<PhysicsWorld> physics;
    PhysicsFixture() : physics(std::make_unique<PhysicsWorld>(engine)) { engine.Provide<PhysicsWorld>(physics.get()); }
    ~PhysicsFixture() { physics.reset(); }

    // Physics steps come at 0.02 s of game time; frames of 0.02 s make one step each.
    void Steps(int n) {
        host.SetStep(0.02);
        host.RunFrames(static_cast<std::uint64_t>(n));
    }

    GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        GameObject& o = engine.CreateObject(name);
        o.SetPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
};

// Writes "<self>:<Event>:<other>" for every physics event its object hears.
class Listener : public Component {
public:
    explicit Listener(std::vector<std::string>& journal) : journal_(journal) {}
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

private:
    void Note(const char* what, Collider& other) {
        journal_.push_back(Owner().Name() + ":" + what + ":" + other.Owner().Name());
    }
    std::vector<std::string>& journal_;
};

inline int Count(const std::vector<std::string>& j, const std::string& line) {
    int n = 0;
    for (const auto& l : j) n += l == line;
    return n;
}

}  // namespace vt::test
