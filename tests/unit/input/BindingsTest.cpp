/*
 * Checks the table that ties actions to keys and pad buttons, the input mapper that follows it,
 * and the capture that takes a press for a new binding. The first tests use InputBindings alone.
 * Rebound then provides its own bindings and capture to the engine, so a test can change a
 * binding, feed SDL events through Frame and read the outcome from the controls or from the counts
 * in `calls`. A waiting capture gets presses ahead of the mapper and answers through a callback,
 * which Captured records.
 */
#include <gtest/gtest.h>

#include <map>

#include "InputFixture.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputCapture.h"

namespace vt::test {
namespace {

using A = InputAction;
// Stands for an empty key slot, both in the table and as a value to set, which unbinds the slot.
constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;
constexpr SDL_GameControllerButton kNoButton = SDL_CONTROLLER_BUTTON_INVALID;
constexpr SDL_JoystickID kBoundPad = 4;

// The README's controls table, action by action.
TEST(InputBindings, TheDefaultsAreTheControlsTable) {
    // Spells the defaults out a second time, so a changed default fails here until this table is
    // changed too.
    struct Row {
        InputAction action;
        SDL_Scancode first, second;
        SDL_GameControllerButton button;
    };
    const Row rows[] = {
        {A::Gas, SDL_SCANCODE_W, SDL_SCANCODE_UP, kNoButton},
        {A::Brake, SDL_SCANCODE_S, SDL_SCANCODE_DOWN, kNoButton},
        {A::SteerLeft, SDL_SCANCODE_A, SDL_SCANCODE_LEFT, kNoButton},
        {A::SteerRight, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, kNoButton},
        {A::Handbrake, SDL_SCANCODE_SPACE, kNone, SDL_CONTROLLER_BUTTON_A},
        {A::EngineStart, SDL_SCANCODE_E, kNone, SDL_CONTROLLER_BUTTON_X},
        {A::Camera, SDL_SCANCODE_C, kNone, SDL_CONTROLLER_BUTTON_Y},
        {A::LookBack, SDL_SCANCODE_B, kNone, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {A::Pause, SDL_SCANCODE_P, kNone, SDL_CONTROLLER_BUTTON_START},
        {A::MenuUp, SDL_SCANCODE_UP, kNone, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {A::MenuDown, SDL_SCANCODE_DOWN, kNone, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {A::MenuLeft, SDL_SCANCODE_LEFT, kNone, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {A::MenuRight, SDL_SCANCODE_RIGHT, kNone, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {A::Submit, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_CONTROLLER_BUTTON_A},
        {A::Cancel, kNone, kNone, SDL_CONTROLLER_BUTTON_B},
        {A::Back, SDL_SCANCODE_ESCAPE, kNone, SDL_CONTROLLER_BUTTON_BACK},
        {A::Fullscreen, SDL_SCANCODE_F11, kNone, kNoButton},
        {A::Overlay, SDL_SCANCODE_F3, kNone, kNoButton},
    };
    // A new action without a row would otherwise go unchecked, since the loop below walks the
    // rows.
    ASSERT_EQ(std::size(rows), kInputActionCount);
    const InputBindings& d = InputBindings::Defaults();
    for (const Row& r : rows) {
        const char* what = InfoOf(r.action).name.data();
        EXPECT_EQ(d.Of(r.action).keys[0], r.first) << what;
        EXPECT_EQ(d.Of(r.action).keys[1], r.second) << what;
        EXPECT_EQ(d.Of(r.action).button, r.button) << what;
    }
    // No two actions that act at once share anything by default.
    for (const InputActionInfo& info : InputActions()) {
        // Empty slots are asked about as well; an unbound key must not count as shared between two
        // actions.
        for (std::size_t slot = 0; slot < InputBindings::kKeySlots; ++slot)
            EXPECT_FALSE(d.KeyConflict(info.action, slot, d.Of(info.action).keys[slot])) << info.name;
        EXPECT_FALSE(d.ButtonConflict(info.action, d.Of(info.action).button)) << info.name;
    }
}

TEST(InputBindings, AKeyOrButtonTakenByAnActionOfTheSameMomentIsAConflict) {
    // Conflicts depend on when actions act. Driving and menu actions may share a key, because they
    // are not live together, while the back, fullscreen and overlay keys clash with both groups.
    // The answer names the action that holds the key, or nothing if the key is free.
    struct KeyCase {
        const char* what;
        InputAction action;
        std::size_t slot;
        SDL_Scancode key;
        std::optional<InputAction> conflict;
    };
    // An action can also clash with itself: the up arrow is the gas's second key, so asking for it
    // in slot 0 answers Gas, while asking for it in slot 1, where it already sits, is no conflict.
    const KeyCase keys[] = {
        {"gas on the brake's key", A::Gas, 0, SDL_SCANCODE_S, A::Brake},
        {"gas on a free key", A::Gas, 0, SDL_SCANCODE_I, std::nullopt},
        {"gas's first key on its own second", A::Gas, 0, SDL_SCANCODE_UP, A::Gas},
        {"a slot on what it holds already", A::Gas, 1, SDL_SCANCODE_UP, std::nullopt},
        {"the brake's second key on the steering's", A::Brake, 1, SDL_SCANCODE_LEFT, A::SteerLeft},
        {"a menu's move on a driving key", A::MenuUp, 0, SDL_SCANCODE_W, std::nullopt},
        {"a menu's press on the hand brake's key", A::Submit, 0, SDL_SCANCODE_SPACE, std::nullopt},
        {"a menu's skip on its press", A::Cancel, 0, SDL_SCANCODE_RETURN, A::Submit},
        {"the pause on the back key", A::Pause, 0, SDL_SCANCODE_ESCAPE, A::Back},
        {"a menu's move on the fullscreen key", A::MenuLeft, 0, SDL_SCANCODE_F11, A::Fullscreen},
        {"the back key on the gas", A::Back, 0, SDL_SCANCODE_W, A::Gas},
        {"the back key on a menu's press", A::Back, 0, SDL_SCANCODE_KP_ENTER, A::Submit},
        {"fullscreen on the overlay's key", A::Fullscreen, 0, SDL_SCANCODE_F3, A::Overlay},
        {"no key is nobody's", A::Gas, 1, kNone, std::nullopt},
    };
    const InputBindings& d = InputBindings::Defaults();
    for (const KeyCase& k : keys) EXPECT_EQ(d.KeyConflict(k.action, k.slot, k.key), k.conflict) << k.what;

    struct ButtonCase {
        const char* what;
        InputAction action;
        SDL_GameControllerButton button;
        std::optional<InputAction> conflict;
    };
    // By default A is held by both the hand brake and the menus' press. Gas on A therefore names
    // Handbrake, the one that acts while driving. An action has a single button, so there is no
    // slot to pass and no clash with itself.
    const ButtonCase buttons[] = {
        {"gas on the hand brake's A", A::Gas, SDL_CONTROLLER_BUTTON_A, A::Handbrake},
        {"gas on a free shoulder", A::Gas, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt},
        {"gas on the menus' B", A::Gas, SDL_CONTROLLER_BUTTON_B, std::nullopt},
        {"the hand brake on the camera's Y", A::Handbrake, SDL_CONTROLLER_BUTTON_Y, A::Camera},
        {"a menu's press on what it holds", A::Submit, SDL_CONTROLLER_BUTTON_A, std::nullopt},
        {"a menu's move on its skip", A::MenuUp, SDL_CONTROLLER_BUTTON_B, A::Cancel},
        {"the pause on the back button", A::Pause, SDL_CONTROLLER_BUTTON_BACK, A::Back},
        {"the back button on the d-pad", A::Back, SDL_CONTROLLER_BUTTON_DPAD_UP, A::MenuUp},
        {"no button is nobody's", A::Camera, kNoButton, std::nullopt},
    };
    for (const ButtonCase& b : buttons) EXPECT_EQ(d.ButtonConflict(b.action, b.button), b.conflict) << b.what;
}

TEST(InputBindings, NamesRoundTripAndStrangersAreRefused) {
    int named = 0;
    // Starts after the unknown code, whose name is the empty string tested further down.
    for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
        const auto key = static_cast<SDL_Scancode>(code);
        const std::string name = KeyName(key);
        // SDL leaves gaps in its numbering, and gives a few keys the name of another (a second
        // Return): those have no name of their own to keep.
        if (name.empty()) continue;
        // Counting guards against a hollow pass: if KeyName returned nothing for every code, the
        // loop would skip them all and check nothing.
        ++named;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
    EXPECT_GT(named, 200);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto button = static_cast<SDL_GameControllerButton>(b);
        EXPECT_EQ(ButtonFromName(ButtonName(button)), button) << ButtonName(button);
        // The dash is the label of an unbound button, so a real one must not show it.
        EXPECT_NE(ButtonLabel(button), "-") << ButtonName(button);
    }
    // SDL calls this key "Return" as well. If it kept that name, reading the name back would give
    // the main Return key instead.
    EXPECT_EQ(KeyName(SDL_SCANCODE_RETURN2), "");
    // An empty name is a valid answer, meaning unbound, whereas a stranger gives no value at all.
    // That difference lets a caller tell a cleared binding from a misspelt one.
    EXPECT_EQ(KeyFromName(""), kNone);
    EXPECT_EQ(ButtonFromName(""), kNoButton);
    for (const char* stranger : {"Wubble", "W W", "rightshoulder", "13"}) EXPECT_FALSE(KeyFromName(stranger)) << stranger;
    for (const char* stranger : {"Wubble", "W", "Return"}) EXPECT_FALSE(ButtonFromName(stranger)) << stranger;
    EXPECT_EQ(KeyLabel(SDL_SCANCODE_RETURN), "Enter");
    EXPECT_EQ(KeyLabel(kNone), "-");
    EXPECT_EQ(ButtonLabel(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "Right shoulder");
    EXPECT_EQ(ButtonLabel(kNoButton), "-");
}

TEST(InputBindings, ChangesAreHeardOnceAndTheDefaultsComeBack) {
    InputBindings b;
    int heard = 0;
    b.onChange = [&heard] { ++heard; };
    b.SetKey(A::Gas, 0, SDL_SCANCODE_I);
    b.SetKey(A::Gas, 0, SDL_SCANCODE_I);  // no change
    b.SetButton(A::Gas, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    b.SetKey(A::Gas, 2, SDL_SCANCODE_J);  // no such slot
    // Four calls, two notices: the repeated key changes nothing, and slot 2 lies past the two
    // slots, 0 and 1.
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(b.HasKey(A::Gas, SDL_SCANCODE_I));
    EXPECT_FALSE(b.HasKey(A::Gas, SDL_SCANCODE_W));
    EXPECT_FALSE(b == InputBindings::Defaults());
    b.ResetToDefaults();
    b.ResetToDefaults();  // nothing left to change
    // The first reset undoes both a key and a button but is heard once, taking the count from 2 to
    // 3; the second finds the defaults in place and stays silent.
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(b == InputBindings::Defaults());
}

// ------------------------------------------------------------------------ the mapper, rebound

struct Rebound : InputFixture {
    // Owned by the fixture and lent to the engine by pointer. The mapper follows later changes to
    // the bindings, so a test can rebind after the fixture is set up.
    InputBindings bindings;
    InputCapture capture;
    // Looking up a name that was not counted creates it with 0, so a test may compare any command
    // without preparing it.
    std::map<std::string, int> calls;

    Rebound() {
        engine.Provide<InputBindings>(&bindings);
        engine.Provide<InputCapture>(&capture);
        input.onCamera = [this] { ++calls["camera"]; };
        input.onSubmit = [this] { ++calls["submit"]; };
        input.onPause = [this] { ++calls["pause"]; };
        // Returning false says that nothing used the press, so it may travel on to onBack;
        // returning true here would hide the back count from the tests.
        input.onCancel = [this] {
            ++calls["cancel"];
            return false;
        };
        input.onNavigate = [this](int, int) { ++calls["navigate"]; };
        // Before the back key reaches the app.
        input.onBack = [this] {
            ++calls["back"];
            return false;
        };
    }
    // The members of this struct are destroyed before the base that holds the engine, so the
    // engine has to give up both pointers first.
    ~Rebound() {
        engine.Provide<InputBindings>(nullptr);
        engine.Provide<InputCapture>(nullptr);
    }
    void Plug() { Frame({DeviceEvent(SDL_CONTROLLERDEVICEADDED, pads.Plug(kBoundPad))}); }
    // Plug must have run, because the pad that Find returns is used at once. The pad's stored
    // state and the event are changed together, so polling the pad and listening to events give
    // the same picture.
    void Hold(SDL_GameControllerButton button, bool down) {
        pads.Find(kBoundPad)->buttons[button] = down;
        Frame({ButtonEvent(kBoundPad, button, down)});
    }
};

TEST(InputRebound, TheHeldControlsFollowTheirNewKeysAndButtons) {
    // One binding change, one thing held, and the four control values expected after it. Steering
    // runs from -1 for left to 1 for right.
    struct Case {
        const char* what;
        std::function<void(InputBindings&)> rebind;
        SDL_Scancode key;                   // held, or none
        SDL_GameControllerButton button;    // held, or none
        float gas, brake, steer, handbrake;
    };
    const Case cases[] = {
        {"gas on I: I drives", [](InputBindings& b) { b.SetKey(A::Gas, 0, SDL_SCANCODE_I); }, SDL_SCANCODE_I,
         kNoButton, 1, 0, 0, 0},
        {"gas on I: W no longer does", [](InputBindings& b) { b.SetKey(A::Gas, 0, SDL_SCANCODE_I); }, SDL_SCANCODE_W,
         kNoButton, 0, 0, 0, 0},
        {"gas on I: the second key still does", [](InputBindings& b) { b.SetKey(A::Gas, 0, SDL_SCANCODE_I); },
         SDL_SCANCODE_UP, kNoButton, 1, 0, 0, 0},
        {"brake's second key off", [](InputBindings& b) { b.SetKey(A::Brake, 1, kNone); }, SDL_SCANCODE_DOWN,
         kNoButton, 0, 0, 0, 0},
        {"steer left on J", [](InputBindings& b) { b.SetKey(A::SteerLeft, 0, SDL_SCANCODE_J); }, SDL_SCANCODE_J,
         kNoButton, 0, 0, -1, 0},
        {"steer right on a shoulder", [](InputBindings& b) { b.SetButton(A::SteerRight, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); },
         kNone, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, 1, 0},
        {"gas on a shoulder", [](InputBindings& b) { b.SetButton(A::Gas, SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, kNone,
         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 0, 0, 0},
        {"hand brake moved to X: X holds it", [](InputBindings& b) { b.SetButton(A::Handbrake, SDL_CONTROLLER_BUTTON_X); },
         kNone, SDL_CONTROLLER_BUTTON_X, 0, 0, 0, 1},
        {"hand brake moved to X: A no longer", [](InputBindings& b) { b.SetButton(A::Handbrake, SDL_CONTROLLER_BUTTON_X); },
         kNone, SDL_CONTROLLER_BUTTON_A, 0, 0, 0, 0},
        {"the hand brake's key on the brake's", [](InputBindings& b) { b.SetKey(A::Handbrake, 0, SDL_SCANCODE_S); },
         SDL_SCANCODE_S, kNoButton, 0, 1, 0, 1},
    };
    for (const Case& k : cases) {
        // A new fixture per case, so neither a held key nor a changed binding carries over into
        // the next.
        Rebound f;
        f.Plug();
        k.rebind(f.bindings);
        if (k.key != kNone) f.Frame({KeyEvent(k.key, true)});
        if (k.button != kNoButton) f.Hold(k.button, true);
        EXPECT_FLOAT_EQ(f.controls.Gas(), k.gas) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Brake(), k.brake) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Steer(), k.steer) << k.what;
        EXPECT_FLOAT_EQ(f.controls.Handbrake(), k.handbrake) << k.what;
    }
}

TEST(InputRebound, TheTriggersDriveWhateverTheButtonsDo) {
    Rebound f;
    f.Plug();
    // Gives the gas a button while the right trigger is the thing pulled: the trigger is not part
    // of the table, so binding a button must not take it away.
    f.bindings.SetButton(A::Gas, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    f.pads.Find(kBoundPad)->axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = kFull;
    f.Frame({AxisEvent(kBoundPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull)});
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);
}

TEST(InputRebound, CommandsFollowTheirNewKeysAndButtons) {
    Rebound f;
    f.Plug();
    f.bindings.SetKey(A::Camera, 0, SDL_SCANCODE_K);
    f.bindings.SetButton(A::Pause, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    f.bindings.SetKey(A::MenuUp, 0, SDL_SCANCODE_W);
    // Pressed and let go within one frame. The same pair on K below counts once, so a command
    // answers to the press event and not to the key's state when the frame ends.
    f.Frame({KeyEvent(SDL_SCANCODE_C, true), KeyEvent(SDL_SCANCODE_C, false)});
    EXPECT_EQ(f.calls["camera"], 0);
    f.Frame({KeyEvent(SDL_SCANCODE_K, true), KeyEvent(SDL_SCANCODE_K, false)});
    EXPECT_EQ(f.calls["camera"], 1);
    f.Hold(SDL_CONTROLLER_BUTTON_START, true);
    f.Hold(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(f.calls["pause"], 0);
    f.Hold(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_EQ(f.calls["pause"], 1);
    // W now both moves a menu's highlight and drives: they never act at the same time.
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    // The key reaches both readers: the menu hears one move, and the gas still has W in its first
    // slot.
    EXPECT_EQ(f.calls["navigate"], 1);
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);
    // The up arrow left the menus, but still drives.
    f.Frame({KeyEvent(SDL_SCANCODE_W, false), KeyEvent(SDL_SCANCODE_UP, true)});
    // Still 1 from the W press: MenuUp lost the up arrow when its slot 0 was overwritten, while
    // the gas keeps that arrow in its second slot.
    EXPECT_EQ(f.calls["navigate"], 1);
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);
}

TEST(InputRebound, TheBackKeyMovedStillLetsAnOverlayCloseFirst) {
    Rebound f;
    f.bindings.SetKey(A::Back, 0, SDL_SCANCODE_BACKSPACE);
    // Escape has no action left after the rebinding, so neither callback may hear it.
    f.Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_EQ(f.calls["cancel"], 0);
    EXPECT_EQ(f.calls["back"], 0);
    f.Frame({KeyEvent(SDL_SCANCODE_BACKSPACE, true), KeyEvent(SDL_SCANCODE_BACKSPACE, false)});
    // Cancel has no key of its own by default; the back key offers it the press first. As onCancel
    // returns false, the press goes on to onBack, so both counts reach 1.
    EXPECT_EQ(f.calls["cancel"], 1);
    EXPECT_EQ(f.calls["back"], 1);
}

// ------------------------------------------------------------------------ the capture

struct Captured {
    // Counts answers as well as keeping the last one, since a wait must answer once at most. The
    // callback holds a pointer to this object, which must therefore stay in place for as long as
    // the wait can still answer.
    int answers = 0;
    InputCapture::Result last;
    InputCapture::Done Into() {
        return [this](const InputCapture::Result& r) {
            ++answers;
            last = r;
        };
    }
};

TEST(InputCapture, AKeyPressedGoesToTheCaptureAndNotToTheGame) {
    Rebound f;
    Captured got;
    f.capture.Begin(InputCapture::Kind::Key, got.Into());
    // W is the gas, held through its repeats: the capture has it, the bus does not.
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    // The third argument marks a key repeat. The wait ended with the first press, so the repeat
    // must neither answer again nor slip through as a fresh press on the gas.
    f.Frame({KeyEvent(SDL_SCANCODE_W, true, true)});
    EXPECT_EQ(got.answers, 1);
    EXPECT_FALSE(got.last.cancelled);
    EXPECT_EQ(got.last.key, SDL_SCANCODE_W);
    EXPECT_FALSE(f.capture.Waiting());
    // W is still down, but its press was taken by the capture, so it stays without effect until it
    // is released and pressed anew.
    EXPECT_FLOAT_EQ(f.controls.Gas(), 0.0f);
    // Let go and pressed again, it is the game's once more.
    f.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    f.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    EXPECT_FLOAT_EQ(f.controls.Gas(), 1.0f);
    EXPECT_EQ(got.answers, 1);

    // A command key neither runs its command.
    f.capture.Begin(InputCapture::Kind::Key, got.Into());
    // The release comes in the same frame, after the capture has already ended, and must not run
    // the command either.
    f.Frame({KeyEvent(SDL_SCANCODE_C, true), KeyEvent(SDL_SCANCODE_C, false)});
    EXPECT_EQ(f.calls["camera"], 0);
    EXPECT_EQ(got.last.key, SDL_SCANCODE_C);
}

TEST(InputCapture, EscapeGivesUpTheWaitAndIsNotTheBackKey) {
    Rebound f;
    Captured got;
    f.capture.Begin(InputCapture::Kind::Key, got.Into());
    // Escape ends the wait with `cancelled` set instead of being recorded as a key. The game must
    // not see it as well, or giving up a rebinding would also leave the screen.
    f.Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_EQ(got.answers, 1);
    EXPECT_TRUE(got.last.cancelled);
    EXPECT_EQ(f.calls["back"], 0);
    EXPECT_EQ(f.calls["cancel"], 0);
    // The next Escape is the back key again.
    f.Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_EQ(f.calls["back"], 1);
    EXPECT_EQ(got.answers, 1);
}

// A press of the wrong kind is swallowed and the wait goes on, apart from the ways out: Escape
// gives up a wait for a button, and B on the pad gives up a wait for a key.
TEST(InputCapture, EachWaitTakesItsOwnKindAndSwallowsTheOther) {
    struct Case {
        const char* what;
        InputCapture::Kind kind;
        SDL_Event press;
        int answers;
        bool cancelled;
        SDL_Scancode key;
        SDL_GameControllerButton button;
    };
    const Case cases[] = {
        {"a button for a button", InputCapture::Kind::Button, ButtonEvent(kBoundPad, SDL_CONTROLLER_BUTTON_A, true), 1, false,
         kNone, SDL_CONTROLLER_BUTTON_A},
        {"a key while a button is awaited", InputCapture::Kind::Button, KeyEvent(SDL_SCANCODE_RETURN, true), 0, false,
         kNone, kNoButton},
        {"Escape while a button is awaited", InputCapture::Kind::Button, KeyEvent(SDL_SCANCODE_ESCAPE, true), 1, true,
         kNone, kNoButton},
        {"a button while a key is awaited", InputCapture::Kind::Key, ButtonEvent(kBoundPad, SDL_CONTROLLER_BUTTON_A, true), 0,
         false, kNone, kNoButton},
        {"B while a key is awaited", InputCapture::Kind::Key, ButtonEvent(kBoundPad, SDL_CONTROLLER_BUTTON_B, true), 1, true,
         kNone, kNoButton},
        {"a keypad key for a key", InputCapture::Kind::Key, KeyEvent(SDL_SCANCODE_KP_ENTER, true), 1, false,
         SDL_SCANCODE_KP_ENTER, kNoButton},
    };
    for (const Case& k : cases) {
        Rebound f;
        f.Plug();
        Captured got;
        f.capture.Begin(k.kind, got.Into());
        f.Frame({k.press});
        EXPECT_EQ(got.answers, k.answers) << k.what;
        EXPECT_EQ(got.last.cancelled, k.cancelled) << k.what;
        EXPECT_EQ(got.last.key, k.key) << k.what;
        EXPECT_EQ(got.last.button, k.button) << k.what;
        // A wait that has answered is over, whether by a binding or by giving up; one that has not
        // is still open.
        EXPECT_EQ(f.capture.Waiting(), k.answers == 0) << k.what;
        // Whatever the press was, the game saw none of it.
        EXPECT_EQ(f.calls["submit"], 0) << k.what;
        EXPECT_EQ(f.calls["cancel"], 0) << k.what;
        EXPECT_EQ(f.calls["back"], 0) << k.what;
    }
}

// Uses the capture without engine or mapper, offering presses by hand. Begin on top of an open
// wait must tell the first owner it was cancelled, or that owner would wait for an answer that
// cannot come.
TEST(InputCapture, ANewWaitCancelsTheOldOneFirst) {
    InputCapture capture;
    Captured first, second;
    capture.Begin(InputCapture::Kind::Key, first.Into());
    capture.Begin(InputCapture::Kind::Button, second.Into());
    EXPECT_EQ(first.answers, 1);
    EXPECT_TRUE(first.last.cancelled);
    // True means the press was taken. With no wait open the offers below return false, which
    // leaves the press to the game.
    EXPECT_TRUE(capture.OfferButton(SDL_CONTROLLER_BUTTON_Y));
    EXPECT_EQ(second.answers, 1);
    EXPECT_EQ(second.last.button, SDL_CONTROLLER_BUTTON_Y);
    // With nothing waiting, nothing is taken.
    EXPECT_FALSE(capture.OfferKey(SDL_SCANCODE_W));
    EXPECT_FALSE(capture.OfferButton(SDL_CONTROLLER_BUTTON_Y));
    // Cancelling with nothing open calls nobody, so the count stays at the one answer already
    // given.
    capture.Cancel();
    EXPECT_EQ(second.answers, 1);
}

}  // namespace
}  // namespace vt::test
