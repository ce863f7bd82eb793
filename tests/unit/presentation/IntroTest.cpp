/*
 * Checks the intro flight that runs before a race: three camera shots with fades between them,
 * then the handover to the level. Each test builds a Rig, which wires a small scene around the
 * intro while the intro's holder object is inactive. Begin() activates the holder and runs one
 * frame. Time then moves only through Run and RunTo, in fixed 0.02 s frames, and the tests read
 * the camera pose, fade alpha, countdown pictures and session counters at chosen moments. The
 * moments rest on a cycle of four seconds per shot, so the handover falls at about 12 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/RunValues.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "presentation/IntroSession.h"
#include "presentation/SmoothFollow.h"
#include "presentation/StartingCamAnimationHandler.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test::intro_flyby {
namespace {

constexpr double kFrame = 0.02;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameTurn(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. The limit of 0.99999 lets through a difference of about half a degree.
    if (std::abs(glm::dot(a, b)) > 0.99999f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "turned differently";
}

// Stands in for the level session: counts what the intro asks of it.
class CountingSession : public Component, public IntroSession {
public:
    int countDowns = 0;
    int minimaps = 0;
    // Registers this object as the session that IntroSession::Current() returns, which the last
    // test relies on when it expects null after the session is destroyed.
    void Awake() override { MakeCurrent(*this); }
    void StartCountDown() override { ++countDowns; }
    void ShowMiniMapCanvas() override { ++minimaps; }
};

// A bus on its line with the intro on it, the scene's main camera with its chase camera, the fade
// overlay, four countdown pictures and the GO sign.
struct Rig : EngineFixture {
    TweenSystem tweens{engine};
    CountingSession* session;
    GameObject& bus;
    GameObject& camera;
    SmoothFollow& follow;
    Image& fade;
    GameObject& go;
    std::vector<GameObject*> pictures;
    GameObject* stewardess;
    // ends[k] is the pose where shot k finishes. jumps[k] is where the camera is put after it, so
    // shot k + 1 flies from jumps[k] to ends[k + 1].
    std::vector<GameObject*> ends, jumps;
    GameObject* initial;
    StartingCamAnimationHandler* intro = nullptr;

    explicit Rig(const std::string& busName = "BUS", int mode = 3)
        : session(&engine.CreateObject("GameManager").AddComponent<CountingSession>()),
          bus(engine.CreateObject(busName)), camera(engine.CreateObject("MainCamera")),
          follow(camera.AddComponent<SmoothFollow>()), fade(engine.CreateObject("Fade").AddComponent<Image>()),
          go(engine.CreateObject("Go_Obj")) {
        // The mode is static state shared by all tests, so it is set before the scene is built and
        // put back to 0 in the destructor.
        RunValues::CurrentModeSelected = mode;
        engine.Provide(&tweens);
        host.SetStep(kFrame);
        bus.SetTag("Player");
        // With the bus away from the origin and turned, a pose's world position differs from its
        // local one, so mixing up the two would fail the position checks.
        bus.SetPositionAndRotation({100, 0.4f, -50}, QuatFromEuler({0, 90, 0}));
        fade.color = {0, 0, 0, 0};
        engine.CreateObject("Flash", &go).SetActive(false);
        // The order matters: Shown() returns an index into this list, so 0 is Three and 3 is Go.
        for (const char* name : {"Three", "Two", "One", "Go"}) {
            pictures.push_back(&engine.CreateObject(name));
            pictures.back()->SetActive(false);
        }
        GameObject& holder = engine.CreateObject("StartingCamera", &bus);
        // The holder stays inactive until Begin(), so the fields below are all filled in before
        // the intro starts.
        holder.SetActive(false);
        auto pose = [&](const std::string& name, glm::vec3 at, glm::vec3 euler) {
            GameObject& o = engine.CreateObject(name, &holder);
            o.SetLocalPosition(at);
            o.SetLocalEulerAngles(euler);
            return &o;
        };
        initial = pose("InitialPos", {0, 30, 60}, {25, 180, 0});
        ends = {pose("Shot0", {20, 9, 16}, {15, 230, 0}), pose("Shot1", {9, 3, 14}, {5, 210, 0}),
                pose("Shot2", {0, 7, -18}, {15, 0, 0})};
        jumps = {pose("Jump0", {16, 2, -14}, {0, 320, 0}), pose("Jump1", {10, 14, -30}, {20, 340, 0}),
                 pose("Jump2", {0, 6, -16}, {18, 0, 0})};
        stewardess = &engine.CreateObject("Stewardess", &holder);
        stewardess->SetActive(false);
        intro = &holder.AddComponent<StartingCamAnimationHandler>();
        for (GameObject* o : ends) intro->animateTransforms.emplace_back(o);
        for (GameObject* o : jumps) intro->jumpTransforms.emplace_back(o);
        intro->target = &camera;
        intro->fadeHandlerImage = &fade;
        intro->InitialPos = initial;
        intro->Stewardess = stewardess;
        for (GameObject* o : pictures) intro->CountDowns.emplace_back(o);
        intro->goShownFor = 1.5f;
    }
    ~Rig() {
        RunValues::CurrentModeSelected = 0;
        // This static outlives the Rig, so it is cleared here to keep the next test from seeing an
        // intro that no longer exists.
        StartingCamAnimationHandler::instance = nullptr;
    }

    void Begin() {
        intro->Owner().SetActive(true);
        Run(kFrame);
    }
    // Rounds to whole frames, so 6.0 seconds is 300 frames and a small division error cannot drop
    // one.
    void Run(double seconds) { host.RunFrames(static_cast<std::uint64_t>(std::llround(seconds / kFrame))); }
    // Runs on to a moment counted in real seconds from the first frame of the intro.
    void RunTo(double seconds) {
        const double left = seconds - (engine.GetTime().RealTime() - started);
        // A moment already passed runs nothing; a negative count would turn into a huge unsigned
        // one.
        if (left > 0) Run(left);
    }
    // Gives the index of the one picture showing, -1 for none, or -2 when several show at once,
    // which matches no expected value.
    int Shown() const {
        int shown = -1;
        for (int k = 0; k < 4; ++k)
            if (pictures[k]->ActiveSelf()) {
                if (shown != -1) return -2;
                shown = k;
            }
        return shown;
    }
    double started = 0.0;
};

TEST(StartingCamAnimationHandler, FliesThreeShotsWithAFadeAndAJumpAfterEachThenHandsTheLevelOver) {
    Rig rig;
    EXPECT_TRUE(StartingCamAnimationHandler::HoldsTheStart(rig.engine) == false)
        << "an intro on a hidden object holds nothing";
    rig.Begin();
    // Begin() has already run one frame, so that frame is taken off to put zero at its start.
    rig.started = rig.engine.GetTime().RealTime() - kFrame;
    EXPECT_EQ(StartingCamAnimationHandler::instance.Get(), rig.intro);
    EXPECT_TRUE(StartingCamAnimationHandler::HoldsTheStart(rig.engine));
    EXPECT_FALSE(rig.follow.Enabled());
    EXPECT_EQ(rig.Shown(), 0);
    // One frame of the first shot covers about 0.35 units (52.7 units in 3 s), so the tolerance
    // leaves room for a single step.
    EXPECT_TRUE(Near(rig.camera.Position(), rig.initial->Position(), 0.5f));

    struct Moment {
        double at;
        int shown;           // the countdown picture up
        GameObject* camera;  // where the camera stands, or null while it is between poses
        float alpha;
    };
    // A cycle is 3 s of flight, then 1 s of fading out at the end pose. The jump comes at 4 s and
    // the fade back in overlaps the next flight, so alpha is 0.5 at both 3.5 and 4.5.
    const Moment moments[] = {
        {3.5, 0, rig.ends[0], 0.5f},   // at the end of shot 0, fading out
        {4.5, 1, nullptr, 0.5f},       // jumped, fading back in
        {7.5, 1, rig.ends[1], 0.5f},
        {8.5, 2, nullptr, 0.5f},
        {11.5, 2, rig.ends[2], 0.5f},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        rig.RunTo(m.at);
        EXPECT_EQ(rig.Shown(), m.shown);
        EXPECT_NEAR(rig.fade.color.a, m.alpha, 0.05f);
        if (m.camera) {
            EXPECT_TRUE(Near(rig.camera.Position(), m.camera->Position(), 1e-2f));
            EXPECT_TRUE(SameTurn(rig.camera.Rotation(), m.camera->Rotation()));
        }
        EXPECT_EQ(rig.session->countDowns, 0);
        EXPECT_FALSE(rig.follow.Enabled());
    }
    rig.RunTo(12.3);
    EXPECT_EQ(rig.session->countDowns, 1);
    EXPECT_EQ(rig.session->minimaps, 1);
    EXPECT_TRUE(rig.follow.Enabled());
    EXPECT_TRUE(rig.go.Child(0)->ActiveSelf());
    EXPECT_EQ(rig.Shown(), 3);
    EXPECT_FALSE(StartingCamAnimationHandler::HoldsTheStart(rig.engine));
    EXPECT_TRUE(StartingCamAnimationHandler::InScene(rig.engine));
    // The GO sign is set to show for 1.5 s from about 12 s, so it should be gone by roughly 13.5.
    rig.RunTo(14.5);
    EXPECT_NEAR(rig.fade.color.a, 0.0f, 1e-3f);
    EXPECT_EQ(rig.Shown(), -1) << "the GO pictures go once the race is on";
    EXPECT_FALSE(rig.go.Child(0)->ActiveSelf());
    rig.RunTo(30);
    EXPECT_EQ(rig.session->countDowns, 1) << "the intro runs once";
}

TEST(StartingCamAnimationHandler, EachShotAfterTheFirstFliesFromWhereTheCameraJumped) {
    for (int shot = 1; shot <= 2; ++shot) {
        SCOPED_TRACE(shot);
        Rig rig;
        rig.Begin();
        rig.started = rig.engine.GetTime().RealTime() - kFrame;
        // Half a second into the shot the camera has come a sixth of the way.
        rig.RunTo(4.0 * shot + 0.5);
        const glm::vec3 from = rig.jumps[shot - 1]->Position(), to = rig.ends[shot]->Position();
        // The longer of these two flights is about 29 units in 3 s, or 0.19 a frame, so 0.2 allows
        // a timing difference of about one frame.
        EXPECT_TRUE(Near(rig.camera.Position(), from + (to - from) * (0.5f / 3.0f), 0.2f));
    }
}

TEST(StartingCamAnimationHandler, AStewardessGreetsOnlyOnTheTwoCrewedCoachesInARace) {
    struct Case {
        const char* bus;
        int mode;
        bool greets;
    };
    // Both the name and the mode have to match: bus1 fails though bus1_A passes, and bus1_A fails
    // outside mode 3.
    const Case cases[] = {
        {"bus1_A", 3, true},  {"bus2_A_Compressed", 3, true}, {"BUS", 3, false},
        {"bus1", 3, false},   {"bus1_A", 1, false},           {"bus2_A_Compressed", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " in mode " + std::to_string(c.mode));
        Rig rig(c.bus, c.mode);
        rig.Begin();
        // Six seconds lands in the second shot; seven more go past the end of the intro, when the
        // stewardess must be hidden again.
        rig.Run(6.0);
        EXPECT_EQ(rig.stewardess->ActiveSelf(), c.greets);
        rig.Run(7.0);
        EXPECT_FALSE(rig.stewardess->ActiveSelf());
        EXPECT_EQ(rig.session->countDowns, 1);
    }
}

TEST(StartingCamAnimationHandler, APauseHoldsTheFirstTwoShotsButNotTheLast) {
    struct Case {
        double pauseAt;
        bool goComesWhilePaused;
    };
    // The pauses fall inside the first shot (0 to 3 s), the second (4 to 7 s) and the third (8 to
    // 11 s).
    const Case cases[] = {{2.0, false}, {6.0, false}, {9.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauseAt);
        Rig rig;
        rig.Begin();
        rig.started = rig.engine.GetTime().RealTime() - kFrame;
        rig.RunTo(c.pauseAt);
        // At this scale 20 real seconds add only 0.00002 s of game time, so an intro that finishes
        // meanwhile must be counting real time.
        rig.engine.GetTime().SetTimeScale(0.000001);
        rig.Run(20.0);
        EXPECT_EQ(rig.session->countDowns, c.goComesWhilePaused ? 1 : 0);
        rig.engine.GetTime().SetTimeScale(1.0);
        // The earliest pause leaves about 10 s of intro, so 12 s is enough to finish. For the last
        // case it shows that resuming does not start a second countdown.
        rig.Run(12.0);
        EXPECT_EQ(rig.session->countDowns, 1);
    }
}

TEST(StartingCamAnimationHandler, WithNoSessionTheIntroStillEndsAndGivesTheCameraBack) {
    Rig rig;
    rig.session->Owner().SetActive(false);
    rig.engine.Destroy(rig.session->Owner());
    // The holder is still inactive, so this frame passes without starting the intro.
    rig.Run(kFrame);
    // The object behind this raw pointer has been destroyed, so it must not be used from here on.
    rig.session = nullptr;
    EXPECT_EQ(IntroSession::Current(), nullptr);
    rig.Begin();
    rig.Run(13.0);
    EXPECT_TRUE(rig.follow.Enabled());
    EXPECT_FALSE(StartingCamAnimationHandler::HoldsTheStart(rig.engine));
}

}  // namespace
}  // namespace vt::test::intro_flyby
