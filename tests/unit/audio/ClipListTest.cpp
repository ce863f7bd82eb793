/*
 * Loads clip lists from JSON files and checks both the clips that arrive and the problem lines
 * that come back. LoadClipList adds to the library it is given and returns one text per problem,
 * so an empty result means a clean load. A file that cannot be parsed yields no clips, while a bad
 * entry costs only itself. Each problem line carries the file's path.
 */
#include "platform/audio/ClipList.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioClips.h"
#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

TEST(ClipList, NamesTheClipsWithTheirLengths) {
    TempDir dir("vt-clips");
    AudioClips clips;
    const auto file =
        dir.WriteNew("clips", ".json", R"({"clips": [{"name": "Horn", "seconds": 0.8}, {"name": "Music", "seconds": 64}]})");
    EXPECT_TRUE(LoadClipList(clips, file).empty());
    // Asserted, since the next line reads through the result.
    ASSERT_NE(clips.Find("Horn"), nullptr);
    EXPECT_DOUBLE_EQ(clips.Find("Horn")->length, 0.8);
    EXPECT_EQ(clips.Count(), 2u);
}

TEST(ClipList, BadEntriesAreLeftOutWithOneLineEach) {
    // kept is how many clips the library holds afterwards. In the second case A is well formed but
    // 1e999 is too large for a double, which fails the whole parse, so nothing is kept. In the
    // case with a nameless entry the parse succeeds and A stays.
    const struct {
        const char* text;
        const char* problem;
        std::size_t kept;
    } cases[] = {
        {"not json", "not valid JSON at line 1, column 2: invalid literal", 0},
        {R"({"clips": [{"name": "A", "seconds": 1},
                       {"name": "B", "seconds": 1e999}]})",
         "cannot be read: number out of range at line 2, column 49 (1e999)", 0},
        {R"({"sounds": []})", "holds {\"clips\"", 0},
        {R"({"clips": [{"seconds": 1}, {"name": "A", "seconds": 1}]})", "every clip needs a \"name\"", 1},
        {R"({"clips": [{"name": "A", "seconds": 0}]})", "A: \"seconds\" must be a length above 0", 0},
        {R"({"clips": [{"name": "A", "seconds": "long"}]})", "A: \"seconds\" must be a length above 0", 0},
        {R"({"clips": [{"name": "A", "seconds": 1}, {"name": "A", "seconds": 2}]})", "A: listed twice", 1},
    };
    TempDir dir("vt-clips");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new library for each case, so the count speaks for this file alone.
        AudioClips clips;
        const auto file = dir.WriteNew("clips", ".json", c.text);
        const auto problems = LoadClipList(clips, file);
        // Asserted before problems[0] is read, and it also holds each fault to a single line.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(file.string()), std::string::npos);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(clips.Count(), c.kept);
    }
}

TEST(ClipList, AMissingListOrOneThatIsNoFileIsSaidOnceByItsPath) {
    TempDir dir("vt-clips");
    // One path names nothing and the other names the temporary folder itself; each has its own
    // wording.
    const struct {
        std::filesystem::path file;
        std::string line;
    } cases[] = {
        {dir / "clips.json",
         (dir / "clips.json").string() + ": the clip list is missing, so no sound clip is known (cannot be read: no such file)"},
        {dir.Path(), dir.Path().string() + ": a folder, not a file"},
    };
    for (const auto& c : cases) {
        AudioClips clips;
        // Compares the whole list, so an extra line or any change of wording fails, unlike the
        // partial matches above.
        EXPECT_EQ(LoadClipList(clips, c.file), std::vector<std::string>{c.line});
        EXPECT_EQ(clips.Count(), 0u);
    }
}

}  // namespace
}  // namespace vt::test
