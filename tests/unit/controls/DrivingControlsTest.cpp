#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../runtime/Fixture.h"
#include "platform/controls/DrivingControls.h"
#include "platform/controls/PlayerDriver.h"
#include "platform/physics/VehicleController.h"

namespace vt::test {
namespace {

using Role = PedalHandler::Role;
using Source = ControlSource;

// The driving HUD's handlers, one pedal of each role and a wheel; the controls outlive the engine.
struct Hud {
    DrivingControls controls;
    EngineFixture f;
    std::array<PedalHandler*, 5> pedal{};
    SteeringWheelHandler* wheel = nullptr;

    Hud() {
        f.engine.Provide<DrivingControls>(&controls);
        GameObject& hud = f.engine.CreateObject("Controls");
        for (Role role : {Role::Gas, Role::Brake, Role::Handbrake, Role::SteerLeft, Role::SteerRight}) {
            auto& p = f.engine.CreateObject("Pedal", &hud).AddComponent<PedalHandler>();
            p.role = role;
            pedal[static_cast<std::size_t>(role)] = &p;
        }
        wheel = &f.engine.CreateObject("Wheel", &hud).AddComponent<SteeringWheelHandler>();
    }
    ~Hud() { f.engine.Provide<DrivingControls>(nullptr); }
    PedalHandler& Pedal(Role role) { return *pedal[static_cast<std::size_t>(role)]; }
    void Scheme(bool wheelScheme, bool tiltScheme) {
        controls.steerByWheel = wheelScheme;
        controls.steerByTilt = tiltScheme;
    }
};

constexpr int kSteer = 5;  // in a case's presses: the steering rather than a pedal role

TEST(DrivingControls, SourcesPressTheSameHandlersThroughEachSchemeAndTheStrongestCounts) {
    struct Act {
        Source source;
        int what;  // a pedal role, or kSteer
        float value;
    };
    struct Case {
        const char* what;
        std::vector<Act> acts;  // in order
        bool wheel, tilt;
        float gas, brake, steer, handbrake;
    };
    const Case cases[] = {
        {"gas and right on the arrows", {{Source::Keys, 0, 1}, {Source::Keys, kSteer, 1}}, false, false, 1, 0, 1, 0},
        {"brake and left", {{Source::Keys, 1, 1}, {Source::Keys, kSteer, -1}}, false, false, 0, 1, -1, 0},
        {"hand brake", {{Source::Keys, 2, 1}}, false, false, 0, 0, 0, 1},
        {"half a pedal and a light steer", {{Source::Keys, 0, 0.5f}, {Source::Keys, kSteer, -0.4f}}, false, false, 0.5f, 0,
         -0.4f, 0},
        {"the further steer wins", {{Source::Keys, kSteer, 1}, {Source::Pointer, kSteer, -0.4f}}, false, false, 0, 0, 1, 0},
        {"the deeper pedal wins", {{Source::Keys, 0, 0.3f}, {Source::Script, 0, 0.8f}}, false, false, 0.8f, 0, 0, 0},
        {"one lets go, the other still holds",
         {{Source::Keys, 0, 1}, {Source::Script, 0, 0.5f}, {Source::Keys, 0, 0}}, false, false, 0.5f, 0, 0, 0},
        {"an arrow held beside a steer to the other side",
         {{Source::Pointer, 3, 1}, {Source::Keys, kSteer, 0.5f}}, false, false, 0, 0, -0.5f, 0},
        {"out of range is held at the end", {{Source::Keys, 0, 3}, {Source::Keys, kSteer, -2}}, false, false, 1, 0, -1, 0},
        {"wheel scheme", {{Source::Keys, kSteer, -1}}, true, false, 0, 0, -1, 0},
        {"tilt scheme", {{Source::Keys, kSteer, 0.7f}}, false, true, 0, 0, 0.7f, 0},
        {"the wheel before the tilt", {{Source::Keys, kSteer, 0.7f}}, true, true, 0, 0, 0.7f, 0},
    };
    for (const Case& k : cases) {
        Hud h;
        h.Scheme(k.wheel, k.tilt);
        for (const Act& a : k.acts) {
            if (a.what == kSteer) h.controls.Steer(a.value, a.source);
            else h.controls.Press(static_cast<Role>(a.what), a.value, a.source);
        }
        EXPECT_FLOAT_EQ(h.controls.Gas(), k.gas) << k.what;
        EXPECT_FLOAT_EQ(h.controls.Brake(), k.brake) << k.what;
        EXPECT_FLOAT_EQ(h.controls.Steer(), k.steer) << k.what;
        EXPECT_FLOAT_EQ(h.controls.Handbrake(), k.handbrake) << k.what;
        for (Source s : {Source::Pointer, Source::Keys, Source::Script, Source::Game}) h.controls.LetGo(s);
        h.f.host.RunFrames(30);  // the wheel's way back to the middle
        EXPECT_EQ(h.controls.Gas() + h.controls.Brake() + h.controls.Handbrake(), 0.0f) << k.what << ": all let go";
        EXPECT_EQ(h.controls.Steer(), 0.0f) << k.what << ": all let go";
        for (PedalHandler* p : h.pedal) EXPECT_FALSE(p->pressing) << k.what;
    }

    // A switched-off pedal keeps its flag but gives nothing, however it is pressed.
    Hud h;
    h.Pedal(Role::Gas).SetEnabled(false);
    h.controls.Press(Role::Gas, 1, Source::Keys);
    EXPECT_TRUE(h.Pedal(Role::Gas).pressing);
    EXPECT_EQ(h.controls.Gas(), 0.0f);
}

TEST(DrivingControls, ASourceReleasesOnceAndOtherwiseLeavesOthersWritesAlone) {
    Hud h;
    PedalHandler& gas = h.Pedal(Role::Gas);
    // The game's rules write the flag themselves: an idle source does not undo that.
    gas.pressing = true;
    h.controls.Press(Role::Gas, 0, Source::Keys);
    h.controls.Hold(0, 0, 0);
    EXPECT_TRUE(gas.pressing);

    // Held, it presses again at every call, and presses pedals made since.
    h.controls.Press(Role::Gas, 1, Source::Keys);
    gas.pressing = false;
    auto& later = h.f.engine.CreateObject("Gas 2").AddComponent<PedalHandler>();
    h.controls.Press(Role::Gas, 1, Source::Keys);
    EXPECT_TRUE(gas.pressing);
    EXPECT_TRUE(later.pressing);

    // Let go once; pressed again by someone else, it stays pressed.
    h.controls.Press(Role::Gas, 0, Source::Keys);
    EXPECT_FALSE(gas.pressing);
    EXPECT_FALSE(later.pressing);
    gas.pressing = true;
    h.controls.Press(Role::Gas, 0, Source::Keys);
    EXPECT_TRUE(gas.pressing);
}

TEST(DrivingControls, AHandOnTheWheelHoldsItWhateverTheScheme) {
    Hud h;
    // Grabbed at rest it is held, though straight.
    h.controls.Steer(0.0f, Source::Pointer, SteerThrough::Wheel);
    EXPECT_TRUE(h.wheel->pressed);
    // Turned under the arrows scheme, only the wheel turns: the arrows are not pressed.
    h.controls.Steer(0.5f, Source::Pointer, SteerThrough::Wheel);
    EXPECT_FLOAT_EQ(h.wheel->angle, 0.5f);
    EXPECT_EQ(h.controls.Steer(), 0.0f);
    EXPECT_FALSE(h.Pedal(Role::SteerRight).pressing);

    // Under the wheel scheme it steers, and a further push from the keys wins while it lasts.
    h.Scheme(true, false);
    h.controls.Steer(-1.0f, Source::Keys);
    EXPECT_FLOAT_EQ(h.controls.Steer(), -1.0f);
    h.controls.Steer(std::nullopt, Source::Keys);
    EXPECT_FLOAT_EQ(h.controls.Steer(), 0.5f) << "the hand still holds it";
    EXPECT_TRUE(h.wheel->pressed);

    // Let go, it turns back to the middle by itself.
    h.controls.Steer(std::nullopt, Source::Pointer);
    EXPECT_FALSE(h.wheel->pressed);
    EXPECT_FLOAT_EQ(h.wheel->angle, 0.5f);
    h.f.host.RunFrames(30);
    EXPECT_FLOAT_EQ(h.wheel->angle, 0.0f);
}

TEST(DrivingControls, ASchemeChangedUnderAHeldSteerMovesItThere) {
    Hud h;
    h.controls.Steer(-1.0f, Source::Keys);
    EXPECT_TRUE(h.Pedal(Role::SteerLeft).pressing);
    h.Scheme(true, false);
    h.controls.Steer(-1.0f, Source::Keys);
    EXPECT_FALSE(h.Pedal(Role::SteerLeft).pressing) << "nothing of the old scheme stays pressed";
    EXPECT_TRUE(h.wheel->pressed);
    h.Scheme(false, true);
    h.controls.Steer(-1.0f, Source::Keys);
    EXPECT_FALSE(h.wheel->pressed);
    EXPECT_FLOAT_EQ(h.controls.tilt, -1.0f);
    h.Scheme(false, false);
    h.controls.Steer(std::nullopt, Source::Keys);
    EXPECT_FLOAT_EQ(h.controls.tilt, 0.0f) << "let go wherever it was held";
    EXPECT_EQ(h.controls.Steer(), 0.0f);
}

TEST(PlayerDriver, HandsTheControlsToTheBusAndTheGasTurnsTheKeyWhereAllowed) {
    Hud h;
    PlayerDriver seat(h.controls);
    auto& bus = h.f.engine.CreateObject("BUS").AddComponent<VehicleController>();
    h.controls.Hold(0.6f, 0.2f, -0.5f, 1.0f);
    const VehicleInputs in = seat.Drive(bus);
    EXPECT_FLOAT_EQ(in.gas, 0.6f);
    EXPECT_FLOAT_EQ(in.brake, 0.2f);
    EXPECT_FLOAT_EQ(in.steer, -0.5f);
    EXPECT_FLOAT_EQ(in.handbrake, 1.0f);
    EXPECT_TRUE(in.startEngine);
    bus.autoStartEngine = false;
    EXPECT_FALSE(seat.Drive(bus).startEngine);
    bus.autoStartEngine = true;
    h.controls.Hold(0.05f, 0, 0);
    EXPECT_FALSE(seat.Drive(bus).startEngine) << "a foot resting on the pedal is no start";
}

}  // namespace
}  // namespace vt::test
