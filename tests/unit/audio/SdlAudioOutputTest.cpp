/*
 * Plays sources through SdlAudioOutput and checks what reaches the device, from recorded samples
 * or from the state of the channels. A test changes a source, a group or the camera, runs Frame so
 * that the engine steps and Update carries the change to SDL_mixer, then looks at the result. The
 * mixer works on its own thread in real time while the engine moves by frames, so recordings go
 * through a lock and fades are waited for with FramesUntil. Expected levels follow from a tone of
 * known amplitude.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

#include "AudioFixture.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"

// These run on SDL's dummy driver (the test sets SDL_AUDIODRIVER=dummy), which mixes in real
// time and throws the sound away; the mixer's post-mix hook lets the test hear what it made.

namespace vt::test {
namespace {

// The rate the test clips are made at. The device may run at another, which is why frequencies are
// measured against DeviceRate.
constexpr int kRate = 44100;
// At 44100 samples a second one cycle is exactly 100 samples, so a one-second loop joins without a
// click that would disturb the level.
constexpr double kToneHz = 441.0;

// A looping sine at half of full scale: 441 Hz is a whole number of cycles in the clip.
AudioClip Tone(const std::string& name, double seconds = 1.0) {
    auto samples = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] =
            static_cast<std::int16_t>(std::lround(16383.0 * std::sin(2.0 * std::numbers::pi * kToneHz * i / kRate)));
    return AudioClip{name, seconds, samples, kRate};
}

// The first channel of what the mixer sends to the device.
struct Ear {
    // The hook runs on SDL's audio thread while the test reads and resets, so the buffers and both
    // counters are touched only under this lock.
    std::mutex lock;
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> heardRight;  // the second channel, when there is one
    std::size_t skip = 0;
    // Zero until Listen asks for something, so the hook records nothing before then.
    std::size_t want = 0;
    int channels = 2;

    // Static because SDL_mixer takes a plain function pointer; the object comes back through the
    // user data pointer.
    static void Hook(void* self, Uint8* stream, int len) {
        auto& ear = *static_cast<Ear*>(self);
        std::lock_guard guard(ear.lock);
        const auto* s = reinterpret_cast<const std::int16_t*>(stream);
        // len counts bytes over all channels: 4096 bytes of 16-bit stereo are 4096 / 2 / 2 = 1024
        // frames.
        const std::size_t frames =
            static_cast<std::size_t>(len) / sizeof(std::int16_t) / static_cast<std::size_t>(ear.channels);
        for (std::size_t f = 0; f < frames; ++f) {
            if (ear.skip > 0) {
                --ear.skip;
                continue;
            }
            if (ear.heard.size() < ear.want) {
                // Samples are interleaved by channel, so in stereo frame 3 has its left sample at
                // index 6 and its right at 7.
                ear.heard.push_back(s[f * static_cast<std::size_t>(ear.channels)]);
                if (ear.channels > 1) ear.heardRight.push_back(s[f * static_cast<std::size_t>(ear.channels) + 1]);
            }
        }
    }
};

struct OutputFixture : AudioFixture {
    // Refers to the service and engine in the base classes, which are built before this member and
    // destroyed after it.
    SdlAudioOutput out{*audio, engine};
    Ear ear;

    OutputFixture() {
        // Replaces the base fixture's quarter second with an ordinary frame length, so a run of
        // many frames stays short in game time.
        host.SetStep(1.0 / 60.0);
        // Opened first because Mix_QuerySpec can only report on an open device. The hook goes in
        // last, as the audio thread may call it at once and it divides by the channel count.
        out.Open();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        ear.channels = channels;
        Mix_SetPostMix(&Ear::Hook, &ear);
    }
    // Unhooked before the members are destroyed, or the audio thread could still write into an Ear
    // that is gone.
    ~OutputFixture() { Mix_SetPostMix(nullptr, nullptr); }

    void Frame() {
        host.RunFrames(1);
        // Comes after the engine's step, so the output picks up what this frame did to the
        // sources.
        out.Update();
    }
    // Frames (with a little real time between them, so the mixer runs) until the condition
    // holds; false after two seconds.
    template <class F>
    bool FramesUntil(F&& condition) {
        // Two hundred frames are about 3.3 seconds of game time against two seconds of waiting, so
        // game clips and mixer channels do not run at the same speed here.
        for (int i = 0; i < 200; ++i) {
            Frame();
            if (condition()) return true;
            SDL_Delay(10);
        }
        return false;
    }
    // What the next `frames` of output sound like, after letting two buffers go by so that a
    // change made just before has fully arrived.
    // Both ears: what the first two channels of the output sound like.
    std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> ListenBoth(std::size_t frames = 8192) {
        // Listen returns with its buffer full, and from then on the hook adds to neither side
        // until the next call, so the right ear read afterwards belongs to the same stretch. On a
        // one-channel device the right side is empty.
        std::vector<std::int16_t> left = Listen(frames);
        std::lock_guard guard(ear.lock);
        return {left, ear.heardRight};
    }
    std::vector<std::int16_t> Listen(std::size_t frames = 8192) {
        {
            // Buffers and counters are reset under one lock, so the hook cannot mix an old
            // recording with the new one.
            std::lock_guard guard(ear.lock);
            ear.heard.clear();
            ear.heardRight.clear();
            ear.skip = 2048;
            ear.want = frames;
        }
        // Waits up to five seconds, though the default needs only (2048 + 8192) / 44100, about a
        // quarter of a second at that rate.
        for (int i = 0; i < 500; ++i) {
            SDL_Delay(10);
            std::lock_guard guard(ear.lock);
            if (ear.heard.size() >= frames) return ear.heard;
        }
        // The failure is recorded here because the empty result has an Rms of 0, which a test
        // expecting silence would accept.
        ADD_FAILURE() << "the mixer stopped mixing";
        return {};
    }
};

// A sine of amplitude A gives A / sqrt(2), so the test tone comes to about 11585 before the output
// scales it. An empty recording gives 0 rather than a division by zero.
double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (auto v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// From the upward zero crossings, in Hz.
double Frequency(const std::vector<std::int16_t>& s, int rate) {
    std::vector<std::size_t> ups;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ups.push_back(i);
    // A single crossing would make the span below zero and divide by it, and with none at all
    // front and back would not exist.
    if (ups.size() < 2) return 0.0;
    // Counts whole periods between the first and last crossing, so partial cycles at the edges do
    // not matter: crossings at 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz.
    return static_cast<double>(ups.size() - 1) * rate / static_cast<double>(ups.back() - ups.front());
}

TEST(SdlAudioOutput, PlaysAndStopsAClipOnTheDummyDriver) {
    OutputFixture f;
    ASSERT_TRUE(f.out.IsOpen());
    EXPECT_EQ(f.out.DriverName(), "dummy");
    EXPECT_TRUE(f.log.Contains("audio: dummy driver"));
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add(Tone("tone")));
    s.loop = true;
    EXPECT_LT(Rms(f.Listen(2048)), 1.0) << "nothing plays before the source does";

    s.Play();
    // Play only changes the source; it takes an Update to give it a channel.
    f.Frame();
    const int channel = f.out.ChannelOf(s);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_NEAR(Rms(f.Listen()), SdlAudioOutput::kHeadroom * 16383.0 / std::sqrt(2.0), 100.0);
    for (int i = 0; i < 30; ++i) f.Frame();
    EXPECT_EQ(f.out.ChannelOf(s), channel) << "a source playing on keeps its channel";

    s.Play();
    f.Frame();
    const int again = f.out.ChannelOf(s);
    EXPECT_GE(again, 0);
    EXPECT_NE(again, channel) << "playing again starts afresh while the old sound fades out";

    s.Stop();
    f.Frame();
    EXPECT_EQ(f.out.ChannelOf(s), -1);
    // Stop takes the channels from the source at once, but SDL goes on playing them through the
    // fade, so this has to wait.
    EXPECT_TRUE(f.FramesUntil([&] { return Mix_Playing(channel) == 0 && Mix_Playing(again) == 0; }))
        << "the channels halt once they have faded out";
    EXPECT_EQ(f.out.ChannelsInUse(), 0u);
    EXPECT_LT(Rms(f.Listen(2048)), 1.0);
}

// The synthesizer hands a clip its samples while scenes already run: a music source that started
// on the silent clip is heard as soon as they arrive, and until then the output asks for them.
TEST(SdlAudioOutput, AClipGivenItsSamplesLateIsHeardFromThenOn) {
    OutputFixture f;
    std::vector<std::string> asked;
    f.out.onSilentClip = [&](const AudioClip& clip) { asked.push_back(clip.name); };
    // A clip with a length and no samples: the source can play it in game time while the output
    // has nothing to put on a channel.
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add("LateTone", 1.0));
    s.loop = true;
    f.Frame();
    EXPECT_TRUE(asked.empty()) << "a source that does not play asks for nothing";

    s.Play();
    // Two frames and two requests: the output asks again on each Update while a playing clip has
    // no samples.
    f.Frame();
    f.Frame();
    EXPECT_EQ(asked, (std::vector<std::string>{"LateTone", "LateTone"}));
    EXPECT_EQ(f.out.ChannelOf(s), -1);
    EXPECT_LT(Rms(f.Listen(2048)), 1.0);

    const AudioClip tone = Tone("LateTone");
    ASSERT_TRUE(f.audio->Clips().SetSamples("LateTone", tone.samples, tone.sampleRate));
    // Emptied so that the next check sees only requests made after the samples arrived.
    asked.clear();
    f.Frame();
    EXPECT_GE(f.out.ChannelOf(s), 0) << "the clip the source already holds now has samples";
    EXPECT_TRUE(asked.empty());
    EXPECT_NEAR(Rms(f.Listen()), SdlAudioOutput::kHeadroom * 16383.0 / std::sqrt(2.0), 100.0);
    EXPECT_FALSE(f.audio->Clips().SetSamples("NoSuchClip", tone.samples, tone.sampleRate));
}

TEST(SdlAudioOutput, WithNoSoundCardItFallsBackToTheDummyDriver) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1), 0);
    // Not an OutputFixture, since that opens the output in its constructor and the result of Open
    // is what is tested here.
    AudioFixture f;
    SdlAudioOutput out(*f.audio, f.engine);
    EXPECT_FALSE(out.Open()) << "no real device plays";
    // Open returns false and yet leaves the output open, so its result tells whether a real device
    // plays, not whether the output can be used.
    ASSERT_TRUE(out.IsOpen());
    EXPECT_EQ(out.DriverName(), "dummy");
    EXPECT_TRUE(f.log.Contains("audio: no sound card"));
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add(Tone("tone")));
    s.Play();
    f.host.RunFrames(1);
    out.Update();
    EXPECT_GE(out.ChannelOf(s), 0) << "and the game's sound goes on as if it were heard";
}

TEST(SdlAudioOutput, PausesFollowTheSourceAndTheGlobalPause) {
    struct Case {
        const char* what;
        bool ownPause;
        bool globalPause;
        bool ignoresGlobalPause;
        bool beforePlay;  // the pause is on when the source starts
        // The state expected of the channel, not a setting.
        bool paused;
    };
    const Case cases[] = {
        {"the source's own pause", true, false, false, false, true},
        {"the global pause", false, true, false, false, true},
        {"the global pause, on a pause-screen sound", false, true, true, false, false},
        {"started under the global pause", false, true, false, true, true},
    };
    for (const Case& c : cases) {
        OutputFixture f;
        AudioSource& s = f.Source("Radio", f.audio->Clips().Add(Tone("tone")));
        s.loop = true;
        s.ignoreListenerPause = c.ignoresGlobalPause;
        // On before Play only in the last case. Even then the source must be given a channel, one
        // that is already held.
        f.audio->SetPaused(c.globalPause && c.beforePlay);
        s.Play();
        f.Frame();
        const int channel = f.out.ChannelOf(s);
        ASSERT_GE(channel, 0) << c.what;

        if (c.ownPause) s.Pause();
        f.audio->SetPaused(c.globalPause);
        // Frames are run until the channel reaches the expected state, since a pause need not take
        // hold within one frame. Where no pause is expected this is true from the start, and the
        // level measured below is the real check.
        const bool settled = f.FramesUntil([&] { return (Mix_Paused(channel) == 1) == c.paused; });
        EXPECT_TRUE(settled) << c.what;
        EXPECT_EQ(f.out.ChannelOf(s), channel) << c.what << ": a paused source keeps its channel";
        const double level = Rms(f.Listen());
        if (c.paused) {
            EXPECT_LT(level, 1.0) << c.what;
        } else {
            EXPECT_GT(level, 5000.0) << c.what;
        }

        // Both pauses are lifted whichever the case used, and one frame must be enough to set the
        // channel going again.
        s.UnPause();
        f.audio->SetPaused(false);
        f.Frame();
        EXPECT_EQ(Mix_Paused(channel), 0) << c.what;
        EXPECT_GT(Rms(f.Listen()), 5000.0) << c.what << ": sound again after the pause";
    }
}

TEST(SdlAudioOutput, MixerGroupVolumeScalesTheAmplitude) {
    OutputFixture f;
    AudioMixerRef mixer = f.audio->AddMixer("Main");
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add(Tone("tone")));
    s.loop = true;
    s.outputGroup = mixer->AddGroup("Effects", "EffectsVolume");
    s.Play();
    f.Frame();
    // Measured as the reference, so the ratios below do not depend on the output's headroom.
    const double full = Rms(f.Listen());
    ASSERT_GT(full, 5000.0);

    mixer->SetFloat("EffectsVolume", -20.0f);
    f.Frame();
    EXPECT_NEAR(Rms(f.Listen()) / full, 0.1, 0.002) << "-20 dB is a tenth of the amplitude";

    // The group goes back to 0 dB first; left at -20 dB the ratio would be 0.5 * 0.1 = 0.05 and
    // would not show the source's volume alone.
    mixer->SetFloat("EffectsVolume", 0.0f);
    s.volume = 0.5f;
    f.Frame();
    EXPECT_NEAR(Rms(f.Listen()) / full, 0.5, 0.005) << "the source's own volume";
}

TEST(SdlAudioOutput, PitchChangesThePlaybackRate) {
    OutputFixture f;
    AudioSource& s = f.Source("Engine", f.audio->Clips().Add(Tone("tone")));
    s.loop = true;
    s.Play();
    // The pitch changes on a source that keeps playing, with no new Play between the steps. At 0.5
    // the tone should be 220.5 Hz, give or take one percent.
    for (const float pitch : {1.0f, 2.0f, 0.5f, 1.37f}) {
        s.pitch = pitch;
        f.Frame();
        EXPECT_NEAR(Frequency(f.Listen(), f.out.DeviceRate()), kToneHz * pitch, kToneHz * pitch * 0.01)
            << "pitch " << pitch;
    }
}

TEST(SdlAudioOutput, ClipsAtAPointAndOneShotsSoundOnChannelsOfTheirOwnUntilTheyEnd) {
    OutputFixture f;
    AudioClipRef blip = f.audio->Clips().Add(Tone("blip", 0.2));
    f.audio->PlayClipAtPoint(blip, {0, 0, 0}, 0.5f);
    // The same clip a second time needs a channel of its own, so the two overlap instead of one
    // cutting off the other.
    f.audio->PlayClipAtPoint(blip, {1, 0, 0}, 0.5f);
    f.Frame();
    EXPECT_EQ(f.out.ChannelsInUse(), 2u);
    EXPECT_TRUE(f.FramesUntil([&] { return f.out.ChannelsInUse() == 0; })) << "each voice ends with its clip";

    AudioSource& s = f.Source("Bus", nullptr);
    // Ten seconds outlast what FramesUntil will wait, so only Stop can empty the channels below.
    s.PlayOneShot(f.audio->Clips().Add(Tone("long", 10.0)));
    f.Frame();
    EXPECT_EQ(f.out.ChannelOf(s), -1) << "a one-shot is not the source's own clip";
    EXPECT_EQ(f.out.ChannelsInUse(), 1u);
    s.Stop();
    EXPECT_TRUE(f.FramesUntil([&] { return f.out.ChannelsInUse() == 0; })) << "Stop ends the one-shots too";
}

// A camera at the origin looking along +z (its right hand is +x) hears the world's sounds from
// where they are: quieter further off, louder in the nearer ear; sounds with no place stay
// centred at their own level wherever they are.
TEST(SdlAudioOutput, SoundsInTheWorldAreHeardFromWhereTheyAreRelativeToTheMainCamera) {
    OutputFixture f;
    if (f.ear.channels < 2) GTEST_SKIP() << "the dummy device opened with one channel";
    GameObject& eye = f.engine.CreateObject("MainCamera");
    eye.AddComponent<Camera>();
    // The level of the tone with nothing taken off for distance or side; the shares in the table
    // are measured against it.
    const double full = SdlAudioOutput::kHeadroom * 16383.0 / std::sqrt(2.0);
    struct Case {
        const char* what;
        glm::vec3 at;
        float blend;
        double left, right;  // shares of the full level
    };
    // The rows fit full level up to 5 m and 5 / distance beyond: 5 / 20 = 0.25 ahead, 5 / 10 = 0.5
    // to the side, where the far ear gets a fifth of that. Blend mixes this with the unplaced
    // level, so at one half the right ear gets 0.5 * 1 + 0.5 * 0.5 = 0.75 and the left 0.5 + 0.5 *
    // 0.1 = 0.55.
    const Case cases[] = {
        {"no place, far off to the right", {300, 0, 0}, 0.0f, 1.0, 1.0},
        {"in the world, close ahead", {0, 0, 3}, 1.0f, 1.0, 1.0},
        {"in the world, 20 m ahead", {0, 0, 20}, 1.0f, 0.25, 0.25},
        {"in the world, 10 m to the right", {10, 0, 0}, 1.0f, 0.5 * 0.2, 0.5},
        {"in the world, 10 m to the left", {-10, 0, 0}, 1.0f, 0.5, 0.5 * 0.2},
        {"in the world, past its furthest", {0, 0, 600}, 1.0f, 0.0, 0.0},
        {"half in the world, 10 m to the right", {10, 0, 0}, 0.5f, 0.5 + 0.5 * 0.1, 0.75},
    };
    for (const Case& c : cases) {
        GameObject& o = f.engine.CreateObject(c.what);
        o.SetPosition(c.at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.clip = f.audio->Clips().Add(Tone(std::string("tone ") + c.what));
        s.loop = true;
        s.spatialBlend = c.blend;
        s.Play();
        f.Frame();
        // The listener is looked for during Update, so this holds only once a frame has run.
        ASSERT_TRUE(f.out.HasListener());
        const auto [left, right] = f.ListenBoth();
        EXPECT_NEAR(Rms(left) / full, c.left, 0.02) << c.what << ": left ear";
        EXPECT_NEAR(Rms(right) / full, c.right, 0.02) << c.what << ": right ear";
        s.Stop();
        f.engine.Destroy(o);
        // The old tone must have faded out before the next case, or its tail would be added to the
        // levels measured there.
        ASSERT_TRUE(f.FramesUntil([&] { return f.out.ChannelsInUse() == 0; }));
    }
}

TEST(SdlAudioOutput, TheEarsFollowTheCameraAsItTurnsAndMoves) {
    OutputFixture f;
    if (f.ear.channels < 2) GTEST_SKIP() << "the dummy device opened with one channel";
    GameObject& eye = f.engine.CreateObject("MainCamera");
    eye.AddComponent<Camera>();
    GameObject& bus = f.engine.CreateObject("Bus");
    bus.SetPosition({10, 0, 0});
    AudioSource& engine = bus.AddComponent<AudioSource>();
    engine.clip = f.audio->Clips().Add(Tone("engine"));
    engine.loop = true;
    engine.spatialBlend = 1.0f;
    engine.Play();
    f.Frame();
    const int channel = f.out.ChannelOf(engine);
    ASSERT_GE(channel, 0);
    // From here on the gains the output worked out are read directly, which needs no recording and
    // shows the change right after a frame.
    EXPECT_LT(f.out.ChannelGains(channel).left, f.out.ChannelGains(channel).right) << "the bus is on the right";

    // Turned to face +x, the bus is straight ahead; turned the other way, it is on the left.
    eye.SetRotation(QuatFromEuler({0.0f, 90.0f, 0.0f}));
    f.Frame();
    EXPECT_NEAR(f.out.ChannelGains(channel).left, f.out.ChannelGains(channel).right, 1e-4f);
    // Facing -z the camera's right hand is -x, so the bus at +x is now on the left.
    eye.SetRotation(QuatFromEuler({0.0f, 180.0f, 0.0f}));
    f.Frame();
    EXPECT_GT(f.out.ChannelGains(channel).left, f.out.ChannelGains(channel).right);
    EXPECT_EQ(f.out.ChannelOf(engine), channel) << "a turn adjusts the channel, it does not restart it";

    // A clip played at a point stays there while the camera drives away from it.
    eye.SetRotation(QuatFromEuler({0.0f, 0.0f, 0.0f}));
    engine.Stop();
    // The engine's channel must be gone, so that the clip played next is the only one in use and
    // can be found by its gain.
    ASSERT_TRUE(f.FramesUntil([&] { return f.out.ChannelsInUse() == 0; }));
    f.audio->PlayClipAtPoint(f.audio->Clips().Add(Tone("blast", 1.5)), {0, 0, 40});
    f.Frame();
    ASSERT_EQ(f.out.ChannelsInUse(), 1u);
    // A clip at a point has no source to pass to ChannelOf, so its channel is found as the first
    // with any gain.
    int blast = -1;
    for (int c = 0; c < 64 && blast < 0; ++c)
        if (f.out.ChannelGains(c).left > 0.0f) blast = c;
    ASSERT_GE(blast, 0);
    // Full level out to the chase camera's distance, then falling.
    EXPECT_NEAR(f.out.ChannelGains(blast).left, 20.0f / 40.0f, 1e-3f);
    eye.SetPosition({0, 0, -40});
    f.Frame();
    // The camera has moved back and is now 80 m from the blast, giving 20 / 80 = 0.25.
    EXPECT_NEAR(f.out.ChannelGains(blast).left, 20.0f / 80.0f, 1e-3f) << "heard from where it went off";
    eye.SetPosition({0, 0, 30});
    f.Frame();
    // At z = 30 the distance is 10 m, inside the 20 m of full level, and the gain stops at 1
    // instead of rising to 2.
    EXPECT_NEAR(f.out.ChannelGains(blast).left, 1.0f, 1e-3f) << "close by, at its full level";
}

TEST(SdlAudioOutput, WithNoMainCameraEverySoundIsHeardAsIfItHadNoPlace) {
    OutputFixture f;
    GameObject& far = f.engine.CreateObject("Far");
    far.SetPosition({400, 0, 0});
    AudioSource& s = far.AddComponent<AudioSource>();
    s.clip = f.audio->Clips().Add(Tone("tone"));
    s.loop = true;
    s.spatialBlend = 1.0f;
    GameObject& eye = f.engine.CreateObject("SideCamera");
    // A camera is present but not the main one, so it is the flag that decides and not the mere
    // lack of a camera.
    eye.AddComponent<Camera>().isMain = false;
    s.Play();
    f.Frame();
    EXPECT_FALSE(f.out.HasListener()) << "a camera that is not the main one does not listen";
    // At 400 m and fully in the world the source would be nearly silent to a listener at the
    // origin; without one, position and blend are ignored and both ears get 1.
    const EarGains ears = f.out.ChannelGains(f.out.ChannelOf(s));
    EXPECT_FLOAT_EQ(ears.left, 1.0f);
    EXPECT_FLOAT_EQ(ears.right, 1.0f);
}

}  // namespace
}  // namespace vt::test
