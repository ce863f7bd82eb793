/*
 * Checks the camera views of the bus: the button that steps through them, the look-back view with
 * its turning eye, and the followers that carry the minimap. The rigs share a world with tweens,
 * no gravity and 0.02 s frames, so waits are written in seconds and run as whole frames. Several
 * components find the bus only after a delay, and their tests look at the state on both sides of
 * it. Camera_Manager::camera_NO and CustomCamOrbit::RotateIt are static and outlive a rig, so a
 * value set in one test can reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Minimap.h"
#include "presentation/Camera_Manager.h"
#include "presentation/CustomCamOrbit.h"
#include "presentation/SmoothFollow.h"
#include "presentation/miniMap.h"
#include "tests/unit/physics/PhysicsFixture.h"

namespace vt::test::camera_views {
namespace {

// Frame length in seconds, used both for the host's step and for turning seconds into frames, so
// the two cannot drift apart.
constexpr double kFrame = 0.02;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    // The tolerance is a distance in space, not a limit per axis. A NaN coordinate makes the
    // comparison false and so counts as a mismatch.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Smallest angle between two headings in degrees, from 0 to 180 whichever way round they are
// given. For 350 and 10 the difference of 340 becomes 360 - 340 = 20, and for -90 and 270 the 360
// wraps to 0, so a yaw read back in another range still matches.
float AngleGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// An engine with physics and tweens, stepping 0.02 s frames.
struct World : PhysicsFixture {
    TweenSystem tweens{engine};
    World() {
        // This base constructor finishes before a derived rig creates its objects, so components
        // added there find the tweens already provided.
        engine.Provide(&tweens);
        // A body that a test sets free would otherwise start to fall.
        physics->SetGravity({0, 0, 0});
        host.SetStep(kFrame);
    }
    // The quotient is rounded because it can land just under a whole number, and truncating would
    // then lose a frame. Run(0.12) gives 6 frames.
    void Run(double seconds) { host.RunFrames(static_cast<std::uint64_t>(std::llround(seconds / kFrame))); }
};

// A bus with `count` views: view 0 is the chase camera's object (with its SmoothFollow), the rest
// the bus's own.
struct Views : World {
    // Members are initialised in the order declared here, whatever the initialiser list says:
    // chase has to come before follow, and bus before manager, because each is used to build the
    // other.
    GameObject& bus;
    GameObject& chase;
    SmoothFollow& follow;
    Camera_Manager& manager;
    std::vector<GameObject*> views;

    explicit Views(int count)
        : bus(engine.CreateObject("BUS")), chase(engine.CreateObject("MainCamera")),
          follow(chase.AddComponent<SmoothFollow>()), manager(bus.AddComponent<Camera_Manager>()) {
        bus.SetTag("Player");
        for (int k = 0; k < count; ++k) {
            GameObject* v = k == 0 ? &chase : &engine.CreateObject("View" + std::to_string(k), &bus);
            // Hiding all but view 0 gives the starting state the presses count from, with Shown()
            // at 0.
            if (k > 0) v->SetActive(false);
            views.push_back(v);
            manager.player_Cameras.emplace_back(v);
        }
    }
    // The one view shown, or -1 when it is not exactly one.
    int Shown() const {
        int shown = -1;
        for (int k = 0; k < static_cast<int>(views.size()); ++k)
            if (views[k]->ActiveSelf()) {
                // A second active view gives -1 just as none does, so comparing the result with an
                // index also proves that the other views are hidden.
                if (shown != -1) return -1;
                shown = k;
            }
        return shown;
    }
};

TEST(Camera_Manager, EachPressShowsTheNextViewAloneAndComesRoundToTheChaseView) {
    struct Case {
        int views;
        std::vector<int> shown;  // after each press
    };
    const Case cases[] = {
        {5, {1, 2, 3, 4, 0, 1, 2}},
        {2, {1, 0, 1, 0}},
        {3, {1, 2, 0, 1}},
        {1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.views) + " views");
        Camera_Manager::camera_NO = 4;  // left over from a bus of an earlier level
        Views rig(c.views);
        // One frame lets the manager start, which sets the leftover number back to 1 before the
        // first press.
        rig.Run(kFrame);
        EXPECT_EQ(Camera_Manager::camera_NO, 1) << "a bus that starts begins again at its first own view";
        for (std::size_t press = 0; press < c.shown.size(); ++press) {
            rig.manager.switch_camera();
            EXPECT_EQ(rig.Shown(), c.shown[press]) << "press " << press + 1;
            // camera_NO counts from 1 and the views from 0. With three views, the presses show 1,
            // 2, 0 and leave the number at 2, 3, 1.
            EXPECT_EQ(Camera_Manager::camera_NO, c.shown[press] + 1);
        }
    }
}

TEST(Camera_Manager, BackInTheChaseViewTheChaseCameraIsOnAgain) {
    Views rig(3);
    rig.Run(kFrame);
    rig.manager.switch_camera();  // view 1
    // A view of the bus's own switched the chase camera off while it was shown.
    rig.follow.SetEnabled(false);
    rig.manager.switch_camera();  // view 2
    // Moving between two of the bus's own views must leave the chase camera off; it is the return
    // to view 0 that switches it on.
    EXPECT_FALSE(rig.follow.Enabled());
    rig.manager.switch_camera();  // view 0
    EXPECT_EQ(rig.Shown(), 0);
    EXPECT_TRUE(rig.follow.Enabled());
}

TEST(Camera_Manager, NamesTheViewJustShownByItsPlace) {
    // The numbers count from 1 like camera_NO. 0 and 6 lie just outside the five names and must
    // give null instead of reading past them.
    const std::pair<int, const char*> cases[] = {
        {0, nullptr}, {1, "Main Cam Enabled"}, {2, "Interior Cam Enabled"}, {3, "Ground Cam Enabled"},
        {4, "Left Cam Enabled"}, {5, "Right Cam Enabled"}, {6, nullptr},
    };
    for (const auto& [cameraNo, name] : cases) {
        const char* got = Camera_Manager::EventFor(cameraNo);
        if (!name) EXPECT_EQ(got, nullptr) << cameraNo;
        else EXPECT_STREQ(got, name) << cameraNo;
    }
}

TEST(SwithCamras, TheButtonStepsTheShownBusOnceItHasFoundIt) {
    Views rig(3);
    GameObject& ui = rig.engine.CreateObject("GamePlayPanel");
    SwithCamras& button = ui.AddComponent<SwithCamras>();
    rig.Run(0.2);
    EXPECT_TRUE(button.respunbool);
    // Too soon: the bus is not known yet, and a press changes nothing.
    button.switch_Camera();
    EXPECT_EQ(rig.Shown(), 0);
    // 0.4 s have now passed and the bus has been found. The early press was dropped, not saved up,
    // so the next one shows view 1 and not view 2.
    rig.Run(0.2);
    EXPECT_EQ(button.current_car.Get(), &rig.bus);
    button.switch_Camera();
    EXPECT_EQ(rig.Shown(), 1);
    button.switch_Camera();
    EXPECT_EQ(rig.Shown(), 2);
}

TEST(SwithCamras, AgainTrueLetsTheBusBodyMove) {
    World w;
    GameObject& bus = w.engine.CreateObject("BUS");
    bus.SetTag("Player");
    auto& body = bus.AddComponent<Rigidbody>();
    // Starting as kinematic makes the final check meaningful: the body can move at the end only if
    // AgainTrue reached it.
    body.SetIsKinematic(true);
    SwithCamras& button = w.engine.CreateObject("GamePlayPanel").AddComponent<SwithCamras>();
    w.Run(0.4);
    button.AgainTrue();
    EXPECT_FALSE(body.IsKinematic());
}

// ------------------------------------------------------------------ the minimap's followers

TEST(MinimapFollowers, RideOverTheBusAtTheirOwnHeightAndTakeItsHeadingOnceTheyHaveFoundIt) {
    struct Case {
        glm::vec3 busAt;
        float busYaw;
    };
    // The bus's height changes from case to case (0.4, 2, 0), while the followers have to stay at
    // 120 and 60.
    const Case cases[] = {{{30, 0.4f, -250}, 0}, {{-120, 2.0f, 40}, 90}, {{5, 0, 5}, -135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busYaw);
        World w;
        GameObject& bus = w.engine.CreateObject("BUS");
        bus.SetTag("Player");
        GameObject& eye = w.engine.CreateObject("MiniMapCamera");
        eye.SetPosition({0, 120, 0});
        eye.SetEulerAngles({90, 0, 0});
        eye.AddComponent<miniMap>();
        GameObject& rider = w.engine.CreateObject("MapFollower");
        rider.SetPosition({0, 60, 0});
        rider.SetEulerAngles({10, 0, 5});
        rider.AddComponent<moveWithbus>();
        bus.SetPositionAndRotation(c.busAt, QuatFromEuler({0, c.busYaw, 0}));

        w.Run(0.9);  // not found yet: they stay where the scene put them
        EXPECT_TRUE(Near(eye.Position(), {0, 120, 0}, 1e-4f));
        EXPECT_TRUE(Near(rider.Position(), {0, 60, 0}, 1e-4f));

        // 1.1 s in all, so the search for the bus falls between 0.9 s and here.
        w.Run(0.2);
        EXPECT_TRUE(Near(eye.Position(), {c.busAt.x, 120, c.busAt.z}, 1e-3f));
        EXPECT_TRUE(Near(rider.Position(), {c.busAt.x, 60, c.busAt.z}, 1e-3f));
        // The eye looks straight down with its top towards the bus's nose; the rider keeps its tilt.
        EXPECT_TRUE(Near(eye.Forward(), {0, -1, 0}, 1e-4f));
        const glm::vec3 nose = bus.Forward();
        // With the eye pitched a full 90 degrees, yaw and roll turn about the same line and cannot
        // be told apart in Euler angles, so its up vector is compared with the bus's nose instead.
        EXPECT_TRUE(Near(eye.Up(), nose, 1e-4f));
        const glm::vec3 tilt = rider.EulerAngles();
        EXPECT_NEAR(tilt.x, 10.0f, 1e-3f);
        EXPECT_NEAR(tilt.z, 5.0f, 1e-3f);
        // The yaw may be read back in another range, -135 as 225 for instance, so the gap is
        // measured round the circle.
        EXPECT_LT(AngleGap(tilt.y, c.busYaw), 1e-3f);

        // And they keep to it as it drives on and turns.
        bus.SetPositionAndRotation(c.busAt + glm::vec3(10, 0, 20), QuatFromEuler({0, c.busYaw + 30, 0}));
        // A single frame has to be enough. Once the bus is known the followers take its place and
        // heading outright, and any easing or lag would fail the checks below.
        w.Run(kFrame);
        EXPECT_TRUE(Near(eye.Position(), {c.busAt.x + 10, 120, c.busAt.z + 20}, 1e-3f));
        EXPECT_TRUE(Near(eye.Up(), bus.Forward(), 1e-4f));
        EXPECT_LT(AngleGap(rider.EulerAngles().y, c.busYaw + 30), 1e-3f);
    }
}

TEST(MinimapFollowers, AMapOnEitherFollowerHasTheBusInItsMiddleAndTheRoadAheadAtTheTop) {
    // One follower is pitched straight down and the other is level, two very different rotations
    // that must still give the same map.
    for (const bool overhead : {true, false}) {
        SCOPED_TRACE(overhead ? "overhead eye" : "level rider");
        World w;
        GameObject& bus = w.engine.CreateObject("BUS");
        bus.SetTag("Player");
        bus.SetPositionAndRotation({200, 0.4f, -80}, QuatFromEuler({0, 60, 0}));
        GameObject& follower = w.engine.CreateObject("Follower");
        follower.SetPosition({0, 100, 0});
        if (overhead) {
            follower.SetEulerAngles({90, 0, 0});
            follower.AddComponent<miniMap>();
        } else {
            follower.AddComponent<moveWithbus>();
        }
        Minimap& map = w.engine.CreateObject("Map").AddComponent<Minimap>();
        map.zoom = 200;
        map.target = &follower;
        w.Run(1.2);
        EXPECT_LT(glm::length(map.MapPoint(bus.Position())), 1e-4f);
        const glm::vec2 ahead = map.MapPoint(bus.Position() + bus.Forward() * 50.0f);
        // At a zoom of 200 a point 50 m away lands 50 / 200 = 0.25 from the middle, and ahead
        // means +y.
        EXPECT_LT(glm::length(ahead - glm::vec2(0, 0.25f)), 1e-3f) << ahead.x << ", " << ahead.y;
        const glm::vec2 right = map.MapPoint(bus.Position() + bus.Right() * 50.0f);
        // Taking absolute values leaves the side open: the point has to lie 0.25 out along x, to
        // the left or to the right.
        EXPECT_LT(glm::length(glm::abs(right) - glm::vec2(0.25f, 0)), 1e-3f) << right.x << ", " << right.y;
    }
}

// ------------------------------------------------------------------ the look-back view

struct Orbit : World {
    GameObject& chase;
    SmoothFollow& follow;
    GameObject& bus;
    GameObject& pivot;
    GameObject& eye;
    Camera& eyeCamera;
    GameObject& button;
    CustomCamOrbit* orbit = nullptr;

    Orbit()
        : chase(engine.CreateObject("MainCamera")), follow(chase.AddComponent<SmoothFollow>()),
          bus(engine.CreateObject("BUS")), pivot(engine.CreateObject("InteriorCam", &bus)),
          eye(engine.CreateObject("Eye", &pivot)), eyeCamera(eye.AddComponent<Camera>()),
          button(engine.CreateObject("LookBackBtn")) {
        bus.SetPositionAndRotation({40, 0.4f, 10}, QuatFromEuler({0, 90, 0}));
        eye.SetLocalPosition({0, 2.9f, 5.2f});
        eyeCamera.SetEnabled(false);
        button.SetActive(false);
        // Hidden before the component is added, so the view is not enabled until a test shows the
        // pivot, and by then both of its fields are set.
        pivot.SetActive(false);
        orbit = &pivot.AddComponent<CustomCamOrbit>();
        orbit->OurVehicleCam = &eye;
        orbit->lookBackButton = &button;
    }
};

TEST(CustomCamOrbit, WhileShownItHoldsTheChaseCameraOffAndItsOwnCameraOnWithTheLookBackButton) {
    Orbit rig;
    rig.Run(0.1);
    EXPECT_TRUE(rig.follow.Enabled()) << "a view not shown leaves the chase camera alone";
    EXPECT_FALSE(rig.button.ActiveSelf());
    rig.pivot.SetActive(true);
    // No frame has run yet, so the button must come with the activation itself. The cameras are
    // checked after a frame.
    EXPECT_TRUE(rig.button.ActiveSelf());
    rig.Run(kFrame);
    EXPECT_FALSE(rig.follow.Enabled());
    EXPECT_TRUE(rig.eyeCamera.Enabled());
    // Something switches the chase camera on again: the view takes it back off the next frame.
    rig.follow.SetEnabled(true);
    rig.Run(kFrame);
    EXPECT_FALSE(rig.follow.Enabled());
    rig.pivot.SetActive(false);
    EXPECT_FALSE(rig.button.ActiveSelf());
}

TEST(CustomCamOrbit, InOrbitModeItLeavesTheCamerasAlone) {
    Orbit rig;
    CustomCamOrbit::RotateIt = true;
    rig.pivot.SetActive(true);
    rig.Run(0.1);
    // Put back before the checks, because the flag is static and would otherwise still be set for
    // the next test.
    CustomCamOrbit::RotateIt = false;
    EXPECT_TRUE(rig.follow.Enabled());
    EXPECT_FALSE(rig.eyeCamera.Enabled());
}

TEST(CustomCamOrbit, LookingBackTurnsTheEyeRoundToTheBackOfTheBusInATenthOfASecond) {
    Orbit rig;
    rig.pivot.SetActive(true);
    rig.Run(kFrame);
    const glm::vec3 ahead = rig.eye.Position();
    // A yaw of 90 points the bus's nose along +x, so the eye's 5.2 m forward offset is added to x
    // = 40, and its height is 0.4 + 2.9 = 3.3.
    EXPECT_TRUE(Near(ahead, {40 + 5.2f, 3.3f, 10}, 1e-3f));
    struct Step {
        void (*press)(CustomCamOrbit&);
        bool forward;
        glm::vec3 eyeAt;
        float looksYaw;
    };
    // Each step carries on from where the last one left the eye. The second asks for the direction
    // it already has, which must not turn it again, and the toggles at the end go there and back.
    const Step steps[] = {
        {[](CustomCamOrbit& o) { o.ChangeCamDirection(false); }, false, {40 - 5.2f, 3.3f, 10}, -90},
        {[](CustomCamOrbit& o) { o.ChangeCamDirection(false); }, false, {40 - 5.2f, 3.3f, 10}, -90},
        {[](CustomCamOrbit& o) { o.ChangeCamDirection(true); }, true, {40 + 5.2f, 3.3f, 10}, 90},
        {[](CustomCamOrbit& o) { o.ToggleCamDirection(); }, false, {40 - 5.2f, 3.3f, 10}, -90},
        {[](CustomCamOrbit& o) { o.ToggleCamDirection(); }, true, {40 + 5.2f, 3.3f, 10}, 90},
    };
    for (const Step& s : steps) {
        s.press(*rig.orbit);
        // The flag changes at the press itself, before the eye has begun to move.
        EXPECT_EQ(rig.orbit->FrwdDirection, s.forward);
        // Six frames: the turn takes five of them, and one is left over.
        rig.Run(0.12);
        EXPECT_TRUE(Near(rig.eye.Position(), s.eyeAt, 1e-3f));
        EXPECT_LT(AngleGap(rig.eye.EulerAngles().y, s.looksYaw), 1e-2f);
    }
}

TEST(CustomCamOrbit, ABodyOnItsObjectStopsTurning) {
    World w;
    GameObject& o = w.engine.CreateObject("Orbit");
    o.SetLocalEulerAngles({0, 35, 0});
    auto& body = o.AddComponent<Rigidbody>();
    auto& orbit = o.AddComponent<CustomCamOrbit>();
    w.Run(kFrame);
    // The mask lets other constraints be set as well, but every bit of FreezeRotation has to be
    // there.
    EXPECT_EQ(body.Constraints() & Rigidbody::FreezeRotation, Rigidbody::FreezeRotation);
    EXPECT_NEAR(orbit.x, 35.0f, 1e-3f);
}

}  // namespace
}  // namespace vt::test::camera_views
