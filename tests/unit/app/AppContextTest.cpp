#include "app/AppContext.h"

#include <gtest/gtest.h>

#include "../core/PrefsTestSupport.h"
#include "core/RunValues.h"

namespace vt {
namespace {

class Reader : public Component {
public:
    int cashSeen = -1;
    void Start() override { cashSeen = GetEngine().Service<Prefs>().GetInt("TotalCash"); }
    void OnApplicationQuit() override { GetEngine().Service<Prefs>().SetInt("TotalCash", cashSeen + 50); }
};

TEST(AppContext, ComponentsReachThePrefsAndQuittingSavesThem) {
    testing::ScratchDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        AppContext app(file);
        app.GetLog().SetSinks({});
        app.GetPrefs().SetInt("TotalCash", 100);
        auto& reader = app.GetEngine().CreateObject("Store").AddComponent<Reader>();
        app.GetEngine().Frame(1.0 / 60.0);
        EXPECT_EQ(reader.cashSeen, 100);
        app.GetEngine().Quit();  // the component writes during quit; the save comes after
    }
    Log log;
    log.SetSinks({});
    Prefs reopened(file, log);
    EXPECT_EQ(reopened.GetInt("TotalCash"), 150);
}

TEST(AppContext, ANewRunStartsTheSelectionValuesAtZero) {
    testing::ScratchDir dir;
    RunValues::CurrentModeSelected = 2;
    RunValues::levelTime(240.0f);
    AppContext app(dir.Path() / "prefs.sqlite");
    EXPECT_EQ(RunValues::CurrentModeSelected, 0);
    EXPECT_EQ(RunValues::currentTime, 0.0f);
}

}  // namespace
}  // namespace vt

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace vt {
namespace {

TEST(AppContext, ABusWhoseEngineStartsRecordsIt) {
    testing::ScratchDir dir;
    AppContext app(dir.Path() / "prefs.sqlite");
    app.GetLog().SetSinks({});
    app.GetPrefs().SetInt("EngineStarted", 0);
    GameObject& bus = app.GetEngine().CreateObject("BUS");
    bus.AddComponent<BoxCollider>();
    bus.AddComponent<Rigidbody>();
    auto& vc = bus.AddComponent<VehicleController>();
    EXPECT_EQ(VehicleController::Current(app.GetEngine()), &vc);
    vc.StartEngine();
    for (int i = 0; i < 40; ++i) app.GetEngine().Frame(1.0 / 30.0);
    EXPECT_TRUE(vc.engineRunning);
    EXPECT_EQ(app.GetPrefs().GetInt("EngineStarted"), 1);
}

}  // namespace
}  // namespace vt
