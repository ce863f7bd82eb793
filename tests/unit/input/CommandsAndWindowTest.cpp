/*
 * Drives the input mapper with made-up SDL events, one frame at a time, and checks what comes out
 * besides plain driving: commands, the back key, submit and cancel, window focus and tilt
 * steering. The table tests build a fresh InputFixture for each row, so a held key or a count
 * cannot leak into the next row. Callbacks are hooked before the events go in, and a controller
 * has to be announced with a device-added event before its buttons and sticks count. Small
 * components inside the engine record what game code would see, so those results are read only
 * after whole frames have run.
 */
#include <gtest/gtest.h>

#include <map>

#include "InputFixture.h"
#include "platform/physics/VehicleController.h"

namespace vt::test {
namespace {

// The instance id that button and axis events carry. It differs on purpose from the device index,
// which is 0 for the first pad plugged in, so mixing up the two numbers makes the tests fail.
constexpr SDL_JoystickID kPad = 2;

// Counts calls under the command's name. A direction is part of the key, as in "navigate 0,-1", so
// a wrong direction shows up as a different entry rather than as a right count.
struct Counted {
    std::map<std::string, int> calls;
    // The callbacks keep a pointer to this object, so it must stay where it is for as long as the
    // mapper may call them. Submit and cancel are not hooked here.
    void Hook(InputMapper& input) {
        input.onPause = [this] { ++calls["pause"]; };
        input.onCamera = [this] { ++calls["camera"]; };
        input.onEngineStart = [this] { ++calls["engine"]; };
        input.onToggleFullscreen = [this] { ++calls["fullscreen"]; };
        input.onToggleOverlay = [this] { ++calls["overlay"]; };
        input.onNavigate = [this](int dx, int dy) { ++calls["navigate " + std::to_string(dx) + "," + std::to_string(dy)]; };
    }
};

TEST(InputCommands, EachKeyAndButtonCallsItsOneCommandOncePerPress) {
    struct Case {
        const char* what;
        SDL_Event down, again, up;  // `again`: held on (a key's repeat, a button told twice)
        // The key expected in Counted::calls, or nullptr where the press must call none of the
        // hooked commands.
        const char* call;
    };
    // A held key repeats with the repeat flag set (the third argument), while a button has no such
    // flag and is simply told down twice. Up is positive y: the up arrow gives "navigate 0,1". The
    // last row uses id 9, which is never plugged in.
    const Case cases[] = {
        {"E", KeyEvent(SDL_SCANCODE_E, true), KeyEvent(SDL_SCANCODE_E, true, true), KeyEvent(SDL_SCANCODE_E, false), "engine"},
        {"C", KeyEvent(SDL_SCANCODE_C, true), KeyEvent(SDL_SCANCODE_C, true, true), KeyEvent(SDL_SCANCODE_C, false), "camera"},
        {"P", KeyEvent(SDL_SCANCODE_P, true), KeyEvent(SDL_SCANCODE_P, true, true), KeyEvent(SDL_SCANCODE_P, false), "pause"},
        {"F11", KeyEvent(SDL_SCANCODE_F11, true), KeyEvent(SDL_SCANCODE_F11, true, true), KeyEvent(SDL_SCANCODE_F11, false),
         "fullscreen"},
        {"F3", KeyEvent(SDL_SCANCODE_F3, true), KeyEvent(SDL_SCANCODE_F3, true, true), KeyEvent(SDL_SCANCODE_F3, false),
         "overlay"},
        {"start", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, false), "pause"},
        {"Y", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_Y, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_Y, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_Y, false), "camera"},
        {"X", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, false), "engine"},
        {"up arrow", KeyEvent(SDL_SCANCODE_UP, true), KeyEvent(SDL_SCANCODE_UP, true, true),
         KeyEvent(SDL_SCANCODE_UP, false), "navigate 0,1"},
        {"down arrow", KeyEvent(SDL_SCANCODE_DOWN, true), KeyEvent(SDL_SCANCODE_DOWN, true, true),
         KeyEvent(SDL_SCANCODE_DOWN, false), "navigate 0,-1"},
        {"left arrow", KeyEvent(SDL_SCANCODE_LEFT, true), KeyEvent(SDL_SCANCODE_LEFT, true, true),
         KeyEvent(SDL_SCANCODE_LEFT, false), "navigate -1,0"},
        {"right arrow", KeyEvent(SDL_SCANCODE_RIGHT, true), KeyEvent(SDL_SCANCODE_RIGHT, true, true),
         KeyEvent(SDL_SCANCODE_RIGHT, false), "navigate 1,0"},
        {"d-pad up", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_UP, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_UP, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_UP, false), "navigate 0,1"},
        {"d-pad down", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false),
         "navigate 0,-1"},
        {"d-pad left", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
         "navigate -1,0"},
        {"d-pad right", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false),
         "navigate 1,0"},
        {"W drives, commands nothing", KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_W, true, true),
         KeyEvent(SDL_SCANCODE_W, false), nullptr},
        {"B is no command", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, true),
         ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, false), nullptr},
        {"an unknown controller's start", ButtonEvent(9, SDL_CONTROLLER_BUTTON_START, true),
         ButtonEvent(9, SDL_CONTROLLER_BUTTON_START, true), ButtonEvent(9, SDL_CONTROLLER_BUTTON_START, false), nullptr},
    };
    for (const Case& k : cases) {
        InputFixture f;
        Counted counted;
        counted.Hook(f.input);
        // The added event carries the device index that Plug returns, here 0. The mapper learns
        // the id 2 by opening that device.
        f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad))});
        // Both downs arrive in the same frame, so the second has to be ignored as it is handled,
        // not merely at the next frame.
        f.Frame({k.down, k.again});
        f.Frame({k.up});
        // The whole map is compared, so an extra command fails the row just as a missing one does.
        const std::map<std::string, int> expected =
            k.call ? std::map<std::string, int>{{k.call, 1}} : std::map<std::string, int>{};
        EXPECT_EQ(counted.calls, expected) << k.what;
        // After the release a press counts anew: for E, "engine" goes from 1 to 2. A mapper that
        // never forgot the first press would stay at 1.
        f.Frame({k.down});
        // operator[] adds a missing key with the value 0, so this lookup has to come after the
        // comparison of the whole map.
        EXPECT_EQ(counted.calls[k.call ? k.call : "none"], k.call ? 2 : 0) << k.what << ": pressed again";
    }
}

