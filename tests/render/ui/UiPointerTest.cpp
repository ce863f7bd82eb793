#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/ui/UiRenderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"
#include "tests/render/ui/UiTestKit.h"

namespace vt::test {
namespace {

constexpr glm::vec2 kWindow{1280, 720};

// The scene, an ImGui context and the UI drawn into it, stepped one frame at a time with the
// pointer where a test puts it.
struct Window {
    UiScene s;
    ImGuiRun imgui{kWindow};
    GameObject& canvas = s.MakeCanvas("Canvas");
    UiRenderer ui{s.engine};

    void Frame(glm::vec2 at, bool down) {
        imgui.Pointer(at, down);
        imgui.Begin();
        ui.Draw(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
        imgui.End();
    }
    // Press, hold for a frame, release: what a click is.
    void Click(glm::vec2 at) { Gesture(at, at); }
    void Gesture(glm::vec2 from, glm::vec2 to) {
        Frame(from, false);
        Frame(from, true);
        Frame(from, true);
        Frame(to, true);
        Frame(to, false);
        Frame(to, false);
    }
    glm::vec2 Centre(GameObject& o) const { return o.GetComponent<RectTransform>()->ScreenRect(kWindow).Center(); }
};

TEST(UiPointer, AClickReachesOnlyAVisibleInteractableButtonUnderThePointerAndFiresOnce) {
    struct Case {
        const char* what;
        std::function<void(Window&, Button&)> arrange;  // may be empty
        glm::vec2 offset;  // of the press from the button's middle
        int clicks;
    };
    const std::vector<Case> cases{
        {"on a visible interactable button, through its label", {}, {0, 0}, 1},
        {"on the button beside its label", {}, {0, 43}, 1},
        {"outside the button", {}, {0, 60}, 0},
        {"on a hidden button", [](Window&, Button& b) { b.Owner().SetActive(false); }, {0, 0}, 0},
        {"on a button whose panel is hidden", [](Window&, Button& b) { b.Owner().Parent()->SetActive(false); }, {0, 0}, 0},
        {"on a button that is not interactable", [](Window&, Button& b) { b.interactable = false; }, {0, 0}, 0},
        {"on a button switched off", [](Window&, Button& b) { b.SetEnabled(false); }, {0, 0}, 0},
        {"on a button under a backdrop drawn after it",
         [](Window& r, Button&) { UiScene::Paint(r.s.Stretch(r.canvas, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}), {0, 0, 0, 0.5f}); },
         {0, 0}, 0},
        {"on a button under a picture that lets the pointer through",
         [](Window& r, Button&) {
             UiScene::Paint(r.s.Stretch(r.canvas, "Interior", {0, 0}, {1, 1}, {0, 0}, {0, 0}), {1, 1, 1, 0.5f})
                 .raycastTarget = false;
         },
         {0, 0}, 1},
    };
    for (const Case& c : cases) {
        Window r;
        GameObject& panel = r.s.Stretch(r.canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Button& button = r.s.MakeButton(panel, "Play", {0.5f, 0.5f}, {0, 0}, {260, 90});
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        const glm::vec2 at = r.Centre(button.Owner()) + c.offset;
        if (c.arrange) c.arrange(r, button);
        r.Click(at);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        if (c.clicks) {
            EXPECT_EQ(r.s.events.SelectedObject(), &button.Owner()) << c.what;
        }
    }
}

TEST(UiPointer, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    Window r;
    Button& play = r.s.MakeButton(r.canvas, "Play", {0.5f, 0.5f}, {-200, 0}, {260, 90});
    Button& quit = r.s.MakeButton(r.canvas, "Quit", {0.5f, 0.5f}, {200, 0}, {260, 90});
    std::vector<std::string> heard;
    play.onClick.AddListener([&] { heard.push_back("play"); });
    quit.onClick.AddListener([&] { heard.push_back("quit"); });

    r.Gesture(r.Centre(play.Owner()), r.Centre(quit.Owner()));
    r.Gesture(r.Centre(play.Owner()), {10, 10});
    EXPECT_TRUE(heard.empty());
    // Sliding off and back on before letting go still clicks, as on a phone.
    r.Frame(r.Centre(quit.Owner()), true);
    r.Frame({10, 10}, true);
    r.Frame(r.Centre(quit.Owner()), true);
    r.Frame(r.Centre(quit.Owner()), false);
    EXPECT_EQ(heard, (std::vector<std::string>{"quit"}));
    // The button under the pointer is the hovered one, and only then.
    r.Frame(r.Centre(play.Owner()), false);
    EXPECT_TRUE(r.ui.WantsPointer());
    r.Frame({10, 700}, false);
    EXPECT_FALSE(r.ui.WantsPointer()) << "the driving screen has no backdrop: the pointer is the world's";
}

TEST(UiPointer, AClickThatLoadsAnotherSceneLeavesTheUiOnTheNewOne) {
    Window r;
    int nextClicks = 0;
    r.s.engine.AddScene("Next", [&nextClicks] {
        return SceneBuilder([&nextClicks](Engine& e) {
            GameObject& canvas = e.CreateObject("NextCanvas");
            canvas.AddComponent<Canvas>();
            GameObject& o = e.CreateObject("Go", &canvas);
            RectTransform& rt = o.AddComponent<RectTransform>();
            rt.sizeDelta = {200, 200};
            o.AddComponent<Image>();
            o.AddComponent<Button>().onClick.AddListener([&nextClicks] { ++nextClicks; });
        });
    });
    Button& play = r.s.MakeButton(r.canvas, "Play", {0.5f, 0.5f}, {0, 0}, {260, 90});
    play.onClick.AddListener([&r] { r.s.engine.LoadScene("Next"); });

    r.Click(r.Centre(play.Owner()));
    ASSERT_EQ(r.s.engine.FindPath("Canvas"), nullptr) << "the old scene is gone";
    ASSERT_NE(r.ui.LastFrame().Find(*r.s.engine.FindPath("NextCanvas/Go")), nullptr) << "the frame shows the new one";
    r.Click({640, 360});
    EXPECT_EQ(nextClicks, 1);
}

TEST(UiPointer, APedalIsPressedWhileHeldAndTheWheelTurnsWithADrag) {
    Window r;
    GameObject& gasObject = r.s.Box(r.canvas, "GasBtn", {1, 0}, {-150, 150}, {160, 280});
    UiScene::Paint(gasObject, {0.1f, 0.8f, 0.2f, 1.0f});
    PedalHandler& gas = gasObject.AddComponent<PedalHandler>();
    GameObject& wheelObject = r.s.Box(r.canvas, "SteeringWheel", {0, 0}, {250, 250}, {300, 300});
    UiScene::Paint(wheelObject, glm::vec4(1.0f)).sprite = "steering_wheel";
    SteeringWheelHandler& wheel = wheelObject.AddComponent<SteeringWheelHandler>();
    r.s.controls.steerByWheel = true;

    const glm::vec2 pedal = r.Centre(gasObject);
    r.Frame(pedal, false);
    EXPECT_FALSE(gas.pressing);
    for (int i = 0; i < 3; ++i) {
        r.Frame(pedal + glm::vec2{0, 30.0f * i}, true);
        EXPECT_TRUE(gas.pressing) << "held, frame " << i;
        EXPECT_FLOAT_EQ(r.s.controls.Gas(), 1.0f);
    }
    // The keyboard letting go of the gas leaves the mouse holding it; a pedal let go of by the
    // game's rules is held again before the next frame.
    r.s.controls.Press(PedalHandler::Role::Gas, 1.0f, ControlSource::Keys);
    r.s.controls.Press(PedalHandler::Role::Gas, 0.0f, ControlSource::Keys);
    EXPECT_TRUE(gas.pressing);
    gas.pressing = false;
    r.ui.HoldPointerControls();
    EXPECT_TRUE(gas.pressing);
    r.Frame(pedal, false);
    EXPECT_FALSE(gas.pressing);
    EXPECT_FLOAT_EQ(r.s.controls.Gas(), 0.0f);
    r.ui.HoldPointerControls();
    EXPECT_FALSE(gas.pressing) << "nothing is held any more";

    // Grab the rim at the top and sweep a quarter turn clockwise to its right side.
    const glm::vec2 hub = r.Centre(wheelObject);
    r.Frame(hub + glm::vec2{0, -120}, false);
    r.Frame(hub + glm::vec2{0, -120}, true);
    EXPECT_TRUE(wheel.pressed);
    EXPECT_NEAR(wheel.angle, 0.0f, 1e-4f);
    r.Frame(hub + glm::vec2{85, -85}, true);
    r.Frame(hub + glm::vec2{120, 0}, true);
    EXPECT_NEAR(wheel.angle, 90.0f / 135.0f, 1e-3f);
    EXPECT_NEAR(r.s.controls.Steer(), 90.0f / 135.0f, 1e-3f);
    // On round to the bottom and beyond: the lock stops it at full right.
    r.Frame(hub + glm::vec2{0, 120}, true);
    r.Frame(hub + glm::vec2{-120, 0}, true);
    EXPECT_FLOAT_EQ(wheel.angle, 1.0f);
    // Back the other way answers at once, not after unwinding the sweep past the lock.
    r.Frame(hub + glm::vec2{0, 120}, true);
    EXPECT_NEAR(wheel.angle, 1.0f - 90.0f / 135.0f, 1e-3f);
    r.Frame(hub + glm::vec2{0, 120}, false);
    EXPECT_FALSE(wheel.pressed);
}

TEST(UiPointer, SlidersFollowADragAndTogglesFlipOnAClick) {
    Window r;
    GameObject& sliderObject = r.s.Box(r.canvas, "Volume", {0.5f, 0.5f}, {0, 100}, {520, 50});
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(10.0f);
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Toggle& toggle = r.s.Box(r.canvas, "Sound", {0.5f, 0.5f}, {0, -100}, {200, 50}).AddComponent<Toggle>();
    std::vector<bool> flips;
    toggle.onValueChanged.AddListener([&](bool on) { flips.push_back(on); });

    const Rect rect = sliderObject.GetComponent<RectTransform>()->ScreenRect(kWindow);
    const float knob = rect.Size().y * 0.45f;  // the track is inset by the knob's radius
    const auto along = [&](float f) { return glm::vec2{rect.min.x + knob + (rect.Size().x - 2 * knob) * f, rect.Center().y}; };
    r.Frame(along(0.5f), false);
    r.Frame(along(0.5f), true);
    EXPECT_NEAR(slider.Value(), 5.0f, 0.03f);
    r.Frame(along(0.75f), true);
    r.Frame(along(2.0f), true);  // past the end it stays at the end
    r.Frame(along(2.0f), false);
    r.Frame(along(0.2f), false);  // moving without the button does nothing
    // ImGui puts the pointer on whole pixels; a pixel moves this slider by about 0.02.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 5.0f, 0.03f);
    EXPECT_NEAR(heard[1], 7.5f, 0.03f);
    EXPECT_FLOAT_EQ(heard[2], 10.0f);
    EXPECT_EQ(r.s.events.SelectedObject(), &sliderObject);

    slider.interactable = false;
    r.Gesture(along(0.1f), along(0.1f));
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f) << "a greyed-out slider does not move";

