/*
 * Checks the driving keys: what each one holds, how they behave in the three steering schemes, and
 * how they share the handlers with other sources. Key events only change what is held; the pedals,
 * wheel or tilt follow when the frame ends, so the tests run a frame before looking. The rule
 * behind most of the checks is that a held key presses again each frame, whereas a released key
 * lets go once and then leaves the handlers alone.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

namespace vt::test {
namespace {

// One key going down or up, turned into an SDL event by the test that uses it.
struct Press {
    SDL_Scancode key;
    bool down;
};

TEST(InputKeys, ArrowsAndWasdHoldTheControlsUntilLetGo) {
    struct Case {
        const char* what;
        std::vector<Press> presses;  // one frame each
        float gas, brake, steer, handbrake;
    };
    // Two keys for the same control count as one: A with the left arrow steers -1, not -2, until
    // both are up. Opposite keys cancel out, so A with D gives 0.
    const Case cases[] = {
        {"W", {{SDL_SCANCODE_W, true}}, 1, 0, 0, 0},
        {"up arrow", {{SDL_SCANCODE_UP, true}}, 1, 0, 0, 0},
        {"S", {{SDL_SCANCODE_S, true}}, 0, 1, 0, 0},
        {"down arrow", {{SDL_SCANCODE_DOWN, true}}, 0, 1, 0, 0},
        {"A", {{SDL_SCANCODE_A, true}}, 0, 0, -1, 0},
        {"left arrow", {{SDL_SCANCODE_LEFT, true}}, 0, 0, -1, 0},
        {"D", {{SDL_SCANCODE_D, true}}, 0, 0, 1, 0},
        {"right arrow", {{SDL_SCANCODE_RIGHT, true}}, 0, 0, 1, 0},
        {"space", {{SDL_SCANCODE_SPACE, true}}, 0, 0, 0, 1},
        {"gas and steer together", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_RIGHT, true}}, 1, 0, 1, 0},
        {"W and up, W let go: up still holds",
         {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_UP, true}, {SDL_SCANCODE_W, false}}, 1, 0, 0, 0},
        {"A and left, left let go: A still steers",
         {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_LEFT, true}, {SDL_SCANCODE_LEFT, false}}, 0, 0, -1, 0},
        {"left and right at once", {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_D, true}}, 0, 0, 0, 0},
        {"right let go: back to the middle", {{SDL_SCANCODE_D, true}, {SDL_SCANCODE_D, false}}, 0, 0, 0, 0},
        {"everything let go",
         {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_S, true}, {SDL_SCANCODE_SPACE, true}, {SDL_SCANCODE_W, false},
          {SDL_SCANCODE_S, false}, {SDL_SCANCODE_SPACE, false}},
         0, 0, 0, 0},
        {"other keys drive nothing", {{SDL_SCANCODE_Q, true}, {SDL_SCANCODE_RETURN, true}}, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        InputFixture f;
        // Each change has its own frame, so a release meets a control that was already pressed.
        for (const Press& p : k.presses) f.Frame({KeyEvent(p.key, p.down)});
        EXPECT_FLOAT_EQ(f.controls.Gas(), k.gas) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Brake(), k.brake) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Steer(), k.steer) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Handbrake(), k.handbrake) << k.what;
    }
}

// The same key has to steer through whichever control the scheme uses, and leave none of them
// pressed or turned afterwards.
TEST(InputKeys, SteerThroughEverySchemeAndComeBackToTheMiddle) {
    struct Case {
        const char* what;
        int scheme;
    };
    for (const Case k : {Case{"on-screen wheel", 0}, Case{"arrow buttons", 1}, Case{"tilt", 2}}) {
        InputFixture f(k.scheme);
        f.Frame({KeyEvent(SDL_SCANCODE_LEFT, true)});
        EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f) << k.what;
        f.Frame({KeyEvent(SDL_SCANCODE_LEFT, false)});
        f.Frames(30);  // half a second: the wheel turns back by itself
        EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f) << k.what;
        EXPECT_FALSE(f.wheel->pressed) << k.what;
        EXPECT_FLOAT_EQ(f.controls.tilt, 0.0f) << k.what;
    }

    // The scheme changes under a held key: the key moves to the new scheme and nothing of the old
    // one stays pressed.
    InputFixture f(1);
    f.Frame({KeyEvent(SDL_SCANCODE_A, true)});
    EXPECT_TRUE(f.Pedal(PedalHandler::Role::SteerLeft).pressing);
    // This only switches the scheme's flags; the key moves over in the next frame, with no new key
    // event.
    f.Scheme(0);
    f.Frame();
    EXPECT_FALSE(f.Pedal(PedalHandler::Role::SteerLeft).pressing);
    EXPECT_TRUE(f.wheel->pressed);
    // Full left at once on the wheel, although A went down while the arrow buttons were in use.
    EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f);
    f.Scheme(2);
    f.Frame();
    EXPECT_FALSE(f.wheel->pressed);
    EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f);
    // The scheme changes and the key is released in the same frame, so the tilt has to return to 0
    // although its scheme is no longer in use.
    f.Scheme(1);
    f.Frame({KeyEvent(SDL_SCANCODE_A, false)});
    f.Frames(30);
    EXPECT_FLOAT_EQ(f.controls.tilt, 0.0f);
    EXPECT_FLOAT_EQ(f.wheel->angle, 0.0f);
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);
}

// With no key held the mapper must not write to the handlers, or it would undo the mouse or the
// automatic drive each frame.
TEST(InputKeys, AnIdleKeyboardLeavesOtherSourcesAlone) {
    InputFixture f(0);
    PedalHandler& gas = f.Pedal(PedalHandler::Role::Gas);
    // The mouse (or the automatic drive) holds the gas and turns the wheel.
    gas.pressing = true;
    f.wheel->pressed = true;
    f.wheel->angle = 0.5f;
    f.Frames(5);
    EXPECT_TRUE(gas.pressing);
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.5f);

    // A held key presses again whatever let go in between, and presses handlers made meanwhile
    // (a scene loaded under a held key).
    gas.pressing = f.wheel->pressed = false;
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    // Released behind the mapper's back while W is still held; the next frame has to press it
    // again.
    gas.pressing = false;
    // Not in the fixture's pedal list and made after the key went down, so the mapper must look
    // for the handlers anew instead of keeping an old list.
    auto& later = f.engine.CreateObject("Gas 2").AddComponent<PedalHandler>();
    f.Frame();
    EXPECT_TRUE(gas.pressing);
    EXPECT_TRUE(later.pressing);

    // Let go once; pressed again by someone else, it stays pressed.
    f.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_FALSE(gas.pressing);
    EXPECT_FALSE(later.pressing);
    // W is already up and has let go once. If it let go again each frame, this press would be gone
    // after the next one.
    gas.pressing = true;
    f.Frames(3);
    EXPECT_TRUE(gas.pressing);
}

// Typing blocks new presses but not releases; otherwise a key held when the text field opens would
// stay stuck.
TEST(InputKeys, WhileTypingKeysDoNotDriveButStillLetGo) {
    InputFixture f;
    int starts = 0;
    f.input.onEngineStart = [&] { ++starts; };
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    f.input.SetTyping(true);
    // D and E are typed text now: no steering and no engine start, while W keeps the gas it had.
    f.Frame({KeyEvent(SDL_SCANCODE_D, true), KeyEvent(SDL_SCANCODE_E, true)});
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f) << "held from before the text field";
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);
    EXPECT_EQ(starts, 0);
    f.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_FLOAT_EQ(f.controls.Gas(), 0.0f);
    f.input.SetTyping(false);
    // A fresh press of E after typing calls the command once, so the press swallowed earlier is
    // not made up for.
    f.Frame({KeyEvent(SDL_SCANCODE_E, true)});
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace vt::test
