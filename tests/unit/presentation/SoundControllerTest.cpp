/*
 * Checks which sounds come out when one-shots are asked for by name, which of two sources takes a
 * clip, and which levels get other music. The sound tests share one scene struct: it fills a
 * SoundController's fields and runs a frame, and its Heard turns one call into a string of names
 * to compare with a table. The stored SoundStatus decides what is expected there. The music test
 * builds a new scene for each level, steered through the static RunValues::currentLevel.
 */
#include "presentation/SoundController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/audio/AudioSystem.h"
#include "presentation/MusicHandler.h"
#include "tests/unit/audio/AudioFixture.h"

namespace vt::test {
namespace {

// The gameplay scene's sound object as the scenes lay it out: a camera to play clips at, a
// source for each gated sound, two sources taking turns.
struct Sounds : AudioFixture {
    std::unique_ptr<Prefs> prefs = Prefs::InMemory(log);
    GameObject& camera = engine.CreateObject("MainCamera");
    GameObject& holder = engine.CreateObject("SoundController");
    // Members are initialised in the order declared, so holder has to stand above the component
    // that is added to it.
    SoundController& sc = holder.AddComponent<SoundController>();
    AudioClipRef tone = audio->Clips().Add("Tone", 1.0);

    Sounds() {
        engine.Provide<Prefs>(prefs.get());
        camera.AddComponent<Camera>();
        // Away from the origin and different on each axis, so Heard can tell a clip played at the
        // camera from one played at a default point.
        camera.SetPosition({3, 4, 5});
        sc.main_ = Handle<Camera>(camera.GetComponent<Camera>());
        sc.typingSound1 = audio->Clips().Add("Typing", 1.0);
        sc.CounterSound1 = audio->Clips().Add("Counter", 1.0);
        sc.ExplosionSound = audio->Clips().Add("Explosion", 2.5);
        auto source = [&](const char* name) { return Handle<AudioSource>(&Source(name, tone, &holder)); };
        sc.fireworksSounds = source("Fireworks");
        sc.countDownAudioSource = source("CountDown");
        sc.CheckpointCollected = source("Checkpoint");
        sc.OpponentEliminated = source("Eliminated");
        sc.audioSources = {source("First"), source("Second")};
        host.RunFrames(1);
    }
    // A destructor's body runs before the members are released, so prefs, lent to the engine as a
    // raw pointer, still exists while the objects go.
    ~Sounds() { engine.DestroyAllObjects(); }

