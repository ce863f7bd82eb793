/*
 * Clicks buttons through the event system and checks what runs, in what order, and what state is
 * left. Click returns an empty string when the click was accepted, or the reason it was refused,
 * and then neither handlers nor listeners run. An accepted click selects the button and marks it
 * pressed while the bound handlers run in list order, followed by the code listeners. Handlers are
 * text resolved against the loaded scenes, so a wrong one ends as a log line and the rest go on;
 * only loading another scene cuts the click short.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "tests/unit/ui/UiFixture.h"

namespace vt::test {
namespace {

// Menu_Canvas/Panel/Play with a button, and a GameManager beside it.
struct Menu {
    // Members are initialised in the order they are declared, so a parent must stay above the
    // children and components built on it.
    GameObject& canvas;
    GameObject& panel;
    GameObject& play;
    Button& button;
    Manager& manager;

    // The objects live in the engine and Menu only refers to them, so a scene builder can let its
    // Menu go while the button lives on.
    explicit Menu(Engine& e)
        : canvas(e.CreateObject("Menu_Canvas")),
          panel(e.CreateObject("Panel", &canvas)),
          play(e.CreateObject("Play", &panel)),
          button(play.AddComponent<Button>()),
          manager(e.CreateObject("GameManager").AddComponent<Manager>()) {}
};

TEST(Click, RunsTheBoundHandlersThenTheCodeOnesWhileThePressedObjectReadsAsTheButton) {
    UiFixture u;
    Menu menu(u.engine);
    std::vector<std::string> journal;
    menu.manager.journal = &journal;
    // The value after the name is the operation's argument, so ChangeController must leave 2 in
    // `controller`.
    menu.button.onClick.handlers = {{"Manager.OnClickOK"}, {"Manager.ChangeController", 2}, {"Manager.ReadPressed"}};
    menu.button.onClick.AddListener([&] {
        GameObject* pressed = u.events.PressedObject();
        journal.push_back("listener saw " + (pressed ? pressed->Name() : "(none)"));
    });

    EXPECT_EQ(u.events.Click(menu.button), "");

    EXPECT_EQ(journal, (std::vector<std::string>{"GameManager.OnClickOK", "GameManager.ChangeController",
                                                 "GameManager.ReadPressed", "listener saw Play"}));
    EXPECT_EQ(menu.manager.controller, 2);
    EXPECT_EQ(menu.manager.pressedName, "Play");
    EXPECT_EQ(u.events.PressedObject(), nullptr) << "pressed lasts only while the handlers run";
    ASSERT_EQ(u.events.SelectedObject(), &menu.play);
    EXPECT_EQ(u.events.SelectedObject()->Parent()->Name(), "Panel");
    // The message is evaluated only on failure, when there is a line for front() to return.
    EXPECT_TRUE(u.f.log.Lines().empty()) << u.f.log.Lines().front();
}

TEST(Click, AHandlerWithoutATargetGoesToTheFirstVisibleComponentOfItsType) {
    UiFixture u;
    Menu menu(u.engine);
    GameObject& hidden = u.engine.CreateObject("HiddenManager");
    Manager& inHidden = hidden.AddComponent<Manager>();
    hidden.SetActive(false);
    hidden.SetSiblingIndex(0);  // first in tree order, but hidden
    Manager& named = u.engine.CreateObject("Shop").AddComponent<Manager>();

    // The fields are operation, argument and target path; nullptr fills the argument so that a
    // path can follow. The handler without a path must reach the Menu's manager, created before
    // Shop's.
    menu.button.onClick.handlers = {{"Manager.OnClickOK"}, {"Manager.OnClickOK", nullptr, "Shop"}};
    ASSERT_EQ(u.events.Click(menu.button), "");
    EXPECT_EQ(inHidden.clicks, 0);
    EXPECT_EQ(menu.manager.clicks, 1);
    EXPECT_EQ(named.clicks, 1) << "a named target is used as named";

    // With no visible one left, a hidden one is still found: a handler may wake a closed panel.
    menu.manager.Owner().SetActive(false);
    named.Owner().SetActive(false);
    // One handler replaces the two from before. With the three managers hidden, the one moved to
    // the front of the tree is found, and menu.manager keeps its count of 1 from the first click.
    menu.button.onClick.handlers = {{"Manager.OnClickOK"}};
    ASSERT_EQ(u.events.Click(menu.button), "");
    EXPECT_EQ(inHidden.clicks, 1);
    EXPECT_EQ(menu.manager.clicks, 1);
}

TEST(Click, IsRefusedOnAButtonThePlayerCouldNotUseAndThenRunsNothing) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> spoil;
        const char* refusal;
    };
    // Hiding the parent gives the same refusal as hiding the button itself, and names the button,
    // not the parent.
    const Case cases[] = {
        {"parent hidden", [](Menu& m) { m.panel.SetActive(false); }, "button \"Play\" is hidden"},
        {"itself hidden", [](Menu& m) { m.play.SetActive(false); }, "button \"Play\" is hidden"},
        {"switched off", [](Menu& m) { m.button.SetEnabled(false); }, "button \"Play\" is disabled"},
        {"not interactable", [](Menu& m) { m.button.interactable = false; }, "button \"Play\" is not interactable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiFixture u;
        Menu menu(u.engine);
        GameObject& before = u.engine.CreateObject("Settings");
        // Something else is selected first, so a refused click that moved or cleared the selection
        // would show.
        u.events.Select(before);
        int listened = 0;
        menu.button.onClick.handlers = {{"Manager.OnClickOK"}};
        menu.button.onClick.AddListener([&] { ++listened; });
        // Spoiled only after the handler and listener are bound, so zero counts come from the
        // refusal and not from an empty button.
        c.spoil(menu);

        EXPECT_EQ(u.events.Click(menu.button), c.refusal);
        EXPECT_EQ(menu.manager.clicks, 0);
        EXPECT_EQ(listened, 0);
        EXPECT_EQ(u.events.SelectedObject(), &before);
        EXPECT_EQ(u.events.PressedObject(), nullptr);
    }
}

TEST(Click, ABrokenHandlerIsLoggedWithTheButtonsNameAndTheOthersStillRun) {
    struct Case {
        UiHandler broken;
        const char* line;
    };
    // The log line tells which lookup failed: the type, the operation, its argument, the target
    // path or the component there. Slider passes as a known type that no object has, unlike the
    // misspelt Managr.
    const Case cases[] = {
        {{"Managr.OnClickOK"}, "button \"Play\": Managr.OnClickOK: unknown component type \"Managr\""},
        {{"Manager.OnClickOKK"}, "button \"Play\": Manager.OnClickOKK: Manager has no operation \"OnClickOKK\""},
        {{"Manager.ChangeController", "two"},
         "button \"Play\": Manager.ChangeController: expected a whole number, got a string"},
        {{"Manager.ChangeController"}, "button \"Play\": Manager.ChangeController: expected a whole number, got null"},
        {{"Manager.OnClickOK", nullptr, "Menu_Canvas"},
         "button \"Play\": Manager.OnClickOK: \"Menu_Canvas\" has no Manager"},
        {{"Manager.OnClickOK", nullptr, "Menu_Canvas/Nowhere"},
         "button \"Play\": Manager.OnClickOK: no object at \"Menu_Canvas/Nowhere\""},
        {{"Slider.SetValue", 1}, "button \"Play\": Slider.SetValue: no Slider in the loaded scenes"},
        {{"Manager.Fail"}, "button \"Play\": Manager.Fail: failed: the shop is closed"},
        {{"OnClickOK"}, "button \"Play\": OnClickOK: expected \"Type.Operation\", got \"OnClickOK\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UiFixture u;
        Menu menu(u.engine);
        int listened = 0;
        // The good handler stands behind the broken one, so its one click proves that the list
        // went on.
        menu.button.onClick.handlers = {c.broken, {"Manager.OnClickOK"}};
        menu.button.onClick.AddListener([&] { ++listened; });

        // Empty even so: the returned text is for refused clicks, while faults in handlers go to
        // the log.
        EXPECT_EQ(u.events.Click(menu.button), "");
        EXPECT_TRUE(u.Logged(c.line)) << (u.f.log.Lines().empty() ? "nothing logged" : u.f.log.Lines().front());
        EXPECT_EQ(menu.manager.clicks, 1);
        EXPECT_EQ(listened, 1);
    }
}

TEST(Click, AThrowingListenerOrAMissingRegistryIsLoggedNotFatal) {
    EngineFixture bare;  // no type registry provided
    GameObject& play = bare.engine.CreateObject("Play");
    Button& button = play.AddComponent<Button>();
    EventSystem events;
    int after = 0;
    button.onClick.handlers = {{"Manager.OnClickOK"}};
    // The throwing listener is added first, so `after` reaching 1 proves that the exception did
    // not stop the ones behind it.
    button.onClick.AddListener([] { throw std::runtime_error("boom"); });
    button.onClick.AddListener([&] { ++after; });

    EXPECT_EQ(events.Click(button), "");
    EXPECT_TRUE(
        bare.log.Contains("button \"Play\": Manager.OnClickOK: no component type registry to look \"Manager\" up in"));
    EXPECT_TRUE(bare.log.Contains("button \"Play\": a listener failed: boom"));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(events.PressedObject(), nullptr);
}

TEST(Click, AHandlerThatLoadsAnotherSceneEndsTheClickThere) {
    // The load comes from a bound handler in one case and from a listener in the other; what
    // follows it was bound to the old scene's button and must not reach the new scene.
    for (const bool fromListener : {false, true}) {
        SCOPED_TRACE(fromListener ? "from a listener" : "from a bound handler");
        UiFixture u;
        int afterLoad = 0;
        Button* play = nullptr;
        Manager* levelManager = nullptr;
        u.engine.AddScene("Menu", [&]() -> SceneBuilder {
            return [&](Engine& e) {
                Menu menu(e);
                play = &menu.button;
                // The capture refers to the engine itself, not to the builder's parameter, so it
                // still holds when the click comes after the builder has returned.
                if (fromListener) {
                    menu.button.onClick.AddListener([&e] { e.LoadScene("Level"); });
                } else {
                    // OnClickOK names no target, so if it still ran it could find the new scene's
                    // manager; the zero clicks on levelManager rule that out.
                    menu.button.onClick.handlers = {{"Manager.LoadLevel"}, {"Manager.OnClickOK"}};
                }
                menu.button.onClick.AddListener([&] { ++afterLoad; });
            };
        });
        u.engine.AddScene("Level", [&]() -> SceneBuilder {
            return [&](Engine& e) { levelManager = &e.CreateObject("LevelManager").AddComponent<Manager>(); };
        });
        ASSERT_TRUE(u.engine.LoadScene("Menu"));
        ASSERT_NE(play, nullptr);

        // No frame is run after the click, so the load has to happen inside it. The old button is
        // gone afterwards, so `play` must not be used again.
        EXPECT_EQ(u.events.Click(*play), "");
        ASSERT_NE(levelManager, nullptr);
        EXPECT_EQ(levelManager->clicks, 0);
        EXPECT_EQ(afterLoad, 0);
        EXPECT_EQ(u.events.PressedObject(), nullptr);
        EXPECT_EQ(u.events.SelectedObject(), nullptr) << "the selected button is gone";
        EXPECT_TRUE(u.f.log.Lines().empty()) << u.f.log.Lines().front();
    }
}

TEST(Click, AClickInsideAHandlerHandsThePressedMarkBack) {
    UiFixture u;
    Menu menu(u.engine);
    Button& confirm = u.engine.CreateObject("Confirm", &menu.panel).AddComponent<Button>();
    std::vector<std::string> seen;
    auto note = [&] { seen.push_back(u.events.PressedObject() ? u.events.PressedObject()->Name() : "(none)"); };
    confirm.onClick.AddListener(note);
    // The inner click runs in the middle of the outer one: Confirm holds the pressed mark for its
    // own listener, then Play must have it back, not nothing.
    menu.button.onClick.AddListener([&] { EXPECT_EQ(u.events.Click(confirm), ""); });
    // Added behind the nested click, so it reads the mark once that click has returned.
    menu.button.onClick.AddListener(note);

    ASSERT_EQ(u.events.Click(menu.button), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"Confirm", "Play"}));
    EXPECT_EQ(u.events.PressedObject(), nullptr);
    // The outer click must not select Play again when its own listeners are done.
    EXPECT_EQ(u.events.SelectedObject(), &confirm.Owner()) << "the last click selects";
}

}  // namespace
}  // namespace vt::test
