/*
 * Loads scenes from a small build list, at once and in the background, and checks which scene is
 * active and which objects are left. Each entry is a function that prepares the scene and returns
 * a second function that builds its objects in the engine. SceneFixture's entries cover a plain
 * scene, one with a surviving object, one that can be held up and one that fails while preparing.
 * A failed load leaves the current scene as it was, and a load asked for during a frame takes
 * effect at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Fixture.h"

namespace vt::test {
namespace {

class Manager : public Component {
public:
    // Shared by all managers and never lowered, so it counts over several loads; SceneFixture sets
    // it back for each test.
    static inline int created = 0;
    void Awake() override { ++created; }
};

// Frames until the condition holds, giving a worker thread up to `wallSeconds` of wall-clock time.
bool FramesUntil(EngineFixture& f, const std::function<bool()>& condition, double wallSeconds = 10.0) {
    // Measured by the real clock because the worker thread runs in real time, whatever time the
    // host's frames stand for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is asked before the deadline, so one that already holds returns true without
    // running a frame.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        f.host.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A build list like the game's: each scene holds a root named after it; "Menu_" also holds a
// manager that survives scene loads.
struct SceneFixture : EngineFixture {
    // False holds Classic's preparation in its loop until it is true again. Atomic, because the
    // test's thread writes it while the worker thread reads it.
    std::atomic<bool> slowGate{true};

    explicit SceneFixture(Engine::Settings s = {}) : EngineFixture(s) {
        Manager::created = 0;
        // The order of these calls gives the indices used below: Splash 0, Menu_ 1, Classic 2,
        // Broken 3.
        engine.AddScene("Splash", [] { return [](Engine& e) { e.CreateObject("SplashRoot"); }; });
        engine.AddScene("Menu_", [] {
            return [](Engine& e) {
                e.CreateObject("MenuRoot");
                GameObject& ads = e.CreateObject("AdsManager");
                ads.AddComponent<Manager>();
                e.DontDestroyOnLoad(ads);
            };
        });
        engine.AddScene("Classic", [this] {
            // Stands for reading a large file on the worker thread.
            while (!slowGate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return [](Engine& e) { e.CreateObject("ClassicRoot").SetTag("Player"); };
        });
        // Throws before there is any builder, so no object of the new scene has been made when the
        // load fails.
        engine.AddScene("Broken", []() -> SceneBuilder { throw std::runtime_error("bad scene file"); });
    }
};

TEST(Scenes, BuildListLoadByIndexAndNameAndSurvivors) {
    SceneFixture f;
    EXPECT_EQ(f.engine.SceneCount(), 4);
    EXPECT_EQ(f.engine.SceneIndex("Menu_"), 1);
    EXPECT_EQ(f.engine.SceneName(2), "Classic");
    // -1 until the first load, so it must not be used as an index.
    EXPECT_EQ(f.engine.ActiveSceneIndex(), -1);

    ASSERT_TRUE(f.engine.LoadScene(0));
    EXPECT_EQ(f.engine.ActiveSceneName(), "Splash");
    ASSERT_TRUE(f.engine.LoadScene("Menu_"));
    EXPECT_EQ(f.engine.Find("SplashRoot"), nullptr);
    EXPECT_NE(f.engine.Find("MenuRoot"), nullptr);
    // A handle rather than a pointer, because it can be asked after later loads whether the object
    // still exists.
    Handle<GameObject> ads(f.engine.Find("AdsManager"));

    ASSERT_TRUE(f.engine.LoadScene(2));
    EXPECT_EQ(f.engine.ActiveSceneIndex(), 2);
    EXPECT_EQ(f.engine.Find("MenuRoot"), nullptr);
    EXPECT_TRUE(ads) << "marked to survive scene loads";
    EXPECT_EQ(f.engine.FindWithTag("Player")->Name(), "ClassicRoot");

    // Going back to the menu makes a second manager; the scene's own rules decide which stays.
    ASSERT_TRUE(f.engine.LoadScene("Menu_"));
    // One from each load of the menu; the load of Classic in between makes none.
    EXPECT_EQ(Manager::created, 2);
    EXPECT_TRUE(ads);

    ASSERT_TRUE(f.engine.ReloadScene());
    EXPECT_EQ(f.engine.ActiveSceneName(), "Menu_");
}

TEST(Scenes, UnknownAndBrokenScenesFailClearlyAndKeepTheCurrentOne) {
    SceneFixture f;
    f.engine.LoadScene(0);
    EXPECT_FALSE(f.engine.LoadScene(9));
    EXPECT_FALSE(f.engine.LoadScene("Nowhere"));
    EXPECT_FALSE(f.engine.LoadScene("Broken"));
    EXPECT_TRUE(f.log.Contains("scene 9 is not in the build list"));
    EXPECT_TRUE(f.log.Contains("bad scene file"));
    EXPECT_EQ(f.engine.ActiveSceneName(), "Splash");
    EXPECT_NE(f.engine.Find("SplashRoot"), nullptr);

    auto load = f.engine.LoadSceneAsync("Broken");
    // The failure happens away from the test's thread, so frames have to run until the load
    // reports it.
    ASSERT_TRUE(FramesUntil(f, [&] { return load->IsDone(); }));
    EXPECT_TRUE(load->Failed());
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(load->Error(), "bad scene file");
    EXPECT_EQ(f.engine.ActiveSceneName(), "Splash");
    EXPECT_FALSE(f.engine.IsLoading());
}

TEST(Scenes, BackgroundLoadSwitchesAtTheEndOfALaterFrame) {
    SceneFixture f;
    f.engine.LoadScene(1);
    // Closed before the request; otherwise the worker could finish first and the checks of the
    // unfinished load would fail now and then.
    f.slowGate = false;
    auto load = f.engine.LoadSceneAsync(2);
    EXPECT_TRUE(f.engine.IsLoading());
    f.host.RunFrames(5);
    EXPECT_EQ(load->Progress(), 0.0f);
    EXPECT_EQ(f.engine.ActiveSceneName(), "Menu_") << "the menu runs on while the level is prepared";
    EXPECT_NE(f.engine.Find("MenuRoot"), nullptr);

    // Lets the worker return its builder. How many frames that takes is not fixed, hence
    // FramesUntil.
    f.slowGate = true;
    ASSERT_TRUE(FramesUntil(f, [&] { return load->IsDone(); }));
    EXPECT_EQ(load->Progress(), 1.0f);
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(f.engine.ActiveSceneName(), "Classic");
    EXPECT_NE(f.engine.Find("ClassicRoot"), nullptr);
    EXPECT_FALSE(f.engine.IsLoading());
}

TEST(Scenes, RepeatableBackgroundLoadsSwitchOneFrameAfterTheRequest) {
    // With this setting one frame is enough however fast the worker is, so the test can count
    // frames instead of polling.
    SceneFixture f(Engine::Settings{.waitForBackgroundLoads = true});
    f.engine.LoadScene(1);
    auto load = f.engine.LoadSceneAsync("Classic");
    EXPECT_FALSE(load->IsDone());
    f.host.RunFrames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(f.engine.ActiveSceneName(), "Classic");
}

class Restarter : public Component {
public:
    // Has to be set before the first frame, since Update writes through it unchecked.
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        journal->push_back("update in " + GetEngine().ActiveSceneName());
        // During a frame this only leaves a request. The component and its scene live on until the
        // frame ends, so the next line may still use the journal.
        GetEngine().LoadScene("Menu_");
        journal->push_back("still running after the request");
    }
};

TEST(Scenes, ALoadAskedInsideAFrameHappensAtItsEnd) {
    std::vector<std::string> j;
    SceneFixture f;
    f.engine.LoadScene(0);
    f.engine.Find("SplashRoot")->AddComponent<Restarter>().journal = &j;
    f.host.RunFrames(1);
    // One update and no more: the component went away with Splash.
    EXPECT_EQ(j, (std::vector<std::string>{"update in Splash", "still running after the request"}));
    EXPECT_EQ(f.engine.ActiveSceneName(), "Menu_");
    EXPECT_EQ(f.engine.Find("SplashRoot"), nullptr);
}

}  // namespace
}  // namespace vt::test
