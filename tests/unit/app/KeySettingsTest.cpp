/*
 * Checks that key and controller bindings survive a trip through the preference store.
 * StoreBindings writes a slot when it differs from its default or already has an entry, and
 * ReadBindings yields the defaults with the stored entries laid over them. Values are stored as
 * key and button names, with an empty string for a slot bound to nothing. A name that matches
 * nothing leaves the default in place and logs one line.
 */
#include <gtest/gtest.h>

#include "app/KeySettings.h"
#include "core/Prefs.h"
#include "platform/runtime/Log.h"

namespace vt {
namespace {

using A = InputAction;

// The log is declared first because the store is made with it: members are destroyed in reverse
// order, so the log outlives the store.
struct Stored {
    Log log;
    std::unique_ptr<Prefs> prefs;
    Stored() {
        log.SetSinks({});
        prefs = Prefs::InMemory(log);
    }
};

TEST(KeySettings, ANewPlayerReadsTheDefaultsAndStoresNothing) {
    Stored s;
    EXPECT_TRUE(ReadBindings(*s.prefs, s.log) == InputBindings::Defaults());
    StoreBindings(*s.prefs, ReadBindings(*s.prefs, s.log));
    EXPECT_TRUE(s.prefs->Keys().empty());
    EXPECT_TRUE(s.log.Lines().empty());
}

TEST(KeySettings, OnlyTheSlotsMovedAreWrittenAndTheyReadBack) {
    Stored s;
    InputBindings b;
    b.SetKey(A::Gas, 0, SDL_SCANCODE_I);
    // Unbinding is a change like any other. The slot's default is Down, so it has to be stored as
    // an empty string; with no entry at all, reading would bring Down back.
    b.SetKey(A::Brake, 1, SDL_SCANCODE_UNKNOWN);
    b.SetButton(A::Gas, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    b.SetKey(A::Submit, 1, SDL_SCANCODE_KP_5);
    StoreBindings(*s.prefs, b);
    // The first key slot has no suffix and the second ends in ".Second". The list is in
    // alphabetical order, not in the order the slots were set above.
    EXPECT_EQ(s.prefs->Keys(), (std::vector<std::string>{"KeyBinding.Brake.Second", "KeyBinding.Gas",
                                                          "KeyBinding.Submit.Second", "PadBinding.Gas"}));
    EXPECT_EQ(s.prefs->GetString("KeyBinding.Gas"), "I");
    EXPECT_EQ(s.prefs->GetString("KeyBinding.Brake.Second"), "");
    EXPECT_EQ(s.prefs->GetString("PadBinding.Gas"), "leftshoulder");
    EXPECT_EQ(s.prefs->GetString("KeyBinding.Submit.Second"), "Keypad 5");
    EXPECT_TRUE(ReadBindings(*s.prefs, s.log) == b);

    // Back to the defaults: the slots in the file say the defaults, the others stay out of it.
    b.ResetToDefaults();
    StoreBindings(*s.prefs, b);
    // Still four: a slot that has an entry is overwritten with its default's name, not removed,
    // and the untouched slots gain no entry.
    EXPECT_EQ(s.prefs->Keys().size(), 4u);
    EXPECT_EQ(s.prefs->GetString("KeyBinding.Gas"), "W");
    EXPECT_EQ(s.prefs->GetString("KeyBinding.Brake.Second"), "Down");
    EXPECT_EQ(s.prefs->GetString("PadBinding.Gas"), "");
    EXPECT_TRUE(ReadBindings(*s.prefs, s.log) == InputBindings::Defaults());
    EXPECT_TRUE(s.log.Lines().empty());
}

TEST(KeySettings, AStoredValueThatNamesNothingReadsAsTheDefault) {
    struct Case {
        const char* what;
        std::function<void(Prefs&)> store;
        // The whole text of the one line expected, naming the entry, the value found and the
        // default that stays.
        const char* logged;  // nullptr: nothing logged
        InputAction action;
        SDL_Scancode first;
        SDL_GameControllerButton button;
    };
    const Case cases[] = {
        {"no such key", [](Prefs& p) { p.SetString("KeyBinding.Gas", "Wubble"); },
         "prefs: KeyBinding.Gas holds \"Wubble\", which names no key; Gas keeps W", A::Gas, SDL_SCANCODE_W,
         SDL_CONTROLLER_BUTTON_INVALID},
        {"a number", [](Prefs& p) { p.SetInt("KeyBinding.Camera", 7); },
         "prefs: KeyBinding.Camera holds \"7\", which names no key; Camera keeps C", A::Camera, SDL_SCANCODE_C,
         SDL_CONTROLLER_BUTTON_Y},
        {"a key for a button", [](Prefs& p) { p.SetString("PadBinding.Handbrake", "Space"); },
         "prefs: PadBinding.Handbrake holds \"Space\", which names no controller button; Hand brake keeps A",
         A::Handbrake, SDL_SCANCODE_SPACE, SDL_CONTROLLER_BUTTON_A},
        {"a button where the default is none", [](Prefs& p) { p.SetString("PadBinding.Gas", "trigger"); },
         "prefs: PadBinding.Gas holds \"trigger\", which names no controller button; Gas keeps none", A::Gas,
         SDL_SCANCODE_W, SDL_CONTROLLER_BUTTON_INVALID},
        {"any case of a name", [](Prefs& p) { p.SetString("KeyBinding.Camera", "k"); }, nullptr, A::Camera,
         SDL_SCANCODE_K, SDL_CONTROLLER_BUTTON_Y},
        {"none at all", [](Prefs& p) { p.SetString("PadBinding.Camera", ""); }, nullptr, A::Camera, SDL_SCANCODE_C,
         SDL_CONTROLLER_BUTTON_INVALID},
        {"a key of an action the game lacks", [](Prefs& p) { p.SetString("KeyBinding.Horn", "H"); }, nullptr, A::Gas,
         SDL_SCANCODE_W, SDL_CONTROLLER_BUTTON_INVALID},
    };
    for (const Case& k : cases) {
        // A fresh store and log for each case, so that one case's bad entry or logged line cannot
        // show up in the next.
        Stored s;
        k.store(*s.prefs);
        const InputBindings b = ReadBindings(*s.prefs, s.log);
        EXPECT_EQ(b.Of(k.action).keys[0], k.first) << k.what;
        EXPECT_EQ(b.Of(k.action).button, k.button) << k.what;
        if (k.logged) {
            EXPECT_EQ(s.log.Lines(), std::vector<std::string>{k.logged}) << k.what;
        } else {
            EXPECT_TRUE(s.log.Lines().empty()) << k.what;
        }
        // Everything else is as it was.
        InputBindings expected;
        // Where the stored value was turned down, these two calls set what the defaults already
        // hold, so the comparison is with plain defaults. For "k" they move Camera from C to K,
        // and nothing else may differ.
        expected.SetKey(k.action, 0, k.first);
        expected.SetButton(k.action, k.button);
        EXPECT_TRUE(b == expected) << k.what;
    }
}

}  // namespace
}  // namespace vt
