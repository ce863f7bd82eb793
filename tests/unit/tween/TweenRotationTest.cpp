/*
 * Steps rotation tweens in 1/60 s frames and compares the object with the rotation expected at
 * that moment. Fast has to take the shorter arc, FastBeyond360 the full angle it is given;
 * additive plays build on what the last one left, and a punch fades back to its start. The tests
 * work on a fresh TweenWorld, in world or local space as the case asks. Comparisons mostly go
 * through RotationGap, since different Euler angles can stand for the same rotation.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/tween/TweenWorld.h"

namespace vt::test {
namespace {

glm::quat RotationOf(const GameObject& o, bool local) { return local ? o.LocalRotation() : o.Rotation(); }

// One frame at a time for `frames` frames, the rotation within `tolerance` degrees of what
// `expected` says for the frame.
void ExpectRotationEveryFrame(TweenWorld& w, const GameObject& o, bool local, int frames, float tolerance,
                              const std::function<glm::quat(int frame)>& expected) {
    for (int frame = 1; frame <= frames; ++frame) {
        w.Frames(1);
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their own test too.
        ASSERT_LT(RotationGap(RotationOf(o, local), expected(frame)), tolerance) << "frame " << frame;
    }
}

// Under a turned parent too, so that a local tween writing world rotations shows.
TEST(TweenRotation, FastTakesTheShortWayRound) {
    struct Case {
        const char* name;
        glm::vec3 parent;
        bool local;
        // Euler degrees in the space `local` picks; `half` is where the tween must stand at frame
        // 30 of 60.
        glm::vec3 from, to, half;
    };
    const std::vector<Case> cases = {
        {"350 to 10 goes through 0", {0, 0, 0}, false, {0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
        {"10 to 350 goes through 0", {0, 0, 0}, false, {0, 0, 10}, {0, 0, 350}, {0, 0, 0}},
        {"a target of 360 is 0", {0, 0, 0}, false, {0, 0, 90}, {0, 0, 360}, {0, 0, 45}},
        {"270 is a quarter turn back", {0, 0, 0}, false, {0, 0, 0}, {0, 270, 0}, {0, 315, 0}},
        {"world, under a turned parent", {0, 90, 0}, false, {0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
        {"local, under a turned parent", {20, 90, 0}, true, {0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& o = w.UnderTurnedParent("door", c.parent);
        if (c.local)
            o.SetLocalEulerAngles(c.from);
        else
            o.SetEulerAngles(c.from);
        Tween t = w.Rotate(o, c.local, c.to, 1.0).SetEase(Ease::Linear);

        const glm::quat start = QuatFromEuler(c.from);
        // RotationGap gives the smaller angle, 0 to 180 degrees, so 350 to 10 counts as 20 and 0
        // to 270 as 90.
        const float wholeWay = RotationGap(start, QuatFromEuler(c.to));
        float farthest = 0.0f;
        for (int frame = 1; frame <= 60; ++frame) {
            w.Frames(1);
            // Kept over the whole run because both ways round end at the same rotation: 350 down
            // to 10 would pass a gap of about 180 degrees where only 20 is allowed.
            farthest = std::max(farthest, RotationGap(start, RotationOf(o, c.local)));
            if (frame == 30) {
                EXPECT_LT(RotationGap(RotationOf(o, c.local), QuatFromEuler(c.half)), 0.01f);
            }
        }
        EXPECT_LT(farthest, wholeWay + 0.01f) << "went the long way round";
        EXPECT_LT(RotationGap(RotationOf(o, c.local), QuatFromEuler(c.to)), 1e-3f);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST(TweenRotation, FastBeyond360TurnsAllTheWayRound) {
    struct Case {
        const char* name;
        bool local;
        glm::vec3 turn;
    };
    const std::vector<Case> cases = {
        {"one turn back about z", false, {0, 0, -360}},
        {"two turns about y, local under a turned parent", true, {0, 720, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& o = w.UnderTurnedParent("wheel", {0, 0, 30});
        // Expected angles count from zero, so the world case undoes the 30 degrees that come from
        // the parent.
        if (!c.local) o.SetEulerAngles({0, 0, 0});
        Tween t = w.Rotate(o, c.local, c.turn, 1.0, RotateMode::FastBeyond360).SetEase(Ease::Linear);
        // Whole turns end where they began, so the end check alone would pass a tween that stood
        // still. At frame 15 the first case must be at -90 degrees, the second at 180.
        ASSERT_NO_FATAL_FAILURE(ExpectRotationEveryFrame(w, o, c.local, 60, 0.01f, [&](int frame) {
            return QuatFromEuler(c.turn * (static_cast<float>(frame) / 60.0f));
        }));
        EXPECT_FALSE(t.IsActive());
        const glm::vec3 angles = c.local ? o.LocalEulerAngles() : o.EulerAngles();
        // Signed folds the reading around zero, so 359.9999 counts as -0.0001.
        EXPECT_NEAR(Signed(angles.x), 0.0f, 1e-3f);
        EXPECT_NEAR(Signed(angles.y), 0.0f, 1e-3f);
        EXPECT_NEAR(Signed(angles.z), 0.0f, 1e-3f);
    }
}

TEST(TweenRotation, HalfOfAFullTurnBackReadsAsAHalfTurn) {
    TweenWorld w;
    GameObject& o = w.engine.CreateObject("wheel");
    w.tweens.Rotate(o, {0, 0, -360}, 1.0, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    w.Frames(15);
    // A quarter of the way is -90 degrees, which reads as 270; half is -180, which reads as 180.
    EXPECT_NEAR(o.EulerAngles().z, 270.0f, 1e-3f);
    w.Frames(15);
    EXPECT_NEAR(o.EulerAngles().z, 180.0f, 1e-3f);
}

// A tilted wheel under a turned parent spinning -360 degrees a second for ever, a quarter turn a
// play, so each play must go on from where the last one left it. The additive modes differ only
// in which axes the spin is about.
TEST(TweenRotation, AdditiveSpinKeepsTurningAcrossEndlessRestarts) {
    using Compose = std::function<glm::quat(const glm::quat& start, const glm::quat& spin)>;
    struct Case {
        const char* name;
        bool local;
        RotateMode mode;
        // The order of the product picks the axes: spin * start turns about the axes of the
        // surrounding space, start * spin about the object's own tilted ones.
        Compose expected;
    };
    const std::vector<Case> cases = {
        {"world rotation, world axes", false, RotateMode::WorldAxisAdd,
         [](const glm::quat& start, const glm::quat& spin) { return spin * start; }},
        {"world rotation, own axes", false, RotateMode::LocalAxisAdd,
         [](const glm::quat& start, const glm::quat& spin) { return start * spin; }},
        {"local rotation, parent's axes", true, RotateMode::WorldAxisAdd,
         [](const glm::quat& start, const glm::quat& spin) { return spin * start; }},
        {"local rotation, own axes", true, RotateMode::LocalAxisAdd,
         [](const glm::quat& start, const glm::quat& spin) { return start * spin; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& wheel = w.UnderTurnedParent("wheel", {0, 45, 0});
        // A start that is not a turn about z keeps the two product orders apart; two turns about z
        // give the same result either way.
        wheel.SetLocalEulerAngles({30, 0, 0});
        const glm::quat start = RotationOf(wheel, c.local);
        w.Rotate(wheel, c.local, {0, 0, -90}, 0.25, c.mode).SetEase(Ease::Linear).SetLoops(kEndlessLoops);
        ASSERT_NO_FATAL_FAILURE(ExpectRotationEveryFrame(w, wheel, c.local, 150, 0.05f, [&](int frame) {
            // Counted from the first start, across ten plays of 15 frames. Frame 20 expects -120
            // degrees: one finished play of -90 and a third of the next.
            return c.expected(start, QuatFromEuler({0, 0, -360.0f * static_cast<float>(frame) / 60.0f}));
        }));
    }

    TweenWorld w;
    GameObject& wheel = w.engine.CreateObject("wheel");
    w.tweens.Rotate(wheel, {0, 0, -360}, 1.0, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(kEndlessLoops);
    // A play is a whole turn here, so 150 frames make -900 degrees: two turns and -180.
    w.Frames(150);
    EXPECT_NEAR(wheel.EulerAngles().z, 180.0f, 0.01f) << "2.5 turns back";
}

TEST(TweenRotation, PunchShakesAroundTheStartAndComesBackExactly) {
    struct Case {
        const char* name;
        float elasticity;
        bool swingsBack;
    };
    const std::vector<Case> cases = {{"elastic", 1.0f, true}, {"stiff", 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& o = w.engine.CreateObject("mirror");
        o.SetLocalEulerAngles({0, 40, 0});
        const glm::quat start = o.LocalRotation();
        Tween t = w.tweens.PunchRotation(o, {0, 0, 30}, 1.0, 5, c.elasticity);

        float most = 0.0f, least = 0.0f, firstHalf = 0.0f, secondHalf = 0.0f;
        // Stops at frame 59, so that the tween can be seen still active there and finished one
        // frame later.
        for (int frame = 1; frame < 60; ++frame) {
            w.Frames(1);
            // The turn since the start in the mirror's own axes: its 40 degrees about y drop out,
            // and a punch about z shows in z alone.
            const glm::vec3 offset = EulerFromQuat(glm::inverse(start) * o.LocalRotation());
            ASSERT_NEAR(Signed(offset.x), 0.0f, 0.01f) << "frame " << frame;
            ASSERT_NEAR(Signed(offset.y), 0.0f, 0.01f) << "frame " << frame;
            const float z = Signed(offset.z);
            most = std::max(most, z);
            least = std::min(least, z);
            // A reference, so the next line raises the peak of the half this frame belongs to.
            float& half = frame <= 30 ? firstHalf : secondHalf;
            half = std::max(half, std::abs(z));
        }
        EXPECT_GT(most, 20.0f);
        EXPECT_LE(most, 30.0f + 1e-3f);
        // Full elasticity must swing more than half of the 30 degrees to the other side; with
        // none, the object may return to the start but not pass it, rounding aside.
        if (c.swingsBack) {
            EXPECT_LT(least, -15.0f);
        } else {
            EXPECT_GT(least, -1e-3f);
        }
        EXPECT_LT(secondHalf, firstHalf / 2.0f) << "does not die away";
        EXPECT_TRUE(t.IsActive());
        w.Frames(1);
        EXPECT_FALSE(t.IsActive());
        EXPECT_LT(RotationGap(o.LocalRotation(), start), 1e-3f);
    }
}

}  // namespace
}  // namespace vt::test
