// The menu's small components: the close buttons that grow into view and the object that
// belongs to the scene named "Menu" alone.

#include <gtest/gtest.h>

#include "menus/MenuWidgets.h"
#include "tests/unit/menus/MenuFixture.h"

namespace vt::testing {
namespace {

TEST(MenuWidgets, CloseButtonsGrowToFullSizeInTheirOwnTime) {
    struct Case {
        const char* what;
        bool handler;  // CrossBtnHandler rather than ComingSoon
        double seconds;
    };
    const Case cases[] = {{"the pop-up's own close", false, 0.4}, {"the shared close handler", true, 0.3}};
    for (const Case& c : cases) {
        MenuFixture f;
        GameObject& panel = f.engine.CreateObject("Panel");
        GameObject& cross = f.engine.CreateObject("CrossButton", &panel);
        // Starts from nothing, so any size measured later comes from the growth that
        // EnableCrossBtn starts.
        cross.SetLocalScale(glm::vec3(0.0f));
        f.engine.Build([&] {
            if (c.handler) {
                auto& h = panel.AddComponent<CrossBtnHandler>();
                h.CrossButton = &cross;
            } else {
                panel.AddComponent<ComingSoon>().CrossButton = &cross;
            }
        });
        if (c.handler) {
            // The shared handler is reached through its static instance, so the test first checks
            // that this names the component built in this pass and not one left from the previous
            // case.
            ASSERT_EQ(CrossBtnHandler::instance.Get(), panel.GetComponent<CrossBtnHandler>()) << c.what;
            CrossBtnHandler::instance->EnableCrossBtn();
        } else {
            panel.GetComponent<ComingSoon>()->EnableCrossBtn();
        }
        const double step = 0.01;
        // The cast drops any fraction, so this stops at least three frames short: 0.4 s gives 37
        // frames, or 0.37 s. The six frames below then carry both cases past their full time, to
        // 0.43 s in that one.
        const int framesBefore = static_cast<int>(c.seconds / step) - 3;
        for (int i = 0; i < framesBefore; ++i) f.engine.Frame(step);
        EXPECT_LT(cross.LocalScale().x, 1.0f) << c.what << ": still growing";
        EXPECT_GT(cross.LocalScale().x, 0.5f) << c.what;
        for (int i = 0; i < 6; ++i) f.engine.Frame(step);
        EXPECT_FLOAT_EQ(cross.LocalScale().x, 1.0f) << c.what;
    }
}

TEST(MenuWidgets, TheMenuOnlyObjectLeavesEveryOtherScene) {
    struct Case {
        const char* scene;
        bool stays;
    };
    // "Menu_" is there to show that the whole scene name must match, not just its beginning.
    const Case cases[] = {{"Menu", true}, {"Menu_", false}, {"Splash", false}};
    for (const Case& c : cases) {
        MenuFixture f;
        f.engine.AddScene(c.scene, [] {
            return [](Engine& e) { e.CreateObject("MenuOnly").AddComponent<DestroyCustom>(); };
        });
        ASSERT_TRUE(f.engine.LoadScene(c.scene));
        // The object is looked for only after two frames, which leaves time for the component to
        // run and for a requested destruction to take effect.
        f.engine.Frame(1.0 / 60.0);
        f.engine.Frame(1.0 / 60.0);
        EXPECT_EQ(f.engine.Find("MenuOnly", true) != nullptr, c.stays) << c.scene;
    }
}

}  // namespace
}  // namespace vt::testing
