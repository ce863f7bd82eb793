#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ScrollRect.h"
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

// A list in a scroll view that shows two of its six rows: the keys walk down all six, the view
// follows, and Enter presses the row that came into sight.
TEST(UiFocus, WalksAScrolledListAndScrollsItToTheHighlight) {
    UiScene s;
    GameObject& canvas = s.MakeCanvas("Canvas");
    GameObject& view = s.Box(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 200});
    UiScene::Paint(view, {0.1f, 0.1f, 0.1f, 1.0f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    GameObject& content = s.Stretch(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1.0f});
    scroll.content = content.GetComponent<RectTransform>();
    std::vector<Button*> rows;
    int pressed = -1;
    for (int k = 0; k < 6; ++k) {
        Button& row = s.MakeButton(content, "Row" + std::to_string(k), {0.5f, 1.0f}, {0, -50.0f - 100.0f * k}, {380, 90});
        row.onClick.AddListener([&pressed, k] { pressed = k; });
        rows.push_back(&row);
    }
    UiFocus focus;
    auto inSight = [&](int k) {
        const UiFrame frame = LayOutUi(s.engine, kScreen);
        const UiNode* n = frame.Find(rows[static_cast<std::size_t>(k)]->Owner());
        return n && n->clip.Contains(n->screen.min + 1.0f) && n->clip.Contains(n->screen.max - 1.0f);
    };
    ASSERT_TRUE(inSight(0));
    ASSERT_FALSE(inSight(3));
    EXPECT_EQ(UiFocus::Reachable(LayOutUi(s.engine, kScreen)).size(), 6u) << "rows out of sight are still reachable";

    ASSERT_TRUE(focus.Move(s.engine, kScreen, UiFocus::Direction::Down));
    EXPECT_EQ(focus.Held(), &rows[0]->Owner());
    for (int k = 1; k <= 3; ++k) focus.Move(s.engine, kScreen, UiFocus::Direction::Down);
    EXPECT_EQ(focus.Held(), &rows[3]->Owner());
    EXPECT_TRUE(inSight(3)) << "the view scrolled to the highlight";
    EXPECT_LT(scroll.NormalizedPosition().y, 1.0f);
    EXPECT_TRUE(focus.Submit(s.engine, kScreen));
    EXPECT_EQ(pressed, 3);

    focus.Move(s.engine, kScreen, UiFocus::Direction::Down);
    focus.Move(s.engine, kScreen, UiFocus::Direction::Down);
    EXPECT_EQ(focus.Held(), &rows[5]->Owner());
    EXPECT_TRUE(inSight(5));
    // Scrolled no further than it takes: the row's own 5-unit margin below it stays out of sight.
    EXPECT_NEAR(scroll.NormalizedPosition().y, 5.0f / 400.0f, 1e-4f);
    // And back up to the first: the view returns to the top.
    for (int k = 0; k < 5; ++k) focus.Move(s.engine, kScreen, UiFocus::Direction::Up);
    EXPECT_EQ(focus.Held(), &rows[0]->Owner());
    EXPECT_NEAR(scroll.NormalizedPosition().y, 1.0f - 5.0f / 400.0f, 1e-4f);

    // A pop-up over the whole view keeps the rows from the keys, in sight or not.
    GameObject& popup = s.Stretch(canvas, "Popup", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    UiScene::Paint(popup, {0, 0, 0, 0.8f});
    EXPECT_TRUE(UiFocus::Reachable(LayOutUi(s.engine, kScreen)).empty());
}

}  // namespace
}  // namespace vt::test
