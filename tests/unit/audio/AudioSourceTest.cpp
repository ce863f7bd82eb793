/*
 * Follows a source through playing, pausing, stopping, hiding and one-shots, using only its
 * reported state, with no sound output attached. Time moves only through RunFrames, a quarter
 * second a frame, so clip lengths turn into exact frame counts and playback times can be compared
 * for equality. The source's own clip and its one-shots are tracked apart: IsPlaying speaks for
 * the clip, OneShotsPlaying for the rest, and Stop ends both.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "../runtime/PlayerVisibility.h"
#include "AudioFixture.h"

namespace vt::test {
namespace {

TEST(AudioSource, PlaysInRealTimeAtItsPitchAndStopsAtTheEndUnlessItLoops) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        double timeScale;
        int stopsInFrame;  // of quarter seconds; 0 for still playing after 40
    };
    // The frame count is the clip length over pitch size times step: 1.0 / (2 * 0.25) = 2 at
    // double pitch and 1.0 / (0.5 * 0.25) = 8 at half. The sign of the pitch and the time scale do
    // not enter into it.
    const Case cases[] = {
        {"a one-second clip", 1.0f, false, 1.0, 4},
        {"at double pitch", 2.0f, false, 1.0, 2},
        {"at half pitch", 0.5f, false, 1.0, 8},
        {"backwards, as fast as its size", -2.0f, false, 1.0, 2},
        {"with game time all but stopped", 1.0f, false, 0.000001, 4},
        {"looping", 1.0f, true, 1.0, 0},
    };
    for (const Case& c : cases) {
        AudioFixture f;
        AudioSource& s = f.Source("Speaker", f.audio->Clips().Add("horn", 1.0));
        s.pitch = c.pitch;
        s.loop = c.loop;
        f.engine.GetTime().SetTimeScale(c.timeScale);
        f.host.RunFrames(1);  // the scale counts from the next frame
        // Played after the settling frame, so frame 1 below is the clip's first quarter second.
        s.Play();
        int stoppedIn = 0;
        // Forty frames are ten seconds, well past the two seconds of the slowest case, so a source
        // still playing then is taken to loop.
        for (int frame = 1; frame <= 40 && stoppedIn == 0; ++frame) {
            f.host.RunFrames(1);
            if (!s.IsPlaying()) stoppedIn = frame;
        }
        EXPECT_EQ(stoppedIn, c.stopsInFrame) << c.what;
        if (c.loop) {
            EXPECT_GE(s.PlaybackTime(), 0.0) << c.what;
            EXPECT_LT(s.PlaybackTime(), 1.0) << c.what << ": a loop goes round within its clip";
        }
    }
}

TEST(AudioSource, PauseHoldsThePlaceAndStopRewinds) {
    AudioFixture f;
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add("song", 10.0));
    s.Play();
    f.host.RunFrames(2);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    // Two seconds pass while paused and must add nothing: the place stays at the 2 * 0.25 = 0.5
    // reached before.
    f.host.RunFrames(8);
    EXPECT_DOUBLE_EQ(s.PlaybackTime(), 0.5);
    s.UnPause();
    f.host.RunFrames(2);
    EXPECT_TRUE(s.IsPlaying());
    // Goes on from 0.5 with two more frames, neither restarting nor catching up on the paused
    // time.
    EXPECT_DOUBLE_EQ(s.PlaybackTime(), 1.0);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(s.IsPaused());
    EXPECT_EQ(s.PlaybackTime(), 0.0);

    // A source without a clip accepts Play and simply does not start.
    AudioSource& silent = f.Source("NoClip", nullptr);
    silent.Play();
    EXPECT_FALSE(silent.IsPlaying()) << "nothing to play";
}

TEST(AudioSource, HidingStopsItAndShowingReplaysOnlyThePlayOnAwakeOnes) {
    AudioFixture f;
    const AudioClipRef tune = f.audio->Clips().Add("tune", 5.0);
    // Both sources get the same clip, so playOnAwake is the one setting that tells them apart when
    // the panel is shown again.
    PlayersOnAPanel<AudioSource> p(f.engine, [&](AudioSource& fanfare, AudioSource& plain) {
        fanfare.clip = tune;
        fanfare.playOnAwake = true;
        plain.clip = tune;
    });
    AudioSource& fanfare = *p.automatic;
    AudioSource& plain = *p.manual;
    // A hidden source can start neither its clip nor a one-shot.
    ExpectHidingStopsAndShowingRestarts(
        f.host, *p.panel, {[&] { return fanfare.IsPlaying(); }, [&] { return fanfare.PlaybackTime(); }},
        {[&] { return plain.IsPlaying() || plain.OneShotsPlaying() > 0; }, [&] { plain.Play(); },
         [&] {
             plain.Play();
             plain.PlayOneShot(tune);
         }});
}

TEST(AudioSource, OneShotsPlayOverTheClipAndEndAtTheirOwnLength) {
    AudioFixture f;
    AudioSource& s = f.Source("Bus", f.audio->Clips().Add("engine", 2.0));
    const AudioClipRef click = f.audio->Clips().Add("click", 0.5);
    s.loop = true;

    s.PlayOneShot(click, 0.5f);
    EXPECT_FALSE(s.IsPlaying()) << "a one-shot is not the source's own clip";
    s.Play();
    f.host.RunFrames(1);
    // Each click lasts two frames and this one starts a frame after the first, so they end a frame
    // apart, after the second and third frames.
    s.PlayOneShot(click);
    EXPECT_EQ(s.OneShotsPlaying(), 2u);
    EXPECT_EQ(s.LastOneShot(), click);
    f.host.RunFrames(1);
    EXPECT_EQ(s.OneShotsPlaying(), 1u) << "the first has played its half second";
    f.host.RunFrames(1);
    EXPECT_EQ(s.OneShotsPlaying(), 0u);
    EXPECT_TRUE(s.IsPlaying()) << "the engine loop goes on";

    // Started again because both clicks have ended by now; Stop needs a running one-shot to
    // silence.
    s.PlayOneShot(click);
    s.Stop();
    EXPECT_EQ(s.OneShotsPlaying(), 0u) << "stop silences the one-shots too";
}

}  // namespace
}  // namespace vt::test
