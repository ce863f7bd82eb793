#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/SynthDsp.h"

namespace vt::synth {

// Each mode has its own tune: Classic strolls through town, Highway cruises, Multiplayer races.
enum class MusicMode { Classic, Highway, Multiplayer };

// A loop of exactly n samples: a whole number of eight-bar sections at about the mode's tempo,
// so it goes round on the downbeat.
std::vector<float> Music(MusicMode mode, std::size_t n, Rng& rng);

// Beats per minute of such a loop.
double MusicTempo(MusicMode mode, std::size_t n);

}  // namespace vt::synth
