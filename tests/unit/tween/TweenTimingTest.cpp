#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/tween/TweenWorld.h"

namespace vt::test {
namespace {

// Every kind of linear tween, on a child of a turned and shifted parent so that a world tween
// writing local values (or the other way round) lands somewhere else.
TEST(TweenTiming, OneSecondLinearTweenIsHalfwayAtHalfASecondAndOnTargetAtOne) {
    struct Case {
        const char* name;
        std::function<Tween(TweenSystem&, GameObject&, Value&, glm::vec2&)> make;
        std::function<glm::vec4(const GameObject&, const Value&, const glm::vec2&)> read;
        glm::vec4 from;
        glm::vec4 to;
    };
    const std::vector<Case> cases = {
        {"world move", [](TweenSystem& t, GameObject& o, Value&, glm::vec2&) { return t.Move(o, {13, 4, -2}, 1.0); },
         [](const GameObject& o, const Value&, const glm::vec2&) { return glm::vec4(o.Position(), 0); },
         {10, 0, -1, 0}, {13, 4, -2, 0}},
        {"local move", [](TweenSystem& t, GameObject& o, Value&, glm::vec2&) { return t.LocalMove(o, {3, 4, 0}, 1.0); },
         [](const GameObject& o, const Value&, const glm::vec2&) { return glm::vec4(o.LocalPosition(), 0); },
         {1, 0, 0, 0}, {3, 4, 0, 0}},
        {"scale", [](TweenSystem& t, GameObject& o, Value&, glm::vec2&) { return t.Scale(o, {3, 1, 0.5f}, 1.0); },
         [](const GameObject& o, const Value&, const glm::vec2&) { return glm::vec4(o.LocalScale(), 0); },
         {1, 1, 1, 0}, {3, 1, 0.5f, 0}},
        {"float", [](TweenSystem& t, GameObject&, Value& v, glm::vec2&) { return v.To(t, 5.0f, 1.0); },
         [](const GameObject&, const Value& v, const glm::vec2&) { return glm::vec4(v.value, 0, 0, 0); },
         {1, 0, 0, 0}, {5, 0, 0, 0}},
        {"vec2",
         [](TweenSystem& t, GameObject&, Value&, glm::vec2& p) {
             return t.To([&p] { return p; }, [&p](glm::vec2 q) { p = q; }, glm::vec2(4, -2), 1.0);
         },
         [](const GameObject&, const Value&, const glm::vec2& p) { return glm::vec4(p, 0, 0); },
         {0.5f, 0.5f, 0, 0}, {4, -2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& o = w.UnderTurnedParent("child", {0, 90, 0}, {10, 0, 0});
        o.SetLocalPosition({1, 0, 0});
        Value value{1.0f};
        glm::vec2 point{0.5f, 0.5f};
        Tween tween = c.make(w.tweens, o, value, point).SetEase(Ease::Linear);

        w.Frames(30);
        EXPECT_TRUE(Near(c.read(o, value, point), glm::mix(c.from, c.to, 0.5f), 1e-4f));
        w.Frames(29);
        EXPECT_TRUE(tween.IsActive()) << "ended a frame early";
        EXPECT_TRUE(Near(c.read(o, value, point), glm::mix(c.from, c.to, 59.0f / 60.0f), 1e-4f));
        w.Frames(1);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_TRUE(Near(c.read(o, value, point), c.to, 1e-5f));
    }
}

TEST(TweenTiming, EasesShapeTheWayAndOutQuadIsTheDefault) {
    struct Case {
        const char* name;
        std::optional<Ease> ease;
        float quarter, half, threeQuarters;
    };
    const std::vector<Case> cases = {
        {"none set", std::nullopt, 0.4375f, 0.75f, 0.9375f},
        {"linear", Ease::Linear, 0.25f, 0.5f, 0.75f},
        {"in-quad", Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {"out-quad", Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {"in-out-quad", Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        Value v;
        Tween t = v.To(w.tweens, 1.0f, 1.0);
        if (c.ease) t.SetEase(*c.ease);
        w.Frames(15);
        EXPECT_NEAR(v.value, c.quarter, 1e-5f);
        w.Frames(15);
        EXPECT_NEAR(v.value, c.half, 1e-5f);
        w.Frames(15);
        EXPECT_NEAR(v.value, c.threeQuarters, 1e-5f);
        w.Frames(15);
        EXPECT_FLOAT_EQ(v.value, 1.0f);
    }
}

TEST(TweenTiming, RealTimeTweenRunsAtTheNearZeroTimeScaleWhileAGameTimeOneStandsStill) {
    TweenWorld w;
    w.engine.GetTime().SetTimeScale(0.000001);
    Value real, game;
    Tween realTween = real.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear).SetRealTime();
    Tween gameTween = game.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear);

    w.Frames(30);
    EXPECT_NEAR(real.value, 0.5f, 1e-4f);
    w.Frames(30);
    EXPECT_FLOAT_EQ(real.value, 1.0f);
    EXPECT_FALSE(realTween.IsActive());
    EXPECT_LT(game.value, 1e-5f);
    EXPECT_TRUE(gameTween.IsPlaying());

    // Back at full speed, the game-time one goes its whole way in a second.
    w.engine.GetTime().SetTimeScale(1.0);
    w.Frames(60);
    EXPECT_FLOAT_EQ(game.value, 1.0f);
}

// The delay is measured in the tween's time and what is left of the frame at its end goes into
// the first play; the start is read only then, from wherever the target stands.
TEST(TweenTiming, DelayHandsItsLeftoverToThePlayThatStartsFromTheValueThen) {
    TweenWorld w;
    Value v;
    Tween t = v.To(w.tweens, 10.0f, 1.0).SetEase(Ease::Linear).SetDelay(0.21);
    w.Frames(6);
    EXPECT_EQ(v.writes, 0);
    v.value = 5.0f;  // someone else moves it before the delay is over
    w.Frames(24);    // 0.5 s: 0.29 s into the play
    EXPECT_NEAR(v.value, 5.0f + 5.0f * 0.29f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
}

TEST(TweenTiming, LoopsRepeatWithTheFrameLeftoverCarriedIntoTheNextPlay) {
    struct Sample {
        int frames;  // since the start
        float value;
        bool active;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Sample> samples;
    };
    // 0.21 s plays of 0 to 1: no play ends on a frame boundary, so a lost leftover shows.
    const float d = 0.21f;
    const std::vector<Case> cases = {
        {"restart", 3, LoopType::Restart,
         {{18, (0.3f - d) / d, true}, {30, (0.5f - 2 * d) / d, true}, {37, (37 / 60.0f - 2 * d) / d, true},
          {38, 1.0f, false}}},
        {"yoyo", 2, LoopType::Yoyo,
         {{6, 0.1f / d, true}, {18, 1.0f - (0.3f - d) / d, true}, {25, 1.0f - (25 / 60.0f - d) / d, true},
          {26, 0.0f, false}}},
        {"yoyo, odd count", 3, LoopType::Yoyo, {{30, (0.5f - 2 * d) / d, true}, {38, 1.0f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        Value v;
        int completions = 0;
        Tween t = v.To(w.tweens, 1.0f, d).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        int at = 0;
        for (const Sample& s : c.samples) {
            w.Frames(s.frames - at);
            at = s.frames;
            SCOPED_TRACE("frame " + std::to_string(s.frames));
            EXPECT_NEAR(v.value, s.value, 1e-4f);
            EXPECT_EQ(t.IsActive(), s.active);
        }
        w.Frames(60);
        EXPECT_EQ(completions, 1);
    }
}

TEST(TweenTiming, EndlessLoopsGoOnAndNeverComplete) {
    TweenWorld w;
    Value v;
    int completions = 0;
    Tween t = v.To(w.tweens, 1.0f, 0.3).SetEase(Ease::Linear).SetLoops(kEndlessLoops, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    w.Frames(600);  // 10 s: 33 1/3 plays, a third into a backward one
    EXPECT_NEAR(v.value, 1.0f - 1.0f / 3.0f, 1e-3f);
    t.Complete();  // has no end to jump to
    EXPECT_TRUE(t.IsPlaying());
    w.Frames(6);
    EXPECT_NEAR(v.value, 1.0f - 1.0f / 3.0f - 1.0f / 3.0f, 1e-3f);
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    w.Frames(60);
    EXPECT_EQ(completions, 0);
}

// A chain of tweens, each started by the last one's completion, lasts exactly the sum of its
// legs, also when the legs run on different clocks.
TEST(TweenTiming, CompletionThatStartsTheNextTweenKeepsExactTotalTiming) {
    struct Case {
        const char* name;
        double timeScale;
        bool firstRealTime;
        double first;  // seconds of its own time
        bool secondRealTime;
    };
    const std::vector<Case> cases = {
        {"game time", 1.0, false, 0.21, false},
        {"game time at half speed, then real time", 0.5, false, 0.105, true},
        {"real time, then game time at half speed", 0.5, true, 0.21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        w.engine.GetTime().SetTimeScale(c.timeScale);
        // The second leg takes 0.29 s of real time whichever clock it runs on.
        const double second = c.secondRealTime ? 0.29 : 0.29 * c.timeScale;
        Value v;
        Tween next;
        v.To(w.tweens, 1.0f, c.first).SetEase(Ease::Linear).SetRealTime(c.firstRealTime).OnComplete([&] {
            next = v.To(w.tweens, 2.0f, second).SetEase(Ease::Linear).SetRealTime(c.secondRealTime);
        });
        w.Frames(20);  // 1/3 s of real time: the first leg ended 0.21 s in
        EXPECT_NEAR(v.value, 1.0f + (1.0f / 3.0f - 0.21f) / 0.29f, 1e-4f);
        w.Frames(9);
        EXPECT_TRUE(next.IsActive());
        w.Frames(1);  // 0.5 s
        EXPECT_FALSE(next.IsActive());
        EXPECT_FLOAT_EQ(v.value, 2.0f);
    }
}

// One made in Update lasts its full time from that frame on; one made between frames from the
// next frame on: neither gains the frame it was made in.
TEST(TweenTiming, TweenMadeDuringAFrameCountsFromThatFrame) {
    class Starter : public Component {
    public:
        TweenSystem* tweens = nullptr;
        Value* value = nullptr;
        Tween tween;
        void Update() override {
            if (!tween.IsActive() && value->writes == 0) tween = value->To(*tweens, 1.0f, 0.5).SetEase(Ease::Linear);
        }
    };
    TweenWorld w;
    Value v;
    Starter& s = w.engine.CreateObject("starter").AddComponent<Starter>();
    s.tweens = &w.tweens;
    s.value = &v;
    w.Frames(1);
    EXPECT_EQ(v.writes, 0);
    w.Frames(15);
    EXPECT_NEAR(v.value, 0.5f, 1e-4f);
    w.Frames(14);
    EXPECT_TRUE(s.tween.IsActive());
    w.Frames(1);
    EXPECT_FALSE(s.tween.IsActive());
    EXPECT_FLOAT_EQ(v.value, 1.0f);
}

TEST(TweenTiming, PauseHoldsTheTweenWherePlayResumesIt) {
    TweenWorld w;
    Value v;
    Tween t = v.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear).SetDelay(0.1);
    w.Frames(3);
    t.Pause();  // in the delay
    w.Frames(60);
    EXPECT_EQ(v.writes, 0);
    t.Play();
    w.Frames(18);  // the 0.05 s of delay left, then 0.25 s
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    const float held = v.value;
    EXPECT_NEAR(held, 0.25f, 1e-4f);
    w.Frames(60);
    EXPECT_EQ(v.value, held);
    t.Play();
    w.Frames(15);
    EXPECT_NEAR(v.value, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace vt::test
