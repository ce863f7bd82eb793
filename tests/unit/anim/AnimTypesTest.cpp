/*
 * Checks that animation components can be set, read back and driven by name through a
 * TypeRegistry, with their values given as JSON, and that they keep running on real time when
 * asked. TypesFixture registers the animation types, and its Set helper hands back the setter's
 * error text, which is empty when the value was taken. A value that names a shared controller goes
 * through the Assets resolver. The last test leaves the registry aside and sets the components'
 * own members under a nearly stopped game clock.
 */
#include "platform/anim/AnimTypes.h"

#include <gtest/gtest.h>

#include <memory>

#include "../runtime/Fixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"

namespace vt::test {
namespace {

// The first transition leaves out "is" and is taken when Open is true; the second needs "is":
// false to be the way back. With Open false at the start, a new machine stays in Hidden until the
// test sets it.
const Json kPanel = Json::parse(R"({
    "parameters": {"Open": false},
    "entry": "Hidden",
    "states": [{"name": "Hidden", "clip": "PanelHidden", "length": 0},
               {"name": "Shown", "clip": "PanelIn", "length": 0.5}],
    "transitions": [{"from": "Hidden", "when": "Open", "to": "Shown"},
                    {"from": "Shown", "when": "Open", "is": false, "to": "Hidden"}]
})");

// Offers one shared controller, "SharedPanel", as the asset list would.
struct Assets final : RefResolver {
    AnimatorControllerRef shared;
    GameObject* Object(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> Asset(std::string_view kind, std::string_view name) const override {
        // The kind has to match as well as the name. Any other pair gives a null pointer, which
        // reaches the test as the error `no animator "Missing"`.
        return kind == "animator" && name == "SharedPanel" ? shared : nullptr;
    }
};

struct TypesFixture : EngineFixture {
    TypeRegistry types;
    Assets assets;
    // The types have to be registered before the first Set, which finds the setters in this
    // registry. The shared controller has the single state Idle, which no other controller here
    // has, so a test can tell which of them an animator holds.
    TypesFixture() {
        RegisterAnimTypes(types);
        auto shared = std::make_shared<AnimatorController>();
        shared->name = "SharedPanel";
        shared->states = {{"Idle", "PanelIdle", 1.0, true}};
        assets.shared = shared;
    }
    // Finds the type from the component itself, then the setter by field name, and passes the
    // fixture's assets along for values that are names. The field must be a registered one, as the
    // result of the lookup is used without a check.
    std::string Set(Component& c, const char* field, const Json& value) {
        return types.Of(c)->Field(field)->set(c, value, assets);
    }
};

TEST(AnimTypes, AnimatorControllersAreCheckedWholeWhenSet) {
    TypesFixture f;
    auto& animator = f.engine.CreateObject("PausePanel").AddComponent<Animator>();
    struct Case {
        Json value;
        const char* error;
    };
    // The cases run in this order on one animator. The two good values come last, and kPanel after
    // "SharedPanel", so the Hidden checked after the loop can only come from kPanel. The case with
    // "Go" and "B" has two faults in one transition, and both are told in one message, joined by
    // "; ".
    const Case cases[] = {
        {42, "expected an animator name or {...}, got a number"},
        {"Missing", "no animator \"Missing\""},
        {Json::parse(R"({"states": [{"name": "A", "lenght": 1}]})"), "states: entry 0: unknown key \"lenght\""},
        {Json::parse(R"({"states": [{"name": "A", "length": -1}]})"),
         "states: entry 0: length: expected a length in seconds, got -1"},
        {Json::parse(R"({"parameters": {"Open": 1}})"), "parameters: Open: expected true or false, got a number"},
        {Json::parse(R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "when": "Go", "to": "B"}]})"),
         "transition 0: no state \"B\" to go to; transition 0: no parameter \"Go\""},
        {"SharedPanel", ""},
        {kPanel, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Set(animator, "controller", c.value), c.error) << c.value.dump();
    EXPECT_EQ(animator.CurrentState(), "Hidden") << "the last one taken";

    // What is read back builds the same machine.
    const Json written = f.types.Of(animator)->Field("controller")->get(animator);
    // A second animator takes the JSON read from the first. Equal JSON alone would not show that
    // the machine works, so Open is then set and one frame has to take it from Hidden to Shown.
    auto& copy = f.engine.CreateObject("Copy").AddComponent<Animator>();
    ASSERT_EQ(f.Set(copy, "controller", written), "");
    EXPECT_EQ(f.types.Of(copy)->Field("controller")->get(copy), written);
    copy.SetBool("Open", true);
    f.host.RunFrames(1);
    EXPECT_EQ(copy.CurrentState(), "Shown");

