#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

// A sound the game can play. The game itself sees a name and a length; the sound backend plays
// the samples beside them. Headless runs never make samples (a clip without them still has its
// length, which is all the rules look at), so everything that holds a clip by reference works
// the same with sound and without.
struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
    // Mono, 16 bits, at sampleRate; shared, as the backend's mixing thread holds them too.
    std::shared_ptr<const std::vector<std::int16_t>> samples{};
    int sampleRate = 0;
};

// Clips are shared: the library holds them, sources and scene fields point at them.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace vt
