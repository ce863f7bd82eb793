/*
 * Loads mixer declarations from JSON into the audio service and checks the result through the same
 * lookups the game's assets use. LoadMixers creates each mixer with its parameters and groups, and
 * returns one line per fault, with an empty list for success. Groups refer to parameters and
 * parents by name, so the faults include names that lead nowhere as well as broken JSON and a
 * missing file.
 */
#include "platform/audio/MixerFile.h"

#include <gtest/gtest.h>

#include <string>

#include "AudioFixture.h"
#include "platform/audio/AudioMixer.h"
#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

TEST(MixerFile, DeclaresTheMixersTheirParametersAndGroups) {
    TempDir dir("vt-mixers");
    AudioFixture f;
    const auto file = dir.WriteNew("mixers", ".json", R"({"mixers": [{"name": "GameMixer", "parameters": {"MusicVolume": -20, "SoundsVolume": 0},
        "groups": [{"name": "Music", "volume": "MusicVolume"}, {"name": "Jingles", "parent": "Music"}]}]})");
    EXPECT_TRUE(LoadMixers(*f.audio, file).empty());
    AudioMixerRef mixer = f.audio->FindMixer("GameMixer");
    ASSERT_NE(mixer, nullptr);
    // Starts at a value that neither parameter in the file has, so a read that wrote nothing would
    // show.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -20.0f);
    ASSERT_NE(mixer->FindGroup("Jingles"), nullptr);
    // Jingles names no volume of its own and sits under Music, so its gain is 10^(-20 / 20) = 0.1.
    EXPECT_NEAR(mixer->FindGroup("Jingles")->Gain(), 0.1f, 1e-4f) << "through its parent's volume";
    EXPECT_NE(f.audio->FindAsset("mixergroup", "GameMixer/Music"), nullptr);
}

TEST(MixerFile, EveryFaultIsOneLineNamingTheFile) {
    // The text is a std::string because the nesting case is built at run time. There the outer
    // object is level 1 and the brackets start after 11 characters, so the 256th bracket opens
    // level 257 at column 11 + 256 = 267.
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {"{", "not valid JSON at line 1, column 2: unexpected end of input; expected string literal"},
        {R"({"mixers": [{"name": "M", "parameters": {"V": -1e400}}]})",
         "cannot be read: number out of range at line 1, column 47 (-1e400)"},
        {std::string(R"({"mixers": )").append(300, '[').append(300, ']').append("}"),
         "nested more than 256 levels deep at line 1, column 267"},
        {R"({"mixer": []})", "holds {\"mixers\": [...]}"},
        {R"({"mixers": [{"parameters": {}}]})", "every mixer needs a \"name\""},
        {R"({"mixers": [{"name": "M", "parameters": {"V": "loud"}}]})", "M: V: expected decibels, a number"},
        {R"({"mixers": [{"name": "M", "groups": [{"name": "G", "volume": "Nope"}]}]})", "M: G: no parameter \"Nope\""},
        {R"({"mixers": [{"name": "M", "groups": [{"name": "G", "parent": "Gone"}]}]})", "M: G: no parent group \"Gone\""},
    };
    TempDir dir("vt-mixers");
    for (const auto& c : cases) {
        // A new service for each case, since several files declare a mixer with the same name.
        AudioFixture f;
        const auto file = dir.WriteNew("mixers", ".json", c.text);
        const auto problems = LoadMixers(*f.audio, file);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find(c.line), std::string::npos) << problems[0];
        // The path has to be followed by a colon and a space, which sets it apart from the
        // message.
        EXPECT_NE(problems[0].find(file.string() + ": "), std::string::npos) << problems[0];
    }
    AudioFixture f;
    // The whole line is compared here: a missing file also says what follows from it, that no
    // mixer group is known.
    EXPECT_EQ(LoadMixers(*f.audio, "/nonexistent/mixers.json"),
              std::vector<std::string>{"/nonexistent/mixers.json: the mixer list is missing, so no mixer group is known "
                                       "(cannot be read: no such file)"});
    EXPECT_EQ(LoadMixers(*f.audio, dir.Path()), std::vector<std::string>{dir.Path().string() + ": a folder, not a file"});
}

}  // namespace
}  // namespace vt::test
