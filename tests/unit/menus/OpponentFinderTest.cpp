// The match screen's draw: the picture and the name are drawn independently, so every one of the
// 9 x 9 pairs turns up; the same seed draws the same pair.

#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "menus/RandomAIFinderNew.h"
#include "platform/runtime/Random.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

struct FinderFixture : test::ScratchApp {
    RandomAIFinderNew* finder = nullptr;
    GameObject* pictures = nullptr;
    GameObject* names = nullptr;

    FinderFixture() {
        engine.Build([&] {
            GameObject& screen = engine.CreateObject("PlayerMAtchScreen");
            // The screen itself stays inactive. Shown still works because it reads each child's
            // own active flag, which does not depend on the parent.
            screen.SetActive(false);
            finder = &screen.AddComponent<RandomAIFinderNew>();
            pictures = &engine.CreateObject("Pictures", &screen);
            names = &engine.CreateObject("Names", &screen);
            finder->PlayerToactivate = &pictures->AddComponent<RectTransform>();
            finder->PlayerNametoActivate = &names->AddComponent<RectTransform>();
            for (int k = 0; k < 9; ++k) {
                engine.CreateObject("P" + std::to_string(k), pictures).AddComponent<RectTransform>();
                engine.CreateObject("N" + std::to_string(k), names).AddComponent<RectTransform>();
            }
        });
    }

    // Returns the index of the active child, or -1 when none is active, which the range checks in
    // the first test then reject. A second active child is reported as a failure, and the last one
    // found is returned.
    static int Shown(const GameObject& parent) {
        int shown = -1;
        for (std::size_t k = 0; k < parent.ChildCount(); ++k)
            if (parent.Child(k)->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "two shown under " << parent.Name();
                shown = static_cast<int>(k);
            }
        return shown;
    }

    std::pair<int, int> Draw() {
        finder->EnableRandomAI();
        finder->EnableRandomAIName();
        return {Shown(*pictures), Shown(*names)};
    }
};

TEST(OpponentFinder, EveryPairOfPictureAndNameCanBeDrawn) {
    FinderFixture f;
    std::set<std::pair<int, int>> pairs;
    // The loop ends as soon as all 81 pairs have been seen. With even, independent draws the
    // chance that 2000 tries miss some pair is about one in a billion, so the limit only ends a
    // run where some pair cannot come up.
    for (int i = 0; i < 2000 && pairs.size() < 81; ++i) {
        const auto pair = f.Draw();
        ASSERT_GE(pair.first, 0);
        ASSERT_LT(pair.first, 9);
        ASSERT_GE(pair.second, 0);
        ASSERT_LT(pair.second, 9);
        pairs.insert(pair);
    }
    EXPECT_EQ(pairs.size(), 81u);
}

TEST(OpponentFinder, TheSameSeedDrawsTheSameOpponents) {
    std::vector<std::pair<int, int>> first, again, other;
    // Each pass builds a new fixture and seeds it before the first draw, so the seed is the only
    // thing that differs between runs. Six pairs per run make it very unlikely that seeds 7 and 8
    // agree by chance.
    for (auto [seed, out] : {std::pair{7u, &first}, std::pair{7u, &again}, std::pair{8u, &other}}) {
        FinderFixture f;
        f.engine.Service<Random>().Seed(seed);
        for (int i = 0; i < 6; ++i) out->push_back(f.Draw());
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace vt