    const glm::vec2 box = r.Centre(toggle.Owner()) - glm::vec2{80, 0};
    r.Click(box);
    r.Click(box);
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
}

TEST(UiPointer, AFieldTakesTheKeysUntilEnterAndTheEndOfTheEditIsTold) {
    Window r;
    GameObject& fieldObject = r.s.Box(r.canvas, "Name", {0.5f, 0.5f}, {0, 0}, {400, 60});
    InputField& field = fieldObject.AddComponent<InputField>();
    field.SetCharacterLimit(5);
    std::vector<std::string> ends;
    field.onEndEdit.AddListener([&](std::string text) { ends.push_back(text); });
    const glm::vec2 at = r.Centre(fieldObject);
    auto type = [&](const char* text, int key = 0) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        if (key) ImGui::GetIO().KeysDown[key] = true;
        r.Frame({10, 10}, false);
    };

    r.Click(at);
    EXPECT_TRUE(r.ui.WantsKeyboard());
    EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the window hears that keys are text now";
    type("Zoë");
    type("", ImGuiRun::kBackspace);  // takes the whole ë, not half of it
    r.Click(at);                     // pressing inside the field again keeps what is typed
    type("e Ann");                   // cut at five letters
    EXPECT_TRUE(ends.empty()) << "nothing is told while typing";
    type("", ImGuiRun::kEnter);
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoe A"}));
    EXPECT_EQ(field.Text(), "Zoe A");
    EXPECT_FALSE(r.ui.WantsKeyboard());
    type("ignored");
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);

