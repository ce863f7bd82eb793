// The store's printed amounts, the sliding row's targets round the six buses, and the wheels'
// spin: fast only the first time, still under the session's pause scale.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "menus/SelectionTypes.h"
#include "menus/StoreCompanions.h"
#include "menus/StoreManager.h"
#include "tests/support/ScratchApp.h"

namespace vt {
namespace {

TEST(Store, AmountsPrintedAsTheGameShowsFloats) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases = {{0.0f, "0"},        {100.0f, "100"},     {5000.0f, "5000"}, {-200.0f, "-200"},
                                     {1999.5f, "1999.5"}, {9999999.0f, "9999999"}, {12345678.0f, "1.234568e+07"}};
    for (const Case& c : cases) EXPECT_EQ(StoreManager::FloatText(c.value), c.text) << c.value;
}

struct RowFixture : test::ScratchApp {
    LerpBuses* row = nullptr;
    GameObject* models = nullptr;
    GameObject* target = nullptr;

    explicit RowFixture(int shown, float sceneTarget = 0.0f) {
        ResetSelectionStatics();
        prefs.SetInt("Ind", shown);
        engine.Build([&] {
            GameObject& root = engine.CreateObject("StoreElements");
            models = &engine.CreateObject("BusRow", &root);
            models->SetPosition({37.0f, 0.0f, 0.0f});  // on the first bus, as the scene has it
            target = &engine.CreateObject("RowTarget", &root);
            row = &root.AddComponent<LerpBuses>();
            row->Buses = models;
            row->TargetTransform = target;
            row->targetx = sceneTarget;
        });
        engine.Frame(1.0 / 60.0);
    }
    ~RowFixture() { ResetSelectionStatics(); }
    RowFixture(const RowFixture&) = delete;
    RowFixture& operator=(const RowFixture&) = delete;
};

TEST(LerpBuses, StartsOnTheBusLastShown) {
    for (int shown = 0; shown < 6; ++shown) {
        RowFixture f(shown);
        EXPECT_FLOAT_EQ(f.row->targetx, 37.0f + 80.0f * static_cast<float>(shown)) << "bus " << shown;
        EXPECT_FLOAT_EQ(f.target->Position().x, f.row->targetx);
    }
    // A scene value of the target is added on, except for the first bus.
    RowFixture moved(2, 10.0f);
    EXPECT_FLOAT_EQ(moved.row->targetx, 207.0f);
}

TEST(LerpBuses, BrowsingRightGoesRoundTheRow) {
    RowFixture f(0);
    const std::vector<float> targets = {117, 197, 277, 357, 437, 37, 117};
    for (float expected : targets) {
        const float before = f.models->Position().x;
        f.row->Next();
        EXPECT_FLOAT_EQ(f.row->targetx, expected);
        // Only the wrap to the first bus jumps; every other step slides from where the row is.
        EXPECT_FLOAT_EQ(f.models->Position().x, expected == 37.0f ? -43.0f : before);
    }
}

TEST(LerpBuses, BrowsingLeftGoesRoundTheRow) {
    RowFixture f(0);
    const std::vector<float> targets = {437, 357, 277, 197, 117, 37, 437};
    for (float expected : targets) {
        const float before = f.models->Position().x;
        f.row->Previous();
        EXPECT_FLOAT_EQ(f.row->targetx, expected);
        EXPECT_FLOAT_EQ(f.models->Position().x, expected == 437.0f ? 480.0f : before);
    }
}

TEST(LerpBuses, SlidesSlowerAsItArrivesAndStopsWithTheGame) {
    RowFixture f(0);
    f.row->Next();  // to 117
    std::vector<float> gaps;
    for (int i = 0; i < 3; ++i) {
        f.engine.Frame(0.1);
        gaps.push_back(117.0f - f.models->Position().x);
    }
    // Each 0.1 s frame closes a fifth of what is left of the 80 to go.
    EXPECT_NEAR(gaps[0], 80.0f * 0.8f, 0.01f);
    EXPECT_NEAR(gaps[1], gaps[0] * 0.8f, 0.01f);
    EXPECT_NEAR(gaps[2], gaps[1] * 0.8f, 0.01f);
    f.row->stopbuses();
    const float held = f.models->Position().x;
    f.engine.Frame(0.1);
    EXPECT_FLOAT_EQ(f.models->Position().x, held);
    f.row->MoveBuses();
    f.engine.Frame(0.1);
    EXPECT_GT(f.models->Position().x, held);
}

TEST(StoreWheels, FastOnlyOnTheFirstSpinAndStillUnderThePause) {
    test::ScratchApp app;
    WheelRotation1* forwards = nullptr;
    WheelRotation2* backwards = nullptr;
    app.engine.Build([&] {
        forwards = &app.engine.CreateObject("Front").AddComponent<WheelRotation1>();
        backwards = &app.engine.CreateObject("Back").AddComponent<WheelRotation2>();
        forwards->SetEnabled(false);
        backwards->SetEnabled(false);
    });
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50)); ++i) app.engine.Frame(0.02);
    };
    forwards->SetEnabled(true);
    backwards->SetEnabled(true);
    frames(0.1);
    EXPECT_FLOAT_EQ(forwards->speed, 800.0f);
    EXPECT_FLOAT_EQ(backwards->speed, -800.0f);
    frames(1.4);
    EXPECT_FLOAT_EQ(forwards->speed, 200.0f);
    EXPECT_FLOAT_EQ(backwards->speed, -200.0f);
    EXPECT_TRUE(forwards->Enabled());
    frames(0.8);
    EXPECT_FALSE(forwards->Enabled());
    EXPECT_FALSE(backwards->Enabled());
    // The next spin keeps the slow speed throughout.
    forwards->SetEnabled(true);
    frames(0.1);
    EXPECT_FLOAT_EQ(forwards->speed, 200.0f);
    // Under the session's pause scale the wheel does not turn.
    app.engine.GetTime().SetTimeScale(0.000001);
    const glm::quat before = forwards->Owner().LocalRotation();
    frames(0.1);
    EXPECT_EQ(forwards->Owner().LocalRotation(), before);
    app.engine.GetTime().SetTimeScale(1.0);
    frames(0.1);
    EXPECT_NE(forwards->Owner().LocalRotation(), before);
}

TEST(BusSelection, PaintsTheDrivenBusInTheStoredBusColour) {
    struct Case {
        int selected;
        glm::vec4 expected;
    };
    const glm::vec4 scene{0.5f, 0.5f, 0.5f, 1.0f};
    const std::vector<glm::vec4> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // A selection without a colour leaves the body as the scene painted it.
    const std::vector<Case> cases = {{0, colours[0]}, {2, colours[2]}, {3, scene}, {-1, scene}};
    for (const Case& c : cases) {
        test::ScratchApp app;
        app.prefs.SetInt("SelectedPlayer", c.selected);
        MeshRenderer* body = nullptr;
        app.engine.Build([&] {
            GameObject& bus = app.engine.CreateObject("BUS");
            body = &bus.AddComponent<MeshRenderer>();
            body->color = scene;
            auto& paint = bus.AddComponent<busselection>();
            paint.Colors = colours;
            paint.Body = body;
        });
        app.engine.Frame(1.0 / 60.0);
        EXPECT_EQ(body->color, c.expected) << "bus " << c.selected;
    }
}

}  // namespace
}  // namespace vt
