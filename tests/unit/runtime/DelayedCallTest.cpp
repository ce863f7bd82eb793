/*
 * Checks calls scheduled by name or with a function of their own: when they run, in what order,
 * and what stops them. A component registers its named calls as it is constructed, and each one
 * writes to a list owned by the test, so the order of the entries is the order of running. Time
 * passes only as the host runs frames.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

namespace vt::test {
namespace {

class Caller : public Component {
public:
    // Must be set before a call falls due, as the calls write through it unchecked.
    std::vector<std::string>* out = nullptr;
    Caller() {
        RegisterCall("Blink", [this] { out->push_back(Owner().Name() + ".Blink"); });
        RegisterCall("Resume", [this] { out->push_back(Owner().Name() + ".Resume"); });
    }
};

TEST(DelayedCalls, RunInOrderOfDueTimeAtOnePointOfTheFrame) {
    std::vector<std::string> calls;
    EngineFixture f;
    auto& a = f.engine.CreateObject("A").AddComponent<Caller>();
    auto& b = f.engine.CreateObject("B").AddComponent<Caller>();
    a.out = b.out = &calls;
    // Scheduled out of order; the same due time keeps the order of scheduling.
    ASSERT_TRUE(a.Invoke("Resume", 0.5));
    // Asked before A's blink for the same moment, so it runs first, although A already had a call
    // waiting.
    ASSERT_TRUE(b.Invoke("Blink", 0.2));
    ASSERT_TRUE(a.Invoke("Blink", 0.2));
    // Brings its own function, so the name needs no registration.
    b.Invoke("Later", 1.0, [&] { calls.push_back("B.Later"); });
    EXPECT_TRUE(a.IsInvoking("Resume"));
    EXPECT_FALSE(a.IsInvoking("Later"));
    EXPECT_TRUE(b.IsInvoking());

    f.host.RunFor(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Blink", "A.Blink"}));
    f.host.RunFor(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Blink", "A.Blink", "A.Resume", "B.Later"}));
    EXPECT_FALSE(a.IsInvoking());

    EXPECT_FALSE(a.Invoke("NoSuchCall", 1.0));
    EXPECT_TRUE(f.log.Contains("NoSuchCall"));
}

TEST(DelayedCalls, GoOnWhileHiddenStopAfterDestroyAndCancelByName) {
    std::vector<std::string> calls;
    EngineFixture f;
    GameObject& hiddenObj = f.engine.CreateObject("Hidden");
    auto& hidden = hiddenObj.AddComponent<Caller>();
    GameObject& doomedObj = f.engine.CreateObject("Doomed");
    auto& doomed = doomedObj.AddComponent<Caller>();
    hidden.out = doomed.out = &calls;

    hidden.Invoke("Blink", 1.0);
    hidden.Invoke("Resume", 1.0);
    hiddenObj.SetActive(false);
    // A second request under a name adds to the first: the calls fall due at 1 s and 2 s, and both
    // run.
    hidden.Invoke("Blink", 2.0);  // asked while hidden, as a blinker does
    hidden.CancelInvoke("Resume");
    // Due at 0.5 s, but the object goes at the end of the first frame, and the call with it.
    doomed.Invoke("Blink", 0.5);
    f.engine.Destroy(doomedObj);
    f.host.RunFor(2.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"Hidden.Blink", "Hidden.Blink"}));
}

TEST(DelayedCalls, StandStillInGameTimeAndNeverRunInTheFrameThatAsked) {
    std::vector<std::string> calls;
    EngineFixture f;
    auto& c = f.engine.CreateObject("A").AddComponent<Caller>();
    c.out = &calls;
    c.Invoke("Blink", 0.0);
    EXPECT_TRUE(calls.empty());
    f.host.RunFrames(1);
    EXPECT_EQ(calls.size(), 1u);

    f.engine.GetTime().SetTimeScale(0.000001);
    c.Invoke("Blink", 0.1);
    // Thirty real seconds at this scale are 0.00003 s of game time, far short of the 0.1 s asked
    // for.
    f.host.RunFor(30);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(c.IsInvoking("Blink"));
}

TEST(DelayedCalls, DelayedDestroy) {
    EngineFixture f;
    GameObject& o = f.engine.CreateObject("Flare");
    Handle<GameObject> h(o);
    f.engine.Destroy(o, 1.0);
    f.host.RunFor(0.9);
    EXPECT_TRUE(h);
    // Brings the total to 1.1 s, past the delay.
    f.host.RunFor(0.2);
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace vt::test
