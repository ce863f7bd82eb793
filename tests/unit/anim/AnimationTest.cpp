/*
 * Checks how an Animation plays its clips: once or looping, one at a time or cross-faded, and
 * started or stopped by its panel being shown or hidden. Each test steps the engine a quarter of a
 * second a frame, so the clip times and weights can be worked out exactly from the number of
 * frames run.
 */
#include "platform/anim/Animation.h"

#include <gtest/gtest.h>

#include "../runtime/Fixture.h"
#include "../runtime/PlayerVisibility.h"

namespace vt::test {
namespace {

// The lengths are whole numbers of quarter-second frames, so clips end exactly on a frame: Intro
// after 2, while Idle comes round every 4 and Wave every 8.
std::vector<AnimationClip> BusClips() {
    return {{"Intro", 0.5, WrapMode::Once}, {"Idle", 1.0, WrapMode::Loop}, {"Wave", 2.0, WrapMode::Loop}};
}

struct AnimationFixture : EngineFixture {
    Animation* anim = nullptr;
    AnimationFixture() {
        host.SetStep(0.25);
        anim = &engine.CreateObject("Driver").AddComponent<Animation>();
        anim->clips = BusClips();
    }
};

TEST(Animation, OnceClipsEndAndLoopsGoOn) {
    AnimationFixture f;
    f.anim->Play("Intro");
    EXPECT_EQ(f.anim->CurrentClip(), "Intro");
    f.host.RunFrames(1);
    EXPECT_TRUE(f.anim->IsPlaying("Intro"));
    f.host.RunFrames(1);
    EXPECT_FALSE(f.anim->IsPlaying()) << "half a second, played once";
    EXPECT_EQ(f.anim->CurrentClip(), "");

    f.anim->Play("Idle");
    f.host.RunFrames(10);
    EXPECT_TRUE(f.anim->IsPlaying("Idle"));
    // Ten frames make 2.5 seconds; less two full rounds of the one-second clip, 0.5 is left.
    EXPECT_DOUBLE_EQ(f.anim->ClipTime("Idle"), 0.5) << "two and a half times round";

    // Emptied first, so that the message found can only come from the Play that follows.
    f.log.Clear();
    f.anim->Play("Dance");
    EXPECT_TRUE(f.log.Contains("no clip \"Dance\""));
    EXPECT_EQ(f.anim->CurrentClip(), "Idle") << "an unknown clip changes nothing";
    f.anim->Play("Intro");
    EXPECT_FALSE(f.anim->IsPlaying("Idle")) << "playing one stops the others";
}

TEST(Animation, CrossFadeHandsOverAndEndsOnTheNewClip) {
    AnimationFixture f;
    f.anim->Play("Idle");
    f.host.RunFrames(1);
    f.anim->CrossFade("Wave", 1.0);
    EXPECT_EQ(f.anim->CurrentClip(), "Wave");
    EXPECT_EQ(f.anim->Weight("Wave"), 0.0f);
    f.host.RunFrames(2);
    EXPECT_TRUE(f.anim->IsPlaying("Idle"));
    // Two frames are 0.5 seconds of a one-second fade, so each clip has half the weight. The
    // outgoing Idle keeps running meanwhile: 0.25 before the fade and 0.5 during it give the 0.75
    // checked below.
    EXPECT_FLOAT_EQ(f.anim->Weight("Idle"), 0.5f);
    EXPECT_FLOAT_EQ(f.anim->Weight("Wave"), 0.5f);

    // Changing one's mind half way turns the outgoing clip round where it is.
    f.anim->CrossFade("Idle", 1.0);
    EXPECT_DOUBLE_EQ(f.anim->ClipTime("Idle"), 0.75);
    f.host.RunFrames(1);
    // The new fade starts from the weight Idle has and spreads the missing half over its own full
    // second: 0.5 + 0.5 * 0.25 = 0.625. Three more frames complete that second, and Wave stops.
    EXPECT_FLOAT_EQ(f.anim->Weight("Idle"), 0.625f);
    EXPECT_FLOAT_EQ(f.anim->Weight("Wave"), 0.375f);
    f.host.RunFrames(3);
    EXPECT_FALSE(f.anim->IsPlaying("Wave"));
    EXPECT_EQ(f.anim->CurrentClip(), "Idle");
    EXPECT_EQ(f.anim->Weight("Idle"), 1.0f);

    const double before = f.anim->ClipTime("Idle");
    f.anim->CrossFade("Idle", 1.0);
    EXPECT_EQ(f.anim->ClipTime("Idle"), before) << "already the current clip: left alone";
    EXPECT_EQ(f.anim->Weight("Idle"), 1.0f);

    f.anim->CrossFade("Intro", 0.0);
    EXPECT_FALSE(f.anim->IsPlaying("Idle")) << "no fade time: a plain Play";
    EXPECT_EQ(f.anim->Weight("Intro"), 1.0f);
}

TEST(Animation, PlaysAutomaticallyWhenShownAndStopsWhenHidden) {
    EngineFixture f;
    f.host.SetStep(0.25);
    PlayersOnAPanel<Animation> p(f.engine, [](Animation& automatic, Animation& manual) {
        automatic.clips = BusClips();
        automatic.defaultClip = "Idle";
        manual.clips = BusClips();
        manual.playAutomatically = false;
    });
    EXPECT_TRUE(p.automatic->IsPlaying("Idle"));
    // The helper gets callbacks instead of components, so the same checks serve ParticleEffect
    // too. The first pair reads whether the automatic player plays and how far it has come; the
    // second reads the manual player and starts it.
    ExpectHidingStopsAndShowingRestarts(
        f.host, *p.panel, {[&] { return p.automatic->IsPlaying(); }, [&] { return p.automatic->ClipTime("Idle"); }},
        {[&] { return p.manual->IsPlaying(); }, [&] { p.manual->Play("Wave"); }});
    EXPECT_TRUE(p.automatic->IsPlaying("Idle")) << "its default clip";
}

}  // namespace
}  // namespace vt::test
