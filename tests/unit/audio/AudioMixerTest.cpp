/*
 * Checks the decibel arithmetic, the mixer's named parameters, and the gain a source gets from its
 * own volume and its chain of groups. A level enters through SetFloat on a parameter, reaches the
 * group that names that parameter and the groups below it, and comes out in the source's
 * EffectiveGain. The gain test needs an AudioFixture because sources sit on game objects, but it
 * runs no frame. The last test is about ownership: a group must be usable when nothing else holds
 * its mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "AudioFixture.h"

namespace vt::test {
namespace {

TEST(AudioMixer, DecibelsAndGainConvertAsTheVolumeSlidersNeed) {
    struct Pair {
        float gain;
        float decibels;
    };
    // Both ways: the sliders write GainToDecibels, the sources hear DecibelsToGain.
    const Pair pairs[] = {{1.0f, 0.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}, {0.01f, -40.0f}, {10.0f, 20.0f}, {0.0f, -80.0f}};
    for (const Pair& p : pairs) {
        EXPECT_NEAR(DecibelsToGain(p.decibels), p.gain, 1e-4f) << p.decibels << " dB";
        EXPECT_NEAR(GainToDecibels(p.gain), p.decibels, 1e-3f) << "gain " << p.gain;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These inputs do not convert back to themselves, so they are checked in one direction only.
    struct Held {
        float decibels;
        float gain;
    };
    // -79.9 dB is 10^(-79.9 / 20) = 1.0116e-4, still just above silence, while anything under the
    // floor, minus infinity and NaN give 0. At the top, 40 dB gives gain 10, the same as 20 dB.
    const Held held[] = {{-79.9f, 1.0116e-4f}, {-120.0f, 0.0f}, {-inf, 0.0f}, {nan, 0.0f}, {40.0f, 10.0f}};
    // The tolerance is far tighter than above because 1e-4 would hardly tell the -79.9 dB gain
    // from silence.
    for (const Held& h : held) EXPECT_NEAR(DecibelsToGain(h.decibels), h.gain, 1e-7f) << h.decibels << " dB";
    EXPECT_EQ(GainToDecibels(-1.0f), kSilentDecibels);
    EXPECT_EQ(GainToDecibels(nan), kSilentDecibels);
}

TEST(AudioMixer, ExposedParametersSetGetAndClear) {
    const AudioMixerRef mixer = AudioMixer::Create("Main");
    mixer->ExposeParameter("MusicVolume", -6.0f);
    // A value no case expects, so a GetFloat that returned true without writing would show.
    float value = 123.0f;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -6.0f);

    struct Case {
        float set;
        float reads;
    };
    // SetFloat accepts out-of-range levels and holds them to the limits. log10(0) is minus
    // infinity, so the slider formula needs no guard of its own.
    const Case cases[] = {{-20.0f, -20.0f},
                          {0.0f, 0.0f},
                          {-200.0f, kSilentDecibels},
                          {20.0f * std::log10(0.0f), kSilentDecibels},  // a slider at 0
                          {35.0f, kLoudestDecibels}};
    for (const Case& c : cases) {
        EXPECT_TRUE(mixer->SetFloat("MusicVolume", c.set));
        ASSERT_TRUE(mixer->GetFloat("MusicVolume", value));
        EXPECT_EQ(value, c.reads) << "set " << c.set;
    }
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    // value still holds the loudest level from the last case, so -6 can only come from this read.
    mixer->GetFloat("MusicVolume", value);
    EXPECT_EQ(value, -6.0f) << "back to its default";

    value = 123.0f;
    EXPECT_FALSE(mixer->SetFloat("SfxVolume", -10.0f));
    EXPECT_FALSE(mixer->GetFloat("SfxVolume", value));
    EXPECT_EQ(value, 123.0f) << "an unknown parameter leaves the output alone";
    EXPECT_FALSE(mixer->HasParameter("SfxVolume")) << "and is not made by setting it";
}

TEST(AudioMixer, ASourcePlaysAtItsVolumeTimesEveryGroupUpToMaster) {
    AudioFixture f;
    const AudioMixerRef mixer = f.audio->AddMixer("Main");
    const AudioMixerGroupRef music = mixer->AddGroup("Music", "MusicVolume");
    // Placed under Music, so both volumes apply to it. Its path is still the mixer's name and its
    // own, without the parent.
    const AudioMixerGroupRef jingles = mixer->AddGroup("Jingles", "JingleVolume", "Music");
    const AudioMixerGroupRef plain = mixer->AddGroup("Plain");
    EXPECT_EQ(jingles->Path(), "Main/Jingles");
    EXPECT_EQ(jingles->Parent(), music.get());
    EXPECT_THROW(mixer->AddGroup("Music"), std::logic_error);
    EXPECT_THROW(mixer->AddGroup("Voices", "", "Nowhere"), std::logic_error);

    AudioSource& s = f.Source("Jingle", f.audio->Clips().Add("jingle", 1.0));
    struct Case {
        float volume;
        AudioMixerGroupRef group;
        float musicDb;
        float jingleDb;
        float gain;
    };
    // For jingles at -20 and -6.0206 dB the gain is 0.5 * 0.1 * 0.5 = 0.025. With no group, or
    // with plain, which is not under Music, the -20 dB changes nothing.
    const Case cases[] = {
        {0.5f, nullptr, -20.0f, 0.0f, 0.5f},
        {0.5f, plain, -20.0f, 0.0f, 0.5f},
        {0.5f, music, -20.0f, 0.0f, 0.05f},
        {0.5f, jingles, -20.0f, -6.0206f, 0.025f},
        {1.0f, jingles, 0.0f, -80.0f, 0.0f},
        {2.0f, music, 0.0f, 0.0f, 1.0f},   // volume is held to 0..1
        {-1.0f, music, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        s.volume = c.volume;
        s.outputGroup = c.group;
        // Both levels are set for each case because the mixer is shared by the whole loop.
        mixer->SetFloat("MusicVolume", c.musicDb);
        mixer->SetFloat("JingleVolume", c.jingleDb);
        EXPECT_NEAR(s.EffectiveGain(), c.gain, 1e-5f)
            << "volume " << c.volume << " into " << (c.group ? c.group->Name() : "nothing");
    }
}

TEST(AudioMixer, AGroupReferenceKeepsItsMixerAlive) {
    AudioMixerGroupRef group;
    {
        const AudioMixerRef mixer = AudioMixer::Create("Short");
        mixer->ExposeParameter("Level", -20.0f);
        group = mixer->AddGroup("Fx", "Level");
    }
    // The mixer's own reference ended with the block, so the group has to keep the mixer and its
    // parameter: -20 dB is still a gain of 0.1.
    EXPECT_NEAR(group->Gain(), 0.1f, 1e-6f);
    EXPECT_EQ(group->Mixer().Name(), "Short");
}

}  // namespace
}  // namespace vt::test
