/*
 * Checks the Animator's state machine: how bool parameters and the end of a state move it on, what
 * a restart resets and what it keeps, which clock it runs on, and how a faulty controller is
 * reported. The tests share one panel controller, fresh for each fixture, and step the engine a
 * quarter of a second a frame. Parameters are set between frames, and the transitions they cause
 * are seen when the next frame runs.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "../runtime/Fixture.h"

namespace vt::test {
namespace {

// A panel that slides in when opened, then idles until closed.
AnimatorControllerRef PanelController() {
    // A transition lists its source, parameter, wanted value, whether it waits for the state's
    // end, and its target. An empty source means any state, and an empty parameter leaves the end
    // as the only condition. So Opening goes on to Shown by itself, and Open turning false leads
    // to Hidden from wherever the machine is.
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Open", false}, {"Flash", false}};
    c->states = {{"Hidden", "PanelHidden", 0.0, false},
                 {"Opening", "PanelIn", 0.5, false},
                 {"Shown", "PanelIdle", 1.0, true}};
    c->entry = "Hidden";
    c->transitions = {{"Hidden", "Open", true, false, "Opening"},
                      {"Opening", "", true, true, "Shown"},
                      {"", "Open", false, false, "Hidden"}};
    // The controller has to be faultless here, because the problem test breaks one thing in a copy
    // and expects exactly one message.
    EXPECT_TRUE(c->Problems().empty());
    return c;
}

struct AnimatorFixture : EngineFixture {
    // The references are bound in the order they are declared, after the base has made the engine,
    // so panel has to stay above animator.
    GameObject& panel = engine.CreateObject("PausePanel");
    Animator& animator = panel.AddComponent<Animator>();
    AnimatorFixture() {
        host.SetStep(0.25);
        animator.SetController(PanelController());
    }
};

TEST(Animator, BoolParametersDriveTheTransitions) {
    AnimatorFixture f;
    EXPECT_EQ(f.animator.CurrentState(), "Hidden");
    EXPECT_FALSE(f.animator.GetBool("Open"));

    struct Step {
        int open;  // -1 leaves it
        const char* state;
        double normalized;
        const char* why;
    };
    // Each row is one frame of 0.25 seconds. Opening is 0.5 long, so it goes from 0 to 0.5
    // normalized, and its second full frame reaches the end and enters Shown at 0. Shown is 1.0
    // long and loops, so it gains 0.25 a frame and is back at 0 on the fourth.
    const Step timeline[] = {
        {-1, "Hidden", 1.0, "nothing asked"},
        {1, "Opening", 0.0, "lands at time 0 in the frame the condition is seen"},
        {-1, "Opening", 0.5, ""},
        {-1, "Shown", 0.0, "moves on at the end of the entrance"},
        {-1, "Shown", 0.25, ""},
        {-1, "Shown", 0.5, ""},
        {-1, "Shown", 0.75, ""},
        {-1, "Shown", 0.0, "a loop goes round"},
        {0, "Hidden", 1.0, "from any state (a state of no length is always at its end)"},
        {-1, "Hidden", 1.0, "and not again into the state it is in"},
    };
    int frame = 0;
    for (const Step& s : timeline) {
        if (s.open >= 0) {
            EXPECT_TRUE(f.animator.SetBool("Open", s.open == 1));
        }
        f.host.RunFrames(1);
        ++frame;
        EXPECT_EQ(f.animator.CurrentState(), s.state) << "frame " << frame << ": " << s.why;
        EXPECT_DOUBLE_EQ(f.animator.NormalizedTime(), s.normalized) << "frame " << frame << ": " << s.why;
    }
    // Normalized time is 1.0 for a state of no length whether or not it was entered again, so only
    // the state time can tell. One frame has passed since Hidden was entered; a second entry would
    // have put it back to 0.
    EXPECT_DOUBLE_EQ(f.animator.StateTime(), 0.25) << "Hidden was not re-entered";
    EXPECT_EQ(f.animator.CurrentClip(), "PanelHidden");

    f.log.Clear();
    EXPECT_FALSE(f.animator.SetBool("Opne", true));
    EXPECT_FALSE(f.animator.GetBool("Opne"));
    EXPECT_TRUE(f.log.Contains("no parameter \"Opne\""));
}

TEST(Animator, ShowingAgainRestartsFromTheEntryAndKeepsTheParameters) {
    AnimatorFixture f;
    f.animator.SetBool("Open", true);
    f.animator.SetBool("Flash", true);
    // The four frames give Opening at 0, Opening at 0.25, Shown at 0 and Shown at 0.25. Flash is
    // named by no transition, so it is here only to show that a parameter is kept.
    f.host.RunFrames(4);
    ASSERT_EQ(f.animator.CurrentState(), "Shown");

    f.panel.SetActive(false);
    f.host.RunFrames(3);
    f.panel.SetActive(true);
    // No frame has run since the panel was shown, so the restart happens within SetActive itself.
    // Open is still true, but only the next frame acts on it.
    EXPECT_EQ(f.animator.CurrentState(), "Hidden");
    EXPECT_EQ(f.animator.StateTime(), 0.0);
    EXPECT_TRUE(f.animator.GetBool("Open"));
    EXPECT_TRUE(f.animator.GetBool("Flash"));
    f.host.RunFrames(1);
    EXPECT_EQ(f.animator.CurrentState(), "Opening") << "so the entrance plays again";

    // Set while hidden, seen once shown; the animator's own switch restarts it the same way.
    f.panel.SetActive(false);
    f.animator.SetBool("Open", false);
    f.panel.SetActive(true);
    // Had the change made while hidden been lost, Open would still be true and these frames would
    // have led to Opening.
    f.host.RunFrames(2);
    EXPECT_EQ(f.animator.CurrentState(), "Hidden");
    // Moves the machine away from the entry, so that enabling it again has something to reset.
    // With no frame run after SetEnabled(true), the Hidden seen there comes from the restart and
    // not from the transition on Open being false.
    f.animator.Play("Shown");
    f.animator.SetEnabled(false);
    f.host.RunFrames(2);
    EXPECT_EQ(f.animator.StateTime(), 0.0) << "a disabled animator stands still";
    f.animator.SetEnabled(true);
    EXPECT_EQ(f.animator.CurrentState(), "Hidden");

    f.animator.SetController(PanelController());
    EXPECT_FALSE(f.animator.GetBool("Flash")) << "a new controller starts from its defaults";
}

TEST(Animator, RunsOnRealTimeWhenAskedWhileTheGameClockIsStopped) {
    for (const bool unscaled : {false, true}) {
        AnimatorFixture f;
        f.animator.unscaledTime = unscaled;
        f.engine.GetTime().SetTimeScale(0.000001);
        // Without Open set, the transition from any state would take the machine from Shown to
        // Hidden in the first frame. Three frames are then 0.75 of the one-second loop in real
        // time, and next to nothing in game time.
        f.animator.SetBool("Open", true);
        f.animator.Play("Shown");
        f.host.RunFrames(3);
        EXPECT_NEAR(f.animator.NormalizedTime(), unscaled ? 0.75 : 0.0, 1e-5) << "unscaled " << unscaled;
    }
}

TEST(Animator, ControllerProblemsAreNamed) {
    struct Case {
        const char* what;
        void (*breakIt)(AnimatorController&);
        const char* problem;
    };
    const Case cases[] = {
        {"no states",
         [](AnimatorController& c) {
             // The transitions and the entry go too, as they name states that would no longer
             // exist and would add problems of their own.
             c.states.clear();
             c.transitions.clear();
             c.entry.clear();
         },
         "no states"},
        {"a twin", [](AnimatorController& c) { c.states.push_back(c.states[0]); }, "state \"Hidden\" is declared twice"},
        {"a negative length", [](AnimatorController& c) { c.states[1].length = -1; },
         "state \"Opening\" has a length that is not a time in seconds"},
        {"a lost entry", [](AnimatorController& c) { c.entry = "Gone"; }, "the entry state \"Gone\" does not exist"},
        {"a lost target", [](AnimatorController& c) { c.transitions[0].to = "Gone"; },
         "transition 0: no state \"Gone\" to go to"},
        {"a lost source", [](AnimatorController& c) { c.transitions[1].from = "Gone"; },
         "transition 1: no state \"Gone\" to go from"},
        {"a lost parameter", [](AnimatorController& c) { c.transitions[2].parameter = "Opne"; },
         "transition 2: no parameter \"Opne\""},
        {"no condition", [](AnimatorController& c) { c.transitions[1].atEnd = false; }, "transition 1: has no condition"},
    };
    for (const Case& c : cases) {
        // Each case breaks its own copy of the controller, so no fault carries over to the next.
        // The comparison is with a list of one, so a second message caused by the same fault would
        // fail the case as well.
        AnimatorController broken = *PanelController();
        c.breakIt(broken);
        EXPECT_EQ(broken.Problems(), std::vector<std::string>{c.problem}) << c.what;
    }
}

}  // namespace
}  // namespace vt::test