    ASSERT_EQ(f.Set(copy, "controller", "SharedPanel"), "");
    EXPECT_EQ(f.types.Of(copy)->Field("controller")->get(copy), "SharedPanel") << "a shared one is written by name";
    EXPECT_EQ(f.Set(copy, "state", "Idle"), "");
    // This plays on the first animator, which still has the kPanel machine; the copy has just been
    // given the shared controller, which has no state Shown.
    EXPECT_EQ(f.types.Find("Animator")->Operation("Play")->call(animator, "Shown"), "");
    EXPECT_EQ(animator.CurrentState(), "Shown");
}

TEST(AnimTypes, ClipsAndEffectsAreDrivenThroughTheRegistry) {
    TypesFixture f;
    auto& anim = f.engine.CreateObject("Driver").AddComponent<Animation>();
    EXPECT_EQ(f.Set(anim, "clips", Json::parse(R"([{"name": "Wave", "wrap": "pingpong"}])")),
              "entry 0: wrap: expected \"once\" or \"loop\", got \"pingpong\"");
    EXPECT_TRUE(anim.clips.empty()) << "a list with a bad entry is not taken";
    ASSERT_EQ(f.Set(anim, "clips", Json::parse(R"([{"name": "Wave", "length": 2, "wrap": "loop"}])")), "");
    EXPECT_EQ(f.types.Of(anim)->Field("clips")->get(anim),
              Json::parse(R"([{"name": "Wave", "length": 2.0, "wrap": "loop"}])"));
    EXPECT_EQ(f.types.Find("Animation")->Operation("Play")->call(anim, "Wave"), "");
    EXPECT_TRUE(anim.IsPlaying("Wave"));
    EXPECT_EQ(f.types.Of(anim)->Field("clip")->get(anim), "Wave") << "the clip it is on reads back";
    EXPECT_EQ(f.Set(anim, "isPlaying", false), "");
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(f.types.Of(anim)->Field("clip")->get(anim), "") << "a stopped one is on no clip";
    EXPECT_EQ(f.Set(anim, "clip", "Wave"), "");
    EXPECT_TRUE(anim.IsPlaying("Wave")) << "setting the clip plays it";

    auto& smoke = f.engine.CreateObject("Smoke").AddComponent<ParticleEffect>();
    // The effect plays from the moment it is added, so there is something for Stop to end. Play
    // and Stop differ in their argument: a clip or state name for the first, null for an operation
    // that needs none.
    EXPECT_EQ(f.types.Find("ParticleEffect")->Operation("Stop")->call(smoke, nullptr), "");
    EXPECT_EQ(f.types.Of(smoke)->Field("isPlaying")->get(smoke), false);
    EXPECT_EQ(f.Set(smoke, "isPlaying", true), "");
    EXPECT_TRUE(smoke.IsPlaying());
}

TEST(AnimClock, UnscaledAnimationsAndEffectsRunWhileTheGameClockIsStopped) {
    for (const bool unscaled : {false, true}) {
        EngineFixture f;
        f.host.SetStep(0.25);
        // Four frames of 0.25 are one second of real time, but only 0.000001 seconds of game time
        // at this scale. That is well inside the 1e-5 tolerance around zero used below. The clip
        // is ten seconds long so that it cannot end within that second.
        f.engine.GetTime().SetTimeScale(0.000001);
        GameObject& o = f.engine.CreateObject("PauseMenu");
        auto& anim = o.AddComponent<Animation>();
        anim.clips = {{"Pulse", 10.0, WrapMode::Once}};
        anim.unscaledTime = unscaled;
        anim.Play("Pulse");
        auto& sparkle = o.AddComponent<ParticleEffect>();
        sparkle.unscaledTime = unscaled;
        f.host.RunFrames(4);
        EXPECT_NEAR(anim.ClipTime("Pulse"), unscaled ? 1.0 : 0.0, 1e-5) << "unscaled " << unscaled;
        EXPECT_NEAR(sparkle.ElapsedTime(), unscaled ? 1.0 : 0.0, 1e-5) << "unscaled " << unscaled;
    }
}

}  // namespace
}  // namespace vt::test
