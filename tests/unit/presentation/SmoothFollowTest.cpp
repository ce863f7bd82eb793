#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Reflection.h"
#include "presentation/FinishCam.h"
#include "presentation/PresentationTypes.h"
#include "presentation/SmoothFollow.h"
#include "tests/unit/physics/PhysicsFixture.h"

namespace vt::test {
namespace {

glm::vec3 Facing(float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

// Where the camera settles: `distance` behind a bus facing `yaw`, `height` above it.
glm::vec3 Behind(const glm::vec3& bus, float yaw, float distance, float height) {
    return bus - Facing(yaw) * distance + glm::vec3(0, height, 0);
}

float Yaw(const GameObject& o) { return EulerFromQuat(o.Rotation()).y; }

// How far apart two headings are, the short way round.
float AngleGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult LooksAt(const GameObject& camera, const glm::vec3& point) {
    const float along = glm::dot(camera.Forward(), glm::normalize(point - camera.Position()));
    if (along > 0.99999f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "looks " << glm::degrees(std::acos(std::clamp(along, -1.0f, 1.0f)))
                                         << " degrees away from the bus";
}

// A scene with a bus tagged "Player" and a main camera carrying the follow camera, no gravity, so
// a bus given a speed keeps it.
struct Rig : PhysicsFixture {
    GameObject& bus;
    GameObject& camera;
    SmoothFollow& follow;

    explicit Rig(const std::string& busName = "BUS", bool isStore = false)
        : bus(engine.CreateObject(busName)), camera(engine.CreateObject("MainCamera")),
          follow(camera.AddComponent<SmoothFollow>()) {
        physics->SetGravity({0, 0, 0});
        bus.SetTag("Player");
        follow.isStore = isStore;
        follow.rotationDamping = 3.0f;
        follow.heightDamping = 2.0f;
    }

    void Run(double seconds, double step) {
        host.SetStep(step);
        host.RunFrames(static_cast<std::uint64_t>(std::llround(seconds / step)));
    }
    void PlaceBus(const glm::vec3& at, float yaw) { bus.SetPositionAndRotation(at, QuatFromEuler({0, yaw, 0})); }
    void PlaceCamera(const glm::vec3& at, const glm::vec3& lookingAt) {
        camera.SetPosition(at);
        camera.LookAt(lookingAt);
    }
};

TEST(SmoothFollow, FindsTheShownPlayerBusInRealTimeAndFramesItByItsModel) {
    struct Case {
        const char* busName;  // null: no player's bus in the scene
        float distance, height;
    };
    const std::vector<Case> cases = {
        {"6_bus_New_Compressed", 16, 5}, {"bus1", 16, 5}, {"5_opt", 16, 6}, {"bus1_A", 20, 9},
        {"bus2_A_Compressed", 17, 8},    {"BUS", 16, 6},  {"Bus1", 16, 6},  {nullptr, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busName ? c.busName : "no bus");
        PhysicsFixture f;
        // The buses not chosen stand hidden with the same tag; the opponent carries its own.
        GameObject& parked = f.engine.CreateObject("bus1_A");
        parked.SetTag("Player");
        parked.SetActive(false);
        f.engine.CreateObject("AI_BUS_0").SetTag("AI");
        GameObject* bus = nullptr;
        if (c.busName) {
            bus = &f.engine.CreateObject(c.busName);
            bus->SetTag("Player");
            bus->AddComponent<Rigidbody>().SetUseGravity(false);
            bus->SetPosition({40, 0, 40});
        }
        GameObject& camera = f.engine.CreateObject("MainCamera");
        camera.SetPosition({1, 2, 3});
        SmoothFollow& follow = camera.AddComponent<SmoothFollow>();
        follow.rotationDamping = follow.heightDamping = 3.0f;
        // Game time all but stands still, as on the pause screen: the search waits in real time.
        f.engine.GetTime().SetTimeScale(0.000001);
        f.host.RunFor(0.55);
        EXPECT_FALSE(follow.target) << "found before its wait was over";
        f.host.RunFor(0.1);
        EXPECT_EQ(follow.target.Get(), bus);
        EXPECT_EQ(follow.playerRigid.Get(), bus ? bus->GetComponent<Rigidbody>() : nullptr);
        EXPECT_EQ(follow.distance, c.distance);
        EXPECT_EQ(follow.height, c.height);
        if (!bus) {
            f.engine.GetTime().SetTimeScale(1.0);
            f.host.RunFor(1.0);
            EXPECT_EQ(camera.Position(), glm::vec3(1, 2, 3)) << "with nothing to follow the camera stays";
        }
    }
}

TEST(SmoothFollow, SettlesBehindAndAboveTheBusLookingAtItTurningTheShortWayRound) {
    struct Case {
        const char* name;
        bool isStore;
        float busYaw, cameraYaw;  // the camera starts 30 m off, looking along its yaw
    };
    const std::vector<Case> cases = {
        {"straight on", false, 0, 0},
        {"a quarter turn, gliding", true, 30, 120},
        {"across the back seam", false, 200, 160},
        {"across north, gliding", true, 350, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("5_opt", c.isStore);
        const glm::vec3 busAt(12, 1.5f, -30);
        rig.PlaceBus(busAt, c.busYaw);
        rig.PlaceCamera(busAt - Facing(c.cameraYaw) * 30.0f + glm::vec3(0, 20, 0), busAt);
        rig.follow.find_target();
        float gap = AngleGap(Yaw(rig.camera), c.busYaw);
        for (int frame = 0; frame < 600; ++frame) {
            rig.Run(1.0 / 60, 1.0 / 60);
            const float now = AngleGap(Yaw(rig.camera), c.busYaw);
            ASSERT_LE(now, gap + 1e-3f) << "frame " << frame << ": turned away from the bus's heading";
            gap = now;
        }
        EXPECT_TRUE(Near(rig.camera.Position(), Behind(busAt, c.busYaw, 16, 6), 1e-3f));
        EXPECT_TRUE(LooksAt(rig.camera, busAt));
    }
}

// After the bus turns on the spot (and rises), the camera's heading and height close their gaps at
// the given rates per second, the same at any frame rate.
TEST(SmoothFollow, CatchesUpAtItsRatesWhateverTheFrameRate) {
    for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(step);
        Rig rig;
        rig.follow.rotationDamping = 3.0f;
        rig.follow.heightDamping = 2.0f;
        rig.PlaceBus({0, 0, 0}, 0);
        rig.follow.find_target();
        rig.PlaceCamera(Behind({0, 0, 0}, 0, 16, 6), {0, 0, 0});
        rig.PlaceBus({0, 4, 0}, 90);
        for (double t : {0.5, 1.0}) {
            rig.Run(0.5, step);
            const float yaw = 90.0f * static_cast<float>(1.0 - std::exp(-3.0 * t));
            const float height = 6.0f + 4.0f * static_cast<float>(1.0 - std::exp(-2.0 * t));
            EXPECT_NEAR(Yaw(rig.camera), yaw, 0.02f) << "after " << t << " s";
            EXPECT_NEAR(rig.camera.Position().y, height, 2e-3f) << "after " << t << " s";
            const glm::vec3 flat = rig.camera.Position() * glm::vec3(1, 0, 1);
            EXPECT_NEAR(glm::length(flat), 16.0f, 1e-3f) << "kept at its distance";
            EXPECT_TRUE(LooksAt(rig.camera, {0, 4, 0}));
        }
    }
}

// Drives the bus: straight on, a left-hand curve of 90 degrees at 30 degrees a second, straight on,
// then a stop.
class Driver : public Component {
public:
    static constexpr float kSpeed = 12.0f;
    static constexpr double kTurnFrom = 1.0, kTurnTo = 4.0, kStopAt = 6.0;
    void Update() override {
        const double t1 = GetTime().GameTime(), t0 = t1 - GetTime().DeltaTime();
        if (t0 >= kStopAt) return;
        const double turning = std::max(0.0, std::min(t1, kTurnTo) - std::max(t0, kTurnFrom));
        yaw -= 30.0f * static_cast<float>(turning);
        const double moving = std::min(t1, kStopAt) - t0;
        Owner().SetPositionAndRotation(Owner().Position() + Facing(yaw) * kSpeed * static_cast<float>(moving),
                                       QuatFromEuler({0, yaw, 0}));
    }
    float yaw = 0.0f;
};

TEST(SmoothFollow, FollowsACurveWithTheSameLagAtAnyFrameRateAndEndsBehindTheBus) {
    std::vector<float> lags;
    for (double step : {1.0 / 30, 1.0 / 120}) {
        SCOPED_TRACE(step);
        Rig rig;
        rig.PlaceBus({0, 0, 0}, 0);
        Driver& driver = rig.bus.AddComponent<Driver>();
        rig.follow.find_target();
        rig.PlaceCamera(Behind({0, 0, 0}, 0, 16, 6), {0, 0, 0});
        rig.Run(Driver::kTurnTo, step);
        ASSERT_NEAR(driver.yaw, -90.0f, 1e-3f);
        // In the curve the view lags the bus's heading by about the turn rate over the rate of
        // swing (30 / 3 = 10 degrees), and keeps the bus in the middle of the picture.
        const float lag = AngleGap(Yaw(rig.camera), driver.yaw);
        EXPECT_GT(lag, 8.0f);
        EXPECT_LT(lag, 11.0f);
        lags.push_back(lag);
        EXPECT_TRUE(LooksAt(rig.camera, rig.bus.Position()));
        const float away = glm::length((rig.camera.Position() - rig.bus.Position()) * glm::vec3(1, 0, 1));
        EXPECT_NEAR(away, 16.0f, 1e-3f);
        rig.Run(Driver::kStopAt + 4.0 - Driver::kTurnTo, step);
        EXPECT_TRUE(Near(rig.camera.Position(), Behind(rig.bus.Position(), -90, 16, 6), 2e-3f));
    }
    // Apart from half a frame of the bus's turn, which a frame rate cannot help.
    EXPECT_NEAR(lags[0], lags[1], 0.6f);
}

TEST(SmoothFollow, SwingsToTheFrontOnlyWhenReversingFasterThanTenKmH) {
    struct Case {
        float kmh;
        bool front;
    };
    const std::vector<Case> cases = {{0, false}, {40, false}, {-9.5f, false}, {-10.0f, false}, {-10.1f, true}, {-30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        Rig rig;
        rig.PlaceBus({5, 0, 5}, 40);
        rig.bus.AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12.0f};
        Rigidbody& body = rig.bus.AddComponent<Rigidbody>();
        body.SetMass(9000);
        rig.follow.find_target();
        rig.PlaceCamera(Behind({5, 0, 5}, 40, 16, 6), {5, 0, 5});
        rig.Run(0.02, 0.02);  // the body joins the simulation at its first step
        body.SetVelocity(Facing(40) * (c.kmh / 3.6f));
        rig.Run(6.0, 0.02);
        EXPECT_NEAR(rig.follow.speed, c.kmh, 0.01f);
        const float side = c.front ? -1.0f : 1.0f;
        EXPECT_TRUE(Near(rig.camera.Position(), Behind(rig.bus.Position(), 40, side * 16, 6), 0.01f));
        EXPECT_TRUE(LooksAt(rig.camera, rig.bus.Position()));
    }
}

TEST(SmoothFollow, DisabledItLeavesTheCameraAloneAndEnabledAgainItSwingsBackBehindTheBus) {
    for (bool isStore : {false, true}) {
        SCOPED_TRACE(isStore ? "gliding" : "at its distance");
        Rig rig("BUS", isStore);
        rig.PlaceBus({0, 0, 0}, 0);
        rig.follow.find_target();
        rig.PlaceCamera(Behind({0, 0, 0}, 0, 16, 6), {0, 0, 0});
        rig.Run(1.0, 1.0 / 60);

        // The session takes the camera to a door, and the bus creeps on and turns meanwhile.
        rig.follow.SetEnabled(false);
        const glm::vec3 door(4, 2.5f, 3);
        rig.PlaceCamera(door, {0, 1.5f, 3});
        const glm::quat doorView = rig.camera.Rotation();
        rig.PlaceBus({2, 0, 6}, 60);
        rig.Run(2.0, 1.0 / 60);
        EXPECT_EQ(rig.camera.Position(), door);
        EXPECT_EQ(rig.camera.Rotation(), doorView);

        // Handed back, it makes its own way round: the heading and the height close by their
        // rates from the door view, not at once; gliding, the place follows without a leap.
        rig.follow.SetEnabled(true);
        const glm::vec3 settled = Behind({2, 0, 6}, 60, 16, 6);
        const float yawGap = AngleGap(Yaw(rig.camera), 60);
        const float start = glm::length(settled - door);
        rig.Run(1.0 / 60, 1.0 / 60);
        EXPECT_LT(AngleGap(Yaw(rig.camera), 60), yawGap);
        EXPECT_NEAR(rig.camera.Position().y, 2.5f + 3.5f * (1.0f - std::exp(-2.0f / 60)), 1e-3f);
        if (isStore) {
            EXPECT_NEAR(glm::length(rig.camera.Position() - door), 0.4f * start, 0.1f * start);
        } else {
            EXPECT_GT(AngleGap(Yaw(rig.camera), 60), 0.9f * yawGap);
        }
        rig.Run(10.0, 1.0 / 60);
        EXPECT_TRUE(Near(rig.camera.Position(), settled, 1e-3f));
        EXPECT_TRUE(LooksAt(rig.camera, {2, 0, 6}));
    }
}

TEST(SmoothFollow, ScenesAndScriptsReachItByItsNamesAndCannotGiveItANegativeRate) {
    TypeRegistry types;
    StaticFields statics;
    RegisterPresentationTypes(types, statics);
    EngineFixture f;
    GameObject& camera = f.engine.CreateObject("MainCamera");
    const TypeDecl* decl = types.Find("SmoothFollow");
    ASSERT_NE(decl, nullptr);
    Component& c = decl->add(camera);
    EXPECT_EQ(decl->findOn(camera), &c);
    struct NoRefs final : RefResolver {
        GameObject* Object(std::string_view) const override { return nullptr; }
    } none;
    for (const char* field : {"rotationDamping", "heightDamping"}) {
        SCOPED_TRACE(field);
        const FieldDecl* rate = decl->Field(field);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->set(c, Json(2.5), none), "");
        EXPECT_NE(rate->set(c, Json(-1.0), none), "");
        EXPECT_EQ(rate->get(c), Json(2.5));
    }
    for (const char* field : {"targets", "isStore", "playerRigid", "target", "distance", "height", "speed"})
        EXPECT_NE(decl->Field(field), nullptr) << field;
    ASSERT_NE(decl->Operation("find_target"), nullptr);
    GameObject& bus = f.engine.CreateObject("bus1_A");
    bus.SetTag("Player");
    EXPECT_EQ(decl->Operation("find_target")->callWith(c, {}), "");
    EXPECT_EQ(static_cast<SmoothFollow&>(c).target.Get(), &bus);

    const TypeDecl* finish = types.Find("FinishCam");
    ASSERT_NE(finish, nullptr);
    EXPECT_NE(dynamic_cast<FinishCam*>(&finish->add(camera)), nullptr);
}

}  // namespace
}  // namespace vt::test
