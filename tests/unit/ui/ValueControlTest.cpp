/*
 * Checks the controls that hold a value: slider, input field, scrollbar and toggle. Each one first
 * brings a new value within its rules, and the tests then look at who is told of it: listeners
 * added in code, handlers bound by name, and a linked scroll view. Lone serves the checks of the
 * value alone, while ControlScene adds a manager and a record of what listeners heard. User
 * actions go through the event system, which returns an empty text on success and a reason when it
 * refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/ui/UiFixture.h"

namespace vt::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A control alone on a plain engine, for what it does with its own value.
template <class Control>
struct Lone {
    // Declared ahead of the control because the control is created from this engine during member
    // initialisation.
    EngineFixture f;
    Control& control = f.engine.CreateObject("Control").template AddComponent<Control>();
    Control* operator->() { return &control; }
};

// A control on a scene with the game manager its bound handlers call, and every value its event
// told its listeners, in order.
template <class Control, class Value>
struct ControlScene {
    // The tests unpack these members by position, so their order must match the names in each
    // structured binding. It is also the order of construction: the engine comes before the
    // objects made in it.
    UiFixture u;
    Manager& manager = u.engine.CreateObject("GameManager").AddComponent<Manager>();
    Control& control;
    std::vector<Value> heard;

    // The event is chosen by member pointer, so one recorder serves onValueChanged and onEndEdit
    // alike. The listener captures this, so the scene must stay where it was built; the tests bind
    // to it by reference.
    ControlScene(const char* name, UiEvent<Value> Control::*event)
        : control(u.engine.CreateObject(name).template AddComponent<Control>()) {
        (control.*event).AddListener([this](Value v) { heard.push_back(std::move(v)); });
    }
};

TEST(Slider, KeepsItsValueWithinItsLimitsAndWholeWhenAsked) {
    struct Case {
        float min, max;
        bool whole;
        float input, expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},    {0, 1, false, 1.5f, 1},     {0, 1, false, -2, 0},
        {0, 1, false, kInf, 1},         {0, 1, false, kNaN, 0.75f},  // ignored: stays where it was
        {0, 10, true, 3.4f, 3},         {0, 10, true, 3.6f, 4},     {0, 10, true, 10.4f, 10},
        {0.5f, 3.5f, true, 3.9f, 3.5f},  // rounded to 4, which the limit cuts back
        {10, 0, false, 5, 5},            // limits either way round
        {10, 0, false, 12, 10},         {-5, 5, false, -7, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "[" << c.min << ", " << c.max << "] whole " << c.whole << " <- " << c.input);
        Lone<Slider> s;
        // Limits and rounding are in place before any value is set, so the input is judged by the
        // row's rules and not by the defaults.
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetWholeNumbers(c.whole);
        // A known value to start from, so that an ignored NaN can be told from one turned into 0
        // or a limit.
        s->SetValueWithoutNotify(0.75f);
        s->SetValue(c.input);
        EXPECT_EQ(s->Value(), c.expected);
    }
}

TEST(Slider, TellsItsHandlersOfChangesOnlyAndPassesTheValueToOperationsThatTakeOne) {
    ControlScene<Slider, float> s("Volume", &Slider::onValueChanged);
    auto& [u, manager, slider, heard] = s;
    slider.SetMaxValue(100);
    slider.SetWholeNumbers(true);
    // The three entries cover the ways a value can meet an operation: passed on, left out because
    // nothing is taken, and replaced by a fixed argument.
    slider.onValueChanged.handlers = {{"Manager.SetVolume"}, {"Manager.OnClickOK"}, {"Manager.ChangeController", 3}};

    slider.SetValue(42.4f);
    EXPECT_EQ(heard, std::vector<float>{42});
    EXPECT_EQ(manager.volume, 42.0f) << "the new value goes to an operation taking a number";
    EXPECT_EQ(manager.clicks, 1) << "an operation taking nothing is called without it";
    EXPECT_EQ(manager.controller, 3) << "a fixed argument wins over the value";

    // Changes are judged after rounding and clamping: 41.8 becomes the 42 already held, and 120
    // becomes the 100 already held, so only the 150 between them is told.
    slider.SetValue(41.8f);  // rounds to what it holds
    slider.SetValue(150);
    slider.SetValue(120);  // clamped to what it holds
    EXPECT_EQ(heard, (std::vector<float>{42, 100}));
    EXPECT_EQ(manager.clicks, 2);

    slider.SetValueWithoutNotify(10);
    slider.SetMaxValue(5);  // the limit moves the value, quietly
    EXPECT_EQ(slider.Value(), 5.0f);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(manager.volume, 100.0f);

    // A slide by the user tells the handlers as SetValue does, and also makes the slider the
    // selected object.
    EXPECT_EQ(u.events.Slide(slider, 2), "");
    EXPECT_EQ(manager.volume, 2.0f);
    EXPECT_EQ(u.events.SelectedObject(), &slider.Owner());

    // The refusal comes from the event system and leaves the value at 2.
    slider.interactable = false;
    EXPECT_EQ(u.events.Slide(slider, 4), "slider \"Volume\" is not interactable");
    EXPECT_EQ(slider.Value(), 2.0f);
    EXPECT_TRUE(u.f.log.Lines().empty()) << u.f.log.Lines().front();
}

TEST(InputField, KeepsToItsCharacterLimitCountingLettersNotBytes) {
    struct Case {
        int limit;
        const char* input;
        const char* kept;
    };
    // A limit of 0 means no limit. The other rows mix characters of one to four bytes in UTF-8:
    // \"ÜÜ\" is two letters but four bytes, so cutting by bytes would keep too little or split a
    // letter.
    const Case cases[] = {
        {3, "abcdef", "abc"}, {3, "ab", "ab"},  {0, "abcdef", "abcdef"},     {2, "ÜÜÜ", "ÜÜ"},
        {1, "€x", "€"},       {2, "a😀b", "a😀"}, {5, "Ülkü Yılmaz", "Ülkü "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Lone<InputField> field;
        field->SetCharacterLimit(c.limit);
        field->SetText(c.input);
        EXPECT_EQ(field->Text(), c.kept);
    }
}

TEST(InputField, TypingPutsTheTextInAndEndsTheEditEvenWhenNothingChanged) {
    ControlScene<InputField, std::string> s("Name", &InputField::onEndEdit);
    auto& [u, manager, field, ended] = s;
    field.SetCharacterLimit(8);
    field.onEndEdit.handlers = {{"Manager.SetProfileName"}};

    // Both calls are cut to the 8 letters \"Driver D\". The second leaves the text as it was, yet
    // it is still reported, since the event marks the end of an edit and not a change.
    EXPECT_EQ(u.events.Type(field, "Driver Dilara"), "");
    EXPECT_EQ(u.events.Type(field, "Driver Dilara"), "");
    EXPECT_EQ(ended, (std::vector<std::string>{"Driver D", "Driver D"}));
    EXPECT_EQ(manager.profileName, "Driver D");
    EXPECT_EQ(u.events.SelectedObject(), &field.Owner());

    field.SetCharacterLimit(3);
    EXPECT_EQ(field.Text(), "Dri") << "lowering the limit cuts what is there";

    // Typing into a hidden field is refused before anything happens: the text stays, and no end of
    // edit is reported.
    field.Owner().SetActive(false);
    EXPECT_EQ(u.events.Type(field, "Someone"), "input field \"Name\" is hidden");
    EXPECT_EQ(field.Text(), "Dri");
    EXPECT_EQ(ended.size(), 2u);
}

TEST(Scrollbar, StaysOnTheBarAndALinkedViewFollowsIt) {
    struct Case {
        float input, expected;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {kNaN, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Lone<Scrollbar> bar;
        bar->SetValueWithoutNotify(0.5f);
        bar->SetValue(c.input);
        EXPECT_EQ(bar->Value(), c.expected);
    }

    // The link works both ways, but only the user's side is told: moving the view sets the bar
    // quietly, while scrolling the bar tells its listeners and moves the view.
    UiFixture u;
    GameObject& list = u.engine.CreateObject("LevelList");
    Scrollbar& bar = u.engine.CreateObject("VerticalBar", &list).AddComponent<Scrollbar>();
    ScrollRect& view = list.AddComponent<ScrollRect>();
    view.verticalScrollbar = &bar;
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // Each axis is held to 0..1 by itself, so (2, -1) becomes (1, 0), and the vertical bar takes
    // the y part.
    view.SetNormalizedPosition({2.0f, -1.0f});
    EXPECT_EQ(view.NormalizedPosition(), glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(bar.Value(), 0.0f);
    EXPECT_TRUE(heard.empty()) << "the bar follows the view quietly";

    // The second scroll brings the same position, so the listener hears 0.75 once.
    EXPECT_EQ(u.events.Scroll(bar, 0.75f), "");
    EXPECT_EQ(u.events.Scroll(bar, 0.75f), "");
    EXPECT_EQ(heard, std::vector<float>{0.75f});
    EXPECT_EQ(view.NormalizedPosition().y, 0.75f);
}

TEST(Toggle, AClickFlipsItAndTellsTheNewState) {
    ControlScene<Toggle, bool> s("Sound", &Toggle::onValueChanged);
    auto& [u, manager, sound, heard] = s;
    sound.onValueChanged.handlers = {{"Manager.SetSound"}};

    EXPECT_EQ(u.events.Click(sound), "");
    EXPECT_TRUE(sound.IsOn());
    EXPECT_TRUE(manager.sound);
    EXPECT_EQ(u.events.Click(sound), "");
    EXPECT_FALSE(manager.sound);
    // The toggle is already off after the second click, so this call adds no third entry to what
    // was heard.
    sound.SetIsOn(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace vt::test
