// The one-time pivot turn of the frame rule. The gameplay scenes hold no pivot pair, so the turn
// is shown on a small hand-made scene: a controller, the pivot, and the two rotations it may turn to.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "SessionFixture.h"

namespace vt::loop_pivot_test {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct PivotScene : testing::SessionFixture {
    GameObject* front = nullptr;
    GameObject* newPivot = nullptr;
    GameObject* player = nullptr;

    explicit PivotScene(std::optional<int> canGoBack) {
        if (canGoBack) prefs.SetInt("CanGoBack", *canGoBack);
        engine.Build([&] {
            front = &engine.CreateObject("FrontPivot");
            front->SetTag("frontpivot");
            newPivot = &engine.CreateObject("NewPivot");
            newPivot->SetTag("newpivot");
            newPivot->SetEulerAngles({0, 90, 0});
            player = &engine.CreateObject("Bus");
            player->SetTag("Player");
            player->SetEulerAngles({0, -60, 0});
            gm = &engine.CreateObject("GameManager").AddComponent<GameManagerU>();
        });
    }

    float FrontYaw() const {
        const float y = front->EulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
};

struct PivotCase {
    const char* name;
    std::optional<int> canGoBack;  // empty: a fresh install, no key yet
    bool reverse;                  // SetReverseTrue before the first frame
    bool nonReverse;               // SetNonReverseTrue before the first frame
    float expectedYaw;             // after the first frame, degrees
};

// One frame turns by the frame time as the fraction: 1/60 of the way, once and only once.
const PivotCase kCases[] = {
    {"fresh install turns toward the bus", std::nullopt, false, false, -60.0f / 60.0f},
    {"key 0 turns toward the bus", 0, false, false, -60.0f / 60.0f},
    {"key 1 turns toward the new pivot", 1, false, false, 90.0f / 60.0f},
    {"key 1 under the reverse guard stays", 1, true, false, 0.0f},
    {"key 0 under the non-reverse guard stays", 0, false, true, 0.0f},
    {"key 1 ignores the non-reverse guard", 1, false, true, 90.0f / 60.0f},
    {"key 2 never turns", 2, false, false, 0.0f},
    {"any other key value never turns", 7, false, false, 0.0f},
};

TEST(LoopPivot, TurnsOnceTowardTheTargetTheKeyChooses) {
    for (const PivotCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PivotScene s(c.canGoBack);
        if (c.reverse) s.gm->SetReverseTrue();
        if (c.nonReverse) s.gm->SetNonReverseTrue();
        s.engine.Frame(kStep);
        EXPECT_NEAR(s.FrontYaw(), c.expectedYaw, 1e-3f);
        const int expectedKey = (!c.canGoBack || *c.canGoBack <= 1) ? 2 : *c.canGoBack;
        EXPECT_EQ(s.app.GetPrefs().GetInt("CanGoBack"), expectedKey);
        // Later frames leave the pivot alone, even when the target moves on.
        s.player->SetEulerAngles({0, 120, 0});
        s.newPivot->SetEulerAngles({0, -120, 0});
        const float afterFirst = s.FrontYaw();
        for (int i = 0; i < 30; ++i) s.engine.Frame(kStep);
        EXPECT_NEAR(s.FrontYaw(), afterFirst, 1e-4f);
    }
}

TEST(LoopPivot, TheGuardsExcludeEachOther) {
    PivotScene s(0);
    s.gm->SetNonReverseTrue();
    s.gm->SetReverseTrue();
    EXPECT_TRUE(s.gm->isReverse);
    EXPECT_FALSE(s.gm->isNonReverse);
    // The later call won: the non-reverse guard is off, so key 0 turns toward the bus.
    s.engine.Frame(kStep);
    EXPECT_NEAR(s.FrontYaw(), -1.0f, 1e-3f);
}

TEST(LoopPivot, MissingPivotsOnlySpendTheKey) {
    testing::SessionFixture s;
    s.AddSession();
    s.engine.Frame(kStep);
    EXPECT_EQ(s.prefs.GetInt("CanGoBack"), 2);
}

}  // namespace
}  // namespace vt::loop_pivot_test
