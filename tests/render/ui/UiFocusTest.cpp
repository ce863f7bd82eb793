#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiFocus.h"
#include "tests/render/ui/UiTestKit.h"

namespace vt::test {
namespace {

constexpr glm::vec2 kScreen{1280.0f, 720.0f};

// A grid of buttons on a 1280x720 canvas:
//     A(-300,150)   B(0,150)    C(300,150)
//     D(-300,-50)   E(0,-50)                 F(450,20)
//                   G(0,-250)
struct Grid {
    UiScene s;
    GameObject& canvas = s.MakeCanvas("Canvas");
    int pressedB = 0;
    Button& a = s.MakeButton(canvas, "A", {0.5f, 0.5f}, {-300, 150}, {160, 80});
    Button& b = s.MakeButton(canvas, "B", {0.5f, 0.5f}, {0, 150}, {160, 80});
    Button& c = s.MakeButton(canvas, "C", {0.5f, 0.5f}, {300, 150}, {160, 80});
    Button& d = s.MakeButton(canvas, "D", {0.5f, 0.5f}, {-300, -50}, {160, 80});
    Button& e = s.MakeButton(canvas, "E", {0.5f, 0.5f}, {0, -50}, {160, 80});
    Button& f = s.MakeButton(canvas, "F", {0.5f, 0.5f}, {450, 20}, {160, 80});
    Button& g = s.MakeButton(canvas, "G", {0.5f, 0.5f}, {0, -250}, {160, 80});
    UiFocus focus;

    Grid() {
        b.onClick.AddListener([this] { ++pressedB; });
    }
    std::vector<std::string> ReachableNames() {
        std::vector<std::string> names;
        for (Button* button : UiFocus::Reachable(LayOutUi(s.engine, kScreen))) names.push_back(button->Owner().Name());
        return names;
    }
    std::string Focused() {
        GameObject* o = focus.Focused(LayOutUi(s.engine, kScreen));
        return o ? o->Name() : "";
    }
    void FocusOn(Button& button) {
        // From nothing, the first move lands on A; walk there by moves a player makes.
        focus.Clear();
        ASSERT_TRUE(focus.Move(s.engine, kScreen, UiFocus::Direction::Down));
        for (int guard = 0; guard < 8 && Focused() != button.Owner().Name(); ++guard) {
            const glm::vec2 at = LayOutUi(s.engine, kScreen).Find(button.Owner())->screen.Center();
            const glm::vec2 from = LayOutUi(s.engine, kScreen).Find(*focus.Held())->screen.Center();
            const glm::vec2 d = at - from;
            UiFocus::Direction way = std::abs(d.x) > std::abs(d.y)
                                         ? (d.x > 0 ? UiFocus::Direction::Right : UiFocus::Direction::Left)
                                         : (d.y > 0 ? UiFocus::Direction::Down : UiFocus::Direction::Up);
            focus.Move(s.engine, kScreen, way);
        }
        ASSERT_EQ(Focused(), button.Owner().Name());
    }
};

TEST(UiFocus, ReachesOnlyButtonsAPointerCouldPress) {
    Grid grid;
    EXPECT_EQ(grid.ReachableNames(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));

    grid.a.Owner().SetActive(false);
    grid.c.interactable = false;
    grid.d.SetEnabled(false);
    EXPECT_EQ(grid.ReachableNames(), (std::vector<std::string>{"B", "E", "F", "G"}));

    // A pop-up drawn over the lower half: its backdrop catches what lies under it, its own
    // button is reachable.
    GameObject& popup = grid.s.Stretch(grid.canvas, "Popup", {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    UiScene::Paint(popup, {0, 0, 0, 0.8f});
    grid.s.MakeButton(popup, "Close", {0.5f, 0.5f}, {0, 0}, {160, 80});
    EXPECT_EQ(grid.ReachableNames(), (std::vector<std::string>{"B", "F", "Close"}));

    // A backdrop that lets the pointer through covers nothing.
    popup.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(grid.ReachableNames(), (std::vector<std::string>{"B", "E", "F", "G", "Close"}));
}

TEST(UiFocus, MovesToTheNearestButtonThatWayPreferringStraightOn) {
    struct Case {
        const char* what;
        const char* from;
        UiFocus::Direction way;
        const char* expected;
    };
    using D = UiFocus::Direction;
    const std::vector<Case> cases{
        {"right along the row", "A", D::Right, "B"},
        {"left along the row", "C", D::Left, "B"},
        {"down the column", "B", D::Down, "E"},
        {"up the column", "G", D::Up, "E"},
        {"down from a row end goes to the one below, not the nearer one aside", "A", D::Down, "D"},
        {"right from E: F lies a little higher, nothing else that way", "E", D::Right, "F"},
        {"nothing further right: it stays", "F", D::Right, "F"},
        {"nothing further up: it stays", "B", D::Up, "B"},
        {"left from F: C close by up the way beats E far off", "F", D::Left, "C"},
        {"left from E along the row", "E", D::Left, "D"},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.FocusOn(*grid.s.engine.Find(c.from)->GetComponent<Button>());
        EXPECT_TRUE(grid.focus.Move(grid.s.engine, kScreen, c.way)) << c.what;
        EXPECT_EQ(grid.Focused(), c.expected) << c.what;
        EXPECT_EQ(grid.s.events.SelectedObject()->Name(), c.expected) << c.what << ": the selected element follows";
    }
}

TEST(UiFocus, SubmitHighlightsFirstThenPressesAndSkipsWhatIsCovered) {
    Grid grid;
    // Nothing highlighted: the first press shows what the next will press.
    EXPECT_TRUE(grid.focus.Submit(grid.s.engine, kScreen));
    EXPECT_EQ(grid.Focused(), "A");
    grid.FocusOn(grid.b);
    EXPECT_TRUE(grid.focus.Submit(grid.s.engine, kScreen));
    EXPECT_EQ(grid.pressedB, 1);

    // Greyed out under the highlight: not pressed; the highlight starts over on the first.
    grid.b.interactable = false;
    EXPECT_TRUE(grid.focus.Submit(grid.s.engine, kScreen));
    EXPECT_EQ(grid.pressedB, 1);
    EXPECT_EQ(grid.Focused(), "A");

    // Nothing left to reach: nothing happens.
    for (Button* button : {&grid.a, &grid.c, &grid.d, &grid.e, &grid.f, &grid.g}) button->Owner().SetActive(false);
    EXPECT_FALSE(grid.focus.Submit(grid.s.engine, kScreen));
    EXPECT_FALSE(grid.focus.Move(grid.s.engine, kScreen, UiFocus::Direction::Left));
    EXPECT_EQ(grid.pressedB, 1);
}

}  // namespace
}  // namespace vt::test
