#pragma once

#include <string>
#include <vector>

#include "../runtime/Fixture.h"
#include "platform/physics/Collider.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLightGroup.h"
#include "platform/traffic/TrafficSystem.h"

namespace vt::test {

inline TrafficLane Straight(glm::vec3 a, glm::vec3 b, std::vector<int> next, bool junction = false, float speed = 12.0f) {
    TrafficLane l;
    l.points = {a, b};
    l.next = std::move(next);
    l.junction = junction;
    l.speed = speed;
    return l;
}

// A crossing at the origin: lanes 0-1-2 run east along z = 0 (in, across, out), lanes 3-4-5 run
// north along x = 0. Lane 0 ends at the stop line of group "EastLights", lane 3 at that of
// "NorthLights"; the two take turns. The lanes out end where the road ends.
struct Crossing : EngineFixture {
    GameObject& root = engine.CreateObject("Traffic");
    TrafficSystem& system = root.AddComponent<TrafficSystem>();
    TrafficLightGroup* east = nullptr;
    TrafficLightGroup* north = nullptr;

    Crossing() {
        system.density = 0.0f;
        system.SetLanes({
            Straight({-60, 0, 0}, {-10, 0, 0}, {1}),
            Straight({-10, 0, 0}, {10, 0, 0}, {2}, true),
            Straight({10, 0, 0}, {300, 0, 0}, {}),
            Straight({0, 0, -60}, {0, 0, -10}, {4}),
            Straight({0, 0, -10}, {0, 0, 10}, {5}, true),
            Straight({0, 0, 10}, {0, 0, 300}, {}),
        });
        east = &Group("EastLights", {0}, 0.0f);
        north = &Group("NorthLights", {3}, 12.0f);
    }

    // Green 10 s, yellow 2 s, red 12 s from `offset` seconds into the cycle.
    TrafficLightGroup& Group(const std::string& name, std::vector<int> lanes, float offset) {
        auto& g = engine.CreateObject(name).AddComponent<TrafficLightGroup>();
        g.green = 10.0f;
        g.yellow = 2.0f;
        g.red = 12.0f;
        g.offset = offset;
        g.lanes = std::move(lanes);
        return g;
    }

    TrafficCar& Car(const std::string& name) {
        GameObject& o = engine.CreateObject(name, &root);
        return o.AddComponent<TrafficCar>();
    }

    // The system's steps at `dt` from game time `from` until `until`; `each` sees every step's time.
    template <class F>
    double Drive(double from, double until, double dt, F each) {
        double t = from;
        while (t < until - 1e-9) {
            system.Step(dt, t);
            each(t);
            t += dt;
        }
        return t;
    }
    double Drive(double from, double until, double dt = 0.05) {
        return Drive(from, until, dt, [](double) {});
    }

    float Front(const TrafficCar& car) const { return car.Along() + 0.5f * car.length; }
    float Rear(const TrafficCar& car) const { return car.Along() - 0.5f * car.length; }
};

}  // namespace vt::test
