#pragma once

#include "PhysicsFixture.h"
#include "platform/controls/DrivingControls.h"
#include "platform/controls/PlayerDriver.h"
#include "platform/physics/VehicleController.h"

namespace vt::test {

// A coach on a flat road, with the on-screen controls a level has and the player in its seat.
struct BusFixture : PhysicsFixture {
    DrivingControls controls;
    PlayerDriver seat{controls};
    GameObject* bus = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;
    PedalHandler* gas = nullptr;
    int enginesStarted = 0;

    BusFixture() {
        engine.Provide<DrivingControls>(&controls);
        engine.Provide<PlayerSeat>(&seat);
        seat.onEngineStarted = [this](VehicleController&) { ++enginesStarted; };
        // A road as the levels have them: a triangle mesh (rays against a huge box are imprecise).
        auto& road = engine.CreateObject("Road").AddComponent<MeshCollider>();
        road.vertices = {{-2000, 0, -2000}, {2000, 0, -2000}, {2000, 0, 2000}, {-2000, 0, 2000}};
        road.indices = {0, 2, 1, 0, 3, 2};
        GameObject& ui = engine.CreateObject("Controls");
        using Role = PedalHandler::Role;
        for (Role role : {Role::Gas, Role::Brake, Role::Handbrake, Role::SteerLeft, Role::SteerRight}) {
            auto& p = engine.CreateObject("Pedal", &ui).AddComponent<PedalHandler>();
            p.role = role;
            if (role == Role::Gas) gas = &p;
        }
        engine.CreateObject("Wheel", &ui).AddComponent<SteeringWheelHandler>();

        bus = &engine.CreateObject("BUS");
        bus->SetTag("Player");
        bus->SetPosition({0, 0.5f, 0});
        auto& chassis = bus->AddComponent<BoxCollider>();
        chassis.size = {2.5f, 2.8f, 12.0f};
        chassis.center = {0, 2.0f, 0};
        rb = &bus->AddComponent<Rigidbody>();
        rb->SetMass(5000);
        rb->SetCenterOfMass({0, 0.9f, 0});
        vc = &bus->AddComponent<VehicleController>();
        Steps(50);  // settle on the springs
    }

    // The controls go before the engine's objects do; they must not be found after that.
    ~BusFixture() {
        engine.Provide<DrivingControls>(nullptr);
        engine.Provide<PlayerSeat>(nullptr);
    }

    void Drive(float gasIn, float brake, float steer, float seconds, float handbrake = 0) {
        controls.Hold(gasIn, brake, steer, handbrake);
        Steps(static_cast<int>(seconds / 0.02f + 0.5f));
    }
    float Yaw() const { return bus->EulerAngles().y; }
};

}  // namespace vt::test
