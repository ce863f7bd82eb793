/*
 * Checks how game controllers drive: which axis or button moves which control, how several sources
 * combine, and what happens as devices come and go. Fake controllers stand behind the mapper, so a
 * test can change an axis without sending an event, refuse an opening or count what is open. Added
 * events name a device index, while the events that follow, removal included, name the instance id
 * obtained by opening it. Results are read from the driving controls after a frame, because that
 * is when held input is applied to the handlers.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

namespace vt::test {
namespace {

// A controller SDL numbers 7 at device index 0.
struct PadFixture : InputFixture {
    static constexpr SDL_JoystickID kPad = 7;
    // The base has already built the engine, pedals, wheel and mapper when this body runs, so the
    // added event can be handled and a frame run here.
    explicit PadFixture(int scheme = 1) : InputFixture(scheme) { Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, pads.Plug(kPad))}); }
};

TEST(InputControllers, SticksTriggersAndButtonsDrive) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        // Gas has a range because a half-pulled trigger is not tied to an exact value; the other
        // rows give equal bounds, and the remaining controls are compared exactly.
        float gasLow, gasHigh, brake, steer, handbrake;
    };
    using P = PadFixture;
    // SDL's stick axes are negative upwards and to the left, so right stick up is gas. Both ends,
    // -32768 and 32767, must reach a full 1 in size. Resting noise must give exactly 0: 3000 is
    // about 9% of the travel and 800 about 2%. Id 99 was never opened, so its events must change
    // nothing.
    const Case cases[] = {
        {"right trigger to the floor", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull)}, 1, 1, 0, 0, 0},
        {"right trigger half way", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull / 2)}, 0.3f, 0.7f, 0, 0, 0},
        {"right stick up", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_RIGHTY, -32768)}, 1, 1, 0, 0, 0},
        {"right stick back", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_RIGHTY, kFull)}, 0, 0, 1, 0, 0},
        {"left trigger", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull)}, 0, 0, 1, 0, 0},
        {"left stick left", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_LEFTX, -32768)}, 0, 0, 0, -1, 0},
        {"left stick right", {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull)}, 0, 0, 0, 1, 0},
        {"A: hand brake", {ButtonEvent(P::kPad, SDL_CONTROLLER_BUTTON_A, true)}, 0, 0, 0, 0, 1},
        {"A let go", {ButtonEvent(P::kPad, SDL_CONTROLLER_BUTTON_A, true), ButtonEvent(P::kPad, SDL_CONTROLLER_BUTTON_A, false)},
         0, 0, 0, 0, 0},
        {"a stick resting a little off the middle",
         {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_LEFTX, 3000), AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_RIGHTY, -3000),
          AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 800)},
         0, 0, 0, 0, 0},
        {"stick pushed then back to the middle",
         {AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull), AxisEvent(P::kPad, SDL_CONTROLLER_AXIS_LEFTX, 0)}, 0, 0, 0, 0, 0},
        {"another controller's events", {AxisEvent(99, SDL_CONTROLLER_AXIS_LEFTX, kFull),
                                         AxisEvent(99, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull),
                                         ButtonEvent(99, SDL_CONTROLLER_BUTTON_A, true)},
         0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        PadFixture f;
        // One frame per event, so in the "let go" rows the control really is held for a frame
        // before it is released.
        for (const SDL_Event& e : k.events) f.Frame({e});
        EXPECT_GE(f.controls.Gas(), k.gasLow) << k.what;
        EXPECT_LE(f.controls.Gas(), k.gasHigh) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Brake(), k.brake) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Steer(), k.steer) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Handbrake(), k.handbrake) << k.what;
    }
}

// The source pushed furthest wins, and when it goes the next one takes over with no new event of
// its own.
TEST(InputControllers, KeysAndControllersCombineStrongestFirst) {
    PadFixture f;
    // It gets device index 1 but id 12.
    const SDL_JoystickID second = 12;
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(second))});
    ASSERT_EQ(f.input.ControllerCount(), 2u);

    // The stick at about half left against the key's full 1: the larger size wins, and the two are
    // not added up.
    f.Frame({AxisEvent(PadFixture::kPad, SDL_CONTROLLER_AXIS_LEFTX, -kFull / 2), KeyEvent(SDL_SCANCODE_D, true)});
    EXPECT_FLOAT_EQ(f.controls.Steer(), 1.0f) << "the key is pushed further than the stick";
    f.Frame({KeyEvent(SDL_SCANCODE_D, false)});
    // Kept as measured, since the exact response to a half push is left open. It is compared again
    // once the second controller has gone.
    const float halfLeft = f.controls.Steer();
    EXPECT_LT(halfLeft, -0.2f) << "letting go of the key leaves the stick steering";
    EXPECT_GT(halfLeft, -0.8f);
    f.Frame({AxisEvent(second, SDL_CONTROLLER_AXIS_LEFTX, kFull)});
    EXPECT_FLOAT_EQ(f.controls.Steer(), 1.0f) << "the second controller's full push wins";
    // Removal names the id, not the device index used when it was added.
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, second)});
    EXPECT_FLOAT_EQ(f.controls.Steer(), halfLeft) << "the first is still held";

    // Half a trigger and a full key give 1, not 1.5.
    f.Frame({AxisEvent(PadFixture::kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull / 2), KeyEvent(SDL_SCANCODE_W, true)});
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);
    f.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_GT(f.controls.Gas(), 0.3f);
    EXPECT_LT(f.controls.Gas(), 0.7f);
    // Two sources hold the same control, so releasing one must not release it.
    f.Frame({KeyEvent(SDL_SCANCODE_SPACE, true), ButtonEvent(PadFixture::kPad, SDL_CONTROLLER_BUTTON_A, true)});
    f.Frame({KeyEvent(SDL_SCANCODE_SPACE, false)});
    EXPECT_FLOAT_EQ(f.controls.Handbrake(), 1.0f) << "the button still holds the hand brake";
}

// One controller's life in a single drive, with W held throughout so that coming and going can be
// seen not to disturb the keyboard.
TEST(InputControllers, PluggedAndUnpluggedMidDrive) {
    InputFixture f;
    f.Frames(10);
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    f.Frames(10);

    // Plugged in while driving: it steers at once, the keyboard's gas goes on.
    const SDL_JoystickID first = 3;
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(first))});
    EXPECT_EQ(f.input.ControllerCount(), 1u);
    EXPECT_EQ(f.pads.OpenNow(), 1);
    f.Frame({AxisEvent(first, SDL_CONTROLLER_AXIS_LEFTX, -32768), AxisEvent(first, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull)});
    EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f);
    EXPECT_FLOAT_EQ(f.controls.Brake(), 1.0f);
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);

    // Pulled out with the stick and trigger held: they let go in the same frame, the device is
    // closed, and its late events are not ours.
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, first)});
    EXPECT_EQ(f.input.ControllerCount(), 0u);
    EXPECT_EQ(f.pads.OpenNow(), 0);
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);
    EXPECT_FLOAT_EQ(f.controls.Brake(), 0.0f);
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f) << "the keyboard still holds the gas";
    // The device is closed by now: a late axis event must not steer, and a second removal must do
    // no harm.
    f.Frame({AxisEvent(first, SDL_CONTROLLER_AXIS_LEFTX, kFull), DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, first)});
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);
    EXPECT_EQ(f.pads.closes, 1);

    // Plugged in again it is a new instance; one that cannot be opened is no controller at all.
    f.pads.devices[0].plugged = false;
    // Index 0 is still in the list but no longer plugged, so Open answers -1 and the count has to
    // stay 0.
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, 0)});
    EXPECT_EQ(f.input.ControllerCount(), 0u);
    const SDL_JoystickID again = 4;
    // The old entry keeps index 0, so this one gets index 1, with a new id as well.
    const int index = f.pads.Plug(again);
    f.pads.devices[static_cast<std::size_t>(index)].axes[SDL_CONTROLLER_AXIS_LEFTX] = kFull;  // held while plugged in
    // The second announcement makes Open return the same id 4 again, which must not become a
    // second controller. The steering comes from the axis set above, as no axis event is sent.
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, index), DeviceEvent(SDL_CONTROLLERDEVICEADDED, index)});
    EXPECT_EQ(f.input.ControllerCount(), 1u) << "announced twice, counted once";
    EXPECT_FLOAT_EQ(f.controls.Steer(), 1.0f) << "what it holds counts from the start";
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, again)});
    f.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    f.Frames(3);
    // With the controller gone and the key up, no handler may be left pressed, whichever source
    // pressed it.
    for (PedalHandler* p : f.pedal) EXPECT_FALSE(p->pressing);
    EXPECT_FALSE(f.wheel->pressed);
    EXPECT_EQ(f.pads.OpenNow(), 0);
}

TEST(InputControllers, TheMapperClosesWhatIsStillPluggedWhenItGoes) {
    InputFixture f;
    // Declared outside the block so that it outlives the second mapper, whose destructor still
    // needs it to close the devices. The fixture's own mapper uses `f.pads` and plays no part.
    FakeControllers devices;
    {
        InputMapper other(f.engine, f.controls, f.app, devices);
        // Handled directly with no frame run: opening happens as the event is handled.
        other.Handle(DeviceEvent(SDL_CONTROLLERDEVICEADDED, devices.Plug(5)));
        other.Handle(DeviceEvent(SDL_CONTROLLERDEVICEADDED, devices.Plug(6)));
        EXPECT_EQ(devices.OpenNow(), 2);
    }
    // The mapper went at the end of the block without any removed event, so the closing is its
    // destructor's work.
    EXPECT_EQ(devices.OpenNow(), 0);
}

}  // namespace
}  // namespace vt::test
