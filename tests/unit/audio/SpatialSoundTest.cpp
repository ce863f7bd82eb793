/*
 * Checks the loudness of placed sounds from tables of worked cases. DistanceGain is tested alone
 * first, then SpatialGains, whose result combines that distance level with a cut for the ear
 * turned away and a blend between unplaced and placed. The cases share no state.
 */
#include "platform/audio/SpatialSound.h"

#include <gtest/gtest.h>

#include <limits>

namespace vt::test {
namespace {

TEST(SpatialSound, TheLevelFallsWithDistanceBetweenTheNearestAndFurthest) {
    const Rolloff r{5.0f, 100.0f};
    // Between the bounds the level is nearest over distance, so 20 m gives 5 / 20 = 0.25. At 100 m
    // it is still 0.05, and past that it drops straight to 0. Infinity and NaN are silent too.
    const std::pair<float, float> cases[] = {
        {0.0f, 1.0f}, {5.0f, 1.0f}, {10.0f, 0.5f}, {20.0f, 0.25f}, {100.0f, 0.05f}, {100.5f, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& [distance, gain] : cases) EXPECT_FLOAT_EQ(DistanceGain(distance, r), gain) << distance;
    // A scene's nonsense bounds still give a level between 0 and 1.
    EXPECT_FLOAT_EQ(DistanceGain(3.0f, Rolloff{0.0f, -1.0f}), 0.0f);
    EXPECT_FLOAT_EQ(DistanceGain(0.005f, Rolloff{0.0f, -1.0f}), 1.0f);
    EXPECT_FLOAT_EQ(DistanceGain(50.0f, Rolloff{10.0f, 5.0f}), 0.0f) << "a furthest inside the nearest";
}

TEST(SpatialSound, TheNearerEarHearsMoreAndASoundWithNoPlaceIsCentred) {
    const Listener ear{{0, 0, 0}, {1, 0, 0}};
    const Rolloff r{5.0f, 500.0f};
    struct Case {
        const char* what;
        glm::vec3 at;
        float blend;
        float left, right;
    };
    // Facing away costs an ear up to 0.8 of its level: at 45 degrees and 10 m the right keeps 5 /
    // 10 = 0.5 and the left 0.5 * (1 - 0.8 * 0.7071), about 0.217. A blend of 0.5 halves the cut,
    // leaving 0.6.
    const Case cases[] = {
        {"ahead, near", {0, 0, 2}, 1.0f, 1.0f, 1.0f},
        {"behind, near", {0, 0, -2}, 1.0f, 1.0f, 1.0f},
        {"square right", {5, 0, 0}, 1.0f, 0.2f, 1.0f},
        {"square left", {-5, 0, 0}, 1.0f, 1.0f, 0.2f},
        {"ahead and right at 45 degrees, 10 m", {7.0710678f, 0, 7.0710678f}, 1.0f, 0.5f * (1 - 0.8f * 0.70710678f), 0.5f},
        {"above: no side", {0, 8, 0}, 1.0f, 0.625f, 0.625f},
        {"no place, square right and far", {400, 0, 0}, 0.0f, 1.0f, 1.0f},
        {"half placed, square right", {5, 0, 0}, 0.5f, 0.6f, 1.0f},
        {"on the listener", {0, 0, 0}, 1.0f, 1.0f, 1.0f},
        {"nowhere", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const EarGains g = SpatialGains(ear, c.at, c.blend, r);
        EXPECT_NEAR(g.left, c.left, 1e-5f) << c.what;
        EXPECT_NEAR(g.right, c.right, 1e-5f) << c.what;
    }
    // The listener's right hand turns the sides round.
    const EarGains turned = SpatialGains(Listener{{0, 0, 0}, {-1, 0, 0}}, {5, 0, 0}, 1.0f, r);
    EXPECT_NEAR(turned.left, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.right, 0.2f, 1e-5f);
    // A listener with no right hand to speak of hears everything centred.
    const EarGains lost = SpatialGains(Listener{{0, 0, 0}, {0, 0, 0}}, {5, 0, 0}, 1.0f, r);
    EXPECT_NEAR(lost.left, lost.right, 1e-6f);
}

}  // namespace
}  // namespace vt::test
