// The game itself, run as a player would start it, in a window made offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include <stb_image.h>

#include "core/Prefs.h"
#include "platform/runtime/Log.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class Game : public ::testing::Test {
protected:
    test::TempDir scratch{"vantrell-picture"};
    const fs::path& dir = scratch.Path();
    int Run(const std::string& args) {
        const std::string command = std::string("'") + VANTRELL_BINARY + "' --prefs '" + (dir / "prefs.sqlite").string() +
                                    "' " + args + " > '" + (dir / "out.txt").string() + "' 2>&1";
        return std::system(command.c_str());
    }
};

struct Image {
    int width = 0, height = 0;
    unsigned char* rgb = nullptr;
    ~Image() { stbi_image_free(rgb); }
    glm::ivec3 At(int x, int y) const {
        const unsigned char* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // The mean colour of a part of the picture given in fractions of its size, and the share of
    // its pixels that pass a test.
    template <class Test>
    std::pair<glm::vec3, float> Region(float x0, float y0, float x1, float y1, Test test) const {
        glm::dvec3 sum(0);
        int n = 0, passed = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const glm::ivec3 c = At(x, y);
                sum += glm::dvec3(c);
                ++n;
                passed += test(c) ? 1 : 0;
            }
        return {glm::vec3(sum / static_cast<double>(n)), static_cast<float>(passed) / static_cast<float>(n)};
    }
};

TEST_F(Game, ClassicLevelOneIsABusOnARoadInATownUnderTheSkyWithItsHud) {
    const fs::path shot = dir / "level1.png";
    ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 150 --autopilot"), 0);
    Image image;
    int channels = 0;
    image.rgb = stbi_load(shot.string().c_str(), &image.width, &image.height, &channels, 3);
    ASSERT_NE(image.rgb, nullptr) << "no PNG written";
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);

    // Over the town ahead, left of the ad banner (the follow camera looks down on the bus): sky,
    // light and blue.
    const auto [sky, skyShare] = image.Region(0.32f, 0.01f, 0.38f, 0.05f, [](glm::ivec3 c) { return c.b > c.r + 15 && c.b > 150; });
    EXPECT_GT(skyShare, 0.8f) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    // Under the bus's nose, left of the middle: dark grey asphalt.
    const auto [road, roadShare] = image.Region(0.30f, 0.92f, 0.36f, 0.99f, [](glm::ivec3 c) {
        return std::max({c.r, c.g, c.b}) < 100 && std::abs(c.r - c.b) < 30;
    });
    EXPECT_GT(roadShare, 0.8f) << "road " << road.r << "," << road.g << "," << road.b;
    // The bus in the middle: its yellow body.
    const auto [bus, busShare] = image.Region(0.44f, 0.50f, 0.56f, 0.80f, [](glm::ivec3 c) {
        return c.r > 150 && c.g > 100 && c.b < 90 && c.r > c.b + 100;
    });
    EXPECT_GT(busShare, 0.25f) << "bus " << bus.r << "," << bus.g << "," << bus.b;
    // The HUD's pedals at the bottom right: the green gas pedal and the red brake.
    const auto [gas, gasShare] = image.Region(0.86f, 0.70f, 0.97f, 0.95f, [](glm::ivec3 c) {
        return c.g > 110 && c.g > c.r + 50 && c.g > c.b + 50;
    });
    EXPECT_GT(gasShare, 0.3f) << "gas pedal " << gas.r << "," << gas.g << "," << gas.b;
    const auto [brake, brakeShare] = image.Region(0.70f, 0.72f, 0.78f, 0.78f, [](glm::ivec3 c) {
        return c.r > 130 && c.r > c.g + 60 && c.r > c.b + 60;
    });
    EXPECT_GT(brakeShare, 0.3f) << "brake pedal " << brake.r << "," << brake.g << "," << brake.b;
    // The three kinds of region are plainly different, and the picture is a picture, not a few
    // flat fills.
    EXPECT_GT(glm::distance(sky, road), 100.0f);
    EXPECT_GT(glm::distance(sky, gas), 80.0f);
    EXPECT_GT(glm::distance(road, gas), 80.0f);
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            const glm::ivec3 c = image.At(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 2000u);
}

TEST_F(Game, ItRemembersTheWindowAndTheQualityItWasLeftWith) {
    ASSERT_EQ(Run("--frames 3 --quality medium"), 0);
    Log log;
    Prefs prefs(dir / "prefs.sqlite", log);
    EXPECT_EQ(prefs.GetInt("WindowWidth"), 1280);
    EXPECT_EQ(prefs.GetInt("WindowHeight"), 720);
    EXPECT_EQ(prefs.GetInt("WindowFullscreen", -1), 0);
    EXPECT_EQ(prefs.GetString("GraphicsQuality"), "medium");
}

TEST_F(Game, PicturesAndMeasurementsLeaveThePlayersPreferencesAlone) {
    ASSERT_EQ(Run("--screenshot '" + (dir / "x.png").string() + "' --frames 2"), 0);
    Log log;
    Prefs prefs(dir / "prefs.sqlite", log);
    EXPECT_FALSE(prefs.HasKey("WindowWidth"));
}

}  // namespace
}  // namespace vt
