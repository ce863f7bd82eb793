// The first-play tutorial under the mouse, on the real gameplay scene: its banner and the map
// take it through every step, and while it shows the driving screen's controls still answer.

#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "app/LevelChoice.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/ui/UiRenderer.h"
#include "session/GameManagerU.h"
#include "tests/render/ui/UiTestKit.h"
#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

constexpr glm::vec2 kWindow{1280, 720};
constexpr double kStep = 1.0 / 60.0;

struct Window {
    TempDir dir;
    AppContext app{dir / "prefs.sqlite", Engine::Settings{true}, /*headless=*/false};
    ImGuiRun imgui{kWindow};
    UiRenderer ui{app.GetEngine()};
    GameManagerU* gm = nullptr;

    explicit Window(int mode) {
        app.GetLog().SetSinks({});
        app.LoadAssets(VANTRELL_ASSET_DIR);
        app.GetAds().SetScripted(true);
        app.GetRemoteConfig().SetScripted(true);
        std::string error;
        EXPECT_TRUE(ChooseLevel(mode, 1, error)) << error;
        EXPECT_TRUE(app.GetEngine().LoadScene(GameplaySceneOf(mode)));
        Frame({-1, -1}, false);
        gm = GameManagerU::instance.Get();
    }

    void Frame(glm::vec2 at, bool down) {
        ui.HoldPointerControls();
        app.GetEngine().Frame(kStep);
        imgui.Pointer(at, down);
        imgui.Begin();
        ui.Draw(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
        imgui.End();
    }
    GameObject* At(const char* path) { return app.GetEngine().FindPath(path); }
    glm::vec2 Centre(const GameObject& o) const {
        const UiNode* n = ui.LastFrame().Find(o);
        EXPECT_TRUE(n) << o.Name() << " is not on screen";
        return n ? n->screen.Center() : glm::vec2(-1, -1);
    }
    // What a press at the middle of an object reaches.
    GameObject* Reached(const GameObject& o) const { return HitTest(ui.LastFrame(), Centre(o)).target; }
    void Click(const GameObject& o) {
        const glm::vec2 at = Centre(o);
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
        Frame({-1, -1}, false);
    }
};

TEST(TutorialPointer, EveryStepGoesOnByTheMouseAndTheControlsStayFree) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "city" : "highway");
        Window w(mode);
        ASSERT_TRUE(w.gm);
        w.Click(*w.At("Canvas/levelDescriptionPanel/OK"));
        GameObject* banner = w.gm->TutorialPanel.Get();
        ASSERT_TRUE(banner->Visible());

        // Under the tutorial the driving screen is still the player's.
        GameObject* pause = &w.gm->PauseBtn->Owner();
        EXPECT_EQ(w.Reached(*pause), pause) << (w.Reached(*pause) ? w.Reached(*pause)->Name() : "nothing");
        EXPECT_EQ(w.Reached(*w.gm->GasBtn), w.gm->GasBtn.Get());
        EXPECT_EQ(w.Reached(*w.gm->BrakeBtn), w.gm->BrakeBtn.Get());
        EXPECT_EQ(w.Reached(*banner), banner);

        for (int step = 1; step <= 3; ++step) {
            w.Click(*banner);
            EXPECT_EQ(GameManagerU::count, step);
        }
        w.Click(*banner);
        EXPECT_EQ(GameManagerU::count, 4);
        EXPECT_TRUE(w.gm->MapArrowPointer->Visible());
        // The banner is greyed out now; the map the arrow points at goes on.
        w.Click(*banner);
        EXPECT_EQ(GameManagerU::count, 4);
        GameObject* map = (mode == 1 ? w.gm->MinimaPCanvasCity : w.gm->MiniMapCanvasKestrune)->FindChild("Map");
        ASSERT_TRUE(map);
        w.Click(*map);
        EXPECT_EQ(GameManagerU::count, 5);
        EXPECT_TRUE(w.gm->TutorialObjects[6]->Visible());
        // A map left full screen by the tap is shrunk again by the highway's last step; the
        // city's stays open until the player taps it back.
        if (mode == 1) w.Click(*map);
        GameObject* engineBtn = w.gm->engineBtn.Get();
        ASSERT_TRUE(engineBtn->Visible());
        w.Click(*engineBtn);
        EXPECT_FALSE(banner->Visible());
        EXPECT_FALSE(w.gm->TutorialObjects[6]->Visible());
        const VehicleController* bus = w.gm->PlayerBus();
        ASSERT_TRUE(bus);
        EXPECT_TRUE(bus->engineStarting || bus->engineRunning);
    }
}

TEST(TutorialPointer, SkipClosesItAtTheFirstStepAndTheEngineButtonIsThere) {
    Window w(1);
    w.Click(*w.At("Canvas/levelDescriptionPanel/OK"));
    GameObject* skip = w.gm->TutorialPanel->FindChild("Skip");
    ASSERT_TRUE(skip);
    EXPECT_EQ(w.Reached(*skip), skip);
    w.Click(*skip);
    EXPECT_FALSE(w.gm->TutorialPanel->Visible());
    EXPECT_TRUE(w.gm->engineBtn->Visible());
    EXPECT_EQ(w.Reached(*w.gm->engineBtn), w.gm->engineBtn.Get());
}

}  // namespace
}  // namespace vt::test
