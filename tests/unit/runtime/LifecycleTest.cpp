/*
 * Pins down which hooks a component receives, in what order, and whether a change acts at once or
 * waits for a frame. The recorders write to a journal, which a test clears before the step it is
 * about and then compares. Showing, hiding and switching fire their hooks inside the call itself;
 * Start and the update passes wait for the next frame; destruction waits for the end of the frame.
 * Where hooks may still fire at shutdown, the journal is declared before the engine so that it is
 * destroyed after it.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

namespace vt::test {
namespace {

using Journal = std::vector<std::string>;

// A scene of three visible objects (one a child) and a hidden one with a visible-flagged child.
void BuildScene(Engine& e, Journal& j) {
    GameObject& a = e.CreateObject("A");
    a.AddComponent<Recorder>(j);
    GameObject& b = e.CreateObject("B", &a);
    b.AddComponent<Recorder>(j);
    GameObject& hidden = e.CreateObject("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(j);
    GameObject& under = e.CreateObject("UnderHidden", &hidden);
    // Its own flag stays on, so showing the parent is enough to show this one too.
    under.AddComponent<Recorder>(j);
    GameObject& c = e.CreateObject("C");
    c.AddComponent<Recorder>(j);
}

TEST(Lifecycle, SceneLoadCreatesAndEnablesEveryVisibleObjectBeforeAnyStart) {
    Journal j;  // outlives the engine, whose shutdown still reports
    EngineFixture f;
    // The builder keeps a reference to the journal, and runs only when the scene is loaded.
    f.engine.AddScene("level", [&] { return [&](Engine& e) { BuildScene(e, j); }; });
    ASSERT_TRUE(f.engine.LoadScene(0));
    // Loading alone runs creation and enabling, nothing more.
    EXPECT_EQ(j, (Journal{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"}));

    j.clear();
    f.host.RunFrames(1);
    // 1/60 s is short of a physics step, so no FixedUpdate in the first frame.
    EXPECT_EQ(j, (Journal{"A:Start", "B:Start", "C:Start", "A:Update", "B:Update", "C:Update", "A:LateUpdate",
                          "B:LateUpdate", "C:LateUpdate"}));

    j.clear();
    f.host.RunFrames(3);
    EXPECT_TRUE(Only(j, "Start").empty()) << "Start runs exactly once";
    // Three recorders on visible objects over three frames.
    EXPECT_EQ(Only(j, "Update").size(), 9u);
    EXPECT_EQ(Only(j, "FixedUpdate").size(), 9u) << "4/60 s hold three 0.02 s physics steps";
    for (const auto& line : j) EXPECT_EQ(line.find("Hidden"), std::string::npos) << line;
}

TEST(Lifecycle, HiddenObjectsGetNothingUntilShownThenStartOnce) {
    Journal j;  // outlives the engine, whose shutdown still reports
    EngineFixture f;
    f.engine.AddScene("level", [&] { return [&](Engine& e) { BuildScene(e, j); }; });
    f.engine.LoadScene(0);
    f.host.RunFrames(2);
    j.clear();

    GameObject* hidden = f.engine.Find("Hidden", true);
    // Asserted, as the pointer is used directly below.
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(f.engine.Find("Hidden"), nullptr) << "finding by name skips hidden objects unless asked";
    // Both objects wake inside this call, the parent before its child. Start is left for the next
    // frame.
    hidden->SetActive(true);
    EXPECT_EQ(j, (Journal{"Hidden:Awake", "Hidden:OnEnable", "UnderHidden:Awake", "UnderHidden:OnEnable"}));
    j.clear();
    f.host.RunFrames(1);
    EXPECT_EQ(Only(j, "Start"), (Journal{"Hidden:Start", "UnderHidden:Start"}));

    j.clear();
    hidden->SetActive(false);
    EXPECT_EQ(j, (Journal{"Hidden:OnDisable", "UnderHidden:OnDisable"}));
    j.clear();
    // Shown for the second time: only OnEnable is repeated, as Awake and Start run once in a
    // component's life.
    hidden->SetActive(true);
    f.host.RunFrames(1);
    EXPECT_EQ(Only(j, "Awake").size(), 0u);
    EXPECT_EQ(Only(j, "Start").size(), 0u);
    EXPECT_EQ(Only(j, "OnEnable").size(), 2u);
}

TEST(Lifecycle, ComponentSwitchAndChildOfHiddenParent) {
    Journal j;  // outlives the engine, whose shutdown still reports
    EngineFixture f;
    GameObject& parent = f.engine.CreateObject("P");
    // Hidden before the child exists, so the child is never visible while its recorder is added.
    parent.SetActive(false);
    GameObject& child = f.engine.CreateObject("Child", &parent);
    auto& rec = child.AddComponent<Recorder>(j);
    EXPECT_FALSE(child.Visible());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_TRUE(j.empty());

    // Switched off before its object is ever shown: created, but neither enabled nor started.
    rec.SetEnabled(false);
    // Awake depends on the object being shown, not on the component's switch, so it runs here on
    // its own.
    parent.SetActive(true);
    f.host.RunFrames(1);
    EXPECT_EQ(j, (Journal{"Child:Awake"}));

    j.clear();
    // The first time the component is enabled, so the Start that was held back comes now.
    rec.SetEnabled(true);
    f.host.RunFrames(1);
    // The second frame completes the first physics step, which comes before Update.
    EXPECT_EQ(j, (Journal{"Child:OnEnable", "Child:Start", "Child:FixedUpdate", "Child:Update", "Child:LateUpdate"}));
}

class SelfHider : public Component {
public:
    int updates = 0;
    void Update() override {
        // Hides its object from within the pass that is calling it. The test is for exactly 2, so
        // once shown again it goes on updating.
        if (++updates == 2) Owner().SetActive(false);
    }
};

// Overrides no hook, so it shares the object without having anything to be called for.
class Quiet : public Component {};

TEST(Lifecycle, ComponentsLeaveThePassesTheyDoNotUse) {
    EngineFixture f;
    GameObject& o = f.engine.CreateObject("o");
    auto& hider = o.AddComponent<SelfHider>();
    o.AddComponent<Quiet>();
    f.host.RunFrames(5);
    // Five frames ran but only two updates came, as the object was hidden from the second one on.
    EXPECT_EQ(hider.updates, 2);
    EXPECT_FALSE(o.Visible());
    o.SetActive(true);
    f.host.RunFrames(1);
    EXPECT_EQ(hider.updates, 3);
}

class Thrower : public Component {
public:
    // The engine is expected to catch this and log its text, and to go on with the frame.
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, FocusQuitAndFailingHooks) {
    Journal j;  // outlives the engine, whose shutdown still reports
    EngineFixture f;
    GameObject& a = f.engine.CreateObject("A");
    a.AddComponent<Recorder>(j);
    f.engine.CreateObject("T").AddComponent<Thrower>();
    GameObject& off = f.engine.CreateObject("Off");
    off.AddComponent<Recorder>(j);
    // Hidden after its recorder was enabled, so it would be known to the engine, yet it must hear
    // nothing of focus or quitting below.
    off.SetActive(false);
    int listenerCalls = 0;
    f.engine.OnQuit([&] { ++listenerCalls; });

    f.host.RunFrames(2);
    EXPECT_EQ(Only(j, "Update").size(), 2u) << "a throwing neighbour does not stop the pass";
    EXPECT_TRUE(f.log.Contains("boom"));

    j.clear();
    f.engine.SetFocus(false);
    f.engine.SetFocus(true);
    f.engine.Quit();
    // A repeated request is ignored: one Quit hook and one call of the listener in all.
    f.engine.Quit();
    EXPECT_EQ(j, (Journal{"A:Unfocus", "A:Focus", "A:Quit"}));
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_TRUE(f.engine.QuitRequested());
}

TEST(Lifecycle, DestroyHappensAtTheEndOfTheFrameAndEmptiesHandles) {
    Journal j;  // outlives the engine, whose shutdown still reports
    EngineFixture f;
    GameObject& a = f.engine.CreateObject("A");
    a.AddComponent<Recorder>(j);
    GameObject& b = f.engine.CreateObject("B", &a);
    auto& recB = b.AddComponent<Recorder>(j);
    GameObject& c = f.engine.CreateObject("C");
    auto& recC = c.AddComponent<Recorder>(j);
    Handle<GameObject> ha(a), hb(b);
    Handle<Recorder> hrb(recB), hrc(recC);
    // A handle to the base type made from one to the derived type must empty together with it.
    Handle<Component> asBase = hrb;
    f.host.RunFrames(1);
    j.clear();

    // Takes the child B and its recorder along, though only A is named.
    f.engine.Destroy(a);
    f.engine.Destroy(recC);
    EXPECT_TRUE(ha && hb) << "still there until the frame ends";
    f.host.RunFrames(1);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hrb);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(hrc);
    EXPECT_TRUE(c.ActiveSelf()) << "destroying a component leaves its object";
    EXPECT_EQ(c.ComponentCount(), 0u);
    // The single component goes before the objects, although it was asked for second, and a parent
    // goes before its child.
    EXPECT_EQ(Only(j, "OnDisable"), (Journal{"C:OnDisable", "A:OnDisable", "B:OnDisable"}));
    EXPECT_EQ(Only(j, "OnDestroy"), (Journal{"C:OnDestroy", "A:OnDestroy", "B:OnDestroy"}));
    // Of three objects, A and its child are gone and C is left without components.
    EXPECT_EQ(f.engine.ObjectCount(), 1u);

    j.clear();
    f.host.RunFrames(1);
    EXPECT_TRUE(j.empty());

    // A handle cast checks the type and the target.
    Handle<Component> none;
    // Casting an empty handle gives another empty one.
    EXPECT_FALSE(HandleCast<Recorder>(none));
}

class DestroysOthers : public Component {
public:
    Handle<GameObject> victim;
    int updates = 0;
    void Update() override {
        ++updates;
        if (GameObject* v = victim.Get()) {
            // The victim lives until the frame ends, so destroying it here does not disturb the
            // pass that is still running.
            GetEngine().Destroy(*v);
            GetEngine().Destroy(Owner());
        }
    }
    // Creates an object while others are being destroyed, so the engine has to cope with its lists
    // growing at that point.
    void OnDestroy() override { GetEngine().CreateObject("Debris"); }
};

TEST(Lifecycle, DestroyingOthersAndSelfInsideAHookIsSafe) {
    Journal j;
    EngineFixture f;
    GameObject& killer = f.engine.CreateObject("Killer");
    auto& d = killer.AddComponent<DestroysOthers>();
    GameObject& victim = f.engine.CreateObject("Victim");
    victim.AddComponent<Recorder>(j);
    d.victim = &victim;
    // The first frame condemns and removes both objects; the other two show that the passes carry
    // on without them.
    f.host.RunFrames(3);
    EXPECT_EQ(f.engine.Find("Killer"), nullptr);
    EXPECT_EQ(f.engine.Find("Victim"), nullptr);
    EXPECT_NE(f.engine.Find("Debris"), nullptr);
    // The victim was updated in the frame it was condemned (it lives to the frame's end).
    EXPECT_EQ(Only(j, "OnDestroy").size(), 1u);
}

}  // namespace
}  // namespace vt::test