    // Escape puts the old text back; a press elsewhere keeps what was typed. Both end the edit.
    r.Click(at);
    type("", ImGuiRun::kBackspace);
    type("", ImGuiRun::kEscape);
    r.Click(at);
    type("", ImGuiRun::kBackspace);
    r.Click({10, 10});
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoe A", "Zoe A", "Zoe "}));
}

// A field the game (or the keys' highlight) makes the selected control takes the keys with no
// press on it: the keyboard's player types straight away.
TEST(UiPointer, AFieldSelectedByTheGameTakesTheKeysAtOnce) {
    Window r;
    GameObject& fieldObject = r.s.Box(r.canvas, "Name", {0.5f, 0.5f}, {0, 0}, {400, 60});
    InputField& field = fieldObject.AddComponent<InputField>();
    std::vector<std::string> ends;
    field.onEndEdit.AddListener([&](std::string text) { ends.push_back(text); });
    r.Frame({10, 10}, false);
    EXPECT_FALSE(r.ui.WantsKeyboard());

    EventSystem* events = r.s.engine.FindService<EventSystem>();
    ASSERT_NE(events, nullptr);
    events->Select(fieldObject);
    r.Frame({10, 10}, false);
    EXPECT_TRUE(r.ui.WantsKeyboard());
    ImGui::GetIO().AddInputCharactersUTF8("Ida");
    r.Frame({10, 10}, false);
    ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = true;
    r.Frame({10, 10}, false);
    EXPECT_EQ(ends, (std::vector<std::string>{"Ida"}));
    EXPECT_FALSE(r.ui.WantsKeyboard()) << "the edit ends, and the same selection does not start it again";
    r.Frame({10, 10}, false);
    EXPECT_FALSE(r.ui.WantsKeyboard());
}

