#include "platform/audio/ClipSynthesizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/audio/AudioClips.h"
#include "platform/audio/Synth.h"

namespace vt::test::synth {
namespace {

constexpr double kLong = ClipSynthesizer::kMadeWhenWantedSeconds + 5.0;

// Hands over what is ready until `left` clips remain; false if that never happens (a hang
// guard, far beyond what the clips take).
bool PumpUntil(ClipSynthesizer& synth, std::size_t left) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (synth.Pump() > left) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Library {
    AudioClips clips;
    AudioClipRef horn = clips.Add("TrafficHorn1", 0.8);
    AudioClipRef idle = clips.Add("EngineIdle", 2.0);
    AudioClipRef music = clips.Add("OldGameplaySound", kLong);
};

TEST(ClipSynthesizer, MakesTheShortClipsAtOnceAndAMusicLoopOnlyWhenWanted) {
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        Library lib;
        ClipSynthesizer synth(lib.clips, threads);
        ASSERT_TRUE(PumpUntil(synth, 1));
        // Given in place: what sources and scene fields already hold now has samples.
        ASSERT_TRUE(lib.horn->samples);
        ASSERT_TRUE(lib.idle->samples);
        EXPECT_EQ(*lib.horn->samples, Synthesize(RecipeFor("TrafficHorn1"), 0.8, SeedFor("TrafficHorn1")))
            << "the same samples as made on the frame's own thread";
        EXPECT_EQ(lib.idle->sampleRate, kSynthSampleRate);
        // Long enough for the loop to be made, were it made unasked.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(synth.Pump(), 1u);
        EXPECT_FALSE(lib.music->samples) << "nobody played the music";

        synth.Want("NoSuchClip");
        synth.Want("OldGameplaySound");
        synth.Want("OldGameplaySound");
        ASSERT_TRUE(PumpUntil(synth, 0));
        ASSERT_TRUE(lib.music->samples);
        EXPECT_EQ(lib.music->samples->size(), static_cast<std::size_t>(std::lround(kLong * kSynthSampleRate)));
    }
}

TEST(ClipSynthesizer, FinishMakesEveryClipAndQuittingEarlyLeavesTheRestSilent) {
    {
        Library lib;
        ClipSynthesizer synth(lib.clips, 1);
        synth.Finish();
        EXPECT_EQ(synth.Pump(), 0u);
        EXPECT_TRUE(lib.horn->samples && lib.idle->samples && lib.music->samples);
        EXPECT_TRUE(synth.Notes().empty());
    }
    {
        Library lib;
        lib.clips.Add("Mystery", 0.5);
        auto synth = std::make_unique<ClipSynthesizer>(lib.clips, 1);
        EXPECT_EQ(synth->Notes(), (std::vector<std::string>{"audio: no recipe for clip \"Mystery\"; it plays a soft chime"}));
        synth.reset();  // must return: the music nobody wanted is not waited for
        EXPECT_FALSE(lib.music->samples);
    }
}

}  // namespace
}  // namespace vt::test::synth