    // What one operation by name did: the clips played at a point, and which sources play.
    std::string Heard(const std::string& op) {
        // Both the record and the four sources are reset first, or the sound of an earlier call
        // would count for this one.
        audio->ClearPlayed();
        for (auto* s : {&sc.fireworksSounds, &sc.countDownAudioSource, &sc.CheckpointCollected, &sc.OpponentEliminated})
            if (s->Get()) s->Get()->Stop();
        sc.PlayNamed(op);
        // Each name is followed by a space, point clips before sources: a gated typing sound gives
        // "Typing " when on, and silence gives an empty string.
        std::string out;
        for (const auto& p : audio->PlayedAtPoint()) {
            EXPECT_EQ(p.position, glm::vec3(3, 4, 5)) << op << ": played where the camera is";
            EXPECT_FLOAT_EQ(p.volume, 0.2f) << op;
            out += p.clip + " ";
        }
        for (auto* s : {&sc.fireworksSounds, &sc.countDownAudioSource, &sc.CheckpointCollected, &sc.OpponentEliminated})
            if (s->Get() && s->Get()->IsPlaying()) out += s->Get()->Owner().Name() + " ";
        return out;
    }
};

TEST(SoundController, GatedOneShotsPlayOnlyWhileTheSoundStatusIsOn) {
    struct Case {
        const char* op;
        const char* heardWhenOn;
        bool gated;
    };
    const Case cases[] = {
        {"playExplosionSound", "Explosion ", false},
        {"playTypingSound", "Typing ", true},
        {"playCounterSound", "Counter ", true},
        {"playFireWorksSound", "Fireworks ", true},
        {"playCountDownSound", "CountDown ", true},
        {"playChkPointCollectedSound", "Checkpoint ", true},
        {"playOpponentEliminatedSound", "Eliminated ", true},
        {"PlayCoinPickUp", "", true},
    };
    Sounds s;
    EXPECT_EQ(SoundController::instance, &s.sc);
    // A one-shot added to the controller without a row here fails at once.
    ASSERT_EQ(SoundController::OneShotNames().size(), std::size(cases));
    for (const char* status : {"", "OFF", "on", "ON "}) {
        // The round that writes nothing must come first, since a stored value stays for the later
        // rounds. "on" and "ON " show that the match is exact in case and spacing.
        if (*status) s.prefs->SetString("SoundStatus", status);
        for (const Case& c : cases)
            EXPECT_EQ(s.Heard(c.op), c.gated ? "" : c.heardWhenOn) << c.op << " with SoundStatus \"" << status << "\"";
    }
    s.prefs->SetString("SoundStatus", "ON");
    for (const Case& c : cases) EXPECT_EQ(s.Heard(c.op), c.heardWhenOn) << c.op;
    // PlayCoinPickUp is silent even when on, so only the log shows that its name is known.
    EXPECT_FALSE(s.log.Contains("no one-shot"));
}

TEST(SoundController, AOneShotByAnUnknownNameIsLoggedAndNothingPlays) {
    Sounds s;
    // With the status on, the silence below comes from the unknown name or the emptied handles,
    // not from the gate.
    s.prefs->SetString("SoundStatus", "ON");
    EXPECT_EQ(s.Heard("playHornSound"), "");
    EXPECT_TRUE(s.log.Contains("SoundController: no one-shot named \"playHornSound\""));
    // Without its camera or its clips the sounds are skipped, not crashed into.
    s.sc.main_ = {};
    s.sc.fireworksSounds = {};
    EXPECT_EQ(s.Heard("playExplosionSound"), "");
    EXPECT_EQ(s.Heard("playFireWorksSound"), "");
    // Delayed calls and animation events reach the same one-shots by name.
    s.sc.main_ = Handle<Camera>(s.camera.GetComponent<Camera>());
    s.audio->ClearPlayed();
    EXPECT_TRUE(s.sc.Call("playCounterSound"));
    ASSERT_EQ(s.audio->PlayedAtPoint().size(), 1u);
    EXPECT_EQ(s.audio->PlayedAtPoint()[0].clip, "Counter");
}

TEST(SoundController, SwitchingSourcesTakesTheFirstUnlessItIsBusy) {
    struct Case {
        const char* what;
        bool firstBusy, secondBusy;
        int expected;  // which source gets the clip
    };
    const Case cases[] = {
        {"both free", false, false, 0},
        {"first busy", true, false, 1},
        {"second busy", false, true, 0},
        {"both busy", true, true, 1},
    };
    for (const Case& c : cases) {
        Sounds s;
        AudioSource& first = *s.sc.audioSources[0].Get();
        AudioSource& second = *s.sc.audioSources[1].Get();
        // Looping keeps a started source from ending by itself before the switch is asked for.
        first.loop = second.loop = true;
        if (c.firstBusy) first.Play();
        if (c.secondBusy) second.Play();
        const AudioClipRef shot = s.audio->Clips().Add("Shot", 0.5);
        s.sc.swithAudioSources(shot);
        AudioSource& got = c.expected == 0 ? first : second;
        AudioSource& other = c.expected == 0 ? second : first;
        EXPECT_EQ(got.OneShotsPlaying(), 1u) << c.what;
        EXPECT_EQ(got.LastOneShot(), shot) << c.what;
        // Play does not count as a one-shot, so this is zero even when the other source is busy.
        // With both busy, the second has 1 and the first 0.
        EXPECT_EQ(other.OneShotsPlaying(), 0u) << c.what;
        EXPECT_EQ(got.clip, s.tone) << c.what << ": the source's own clip is left alone";
    }
    // A second call while the first's one-shot still sounds goes to the other source.
    Sounds s;
    const AudioClipRef shot = s.audio->Clips().Add("Shot", 0.5);
    s.sc.swithAudioSources(shot);
    s.sc.swithAudioSources(shot);
    EXPECT_EQ(s.sc.audioSources[0].Get()->OneShotsPlaying(), 1u);
    EXPECT_EQ(s.sc.audioSources[1].Get()->OneShotsPlaying(), 1u);
    // With one source or none there is still no crash.
    s.sc.audioSources.resize(1);
    // The first source still sounds its shot, so this call finds it busy with no second one to
    // turn to.
    s.sc.swithAudioSources(shot);
    s.sc.audioSources.clear();
    s.sc.swithAudioSources(shot);
    EXPECT_EQ(s.sc.audioSources.size(), 0u);
}

TEST(MusicHandler, FourClassicLevelsSwitchToTheirOwnMusic) {
    // The level is static and outlives this test, so it is put back at the end for whatever runs
    // next.
    const int saved = RunValues::currentLevel;
    for (int level = 0; level <= 21; ++level) {
        AudioFixture f;
        const AudioClipRef scene = f.audio->Clips().Add("OldGameplaySound", 96.0);
        const AudioClipRef changed = f.audio->Clips().Add("ChangedGameplaySound", 90.0);
        GameObject& music = f.engine.CreateObject("GameplayMusic");
        AudioSource& source = music.AddComponent<AudioSource>();
        source.clip = scene;
        source.loop = true;
        RunValues::currentLevel = level;
        // The clip is assigned after AddComponent returns, so the switch can only happen in the
        // frame that follows.
        music.AddComponent<MusicHandler>().GameplayMusicChanged = changed;
        f.host.RunFrames(1);
        const bool own = level == 3 || level == 13 || level == 19 || level == 20;
        EXPECT_EQ(source.clip, own ? changed : scene) << "level " << level;
        // The test never starts the source, so playing means the handler did: level 13 plays the
        // changed clip, level 14 keeps the scene's clip and stays silent.
        EXPECT_EQ(source.IsPlaying(), own) << "level " << level << ": other levels leave the source as it was";
        f.engine.DestroyAllObjects();
    }
    RunValues::currentLevel = saved;
}

}  // namespace
}  // namespace vt::test