// Enter at the end of a name goes on to the form's next step, as a mouse would go on to click
// Save: the highlight moves off the field to the button beside it (or else below it), not back
// to the screen's first button.
TEST(UiPointer, EnterInAFieldHandsTheKeysHighlightToTheButtonBesideOrBelowIt) {
    struct Case {
        const char* what;
        bool saveBeside;
        const char* highlighted;
    };
    const Case cases[] = {
        {"a Save button beside the field", true, "Save"},
        {"nothing beside it, so the button below", false, "Skip"},
    };
    for (const Case& c : cases) {
        Window r;
        UiFocus focus;
        r.s.engine.Provide<UiFocus>(&focus);
        // First in draw order: where a fresh highlight would start. Above the field and a little
        // to its right, it is nearer "rightwards" than Save by the arrows' measure.
        r.s.MakeButton(r.canvas, "Avatar", {0.5f, 0.5f}, {0, 100}, {100, 100});
        GameObject& fieldObject = r.s.Box(r.canvas, "Name", {0.5f, 0.5f}, {-100, 0}, {400, 60});
        fieldObject.AddComponent<InputField>();
        int saves = 0;
        if (c.saveBeside) {
            Button& save = r.s.MakeButton(r.canvas, "Save", {0.5f, 0.5f}, {220, 0}, {160, 60});
            save.onClick.AddListener([&] { ++saves; });
        }
        r.s.MakeButton(r.canvas, "Skip", {0.5f, 0.5f}, {0, -200}, {200, 60});
        EventSystem* events = r.s.engine.FindService<EventSystem>();
        ASSERT_NE(events, nullptr);
        events->Select(fieldObject);
        r.Frame({10, 10}, false);
        ImGui::GetIO().AddInputCharactersUTF8("Ida");
        r.Frame({10, 10}, false);
        ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = true;
        r.Frame({10, 10}, false);
        ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = false;
        ASSERT_NE(focus.Held(), nullptr) << c.what;
        EXPECT_EQ(focus.Held()->Name(), c.highlighted) << c.what;
        EXPECT_EQ(events->SelectedObject(), focus.Held()) << c.what;
        EXPECT_TRUE(focus.Submit(r.s.engine, kWindow)) << c.what;
        EXPECT_EQ(saves, c.saveBeside ? 1 : 0) << c.what << ": the next Enter presses it";
    }
}

