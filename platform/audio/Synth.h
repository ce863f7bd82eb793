#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class AudioClips;

// The game ships no sound files: every clip is made at start-up by this small synthesizer, from
// a recipe chosen by the clip's name, at the length the clip list gives it.
enum class SoundRecipe : std::uint8_t {
    EngineOnLoad,
    EngineOffLoad,
    EngineIdle,
    Horn,
    Explosion,
    Fireworks,
    Celebration,
    Countdown,
    Coin,
    Scream,
    Typing,
    Counter,
    Checkpoint,
    OpponentOut,
    MusicClassic,
    MusicHighway,
    MusicMultiplayer,
    Neutral,  // a name no recipe knows: a soft chime, so a missing recipe is heard, not silent
};

inline constexpr int kSynthSampleRate = 44100;

// Chosen from words in the name, case aside ("EngineIdle", "TrafficHorn2", "CoinPickup",
// "RacingModeMusic", ...).
SoundRecipe RecipeFor(std::string_view clipName);
const char* RecipeName(SoundRecipe recipe);
// Engine sounds and music are loops: their last sample runs on into their first.
bool IsLoopRecipe(SoundRecipe recipe);

// `seconds` long at kSynthSampleRate, mono. The seed picks the variations (which horn, where
// the fireworks burst, the melody's turns); the same recipe, length and seed always give the
// same samples.
std::vector<std::int16_t> Synthesize(SoundRecipe recipe, double seconds, std::uint32_t seed);

// The seed a clip's name stands for: a trailing number counts from 0 ("TrafficHorn1" is 0, so
// the numbered horns are three different horns), anything else is a hash of the name.
std::uint32_t SeedFor(std::string_view clipName);

// Gives every clip in the library its samples and returns once they all have them (a window
// that must not wait uses ClipSynthesizer). Returns a line for every clip whose name matched no recipe; the caller logs them as it
// logs the clip list's problems.
std::vector<std::string> SynthesizeClips(AudioClips& clips);

}  // namespace vt