// The mapper only names the command: it is the app that binds it to the on-screen button (the
// engine button, which may be hidden). Unbound, a command reaches nothing, the player's bus least.
TEST(InputCommands, AnUnboundCommandReachesNothing) {
    // No callback is set on this mapper, so each command below finds nobody to call and must still
    // get through the frame.
    InputFixture f;
    auto& bus = f.engine.CreateObject("BUS").AddComponent<VehicleController>();
    // Switched off so that a starting engine could be blamed on the input alone.
    bus.autoStartEngine = false;
    f.Frames(2);
    f.Frame({KeyEvent(SDL_SCANCODE_E, true), KeyEvent(SDL_SCANCODE_C, true), KeyEvent(SDL_SCANCODE_P, true)});
    // The controller joins only now, so its X and start are tried separately from the keys E, C
    // and P.
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad))});
    f.Frame({ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true), ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, true)});
    f.Frames(2);
    // Both flags count, because two frames after the press an engine might still be starting and
    // not yet running.
    EXPECT_FALSE(bus.engineStarting || bus.engineRunning);
}

// Reads the back key in Update, as the game's menus do.
class BackPoller : public Component {
public:
    // One entry for each Update since the component was added, so the index is the frame number.
    std::vector<bool> seen;
    // Update runs inside the engine's frame, after the events were handled and EndFrame was
    // called, so it sees the state that a menu would get.
    void Update() override { seen.push_back(GetEngine().Service<Application>().BackKeyDown()); }
};