// The Enter that presses a button opening a field (the profile's "Enter your name") is still
// down when the field first takes the keys: it must leave the field open for the name.
TEST(UiPointer, TheEnterThatOpensAFieldDoesNotAlsoCloseIt) {
    Window r;
    GameObject& fieldObject = r.s.Box(r.canvas, "Name", {0.5f, 0.5f}, {0, 0}, {400, 60});
    InputField& field = fieldObject.AddComponent<InputField>();
    std::vector<std::string> ends;
    field.onEndEdit.AddListener([&](std::string text) { ends.push_back(text); });
    EventSystem* events = r.s.engine.FindService<EventSystem>();
    ASSERT_NE(events, nullptr);
    r.Frame({10, 10}, false);
    ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = true;
    events->Select(fieldObject);  // what the button's press does, in the frame of the key
    r.Frame({10, 10}, false);
    ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = false;
    EXPECT_TRUE(r.ui.WantsKeyboard());
    EXPECT_TRUE(ends.empty());
    ImGui::GetIO().AddInputCharactersUTF8("Ida");
    r.Frame({10, 10}, false);
    ImGui::GetIO().KeysDown[ImGuiRun::kEnter] = true;
    r.Frame({10, 10}, false);
    EXPECT_EQ(ends, (std::vector<std::string>{"Ida"}));
}

TEST(UiPointer, ADragInAScrollViewScrollsItAndClicksNothing) {
    Window r;
    GameObject& view = r.s.Box(r.canvas, "Levels", {0.5f, 0.5f}, {0, 0}, {400, 300});
    UiScene::Paint(view, {0, 0, 0, 0.5f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    GameObject& content = r.s.Box(view, "Content", {0.5f, 0.5f}, {0, 0}, {400, 900});
    scroll.content = content.GetComponent<RectTransform>();
    Button& level = r.s.MakeButton(content, "Level1", {0.5f, 1.0f}, {0, -60}, {300, 100});
    int clicks = 0;
    level.onClick.AddListener([&] { ++clicks; });
    ASSERT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);

    Button& hidden = r.s.MakeButton(content, "Level5", {0.5f, 1.0f}, {0, -400}, {300, 100});
    hidden.onClick.AddListener([&] { clicks += 100; });
    r.Click(r.Centre(view) + glm::vec2{0, 250});
    EXPECT_EQ(clicks, 0) << "content scrolled out of the view is clipped away, for the pointer too";
    r.Click(r.Centre(view) + glm::vec2{0, -90});
    EXPECT_EQ(clicks, 1) << "a press that stays put is a click";
    // Dragging the content up 300 pixels shows what lies below: half of the 600 to spare.
    r.Gesture(r.Centre(view) + glm::vec2{0, -90}, r.Centre(view) + glm::vec2{0, -390});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.5f, 1e-4f);
    // The wheel moves it by a step, towards the top.
    ImGui::GetIO().MouseWheel = 1.0f;
    r.Frame(r.Centre(view), false);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.5f + 80.0f / 600.0f, 1e-4f);
}

