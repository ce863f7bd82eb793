/*
 * Covers what the audio service does across sources: the global pause, the voices started at a
 * point, and the lookup of clips, mixers and groups by name. Sources and voices advance with the
 * engine's quarter-second frames, so the tests count frames to know where each sound should be.
 * The service keeps a bounded record of clips played at a point, separate from the voices still
 * sounding, and the record outlasts them.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace vt::test {
namespace {

TEST(AudioSystem, GlobalPauseHoldsSourcesAndVoicesWhereTheyAre) {
    AudioFixture f;
    const AudioClipRef song = f.audio->Clips().Add("song", 1.0);
    AudioSource& music = f.Source("Music", song);
    AudioSource& button = f.Source("PauseMenuClick", song);
    AudioSource& late = f.Source("Late", song);
    // This source opts out of the global pause; the other two follow it.
    button.ignoreListenerPause = true;
    music.Play();
    button.Play();
    f.audio->PlayClipAtPoint(song, {0, 0, 0});
    f.host.RunFrames(1);

    f.audio->SetPaused(true);
    // Started while the pause is on: it counts as playing but must not advance until the pause is
    // lifted.
    late.Play();
    // Two seconds, twice the song's length. The button had 0.75 s left and finishes, and music
    // would have finished too had it moved.
    f.host.RunFrames(8);
    EXPECT_TRUE(music.IsPlaying()) << "held, not stopped: a rule that restarts stopped music leaves it alone";
    EXPECT_FALSE(music.IsAudible());
    EXPECT_DOUBLE_EQ(music.PlaybackTime(), 0.25);
    EXPECT_TRUE(late.IsPlaying()) << "started, waiting at its beginning";
    EXPECT_EQ(late.PlaybackTime(), 0.0);
    EXPECT_EQ(f.audio->VoiceCount(), 1u);
    EXPECT_FALSE(button.IsPlaying()) << "the pause screen's own sounds play through, to their end";

    f.audio->SetPaused(false);
    EXPECT_TRUE(music.IsAudible());
    // Music goes on from 0.25, so two frames bring it to 0.75 and the third to its end at 1.0. The
    // voice started alongside it and ends with it, while late, starting from 0, reaches 3 * 0.25 =
    // 0.75.
    f.host.RunFrames(2);
    EXPECT_TRUE(music.IsPlaying());
    f.host.RunFrames(1);
    EXPECT_FALSE(music.IsPlaying()) << "the rest of its second, and no more";
    EXPECT_EQ(f.audio->VoiceCount(), 0u);
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_DOUBLE_EQ(late.PlaybackTime(), 0.75);
}

TEST(AudioSystem, PlayClipAtPointIsRecordedAndEndsWithItsClip) {
    AudioFixture f;
    const AudioClipRef coin = f.audio->Clips().Add("coin", 0.5);
    // Frames run first so that the recorded frame number is not just a zero default.
    f.host.RunFrames(3);
    f.audio->PlayClipAtPoint(coin, {1, 2, 3}, 0.7f);
    f.audio->PlayClipAtPoint(coin, {4, 5, 6}, 3.0f);
    f.audio->PlayClipAtPoint(nullptr, {0, 0, 0});
    ASSERT_EQ(f.audio->PlayedAtPoint().size(), 2u) << "nothing to play, nothing recorded";
    const auto& first = f.audio->PlayedAtPoint().front();
    EXPECT_EQ(first.clip, "coin");
    EXPECT_EQ(first.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(first.volume, 0.7f);
    EXPECT_EQ(first.frame, 3u);
    EXPECT_FLOAT_EQ(f.audio->PlayedAtPoint().back().volume, 1.0f) << "held to 0..1";

    EXPECT_EQ(f.audio->VoiceCount(), 2u);
    // The clip lasts two frames, so both voices must survive the first and be gone after the
    // second.
    f.host.RunFrames(1);
    EXPECT_EQ(f.audio->VoiceCount(), 2u);
    f.host.RunFrames(1);
    EXPECT_EQ(f.audio->VoiceCount(), 0u);

    // Enough plays to overflow the record, which then stays at its limit and drops from the front.
    for (int i = 0; i < 300; ++i) f.audio->PlayClipAtPoint(coin, {static_cast<float>(i), 0, 0});
    EXPECT_EQ(f.audio->PlayedAtPoint().size(), AudioSystem::kMaxPlayedKept);
    EXPECT_EQ(f.audio->PlayedAtPoint().back().position.x, 299.0f) << "the oldest make way";
}

TEST(AudioSystem, ClipsAndMixersAreFoundByName) {
    AudioFixture f;
    AudioClips& clips = f.audio->Clips();
    const AudioClipRef first = clips.Add("horn", 1.5);
    // A negative length is stored as 0 rather than refused.
    const AudioClipRef broken = clips.Add("broken", -3.0);
    EXPECT_EQ(clips.Find("horn"), first);
    EXPECT_EQ(broken->length, 0.0);
    // Adding a known name makes a new clip and leaves the old object untouched, so whoever held
    // the first still sees 1.5 seconds.
    const AudioClipRef second = clips.Add("horn", 2.0);
    EXPECT_EQ(clips.Find("horn"), second) << "the newer replaces it";
    EXPECT_EQ(first->length, 1.5) << "holders of the old one keep it";
    // The names come sorted, not in the order added, and the replaced one appears once.
    EXPECT_EQ(clips.Names(), (std::vector<std::string>{"broken", "horn"}));

    const AudioMixerRef mixer = f.audio->AddMixer("Main");
    const AudioMixerGroupRef sfx = mixer->AddGroup("Sfx", "SfxVolume");
    struct Case {
        const char* kind;
        const char* name;
        const void* found;
    };
    // A group is found only by its mixer's name, a slash and its own name, so a bare Sfx gives
    // null. An unknown kind gives null even where the name fits a clip.
    const Case cases[] = {
        {"clip", "horn", second.get()},    {"clip", "tuba", nullptr},
        {"mixer", "Main", mixer.get()},    {"mixer", "Side", nullptr},
        {"mixergroup", "Main/Sfx", sfx.get()}, {"mixergroup", "Main/Master", mixer->Master().get()},
        {"mixergroup", "Sfx", nullptr},    {"mixergroup", "Main/Nope", nullptr},
        {"texture", "horn", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.audio->FindAsset(c.kind, c.name).get(), c.found) << c.kind << " " << c.name;
}

}  // namespace
}  // namespace vt::test
