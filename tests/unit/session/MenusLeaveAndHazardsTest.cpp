// What the scripts cannot see: that home puts the preferences into storage (and next does not),
// that repeated presses start one load only, and the water and pedestrian rule of the
// controller's own trigger volume (the gameplay scenes place no water or pedestrians yet).

#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vt::menus_leave_and_hazards_test {
namespace {

constexpr double kStep = 0.02;  // one physics step a frame

struct Session : testing::SessionFixture {
    int menuBuilds = 0;

    Session() {
        // Background loads finish at the first frame end that may switch, as in the runner.
        engine.GetSettings().waitForBackgroundLoads = true;
        ChooseLevel(1, 4);
        engine.AddScene("Menu_", [this] {
            return SceneBuilder([this](Engine& e) {
                ++menuBuilds;
                e.CreateObject("MenuCanvas");
            });
        });
        engine.Build([&] {
            GameObject& root = engine.CreateObject("GameManager");
            gm = &root.AddComponent<GameManagerU>();
            auto& volume = root.AddComponent<BoxCollider>();
            volume.size = {4, 4, 4};
            volume.isTrigger = true;
            gm->levelFailedPanel = MakeObject("levelFailedPanel", nullptr, false);
        });
        engine.Frame(kStep);
    }

    int Stored(const char* key) {
        Prefs copy(PrefsFile(), app.GetLog());
        return copy.HasKey(key) ? copy.GetInt(key) : -1;
    }

    // A body of that tag, kinematic, carried from far off into the controller's volume.
    GameObject& Walker(const char* tag) {
        GameObject* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject(std::string("Walker-") + tag);
            made->SetTag(tag);
            made->SetPosition({20, 0, 0});
            made->AddComponent<BoxCollider>();
            made->AddComponent<Rigidbody>().SetIsKinematic(true);
        });
        engine.Frame(kStep);
        return *made;
    }

    bool FailedShown() const { return gm->levelFailedPanel.Get()->ActiveSelf(); }
};

TEST(MenusLeave, HomeStoresThePreferencesBeforeLeavingNextDoesNot) {
    Session home;
    home.gm->OnClickHome();
    EXPECT_EQ(home.Stored("isLevelSelection1"), 1);

    Session next;
    next.gm->OnClickNext();
    EXPECT_EQ(next.app.GetPrefs().GetInt("isLevelSelection"), 1);
    EXPECT_EQ(next.Stored("isLevelSelection"), -1) << "next leaves saving to the app";
}

TEST(MenusLeave, RepeatedPressesLoadTheMenuOnce) {
    for (const bool viaHome : {true, false}) {
        SCOPED_TRACE(viaHome ? "home" : "next");
        Session s;
        auto press = [&] { viaHome ? s.gm->OnClickHome() : s.gm->OnClickNext(); };
        press();
        const std::shared_ptr<SceneLoad> first = s.gm->ALLOperation;
        ASSERT_TRUE(first);
        EXPECT_EQ(first->SceneName(), "Menu_");
        press();
        press();
        EXPECT_EQ(s.gm->ALLOperation, first);
        for (int i = 0; i < 5; ++i) s.engine.Frame(kStep);
        EXPECT_TRUE(first->IsDone());
        EXPECT_EQ(s.engine.ActiveSceneName(), "Menu_");
        EXPECT_EQ(s.menuBuilds, 1);
    }
}

TEST(MenusHazards, WaterAndPedestriansFailTheLevelOtherBodiesDoNot) {
    struct Case {
        const char* tag;
        bool fails;
    };
    for (const Case c : {Case{"water", true}, Case{"people", true}, Case{"car1", false}, Case{"Player", false}}) {
        SCOPED_TRACE(c.tag);
        Session s;
        GameObject& walker = s.Walker(c.tag);
        EXPECT_FALSE(s.FailedShown());
        walker.SetPosition({0, 0, 0});
        for (int i = 0; i < 3; ++i) s.engine.Frame(kStep);
        EXPECT_EQ(s.FailedShown(), c.fails);
    }
}

}  // namespace
}  // namespace vt::menus_leave_and_hazards_test