TEST(UiPointer, AScrollbarHandleFollowsTheDragAndMovesItsView) {
    Window r;
    GameObject& view = r.s.Box(r.canvas, "Store", {0.5f, 0.5f}, {0, 0}, {400, 300});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    GameObject& content = r.s.Box(view, "Content", {0.5f, 0.5f}, {0, 0}, {400, 900});
    scroll.content = content.GetComponent<RectTransform>();
    GameObject& barObject = r.s.Box(r.canvas, "Bar", {0.5f, 0.5f}, {215, 0}, {20, 300});
    Scrollbar& bar = barObject.AddComponent<Scrollbar>();
    bar.size = 0.25f;
    scroll.verticalScrollbar = &bar;
    scroll.SetNormalizedPosition({0, 1});
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The handle is a quarter of the bar (75 pixels) and starts at the top; dragging it down by
    // the 225 it can travel takes the view to the bottom of its content.
    const Rect rect = barObject.GetComponent<RectTransform>()->ScreenRect(kWindow);
    const glm::vec2 grab{rect.Center().x, rect.min.y + 30};
    r.Gesture(grab, grab + glm::vec2{0, 225});
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back(), 0.0f, 1e-4f);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.ui.LastFrame().Find(content)->screen.max.y, rect.max.y, 0.5f) << "the content's bottom is in view";
    // A press beside the handle brings the handle's middle there.
    r.Click({rect.Center().x, rect.Center().y});
    EXPECT_NEAR(bar.Value(), 0.5f, 0.01f);
}

TEST(UiPointer, AFullScreenAdTakesThePointerAndItsCloseButtonClosesIt) {
    Window r;
    LocalAdNetwork ads(r.s.engine);
    r.s.engine.Provide<LocalAdNetwork>(&ads);
    ads.SetScripted(true);
    ads.SetLatency(0.0);
    ads.SetCountdown(0.0);
    ads.Initialize("app");
    Button& play = r.s.MakeButton(r.canvas, "Play", {0.5f, 0.5f}, {0, 0}, {260, 90});
    int clicks = 0;
    play.onClick.AddListener([&] { ++clicks; });
    auto interstitial = ads.CreateInterstitial("unit");
    interstitial->Load();
    r.s.engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(interstitial->Show());
    r.s.engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(ads.IsInterstitialShowing());

    r.Click(r.Centre(play.Owner()));
    EXPECT_EQ(clicks, 0) << "the ad covers the game";
    EXPECT_TRUE(ads.IsInterstitialShowing()) << "a tap on the ad itself is no close";
    EXPECT_TRUE(r.ui.WantsPointer());

    r.Frame({10, 10}, false);  // lays the overlay out for this window
    const AdOverlay overlay(r.s.engine);
    const Rect close = overlay.LayOut(kWindow).closeButton;
    r.Click(close.Center());
    r.s.engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(ads.IsInterstitialShowing());
    r.Click(r.Centre(play.Owner()));
    EXPECT_EQ(clicks, 1) << "with the ad gone the game has the pointer again";
    r.s.engine.Provide<LocalAdNetwork>(nullptr);
}

}  // namespace
}  // namespace vt::test
