#pragma once

#include <cstdint>
#include <random>

namespace vt {

// The game's random draws, from one seeded generator per engine, so a scripted run draws the
// same numbers every time.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // From min to max - 1, as the game's draws of an index are written; min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
    }
    // From min to max.
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace vt
