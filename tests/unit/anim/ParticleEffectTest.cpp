/*
 * Checks when a ParticleEffect plays, how much it gives off, and what Play, Stop and the hiding of
 * its panel do to it. Time goes by in frames of a quarter second, so the elapsed time and the
 * number emitted follow from the frame count.
 */
#include "platform/anim/ParticleEffect.h"

#include <gtest/gtest.h>

#include "../runtime/Fixture.h"
#include "../runtime/PlayerVisibility.h"

namespace vt::test {
namespace {

TEST(ParticleEffect, OneOffEffectsStopAfterTheirDurationAndLoopsGoOn) {
    struct Case {
        bool looping;
        int frames;  // of quarter seconds
        bool playing;
        std::uint64_t emitted;  // at 10 a second
    };
    // Only whole particles count: nine looping frames are 2.25 seconds, which owe 22.5 and give
    // 22. Without looping the same nine frames stay at the 10 of the first second.
    const Case cases[] = {
        {false, 3, true, 7},    // 7.5 owed, 7 given off
        {false, 4, false, 10},  // exactly its second
        {false, 9, false, 10},  // nothing after the end
        {true, 9, true, 22},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.host.SetStep(0.25);
        auto& smoke = f.engine.CreateObject("Smoke").AddComponent<ParticleEffect>();
        smoke.duration = 1.0;
        smoke.looping = c.looping;
        f.host.RunFrames(static_cast<std::uint64_t>(c.frames));
        EXPECT_EQ(smoke.IsPlaying(), c.playing) << "looping " << c.looping << ", " << c.frames << " frames";
        EXPECT_EQ(smoke.EmittedCount(), c.emitted) << "looping " << c.looping << ", " << c.frames << " frames";
    }
}

TEST(ParticleEffect, PlayGoesOnWhenPlayingAndStartsAfreshWhenStopped) {
    EngineFixture f;
    f.host.SetStep(0.25);
    auto& sparks = f.engine.CreateObject("Sparks").AddComponent<ParticleEffect>();
    // If Play started a running effect again, the elapsed time would be 0.25 after the loop
    // instead of four frames' worth.
    for (int i = 0; i < 4; ++i) {
        sparks.Play();
        f.host.RunFrames(1);
    }
    EXPECT_DOUBLE_EQ(sparks.ElapsedTime(), 1.0) << "calling Play every frame does not hold it at its start";
    sparks.Stop();
    f.host.RunFrames(2);
    EXPECT_FALSE(sparks.IsPlaying());
    // Stop leaves the elapsed time as it was; it is the next Play that sets it and the emitted
    // count back to zero.
    EXPECT_DOUBLE_EQ(sparks.ElapsedTime(), 1.0);
    sparks.Play();
    EXPECT_EQ(sparks.ElapsedTime(), 0.0);
    EXPECT_EQ(sparks.EmittedCount(), 0u);
}

TEST(ParticleEffect, HidingStopsItAndShowingStartsItWhenAsked) {
    EngineFixture f;
    f.host.SetStep(0.25);
    // Only the manual effect is changed, as playing when enabled is what an effect does by
    // default.
    PlayersOnAPanel<ParticleEffect> p(f.engine, [](ParticleEffect&, ParticleEffect& manual) { manual.playOnEnable = false; });
    ExpectHidingStopsAndShowingRestarts(
        f.host, *p.panel, {[&] { return p.automatic->IsPlaying(); }, [&] { return p.automatic->ElapsedTime(); }},
        {[&] { return p.manual->IsPlaying(); }, [&] { p.manual->Play(); }});
}

}  // namespace
}  // namespace vt::test
