/*
 * Checks synthesized sound by measuring its samples rather than comparing them with stored audio.
 * Rms and Peak tell a sound from near silence, and SeamJump tells whether a loop clicks where it
 * starts again. The tests apply these to the project's own clip list, to single recipes and to a
 * clip whose name matches no recipe. LoadClipList or Add must fill an AudioClips before
 * SynthesizeClips gives its clips their samples.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipList.h"

namespace vt::test::synth {
namespace {

double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (auto v : s) sum += static_cast<double>(v) * v;
    // An empty clip counts as silence, which also avoids dividing by zero.
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    // Widening to int first matters for -32768, whose magnitude does not fit in 16 bits.
    for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// A seam clicks when the step from the last sample to the first is out of keeping with the
// steps around it. Returns how many times the largest step nearby the seam's step is.
double SeamJump(const std::vector<std::int16_t>& s) {
    const std::size_t n = s.size();
    const auto step = [&](std::size_t i) {  // from sample i to the next, round the loop
        // For the last sample the index wraps to 0, so step(n - 1) is the seam itself.
        return std::abs(static_cast<int>(s[(i + 1) % n]) - static_cast<int>(s[i]));
    };
    int nearby = 2;  // a couple of steps of rounding are no click
    // Looks at 32 steps on each side of the seam and leaves the seam out. The clip needs at least
    // 33 samples, or n - 1 - k would wrap below zero. A seam step of 300 beside a steepest step of
    // 150 gives 2.0, the most the tests accept.
    for (std::size_t k = 1; k <= 32; ++k) nearby = std::max({nearby, step(n - 1 - k), step(k - 1)});
    return static_cast<double>(step(n - 1)) / nearby;
}

TEST(Synth, EveryListedClipSoundsForItsLengthAndTheLoopsHaveNoSeam) {
    AudioClips clips;
    ASSERT_TRUE(LoadClipList(clips, VANTRELL_TEST_ASSETS "/audio/clips.json").empty());
    ASSERT_GT(clips.Count(), 0u);
    EXPECT_TRUE(SynthesizeClips(clips).empty()) << "every listed clip has a recipe of its own";
    for (const std::string& name : clips.Names()) {
        const AudioClipRef clip = clips.Find(name);
        ASSERT_TRUE(clip->samples) << name;
        const auto& s = *clip->samples;
        EXPECT_EQ(clip->sampleRate, kSynthSampleRate) << name;
        // The length in seconds is rounded to the nearest whole sample, so the synthesizer has to
        // round the same way.
        EXPECT_EQ(s.size(), static_cast<std::size_t>(std::lround(clip->length * kSynthSampleRate))) << name;
        EXPECT_GT(Peak(s), 32767 / 4) << name;
        EXPECT_GT(Rms(s), 32767 * 0.02) << name << " is all but silent";
        if (IsLoopRecipe(RecipeFor(name))) {
            EXPECT_LE(SeamJump(s), 2.0) << name << " clicks where it goes round";
        }
    }
}

TEST(Synth, LoopsHaveNoSeamAtAnyLength) {
    for (const SoundRecipe recipe :
         {SoundRecipe::EngineOnLoad, SoundRecipe::EngineOffLoad, SoundRecipe::EngineIdle, SoundRecipe::MusicClassic,
          SoundRecipe::MusicHighway, SoundRecipe::MusicMultiplayer})
        EXPECT_LE(SeamJump(Synthesize(recipe, 3.37, 5)), 2.0) << RecipeName(recipe);
    // What a seam sounds like to the measure: a tone that does not fit its loop a whole number
    // of times.
    std::vector<std::int16_t> mistuned(kSynthSampleRate);
    // After one second the tone is 0.7 of a turn into its cycle, yet the loop starts again at
    // zero, so the seam is a jump in mid-wave.
    for (std::size_t i = 0; i < mistuned.size(); ++i)
        mistuned[i] =
            static_cast<std::int16_t>(16000.0 * std::sin(2.0 * 3.14159265358979 * 441.7 * i / kSynthSampleRate));
    EXPECT_GT(SeamJump(mistuned), 2.0);
}

TEST(Synth, TheSameRecipeLengthAndSeedGiveTheSameSound) {
    // Walks the enum by number up to Neutral, so a recipe declared after Neutral would not be
    // tried here.
    for (int r = 0; r <= static_cast<int>(SoundRecipe::Neutral); ++r) {
        const auto recipe = static_cast<SoundRecipe>(r);
        const auto a = Synthesize(recipe, 1.5, 3);
        EXPECT_EQ(a, Synthesize(recipe, 1.5, 3)) << RecipeName(recipe);
        EXPECT_GT(Rms(a), 32767 * 0.02) << RecipeName(recipe);
    }
    EXPECT_NE(Synthesize(SoundRecipe::Horn, 0.8, SeedFor("TrafficHorn1")),
              Synthesize(SoundRecipe::Horn, 0.8, SeedFor("TrafficHorn2")))
        << "the numbered horns are different horns";
    // A length of zero gives no samples at all rather than a failure.
    EXPECT_TRUE(Synthesize(SoundRecipe::Coin, 0.0, 1).empty());
}

TEST(Synth, TheNameChoosesTheRecipeAndAnUnknownNameIsHeardAndTold) {
    const std::pair<const char*, SoundRecipe> cases[] = {
        {"EngineOnLoad", SoundRecipe::EngineOnLoad},
        {"EngineOffLoad", SoundRecipe::EngineOffLoad},
        {"EngineIdle", SoundRecipe::EngineIdle},
        {"TrafficHorn3", SoundRecipe::Horn},
        {"Explosion", SoundRecipe::Explosion},
        {"Fireworks", SoundRecipe::Fireworks},
        {"LevelCompleteCheer", SoundRecipe::Celebration},
        {"CountDownBeep", SoundRecipe::Countdown},
        {"coin_pickup", SoundRecipe::Coin},
        {"PassengersScream", SoundRecipe::Scream},
        {"OldGameplaySound", SoundRecipe::MusicClassic},
        {"NewGameplaySound", SoundRecipe::MusicHighway},
        {"RacingModeMusic", SoundRecipe::MusicMultiplayer},
        {"Typing", SoundRecipe::Typing},
        {"CounterSound1", SoundRecipe::Counter},
        {"CheckpointCollected", SoundRecipe::Checkpoint},
        {"OpponentEliminated", SoundRecipe::OpponentOut},
        {"ChangedGameplaySound", SoundRecipe::MusicClassic},
        {"CountDown", SoundRecipe::Countdown},
        {"Celebration", SoundRecipe::Celebration},
        {"Doorbell", SoundRecipe::Neutral},
    };
    for (const auto& [name, recipe] : cases) EXPECT_EQ(RecipeFor(name), recipe) << name;
    // The seed is one less than the number at the end of the name: 1 gives 0 and 3 gives 2.
    EXPECT_EQ(SeedFor("TrafficHorn1"), 0u);
    EXPECT_EQ(SeedFor("TrafficHorn3"), 2u);

    AudioClips clips;
    clips.Add("Doorbell", 0.5);
    // The one line returned reports the name without a recipe, but the clip still gets samples, as
    // the peak check below shows.
    const auto lines = SynthesizeClips(clips);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Doorbell\""), std::string::npos);
    EXPECT_GT(Peak(*clips.Find("Doorbell")->samples), 32767 / 4);
}

}  // namespace
}  // namespace vt::test::synth