// A press must be seen once by code that polls each frame; if it lasted longer, one press could
// step back through several menus.
TEST(InputCommands, TheBackKeyIsDownForExactlyOneFrame) {
    struct Case {
        const char* what;
        // `press` is sent in one frame, then `held` again in each of the three frames that follow.
        std::vector<SDL_Event> press, held;
    };
    const Case cases[] = {
        {"Escape", {KeyEvent(SDL_SCANCODE_ESCAPE, true)}, {KeyEvent(SDL_SCANCODE_ESCAPE, true, true)}},
        {"the controller's back", {ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_BACK, true)},
         {ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_BACK, true)}},
    };
    for (const Case& k : cases) {
        InputFixture f;
        f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad))});
        // Added after the frame that plugs in the controller, so that frame leaves no entry in
        // `seen`.
        auto& poller = f.engine.CreateObject("Menu").AddComponent<BackPoller>();
        f.Frame();
        // Send hands over an event without ending the frame; the Frame call after the loop does
        // that.
        for (const SDL_Event& e : k.press) f.Send(e);
        f.Frame();
        for (int i = 0; i < 3; ++i) {
            for (const SDL_Event& e : k.held) f.Send(e);
            f.Frame();
        }
        // Five polls: idle, the press, then three frames of holding, in which the repeats must not
        // raise the key again.
        EXPECT_EQ(poller.seen, (std::vector<bool>{false, true, false, false, false})) << k.what;
    }
}

// Enter and A go on in an overlay that asks for it, Escape and B close one; Escape that closes
// nothing is the back key as before.
TEST(InputCommands, SubmitAndCancelGoToTheOverlayFirst) {
    struct Case {
        const char* what;
        SDL_Event press;
        bool overlayCloses;  // what onCancel answers
        int submits, cancels;
        // Whether the poller sees the back key in the frame of the press.
        bool back;
    };
    // In the submit rows onCancel is never called, so its answer does not matter. B with nothing
    // to close differs from Escape: it asks onCancel once but does not turn into the back key.
    const Case cases[] = {
        {"Enter", KeyEvent(SDL_SCANCODE_RETURN, true), true, 1, 0, false},
        {"the keypad's Enter", KeyEvent(SDL_SCANCODE_KP_ENTER, true), true, 1, 0, false},
        {"A", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true), true, 1, 0, false},
        {"Escape closing the overlay", KeyEvent(SDL_SCANCODE_ESCAPE, true), true, 0, 1, false},
        {"Escape with nothing to close", KeyEvent(SDL_SCANCODE_ESCAPE, true), false, 0, 1, true},
        {"B", ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, true), false, 0, 1, false},
    };
    for (const Case& k : cases) {
        InputFixture f;
        int submits = 0, cancels = 0;
        f.input.onSubmit = [&] { ++submits; };
        // The answer decides where Escape ends up: true means that an overlay took it, false lets
        // it through as the back key.
        f.input.onCancel = [&] {
            ++cancels;
            return k.overlayCloses;
        };
        f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad))});
        auto& poller = f.engine.CreateObject("Menu").AddComponent<BackPoller>();
        f.Frame();
        f.Send(k.press);
        f.Frame();
        f.Frame();
        EXPECT_EQ(submits, k.submits) << k.what;
        EXPECT_EQ(cancels, k.cancels) << k.what;
        // The polls are before, during and after the press, so even the Escape that passes through
        // is down for a single frame.
        EXPECT_EQ(poller.seen, (std::vector<bool>{false, k.back, false})) << k.what;
    }
}

// Keeps the focus changes in the order heard, so a doubled or missing call shows as well as a
// wrong one.
class FocusListener : public Component {
public:
    std::vector<bool> heard;
    void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
};

