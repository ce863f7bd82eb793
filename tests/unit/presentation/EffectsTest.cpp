/*
 * Runs the game's small scene effects frame by frame and checks what they show at chosen moments,
 * from loading dots and flares to random draws, delayed calls and a screen size picked by memory.
 * World provides the services the effects use and fixes the frame length, so time is counted in
 * frames and never measured. Where a change is due at a known moment, many checks sample shortly
 * before and after it instead of on it. Slowing or stopping the time scale separates effects that
 * run on real time from those that follow game time. The last test checks that the types are
 * registered under the expected names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/tween/TweenSystem.h"
#include "presentation/Blinkers.h"
#include "presentation/PresentationTypes.h"
#include "presentation/Rotators.h"
#include "presentation/SceneEffects.h"
#include "tests/unit/audio/AudioFixture.h"

namespace vt::test {
namespace {

// Frames of a tenth of a second, so the waits of these effects fall on frame edges.
struct World : AudioFixture {
    TweenSystem tweens{engine};
    // A fixed seed makes the draws repeatable. Tests that need to see different outcomes seed it
    // again in each world.
    Random random{7};
    Application app{engine};
    World() {
        engine.Provide(&tweens);
        engine.Provide(&random);
        engine.Provide(&app);
        host.SetStep(0.1);
    }
    // The tweens, random source and app are members here and are destroyed before the engine in
    // the base. Destroying the objects first means no component is torn down after the services it
    // may use are gone.
    ~World() { engine.DestroyAllObjects(); }
    GameObject& Object(const std::string& name, bool active = true) {
        GameObject& o = engine.CreateObject(name);
        // With active false the object is hidden before the caller adds anything, so a component
        // can be given its fields first and is enabled when the test shows the object.
        o.SetActive(active);
        return o;
    }
    // Holds only while the step is the 0.1 s set in the constructor; tests that change the step
    // count their frames themselves.
    void Seconds(double s) { host.RunFrames(static_cast<std::uint64_t>(std::lround(s / 0.1))); }
};

TEST(DotsAnim, OneTwoThreeFourDotsASecondApartThenOneAgainAndTheNextCycleAt4Point2) {
    World w;
    GameObject* dots[] = {&w.Object("Dot1"), &w.Object("Dot2", false), &w.Object("Dot3", false),
                          &w.Object("Dot4", false)};
    DotsAnim& anim = w.Object("Loading").AddComponent<DotsAnim>();
    anim.Dot1 = Handle<GameObject>(dots[0]);
    anim.Dot2 = Handle<GameObject>(dots[1]);
    anim.Dot3 = Handle<GameObject>(dots[2]);
    anim.Dot4 = Handle<GameObject>(dots[3]);
    // Counts the visible dots, each true adding 1. It does not tell which dots they are.
    auto shown = [&] {
        int n = 0;
        for (GameObject* d : dots) n += d->ActiveSelf();
        return n;
    };
    // At each time (seconds since the start, sampled mid-step), how many dots show.
    const std::pair<double, int> expected[] = {{0.05, 1}, {0.95, 1}, {1.05, 2}, {2.05, 3}, {3.05, 4}, {3.95, 4},
                                               {4.05, 1}, {4.15, 1}, {4.25, 1}, {5.15, 1}, {5.25, 2}, {6.25, 3},
                                               {7.25, 4}, {8.25, 1}, {9.45, 2}};
    // Half the usual step, so the samples at 0.95 and 1.05 s sit one frame either side of the
    // change at 1 s.
    w.host.SetStep(0.05);
    double now = 0.0;
    for (const auto& [at, count] : expected) {
        // Runs just the frames since the last sample: from 0.95 to 1.05 s that is 0.1 / 0.05 = 2.
        // The times in the table therefore have to rise.
        w.host.RunFrames(static_cast<std::uint64_t>(std::lround((at - now) / 0.05)));
        now = at;
        EXPECT_EQ(shown(), count) << "at " << at << " s";
    }
    // The pause screen does not hold it: the dots count in real time.
    w.engine.GetTime().SetTimeScale(0.000001);
    w.host.RunFrames(20);
    // Cycles of 4.2 s put the start of the third at 8.4 s and its third dot at 10.4 s, one frame
    // before this sample.
    EXPECT_EQ(shown(), 3) << "at 10.45 s, game time standing";
}

TEST(EnableConfet, EachShowingHidesTheControlsBurstsAfterAMomentAndCheersOnlyWhenTaggedSig) {
    for (const bool sig : {false, true}) {
        World w;
        GameObject& confetti = w.Object("Confetti", false);
        GameObject& controls = w.Object("Controls");
        AudioSource& cheer = w.Source("Celebration", w.audio->Clips().Add("Celebration", 3.5));
        GameObject& screen = w.Object("LevelComplete", false);
        if (sig) screen.SetTag("sig");
        EnableConfet& c = screen.AddComponent<EnableConfet>();
        c.ConfetObj = {Handle<GameObject>(&confetti)};
        c.ControlsCanvasObj = Handle<GameObject>(&controls);
        c.CelebraionSound = Handle<AudioSource>(&cheer);
        w.engine.GetTime().SetTimeScale(0.000001);  // the result screens slow game time to a crawl
        // Two rounds, because the effect must run at each showing and not just the first. The
        // state is put back by hand before each, and the cheer is stopped so that a second one can
        // be heard.
        for (int showing = 0; showing < 2; ++showing) {
            confetti.SetActive(false);
            controls.SetActive(true);
            cheer.Stop();
            screen.SetActive(true);
            w.host.RunFrames(1);
            EXPECT_FALSE(controls.ActiveSelf()) << "showing " << showing;
            EXPECT_EQ(cheer.IsPlaying(), sig) << "showing " << showing;
            w.host.RunFrames(1);
            EXPECT_FALSE(confetti.ActiveSelf()) << "not yet at 0.2 s";
            // These two frames bring the time to 0.4 s, one frame past the burst.
            w.host.RunFrames(2);
            EXPECT_TRUE(confetti.ActiveSelf()) << "showing " << showing << ": the burst at 0.3 s of real time";
            // Hiding the screen makes the SetActive(true) of the next round a real enabling.
            screen.SetActive(false);
        }
    }
}

TEST(FlareAnim1, ThePairsTakeTurnsEverySecondFromEachEnabling) {
    World w;
    std::vector<GameObject*> flares;
    GameObject& holder = w.Object("Flares", false);
    FlareAnim1& anim = holder.AddComponent<FlareAnim1>();
    for (int k = 0; k < 4; ++k) {
        flares.push_back(&w.Object("Flare" + std::to_string(k)));
        anim.Flares.push_back(Handle<GameObject>(flares.back()));
    }
    // One digit per flare, so a single comparison checks which are lit and which are dark.
    auto state = [&] {
        std::string s;
        for (GameObject* f : flares) s += f->ActiveSelf() ? '1' : '0';
        return s;
    };
    holder.SetActive(true);
    w.host.RunFrames(1);
    EXPECT_EQ(state(), "1100");
    // The single frame before this puts the samples at 0.1, 1.1 and 2.1 s, clear of the changes at
    // 1 and 2 s.
    w.Seconds(1.0);
    EXPECT_EQ(state(), "0011");
    w.Seconds(1.0);
    EXPECT_EQ(state(), "1100");
    w.Seconds(0.5);
    holder.SetActive(false);
    holder.SetActive(true);
    w.host.RunFrames(1);
    EXPECT_EQ(state(), "1100") << "enabled again, it starts over";
    // A shorter list than four lights what it has.
    anim.Flares.resize(1);
    holder.SetActive(false);
    holder.SetActive(true);
    w.Seconds(1.0);
    EXPECT_FALSE(flares[0]->ActiveSelf());
}

TEST(Blinkers, ASparkShowsOneSecondInThreeAndAFlaresMachinePlaysOnePointOneInThreePointOne) {
    World w;
    GameObject& s = w.Object("Spark");
    // The component sits on the very object it hides, so the call that shows it again has to run
    // while that object is inactive.
    s.AddComponent<spark>();
    GameObject& f = w.Object("Flare");
    Animator& machine = f.AddComponent<Animator>();
    f.AddComponent<flareAnim>();
    w.host.RunFrames(1);
    // The spark: shown until 1 s, hidden until 3, shown until 4, hidden until 6...
    const std::pair<double, bool> sparkSeen[] = {{0.95, true}, {1.15, false}, {2.95, false}, {3.15, true},
                                                 {3.95, true}, {4.15, false}, {6.15, true}};
    const std::pair<double, bool> machineOn[] = {{0.95, true}, {1.15, true}, {1.25, false}, {3.05, false},
                                                 {3.25, true}, {4.25, true}, {4.45, false}};
    w.host.SetStep(0.05);
    // The frame already run was still 0.1 s long, so the clock starts there and not at 0.
    double now = 0.1;
    std::size_t i = 0, j = 0;
    // Walks both tables in one pass in order of time. A table that is used up counts as 1e9, so
    // the other decides the next stop, and where both name the same moment, as at 0.95, both are
    // checked on the same frame.
    while (i < std::size(sparkSeen) || j < std::size(machineOn)) {
        const double next = std::min(i < std::size(sparkSeen) ? sparkSeen[i].first : 1e9,
                                     j < std::size(machineOn) ? machineOn[j].first : 1e9);
        w.host.RunFrames(static_cast<std::uint64_t>(std::lround((next - now) / 0.05)));
        now = next;
        // Comparing doubles with == works here because next is a copy of a table entry, not the
        // result of a sum.
        if (i < std::size(sparkSeen) && sparkSeen[i].first == next) {
            EXPECT_EQ(s.ActiveSelf(), sparkSeen[i].second) << "spark at " << next;
            ++i;
        }
        if (j < std::size(machineOn) && machineOn[j].first == next) {
            EXPECT_EQ(machine.Enabled(), machineOn[j].second) << "flare at " << next;
            ++j;
        }
    }
}

TEST(PerFrameRotators, TurnByTheirAnglePerFrameAt60HzAndKeepThatPaceAtOtherRates) {
    struct Case {
        const char* what;
        double step;
        int frames;
    };
    // One second of frames each: the same turn whatever the rate.
    const Case cases[] = {{"60 Hz", 1.0 / 60.0, 60}, {"144 Hz", 1.0 / 144.0, 144}, {"30 Hz", 1.0 / 30.0, 30}};
    for (const Case& c : cases) {
        World w;
        w.host.SetStep(c.step);
        GameObject& bus = w.Object("StoreBus");
        bus.AddComponent<RotateBus>();
        GameObject& layer = w.Object("Layer");
        layer.AddComponent<RotateLayer>();
        GameObject& fan = w.Object("Fan");
        fan.AddComponent<rot>();
        GameObject& prop = w.Object("Prop");
        csRotate& cs = prop.AddComponent<csRotate>();
        cs.YRotateSpeed = 2.0f;
        w.host.RunFrames(static_cast<std::uint64_t>(c.frames));
        // 60 reference frames: 18 degrees at 0.3 a frame, 300 at 5, 120 at 2.
        const glm::vec3 up(0, 1, 0), fwd(0, 0, 1);
        EXPECT_NEAR(glm::degrees(glm::angle(bus.LocalRotation())), 18.0f, 0.05f) << c.what;
        // The angle alone says nothing about the axis. A turn about y leaves the up vector where
        // it was, which gives a dot product of 1.
        EXPECT_NEAR(glm::dot(bus.LocalRotation() * up, up), 1.0f, 1e-4f) << c.what << ": about y alone";
        EXPECT_NEAR(glm::degrees(glm::angle(layer.LocalRotation())), 18.0f, 0.05f) << c.what;
        EXPECT_NEAR(glm::dot(layer.LocalRotation() * fwd, fwd), 1.0f, 1e-4f) << c.what << ": about z alone";
        const glm::vec3 fanUp = fan.LocalRotation() * up;
        // The fan turns about x, which carries up towards z. atan2 answers between -180 and 180
        // degrees, so a turn of 300 reads as 300 - 360 = -60.
        EXPECT_NEAR(std::atan2(fanUp.z, fanUp.y), glm::radians(300.0f - 360.0f), 2e-3f) << c.what;
        EXPECT_NEAR(glm::degrees(glm::angle(prop.LocalRotation())), 120.0f, 0.1f) << c.what;
    }
    // Game time stands behind the pause screen, and so do the props.
    World w;
    GameObject& bus = w.Object("StoreBus");
    bus.AddComponent<RotateBus>();
    // One frame of turning first, so that a jump back to the starting pose would show up as well
    // as further turning.
    w.host.RunFrames(1);
    const glm::quat before = bus.LocalRotation();
    w.engine.GetTime().SetTimeScale(0.0);
    w.host.RunFrames(100);
    EXPECT_NEAR(glm::dot(before, bus.LocalRotation()), 1.0f, 1e-6f);
}

TEST(RotateFlareAndWheel, TurnAndSwellForEverAtTheirPace) {
    World w;
    w.host.SetStep(0.05);
    GameObject& a = w.Object("FlareA");
    GameObject& b = w.Object("FlareB");
    RotateFlare& rf = w.Object("Flares").AddComponent<RotateFlare>();
    rf.flares = {Handle<GameObject>(&a), Handle<GameObject>(&b)};
    GameObject& wheel = w.Object("offerwheel");
    GameObject& sign = w.Object("PromoSign");
    RotateWheel& rw = w.Object("Promo").AddComponent<RotateWheel>();
    rw.offerwheel = Handle<GameObject>(&wheel);
    rw.PromoSign = Handle<GameObject>(&sign);
    w.host.RunFrames(1);
    // Follows the object's x axis in the xy plane and gives its angle from -180 to 180 degrees, so
    // whole turns drop out of the result.
    auto zTurn = [](const GameObject& o) {
        const glm::vec3 x = o.Rotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(x.y, x.x));
    };
    // The tweens run from the frame after their start: 13 frames are 0.65 s of their time.
    w.host.RunFrames(13);
    // 360 * 0.65 / 2.5 is 93.6 degrees. The other flare should stand at -52 and the wheel at 156,
    // all within the half circle zTurn can tell apart.
    EXPECT_NEAR(zTurn(a), 360.0f * 0.65f / 2.5f, 0.5f);
    EXPECT_NEAR(zTurn(b), -360.0f * 0.65f / 4.5f, 0.5f) << "the other way, slower";
    EXPECT_NEAR(zTurn(wheel), 360.0f * 0.65f / 1.5f, 0.5f);
    w.host.RunFrames(150);  // 8.15 s: three whole turns more of the first
    EXPECT_NEAR(zTurn(a), 360.0f * 0.65f / 2.5f, 0.5f) << "it goes on turning";
    // By 8.15 s the wheel has turned 1956 degrees. Less five whole turns (1800) that leaves 156,
    // the same angle as in the first sample.
    EXPECT_NEAR(zTurn(wheel), 360.0f * 8.15f / 1.5f - 5 * 360.0f, 0.5f);
    // The sign swells to 1.11 over 0.3 s and back over the next 0.3, for ever.
    const double phase = std::fmod(8.15, 0.6);
    const double expected = phase < 0.3 ? 1.0 + 0.11 * phase / 0.3 : 1.11 - 0.11 * (phase - 0.3) / 0.3;
    EXPECT_NEAR(sign.LocalScale().x, expected, 0.002);
    EXPECT_NEAR(sign.LocalScale().y, sign.LocalScale().x, 1e-6f);
}

TEST(start_Ani, ActivatesOneDrawnEntryAndNothingForAnEmptyList) {
    std::set<int> drawn;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        World w;
        // Seeded before the holder is shown, since the draw is made when it is enabled. Forty
        // different seeds give each of the three entries ample chance to come up.
        w.random.Seed(seed);
        std::vector<GameObject*> intros;
        GameObject& holder = w.Object("Intro", false);
        start_Ani& s = holder.AddComponent<start_Ani>();
        for (int k = 0; k < 3; ++k) {
            intros.push_back(&w.Object("Intro" + std::to_string(k), false));
            s.StartAni.push_back(Handle<GameObject>(intros.back()));
        }
        holder.SetActive(true);
        // No frame has run since the activation, so both the instance and the draw must already be
        // in place by the time SetActive returns.
        ASSERT_EQ(start_Ani::instance, &s);
        ASSERT_GE(s.randomNum, 0);
        ASSERT_LT(s.randomNum, 3);
        drawn.insert(s.randomNum);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(intros[static_cast<std::size_t>(k)]->ActiveSelf(), k == s.randomNum);
        // A second one leaves the first as the instance.
        w.Object("Other").AddComponent<start_Ani>();
        EXPECT_EQ(start_Ani::instance, &s);
        // The instance is static. If it were not cleared here, it would point at a destroyed
        // object in the next world, and the new start_Ani would not take its place.
        w.engine.DestroyAllObjects();
        EXPECT_EQ(start_Ani::instance, nullptr);
    }
    EXPECT_EQ(drawn.size(), 3u) << "every entry can be drawn, the last one too";
    World w;
    // Added to an object already shown, so it wakes with its list still empty, and the number has
    // to stay at 0.
    start_Ani& empty = w.Object("Empty").AddComponent<start_Ani>();
    EXPECT_EQ(empty.randomNum, 0);
    EXPECT_TRUE(empty.StartAni.empty());
}

TEST(MaterialAssign, GivesTheFirstPassengerOneOfTheFiveLooks) {
    const glm::vec4 looks[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        World w;
        w.random.Seed(seed);
        GameObject& first = w.Object("Passenger0");
        MeshRenderer& body = first.AddComponent<MeshRenderer>();
        GameObject& second = w.Object("Passenger1");
        MeshRenderer& other = second.AddComponent<MeshRenderer>();
        const glm::vec4 before = other.color;
        // Held through its base type, so this half of the test covers MaterialAssign1 and the half
        // after the loop MaterialAssign itself.
        MaterialAssign& m = w.Object("Looks").AddComponent<MaterialAssign1>();
        m.materials.assign(std::begin(looks), std::end(looks));
        m.passengers = {Handle<GameObject>(&first), Handle<GameObject>(&second)};
        w.host.RunFrames(1);
        // Stays at -1 when the colour equals none of the five looks exactly, which fails the check
        // after the loop.
        int found = -1;
        for (int k = 0; k < 5; ++k)
            if (body.color == looks[k]) found = k;
        EXPECT_GE(found, 0) << "seed " << seed;
        seen.insert(found);
        EXPECT_EQ(other.color, before) << "only entry 0 is recoloured";
    }
    EXPECT_EQ(seen.size(), 5u);
    // Fewer than five looks: a draw past the end leaves the passenger as it is, and no passengers
    // at all is no crash.
    World w;
    GameObject& p = w.Object("Passenger");
    MeshRenderer& body = p.AddComponent<MeshRenderer>();
    const glm::vec4 before = body.color;
    // Its materials are left empty, so whichever look is drawn lies past the end of the list.
    MaterialAssign& m = w.Object("Looks").AddComponent<MaterialAssign>();
    m.passengers = {Handle<GameObject>(&p)};
    // The opposite case: five looks to draw from but no passenger to give one to.
    w.Object("NoOne").AddComponent<MaterialAssign>().materials.assign(std::begin(looks), std::end(looks));
    w.host.RunFrames(1);
    EXPECT_EQ(body.color, before);
}

TEST(testScript1, WhileTheSessionSaysSheTalksSheWalksToHerMarkOneFrameStepPerCallTwoSecondsLate) {
    World w;
    w.host.SetStep(0.1);
    static bool talking = false;
    StaticFields statics;
    // The component reaches the flag through this name. It reads it to start walking and clears it
    // with its first step, so the test sees the change in its own variable.
    statics.Bind(std::string(testScript1::kTalkingFlag), &talking);
    w.engine.Provide(&statics);
    GameObject& mark = w.Object("Mark");
    mark.SetPosition({0, 0, 10});
    GameObject& her = w.Object("Stewardess");
    testScript1& walk = her.AddComponent<testScript1>();
    walk.des = Handle<GameObject>(&mark);
    w.host.RunFrames(1);
    w.host.RunFrames(10);
    EXPECT_EQ(her.Position(), glm::vec3(0.0f)) << "silent, she stands";
    talking = true;
    w.host.RunFrames(1);  // the first call is asked for
    // The first call is due two seconds, or 20 frames, after the frame that asked for it. 19
    // frames still leave her standing, and the next one moves her.
    w.host.RunFrames(19);
    EXPECT_EQ(her.Position(), glm::vec3(0.0f)) << "the calls come two seconds late";
    EXPECT_TRUE(talking);
    w.host.RunFrames(1);
    EXPECT_FALSE(talking) << "the first step clears the flag";
    // Every call asked for before the flag cleared still runs: about two seconds of steps of a
    // frame's time each, 0.1 m at a time, facing the mark.
    w.host.RunFrames(30);
    // About 20 calls were asked for while the flag was up, each worth 0.1 m, which makes 2 m. The
    // tolerance allows for one call more or less.
    EXPECT_NEAR(her.Position().z, 2.0f, 0.11f);
    EXPECT_NEAR(her.Position().x, 0.0f, 1e-5f);
    EXPECT_GT(glm::dot(her.Forward(), glm::vec3(0, 0, 1)), 0.999f);
    const float stood = her.Position().z;
    w.host.RunFrames(30);
    // An exact comparison, because with no calls left to run she must not move at all.
    EXPECT_EQ(her.Position().z, stood) << "and then she stops until the flag is raised again";
}

TEST(EnableFadeAndAAA, TheFadeCameraGoesOnRequestAndTheMenuComesThreeSecondsAfterStart) {
    World w;
    GameObject& cam = w.Object("FadeCam");
    EnableFade& fade = w.Object("Fade").AddComponent<EnableFade>();
    fade.FadeCam = Handle<GameObject>(&cam);
    AAA& jump = w.Object("Jump").AddComponent<AAA>();
    w.host.RunFrames(1);
    EXPECT_EQ(EnableFade::instance, &fade);
    EnableFade::instance->EnabelFadeCam();
    EXPECT_TRUE(cam.ActiveSelf()) << "switching it on does nothing";
    EnableFade::instance->DisableFadeCam();
    EXPECT_FALSE(cam.ActiveSelf());
    // With the frame above this makes 29 frames, or 2.9 s. The two that follow reach 3.1 s, just
    // past the call.
    w.host.RunFrames(28);
    EXPECT_TRUE(jump.IsInvoking("Up")) << "not yet at 2.9 s";
    w.host.RunFrames(2);
    EXPECT_FALSE(jump.IsInvoking("Up")) << "called at 3 s";
}

TEST(GameResolutionManager, ReadsTheMachinesMemoryAndShrinksTheScreenOnlyAtThreeGigabytesOrLess) {
    // Kilobytes are divided by 1024 and the fraction is dropped: 16318312 / 1024 = 15935.85 gives
    // 15935. MemTotal is found on whichever line it stands, and a missing entry, a value that is
    // no number or a unit other than kB gives 0.
    const std::pair<const char*, std::int64_t> texts[] = {
        {"MemTotal:        3147776 kB\nMemFree: 1 kB\n", 3074},
        {"MemFree:  1000 kB\nMemTotal: 3148800 kB\n", 3075},
        {"MemTotal:       16318312 kB\n", 15935},
        {"MemFree: 1000 kB\n", 0},
        {"MemTotal: lots\n", 0},
        {"MemTotal: 3147776 MB\n", 0},
        {"", 0},
    };
    for (const auto& [text, mb] : texts) EXPECT_EQ(GameResolutionManager::MemoryMbFromMemInfo(text), mb) << text;

    struct Case {
        const char* memInfo;  // nullptr: a file that cannot be read
        glm::ivec2 screen, after;
        bool fullScreen;
    };
    // The first two cases stand either side of the limit: 3074 MB still shrinks the screen, 3075
    // MB leaves it alone. Shrinking takes three quarters of each side and drops the fraction, so
    // 1281 x 721 becomes 960 x 540, and it also turns full screen on.
    const Case cases[] = {
        {"MemTotal: 3147776 kB\n", {1080, 1920}, {810, 1440}, true},
        {"MemTotal: 3148800 kB\n", {1080, 1920}, {1080, 1920}, false},
        {"MemTotal: 2097152 kB\n", {1281, 721}, {960, 540}, true},
    };
    const std::string path = ::testing::TempDir() + "/meminfo-effects-test";
    for (const Case& c : cases) {
        World w;
        {
            // The stream lives in its own block so that it is closed, and the text written out,
            // before the component opens the same path.
            std::ofstream file(path);
            file << c.memInfo;
        }
        w.app.SetResolution(c.screen.x, c.screen.y, false);
        // Created hidden, so the path to the test's own file is set before the component starts
        // and reads it.
        GameObject& o = w.Object("Resolution", false);
        GameResolutionManager& r = o.AddComponent<GameResolutionManager>();
        r.memInfoFile = path;
        o.SetActive(true);
        w.host.RunFrames(1);
        EXPECT_EQ(r.cc, c.screen);
        EXPECT_EQ(glm::ivec2(w.app.ScreenWidth(), w.app.ScreenHeight()), c.after) << c.memInfo;
        EXPECT_EQ(w.app.FullScreen(), c.fullScreen) << c.memInfo;
    }
    std::remove(path.c_str());
    // Without the file it asks the platform, which counts the same memory.
    World w;
    GameObject& o = w.Object("Resolution", false);
    GameResolutionManager& r = o.AddComponent<GameResolutionManager>();
    r.memInfoFile = path + "-missing";
    // The object is never shown here, so the figure is asked for directly and the screen size does
    // not come into it.
    EXPECT_EQ(r.MachineMemoryMb(), w.app.SystemMemoryMb());
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Scenes and scripts reach every piece by the game's own names.
TEST(PresentationTypes, EveryEffectAndSoundPieceIsDeclaredWithItsFieldsAndOperations) {
    TypeRegistry types;
    StaticFields statics;
    RegisterPresentationTypes(types, statics);
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> operations;
    };
    // These are the names that must exist, not a full listing: an extra field passes, while a
    // renamed or dropped one fails. The spelling has to match the registered names exactly,
    // oddities included.
    const Case cases[] = {
        {"MusicHandler", {"GameplayMusicChanged"}, {}},
        {"SoundController",
         {"countDownAudioSource", "pickUpSound", "OpponentEliminated", "CheckpointCollected", "typingSound",
          "CounterSound", "countDown", "fireworksSounds", "main_", "typingSound1", "CounterSound1", "ExplosionSound",
          "audioSources", "boostAudioControl", "BgSoundsObj"},
         {"playExplosionSound", "playTypingSound", "playCounterSound", "playFireWorksSound", "playCountDownSound",
          "playChkPointCollectedSound", "playOpponentEliminatedSound", "PlayCoinPickUp", "PlayNamed"}},
        {"DotsAnim", {"Dot1", "Dot2", "Dot3", "Dot4"}, {}},
        {"EnableConfet", {"ConfetObj", "ControlsCanvasObj", "CelebraionSound"}, {}},
        {"EnableFade", {"FadeCam", "PassengerEnable"}, {"EnabelFadeCam", "DisableFadeCam"}},
        {"FlareAnim1", {"Flares"}, {}},
        {"FlareHandler", {"otherFlare"}, {}},
        {"RotateFlare", {"flares"}, {}},
        {"RotateWheel", {"offerwheel", "PromoSign"}, {}},
        {"csRotate", {"XRotateSpeed", "YRotateSpeed", "ZRotateSpeed"}, {}},
        {"start_Ani", {"StartAni", "randomNum"}, {}},
        {"MaterialAssign", {"materials", "passengers"}, {}},
        {"MaterialAssign1", {"materials", "passengers"}, {}},
        {"testScript1", {"des"}, {"Playthis"}},
        {"spark", {}, {"DisAbleAnim", "EnableAnim"}},
        {"flareAnim", {}, {"DisAbleAnim", "Enable"}},
        {"AAA", {}, {"Up"}},
        {"ParticleSystem", {"effect", "seed", "playOnEnable", "unscaledTime", "scale", "maxParticles", "isPlaying",
                            "particleCount"}, {"Play", "Stop", "Clear"}},
    };
    for (const Case& c : cases) {
        const TypeDecl* decl = types.Find(c.type);
        // An ASSERT, because decl is dereferenced just below and a missing type has to end the
        // test here.
        ASSERT_NE(decl, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(decl->Field(f), nullptr) << c.type << "." << f;
        for (const char* o : c.operations) EXPECT_NE(decl->Operation(o), nullptr) << c.type << "." << o;
    }
    // For these types only the declaration itself is checked, not any fields or operations.
    for (const char* marker : {"RotateBus", "RotateLayer", "rot", "GameResolutionManager", "box", "Sensor",
                               "DoChangeMaterial", "um_LevelManager"})
        EXPECT_NE(types.Find(marker), nullptr) << marker;
}

}  // namespace
}  // namespace vt::test
