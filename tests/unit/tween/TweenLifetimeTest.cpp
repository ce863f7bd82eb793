/*
 * The tests pin down how a tween's life can end: by running out, being killed or completed, losing
 * its owner, throwing, or losing its system. Most build a TweenWorld, start tweens on plain values
 * or objects, step a counted number of frames at 60 to the second, and act partway. They then
 * compare completion counts, written values, handle state and the system's active count. Crowd
 * sets up four tweens so that a completion callback can interfere with its neighbours in the
 * middle of an update. Frame counts and the order in which tweens are made therefore matter to the
 * expected numbers.
 */
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/unit/tween/TweenWorld.h"

namespace vt::test {
namespace {

// Empty on purpose: it gives a tween a component as its owner, so that binding to a component can
// be told apart from binding to the object that carries it.
class Sign : public Component {};

TEST(TweenLifetime, CompletionIsCalledOnceAndNotForAKill) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> atHalf;
        // Counted before another frame runs, so a completion that Complete or Kill(true) put off
        // to the next update would fail here.
        int callsAtOnce;
        int calls;
        float value;
    };
    const std::vector<Case> cases = {
        {"left to end", [](Tween&) {}, 0, 1, 1.0f},
        {"killed", [](Tween& t) { t.Kill(); }, 0, 0, 0.5f},
        {"killed with completion", [](Tween& t) { t.Kill(true); }, 1, 1, 1.0f},
        {"completed", [](Tween& t) { t.Complete(); }, 1, 1, 1.0f},
        {"completed twice, then killed with completion",
         [](Tween& t) {
             // The first call ends the tween and runs the completion. The other two meet a tween
             // that is already over and must not run it again.
             t.Complete();
             t.Complete();
             t.Kill(true);
         },
         1, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        Value v;
        int calls = 0;
        Tween t = v.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
        // Thirty frames are half of the 1 s tween, and with linear easing the value is then 0.5,
        // which is where the "killed" case must leave it.
        w.Frames(30);
        c.atHalf(t);
        EXPECT_EQ(calls, c.callsAtOnce);
        // Two more seconds go well past the natural end, so a late or second completion would show
        // up in the count.
        w.Frames(120);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(v.value, c.value, 1e-4f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(w.tweens.ActiveCount(), 0u);
    }
}

TEST(TweenLifetime, CompleteJumpsToWhereTheLastPlayEnds) {
    struct Case {
        const char* name;
        // Returns the tween without a completion; the loop below attaches the same counter to each
        // case.
        std::function<Tween(TweenWorld&, GameObject&, Value&)> make;
        std::function<float(const GameObject&, const Value&)> read;
        float expected;
    };
    const auto value = [](const GameObject&, const Value& v) { return v.value; };
    const std::vector<Case> cases = {
        {"restart, 3 plays", [](TweenWorld& w, GameObject&, Value& v) { return v.To(w.tweens, 1.0f, 1.0).SetLoops(3); },
         value, 1.0f},
        {"yoyo, 2 plays",
         [](TweenWorld& w, GameObject&, Value& v) { return v.To(w.tweens, 1.0f, 1.0).SetLoops(2, LoopType::Yoyo); },
         value, 0.0f},
        {"yoyo, 3 plays",
         [](TweenWorld& w, GameObject&, Value& v) { return v.To(w.tweens, 1.0f, 1.0).SetLoops(3, LoopType::Yoyo); },
         value, 1.0f},
        {"still in its delay, from the value then",
         [](TweenWorld& w, GameObject&, Value& v) {
             // The start value is read when the delay is over, not when the tween is made.
             // Changing it to 0.25 in the meantime makes the two yoyo plays run 0.25 to 1 and back
             // to 0.25; a start captured early would give 0.
             Tween t = v.To(w.tweens, 1.0f, 1.0).SetDelay(1.0).SetLoops(2, LoopType::Yoyo);
             v.value = 0.25f;
             return t;
         },
         value, 0.25f},
        {"a quarter turn back added 3 times",
         [](TweenWorld& w, GameObject& o, Value&) {
             // Each play adds its turn to the last, so three make -270 degrees, which reads back
             // as 90.
             return w.tweens.LocalRotate(o, {0, 0, -90}, 1.0, RotateMode::LocalAxisAdd).SetLoops(3);
         },
         [](const GameObject& o, const Value&) { return o.LocalEulerAngles().z; }, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        GameObject& o = w.engine.CreateObject("wheel");
        Value v;
        int calls = 0;
        Tween t = c.make(w, o, v).OnComplete([&] { ++calls; });
        // Only 0.1 s in: still in the first play, or in the 1 s delay, so Complete has to work out
        // the plays that have not run.
        w.Frames(6);
        t.Complete();
        EXPECT_NEAR(c.read(o, v), c.expected, 1e-3f);
        // One call for the whole tween, not one for each play skipped.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST(TweenLifetime, TweensOfADestroyedObjectOrComponentDieSilently) {
    TweenWorld w;
    GameObject& bus = w.engine.CreateObject("bus");
    Sign& sign = bus.AddComponent<Sign>();
    GameObject& other = w.engine.CreateObject("other");
    Value ownedByBus, ownedBySign;
    int completions = 0, otherDone = 0;
    const auto done = [&] { ++completions; };
    Tween move = w.tweens.Move(bus, {10, 0, 0}, 1.0).OnComplete(done);
    // Endless, so only the loss of its owner can end it in this test.
    Tween spin = w.tweens.LocalRotate(bus, {0, 0, -360}, 1.0, RotateMode::LocalAxisAdd).SetLoops(kEndlessLoops);
    Tween fade = ownedByBus.To(w.tweens, 1.0f, 1.0, &bus).OnComplete(done);
    Tween blink = ownedBySign.To(w.tweens, 1.0f, 1.0, &sign).OnComplete(done);
    Tween otherMove = w.tweens.Move(other, {0, 0, 5}, 1.0).OnComplete([&] { ++otherDone; });

    w.Frames(10);
    // A paused tween does not advance, so this checks that the loss of an owner is noticed apart
    // from advancing.
    blink.Pause();
    w.engine.Destroy(sign);
    w.Frames(1);  // destroyed at the end of this frame
    EXPECT_FALSE(blink.IsActive()) << "paused or not, it goes with its owner";
    EXPECT_TRUE(fade.IsActive());
    // Left are move, spin, fade and otherMove: losing the component takes nothing bound to the bus
    // itself.
    EXPECT_EQ(w.tweens.ActiveCount(), 4u);

    w.Frames(19);
    w.engine.Destroy(bus);
    w.Frames(1);
    // Taken once the bus is gone; the count must stay the same over the next second, which shows
    // that the setter is not called again.
    const int writes = ownedByBus.writes;
    for (const Tween* t : {&move, &spin, &fade}) EXPECT_FALSE(t->IsActive());
    move.Complete();  // nothing left to complete
    w.Frames(60);
    EXPECT_EQ(ownedByBus.writes, writes);
    EXPECT_EQ(completions, 0);
    // The control: a tween on another object still runs to its end and completes.
    EXPECT_EQ(otherDone, 1);
    EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

// Four tweens in the order made: `early` (1 s), `first` (0.5 s, whose completion does the case's
// deed), `late` (1 s) and a 1 s move of the bus. All are linear from 0 (the bus from the origin).
struct Crowd {
    // Declared first, so it is built before the members that use it and destroyed after them. The
    // callbacks made below capture `this`, so a Crowd must not be copied or moved once built.
    TweenWorld w;
    GameObject& bus = w.engine.CreateObject("bus");
    Value early, spare, late, extra;
    // `made` stays an empty handle until a deed assigns it.
    Tween earlyTween, firstTween, lateTween, busMove, made;
    int earlyDone = 0, firstDone = 0, lateDone = 0, busDone = 0;

    explicit Crowd(std::function<void(Crowd&)> deed) {
        earlyTween = early.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete([this] { ++earlyDone; });
        // The deed is copied into the callback and runs inside the system's update. Tweens step in
        // the order made, so in that frame `early` has had its step while `late` and the bus have
        // not.
        firstTween = spare.To(w.tweens, 1.0f, 0.5).SetEase(Ease::Linear).OnComplete([this, deed] {
            ++firstDone;
            deed(*this);
        });
        lateTween = late.To(w.tweens, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete([this] { ++lateDone; });
        busMove = w.tweens.Move(bus, {10, 0, 0}, 1.0).SetEase(Ease::Linear).OnComplete([this] { ++busDone; });
    }
};

TEST(TweenLifetime, CompletionMayKillMakeAndCompleteTweensAndDestroyObjects) {
    struct Case {
        const char* name;
        std::function<void(Crowd&)> deed;
        std::function<void(Crowd&)> then;   // right after the frame of the deed
        std::function<void(Crowd&)> later;  // a second on
    };
    const std::vector<Case> cases = {
        {"kills the tweens before and after it",
         [](Crowd& c) {
             // One neighbour has already stepped in this frame and the other has not. `early`
             // therefore keeps 30/60 = 0.5, while `late` must stay at the 29/60 of the frame
             // before.
             c.earlyTween.Kill();
             c.lateTween.Kill();
         },
         [](Crowd& c) {
             EXPECT_NEAR(c.early.value, 0.5f, 1e-4f) << "ran before the deed";
             EXPECT_NEAR(c.late.value, 29.0f / 60.0f, 1e-4f) << "ran after it was killed";
         },
         [](Crowd& c) {
             EXPECT_NEAR(c.late.value, 29.0f / 60.0f, 1e-4f);
             EXPECT_EQ(c.earlyDone + c.lateDone, 0);
             EXPECT_EQ(c.busDone, 1);
         }},
        {"kills itself",
         [](Crowd& c) {
             // The tween is already completing, so neither call may run its completion again; with
             // Kill(true) that would re-enter this deed.
             c.firstTween.Kill();
             c.firstTween.Kill(true);
         },
         [](Crowd& c) { EXPECT_NEAR(c.late.value, 0.5f, 1e-4f); },
         [](Crowd& c) {
             EXPECT_EQ(c.firstDone, 1);
             EXPECT_EQ(c.earlyDone + c.lateDone + c.busDone, 3);
         }},
        {"completes the one after it",
         [](Crowd& c) {
             c.lateTween.Complete();
             // Checked inside the deed, because Complete must call the other tween's completion
             // before it returns, even in the middle of an update.
             EXPECT_EQ(c.lateDone, 1);
         },
         [](Crowd& c) { EXPECT_FLOAT_EQ(c.late.value, 1.0f); },
         [](Crowd& c) {
             EXPECT_FLOAT_EQ(c.late.value, 1.0f);
             EXPECT_EQ(c.lateDone, 1);
         }},
        {"destroys its object and starts a tween on it",
         [](Crowd& c) {
             // Destruction waits for the end of the frame, so the bus can still be given a tween
             // here. That tween must go with it, like the older move.
             c.w.engine.Destroy(c.bus);
             c.made = c.w.tweens.Move(c.bus, {0, 5, 0}, 0.1);
         },
         [](Crowd& c) {
             EXPECT_FALSE(c.busMove.IsActive());
             EXPECT_FALSE(c.made.IsActive());
             // Only `early` and `late` are left.
             EXPECT_EQ(c.w.tweens.ActiveCount(), 2u);
         },
         [](Crowd& c) {
             EXPECT_EQ(c.busDone, 0);
             EXPECT_EQ(c.earlyDone + c.lateDone, 2);
         }},
        {"makes two tweens and kills one of them at once",
         [](Crowd& c) {
             // `spare` was just brought to 1 by the tween now completing. A tween killed before
             // its first step must not write, so the 1 has to stand.
             c.spare.To(c.w.tweens, 0.0f, 1.0).Kill();
             c.made = c.extra.To(c.w.tweens, 1.0f, 0.5).SetEase(Ease::Linear);
         },
         [](Crowd& c) {
             EXPECT_EQ(c.spare.value, 1.0f) << "the killed one wrote";
             // The 0.5 s tween ended exactly on frame 30, so no time is left over to pass on to a
             // tween made in its completion.
             EXPECT_EQ(c.extra.writes, 0) << "the frame had no time left";
         },
         [](Crowd& c) {
             EXPECT_FLOAT_EQ(c.extra.value, 1.0f);
             // 0.5 s is 30 frames with one write each; the other 30 of the last 60 frames must add
             // none.
             EXPECT_EQ(c.extra.writes, 30);
         }},
        {"kills the bus's tweens with completion, and that completion starts another",
         [](Crowd& c) {
             // This replaces the completion set in the constructor, so it has to count busDone
             // itself.
             c.busMove.OnComplete([&c] {
                 ++c.busDone;
                 c.made = c.w.tweens.Move(c.bus, {0, 0, 0}, 0.5).SetEase(Ease::Linear);
             });
             // Counts only the move that was running at the call. The tween started by its
             // completion is neither killed nor counted, which is why the next call finds one.
             EXPECT_EQ(c.w.tweens.KillAll(c.bus, true), 1);
             EXPECT_EQ(c.w.tweens.KillAll(c.bus), 1) << "the new one";
             c.made = c.w.tweens.Move(c.bus, {0, 0, 4}, 0.5).SetEase(Ease::Linear);
         },
         [](Crowd& c) { EXPECT_NEAR(c.bus.Position().x, 10.0f, 1e-4f); },
         [](Crowd& c) {
             EXPECT_EQ(c.busDone, 1);
             EXPECT_LT(glm::length(c.bus.Position() - glm::vec3(0, 0, 4)), 1e-4f);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Crowd c(k.deed);
        c.w.Frames(30);
        // The deed runs in `first`'s completion, so without it the checks that follow would mean
        // nothing.
        ASSERT_EQ(c.firstDone, 1);
        k.then(c);
        // The 1 s tweens have half a second to go, as has a 0.5 s one made by the deed, so nothing
        // may be active after this.
        c.w.Frames(60);
        k.later(c);
        EXPECT_EQ(c.firstDone, 1);
        EXPECT_EQ(c.w.tweens.ActiveCount(), 0u);
    }
}

TEST(TweenLifetime, KillAllStopsOnlyTheTweensBoundToThatObject) {
    TweenWorld w;
    GameObject& bus = w.engine.CreateObject("bus");
    Sign& sign = bus.AddComponent<Sign>();
    GameObject& other = w.engine.CreateObject("other");
    Value ownedByBus, ownedBySign, free;
    int completions = 0;
    const auto done = [&] { ++completions; };
    w.tweens.Move(bus, {10, 0, 0}, 1.0).OnComplete(done);
    w.tweens.Rotate(bus, {0, 90, 0}, 1.0).OnComplete(done);
    ownedByBus.To(w.tweens, 1.0f, 1.0, &bus).OnComplete(done);
    // The component sits on the bus, but the tween is bound to the component, so KillAll on the
    // bus must pass it by.
    Tween blink = ownedBySign.To(w.tweens, 1.0f, 1.0, &sign);
    Tween otherMove = w.tweens.Move(other, {0, 0, 5}, 1.0);
    Tween loose = free.To(w.tweens, 1.0f, 1.0);
    w.Frames(10);

    // Three: the move, the rotation and the value tween given the bus as owner. With completion,
    // each jumps to its end and calls `done` before KillAll returns.
    EXPECT_EQ(w.tweens.KillAll(bus, true), 3);
    EXPECT_EQ(completions, 3);
    EXPECT_LT(glm::length(bus.Position() - glm::vec3(10, 0, 0)), 1e-5f);
    EXPECT_LT(RotationGap(bus.Rotation(), QuatFromEuler({0, 90, 0})), 1e-3f);
    EXPECT_FLOAT_EQ(ownedByBus.value, 1.0f);
    EXPECT_EQ(w.tweens.KillAll(bus), 0);
    EXPECT_EQ(w.tweens.KillAll(sign), 1);
    EXPECT_FALSE(blink.IsActive());
    EXPECT_TRUE(otherMove.IsPlaying());
    EXPECT_TRUE(loose.IsPlaying());
    EXPECT_EQ(w.tweens.ActiveCount(), 2u);
}

TEST(TweenLifetime, DeadHandlesDoNothing) {
    TweenWorld w;
    Value v;
    int calls = 0;
    Tween none;
    // The setters must still return something to chain on when the handle refers to no tween.
    none.SetEase(Ease::Linear).SetDelay(1.0).SetLoops(3).SetRealTime().OnComplete([&] { ++calls; });
    none.Pause();
    none.Play();
    none.Complete();
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());

    Tween ended = v.To(w.tweens, 1.0f, 0.1);
    w.Frames(6);
    ASSERT_FALSE(ended.IsActive());
    const int writes = v.writes;
    // Adding loops to a tween that has ended must not bring it back; the 30 frames below would
    // show any further write or call.
    ended.OnComplete([&] { ++calls; }).SetLoops(3).SetDelay(0.0);
    ended.Play();
    ended.Complete();
    ended.Kill(true);
    w.Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(v.writes, writes);
}

// A callback holding a handle to its own tween must not keep the tween, or what else it holds,
// alive once the tween is over, however it ended.
TEST(TweenLifetime, CallbacksAreLetGoOnceATweenIsOver) {
    struct Case {
        const char* name;
        // Takes the optional itself, so that a case can destroy the system while handles are still
        // held.
        std::function<void(std::optional<TweenSystem>&, Tween&, GameObject&)> end;
    };
    const std::vector<Case> cases = {
        {"ended", [](std::optional<TweenSystem>&, Tween&, GameObject&) {}},
        {"killed", [](std::optional<TweenSystem>&, Tween& t, GameObject&) { t.Kill(); }},
        {"orphaned", [](std::optional<TweenSystem>& s, Tween&, GameObject& o) { s->GetEngine().Destroy(o); }},
        {"its system gone", [](std::optional<TweenSystem>& s, Tween&, GameObject&) { s.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        std::optional<TweenSystem> tweens(std::in_place, f.engine);
        GameObject& owner = f.engine.CreateObject("owner");
        // Copied into both callbacks, so its use count tells whether either of them still exists.
        auto token = std::make_shared<int>(0);
        // Makes a cycle: the tween holds its callbacks, these share `self`, and `self` holds a
        // handle to the tween. Reference counts alone would not free it, so the callbacks have to
        // be dropped when the tween ends.
        auto self = std::make_shared<Tween>();
        float value = 0.0f;
        *self = tweens->To([&value] { return value; }, [&value, self, token](float v) { value = v; }, 1.0f, 0.5,
                           &owner);
        self->OnComplete([self, token] {});
        // A handle outside the cycle stays to question the tween with. Resetting `self` leaves
        // only the callbacks holding the shared one.
        Tween t = *self;
        self.reset();

        f.host.RunFrames(10);
        c.end(tweens, t, owner);
        f.host.RunFrames(60);
        EXPECT_FALSE(t.IsActive());
        // In the last case the system is already gone, so a handle must be harmless even after its
        // system.
        t.SetLoops(kEndlessLoops);
        t.Complete();
        // Only the local token is left, although `t` still exists: an old handle must not keep the
        // callbacks alive either.
        EXPECT_EQ(token.use_count(), 1);
    }
}

TEST(TweenLifetime, ChainOfTweensOfNoLengthDoesNotHoldUpTheFrame) {
    TweenWorld w;
    Value v;
    int made = 0;
    bool stop = false;
    // Captures itself by reference so that each completion can start the next tween, which makes
    // the chain endless until `stop` is set.
    std::function<void()> again = [&] {
        if (stop) return;
        ++made;
        v.To(w.tweens, 0.0f, 0.0).OnComplete(again);
    };
    v.To(w.tweens, 0.0f, 0.0).OnComplete(again);
    w.Frames(1);
    // The exact number is left open. More than one shows that the chain follows on within a frame,
    // and getting here at all shows that the frame cuts it off.
    const int firstFrame = made;
    EXPECT_GT(firstFrame, 1) << "follows on in the same frame";
    w.Frames(1);
    EXPECT_GT(made, firstFrame) << "and goes on in the next";
    // The tween still waiting completes once more, makes no successor, and leaves the system
    // empty.
    stop = true;
    w.Frames(1);
    EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

TEST(TweenLifetime, FailuresAreLoggedAndTheOtherTweensRunOn) {
    TweenWorld w;
    GameObject& door = w.engine.CreateObject("door");
    Value healthy;
    int healthyDone = 0, brokenDone = 0, writes = 0;
    w.tweens.Move(door, {1, 0, 0}, 0.5).OnComplete([] { throw std::runtime_error("no door bell"); });
    Tween broken = w.tweens
                       .To([] { return 0.0f; },
                           [&](float) {
                               // Thrown from the setter on the tenth write. The count staying at
                               // 10 shows that the tween is dropped after the failure, and its
                               // completion is not called.
                               if (++writes == 10) throw std::runtime_error("lamp blew");
                           },
                           1.0f, 1.0, &door)
                       .OnComplete([&] { ++brokenDone; });
    // Made last, so it steps after both failing tweens; an exception that cut the update short
    // would cost it frames and its completion.
    healthy.To(w.tweens, 1.0f, 1.0).OnComplete([&] { ++healthyDone; });
    w.Frames(60);
    EXPECT_TRUE(w.log.Contains("no door bell"));
    EXPECT_TRUE(w.log.Contains("lamp blew"));
    // The log has to name the owner, so that a failure can be traced to its object.
    EXPECT_TRUE(w.log.Contains("\"door\""));
    EXPECT_FALSE(broken.IsActive());
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(brokenDone, 0);
    EXPECT_EQ(healthyDone, 1);
    // An empty getter is refused when the tween is made, by an exception to the caller, unlike
    // failures while running, which are logged.
    EXPECT_THROW(w.tweens.To(std::function<float()>{}, [](float) {}, 1.0f, 1.0), std::invalid_argument);
}

}  // namespace
}  // namespace vt::test
