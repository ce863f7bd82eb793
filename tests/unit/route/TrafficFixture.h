#pragma once

// A straight road north (+z) for the scripted traffic's tests: path cars that drive up it on
// their followers at a steady speed, with a wheel spinner each, and zones and bodies the test
// places on the way. No session: the zones and keepers need none.

#include <string>

#include <gtest/gtest.h>

#include "core/RunValues.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "route/WheelRotation.h"
#include "tests/support/ScratchApp.h"

namespace vt::testing {

inline constexpr double kFrame = 0.02;  // one physics step a frame
inline constexpr float kCarSpeed = 10.0f;

struct TrafficFixture : test::ScratchApp {
    TrafficFixture() { RunValues::ResetForNewRun(); }
    ~TrafficFixture() { RunValues::ResetForNewRun(); }
    TrafficFixture(const TrafficFixture&) = delete;
    TrafficFixture& operator=(const TrafficFixture&) = delete;

    struct Car {
        GameObject* object = nullptr;
        PathFollower* follower = nullptr;
        WheelRotation* wheel = nullptr;

        bool Halted() const { return follower->IsPaused() && !wheel->Enabled(); }
        bool Moving() const { return !follower->IsPaused() && wheel->Enabled(); }
        float Z() const { return object->Position().z; }
    };

    // A car-sized kinematic body with `tag`, standing at z and driving north from there at once.
    Car AddCar(const char* name, const char* tag, float z, float x = 0.0f) {
        Car c;
        engine.Build([&] {
            c.object = &engine.CreateObject(name);
            c.object->SetTag(tag);
            c.object->SetPosition({x, 0, z});
            c.object->AddComponent<BoxCollider>().size = {2, 1.5f, 4};
            auto& body = c.object->AddComponent<Rigidbody>();
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
            body.SetMass(1200);
            GameObject& wheels = engine.CreateObject("Wheels", c.object);
            c.wheel = &engine.CreateObject("Wheel", &wheels).AddComponent<WheelRotation>();
            GameObject& path = engine.CreateObject(std::string(name) + "Path");
            engine.CreateObject("P0", &path).SetPosition({x, 0, z});
            engine.CreateObject("P1", &path).SetPosition({x, 0, z + 1000});
            c.follower = &c.object->AddComponent<PathFollower>();
            c.follower->speed = kCarSpeed;
            c.follower->SetPath(path);
        });
        return c;
    }

    // A trigger volume with a kinematic body of its own, so that the test can carry it about.
    GameObject* AddVolume(const char* name, glm::vec3 at, glm::vec3 size, const char* tag = "Untagged",
                          GameObject* parent = nullptr) {
        GameObject* o = nullptr;
        engine.Build([&] {
            o = &engine.CreateObject(name, parent);
            o->SetTag(tag);
            o->SetPosition(at);
            auto& box = o->AddComponent<BoxCollider>();
            box.size = size;
            box.isTrigger = true;
            auto& body = o->AddComponent<Rigidbody>();
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
        });
        return o;
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }
    // Frames of `realStep` real time each, whatever the time scale.
    void RunReal(double seconds, double realStep = kFrame) {
        for (double t = 0; t < seconds - 1e-9; t += realStep) engine.Frame(realStep);
    }
    template <class F>
    bool RunUntil(F done, double limit = 30.0) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }
    void Pause() { engine.GetTime().SetTimeScale(0.000001); }
};

}  // namespace vt::testing