// Follows one loss and return of focus with a key and a stick held, since a key let go in another
// window sends no release here.
TEST(InputWindow, FocusReachesTheGameAndLosingItLetsGoOfEverything) {
    InputFixture f;
    auto& listener = f.engine.CreateObject("Game").AddComponent<FocusListener>();
    f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad)), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(listener.heard.empty()) << "it had the focus already";
    f.Frame({KeyEvent(SDL_SCANCODE_W, true), AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull)});
    // An assertion that stops the test, because the zero gas checked later means something only if
    // the gas was held first.
    ASSERT_FLOAT_EQ(f.controls.Gas(), 1.0f);

    // Lost twice in one frame, yet the game must hear a single false: only a change is passed on.
    f.Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(f.app.HasFocus());
    EXPECT_FALSE(f.engine.HasFocus());
    EXPECT_EQ(listener.heard, (std::vector<bool>{false}));
    EXPECT_FLOAT_EQ(f.controls.Gas(), 0.0f) << "the key's release goes to the other window";
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);

    // Away, the stick was pushed left; back, the controller is read as it is now.
    f.pads.Find(kPad)->axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
    // No axis event is sent, so a steering of -1 can come only from reading the device again on
    // return.
    f.Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(f.app.HasFocus());
    EXPECT_EQ(listener.heard, (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f);
    // W gets no new key-down event, so the gas stays released although it was held before the
    // focus went.
    EXPECT_FLOAT_EQ(f.controls.Gas(), 0.0f);
}

TEST(InputWindow, WithTheTiltSchemeTheStickOrTheMouseTiltsTheDevice) {
    struct Case {
        const char* what;
        int scheme;
        std::vector<SDL_Event> events;
        // Equal bounds ask for an exact value. A range is used where the position lies between the
        // ends and the exact response is left open.
        float low, high;  // the steering that results
    };
    // The numbers fit a window 1280 wide: 960 is (960 - 640) / 640 = 0.5 to the right, within 0.4
    // to 0.65. Full tilt must be reached at 1279 already. At 700 the mouse is near the middle, but
    // it becomes the right edge once the window is 700 wide. The mouse at 200 is about -0.7,
    // weaker than the key's 1.
    const Case cases[] = {
        {"stick full right", 2, {AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull)}, 1, 1},
        {"stick part left", 2, {AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, -kFull / 2)}, -0.8f, -0.2f},
        {"mouse at the left edge", 2, {MouseAt(0)}, -1, -1},
        {"mouse at the right edge", 2, {MouseAt(1279)}, 1, 1},
        {"mouse in the middle", 2, {MouseAt(640)}, 0, 0},
        {"mouse a quarter right", 2, {MouseAt(960)}, 0.4f, 0.65f},
        {"mouse left the window", 2, {MouseAt(1279), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, 0, 0},
        {"mouse right, then the window made smaller", 2, {MouseAt(700), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 400)},
         1, 1},
        {"smaller window, its middle", 2, {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 400), MouseAt(350)}, 0, 0},
        {"mouse left, key right: the stronger wins", 2, {MouseAt(200), KeyEvent(SDL_SCANCODE_RIGHT, true)}, 1, 1},
        {"mouse right, stick part left", 2, {MouseAt(1279), AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, -kFull / 2)}, 1, 1},
        {"the mouse tilts nothing with the arrow buttons", 1, {MouseAt(1279)}, 0, 0},
        {"nor with the wheel", 0, {MouseAt(0)}, 0, 0},
    };
    for (const Case& k : cases) {
        InputFixture f(k.scheme);
        f.Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, f.pads.Plug(kPad))});
        // Each event gets a frame of its own, so the resize row needs the resting mouse to be
        // worked out again without a new motion event.
        for (const SDL_Event& e : k.events) f.Frame({e});
        EXPECT_GE(f.controls.Steer(), k.low) << k.what;
        EXPECT_LE(f.controls.Steer(), k.high) << k.what;
        // In this scheme the steering has to arrive through the tilt value, so the two must agree;
        // the other schemes steer by the wheel or the arrow buttons.
        if (k.scheme == 2) {
            EXPECT_FLOAT_EQ(f.controls.tilt, f.controls.Steer()) << k.what;
        }
    }
}

}  // namespace
}  // namespace vt::test
