/*
 * Checks the path from stored preferences to the size of the picture, and the frame statistics
 * beside it. Quality and window state are written to a preferences file, read back through a
 * second Prefs object, and fall back to defaults when the stored value makes no sense. A quality
 * then becomes a set of settings, whose resolution scale decides the picture's size and whether it
 * is drawn straight into the window. These later tests are pure arithmetic and touch no file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Prefs.h"
#include "platform/render/FrameStats.h"
#include "app/WindowSettings.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/runtime/Log.h"
#include "tests/support/TempDir.h"

namespace vt {
namespace {

class StoredSettings : public ::testing::Test {
protected:
    // Must stay above file, whose initialiser uses it: members are built in the order they are
    // declared.
    test::TempDir dir{"vantrell-render"};
    std::filesystem::path file = dir / "prefs.sqlite";
    Log log;
};

TEST_F(StoredSettings, QualityIsKeptUnderItsOwnKeyAndReadBackAfterARestart) {
    {
        // The inner scope ends this object before the next one opens the same file, so the second
        // can only know what reached the disk.
        Prefs prefs(file, log);
        EXPECT_EQ(ReadQuality(prefs), GraphicsQuality::High) << "the default";
        StoreQuality(prefs, GraphicsQuality::Low);
        ASSERT_TRUE(prefs.Save());
    }
    Prefs prefs(file, log);
    EXPECT_EQ(prefs.GetString("GraphicsQuality"), "low");
    EXPECT_EQ(ReadQuality(prefs), GraphicsQuality::Low);
    // Names match by exact case, so "Low" is as unknown as "ultra", and an unknown name reads as
    // High rather than failing.
    for (const char* bad : {"ultra", "", "Low"}) {
        prefs.SetString("GraphicsQuality", bad);
        EXPECT_EQ(ReadQuality(prefs), GraphicsQuality::High) << bad;
    }
    // The key now holds an integer where a string is expected; the reader must treat that like a
    // missing value.
    prefs.SetInt("GraphicsQuality", 0);
    EXPECT_EQ(ReadQuality(prefs), GraphicsQuality::High) << "a value of the wrong type";
}

TEST_F(StoredSettings, WindowSizeAndFullScreenAreKeptAndNonsenseReadsAsTheDefault) {
    {
        Prefs prefs(file, log);
        // Nothing has been stored yet, so these are the defaults that the bad sizes below must
        // also come back to.
        const WindowState fresh = ReadWindowState(prefs);
        EXPECT_EQ(fresh.width, 1280);
        EXPECT_EQ(fresh.height, 720);
        EXPECT_FALSE(fresh.fullscreen);
        StoreWindowState(prefs, {1600, 900, true});
        ASSERT_TRUE(prefs.Save());
    }
    Prefs prefs(file, log);
    const WindowState back = ReadWindowState(prefs);
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    // One bad side discards both: 0x900 reads as 1280x720, not 1280x900. Too large and too small
    // are refused as well as zero and negative.
    for (auto [w, h] : {std::pair{0, 900}, {1600, -5}, {100000, 900}, {200, 200}}) {
        prefs.SetInt("WindowWidth", w);
        prefs.SetInt("WindowHeight", h);
        const WindowState s = ReadWindowState(prefs);
        EXPECT_EQ(s.width, 1280) << w << "x" << h;
        EXPECT_EQ(s.height, 720) << w << "x" << h;
    }
}

TEST(Quality, EachStepUpDrawsMoreAndSharper) {
    const QualitySettings low = SettingsFor(GraphicsQuality::Low);
    const QualitySettings medium = SettingsFor(GraphicsQuality::Medium);
    const QualitySettings high = SettingsFor(GraphicsQuality::High);
    EXPECT_LT(low.resolutionScale, medium.resolutionScale);
    EXPECT_LT(medium.resolutionScale, high.resolutionScale);
    EXPECT_FLOAT_EQ(high.resolutionScale, 1.0f);
    EXPECT_LT(low.drawDistance, medium.drawDistance);
    EXPECT_LT(medium.drawDistance, high.drawDistance);
    EXPECT_FALSE(low.fog);
    EXPECT_TRUE(high.fog);
    // The stored setting is the name, so each quality must survive the trip to its name and back,
    // or a restart would change it.
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        EXPECT_EQ(QualityFromName(QualityName(q)), q);
    EXPECT_FALSE(QualityFromName("ultra"));
}

TEST(AskedResolution, AFullScreenSmallerThanTheDisplayDrawsAtTheSizeAskedAndNeverAbove) {
    struct Case {
        int askedW, askedH, drawableW, drawableH;
        float scale;
    };
    // The scale is the smaller of asked over drawable for the two sides, held to 1. For 1440x540
    // on 1920x1080 the sides give 0.75 and 0.5, so 0.5. A zero on either side of the division
    // yields 1 instead of an empty picture.
    const Case cases[] = {
        {960, 540, 1920, 1080, 0.5f},   // three quarters of a 1280x720 window on a full-HD display
        {1440, 810, 1920, 1080, 0.75f},
        {1440, 540, 1920, 1080, 0.5f},  // the tighter side decides
        {1920, 1080, 1920, 1080, 1.0f},
        {3840, 2160, 1920, 1080, 1.0f},  // asked for more than there is: full size, not more
        {0, 540, 1920, 1080, 1.0f},      // nothing sensible asked
        {960, 540, 0, 0, 1.0f},          // a minimised window
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AskedResolutionScale(c.askedW, c.askedH, c.drawableW, c.drawableH), c.scale)
            << c.askedW << "x" << c.askedH << " on " << c.drawableW << "x" << c.drawableH;
}

TEST(Quality, ThePicturesSizeForEachQualityAndWindow) {
    using Q = GraphicsQuality;
    struct Case {
        GraphicsQuality quality;
        int width, height;
        glm::ivec2 picture;
        bool intoTheWindow;
    };
    // Each side is multiplied by the quality's scale and rounded. Medium turns 1280 into 800, a
    // scale of 0.625, so 801 gives 500.625 and becomes 501. Low turns 1280 into 448, a scale of
    // 0.35, so a single pixel would round to 0 and is held to 1.
    for (const Case& c : {Case{Q::High, 1280, 720, {1280, 720}, true}, Case{Q::Medium, 1280, 720, {800, 450}, false},
                          Case{Q::Low, 1280, 720, {448, 252}, false}, Case{Q::Low, 1920, 1080, {672, 378}, false},
                          Case{Q::Medium, 800, 600, {500, 375}, false}, Case{Q::High, 800, 600, {800, 600}, true},
                          // Parts of a pixel are rounded, not cut: no column of the window is left without one.
                          Case{Q::Medium, 801, 601, {501, 376}, false}, Case{Q::Low, 1, 1, {1, 1}, false}}) {
        const QualitySettings settings = SettingsFor(c.quality);
        EXPECT_EQ(PictureSize(c.width, c.height, settings), c.picture) << QualityName(c.quality) << " " << c.width;
        // The choice depends on the settings alone: Low in a 1x1 window has a picture as large as
        // the window, yet is not drawn straight in.
        EXPECT_EQ(DrawsIntoTheWindow(settings), c.intoTheWindow) << QualityName(c.quality);
    }
    // Scales out of reason are held to a quarter of the window and to the window itself.
    for (auto [scale, picture] : {std::pair{0.05f, glm::ivec2(320, 180)}, {4.0f, glm::ivec2(1280, 720)}}) {
        // Without the limits, 0.05 would give 64x36 and 4.0 would give 5120x2880.
        QualitySettings settings;
        settings.resolutionScale = scale;
        EXPECT_EQ(PictureSize(1280, 720, settings), picture) << scale;
    }
}

TEST(FrameSummary, MedianAndNearestRankPercentile) {
    struct Case {
        std::vector<double> samples;
        double median, p95, worst;
    };
    // Filled from 100 down to 1, so the expected values come out only if the samples' order does
    // not matter.
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5. The p95 is a real
    // sample, the one at rank 95% of the count rounded up: the 4th of 4, the 95th of 100. With 20
    // samples it is the 19th, so a single 30 shows only in worst.
    for (const Case& c : {Case{{5}, 5, 5, 5}, Case{{4, 1, 3, 2}, 2.5, 4, 4}, Case{hundred, 50.5, 95, 100},
                          Case{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30}, 1, 1, 30}}) {
        const FrameSummary s = Summarize(c.samples);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.p95, c.p95);
        EXPECT_DOUBLE_EQ(s.worst, c.worst);
        EXPECT_EQ(s.count, static_cast<int>(c.samples.size()));
    }
    // No samples is a valid input and must not be indexed into.
    EXPECT_EQ(Summarize({}).count, 0);
}

}  // namespace
}  // namespace vt
