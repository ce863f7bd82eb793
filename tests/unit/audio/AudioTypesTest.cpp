/*
 * Checks that audio components can be filled and driven by name through the type registry, as
 * scene files and scripts do. A JSON value goes to a field's set, which asks the Resolver for the
 * named asset and either assigns it or returns an error text; get turns the held asset back into
 * its name. Operations are called the same way, and for both an empty text means success. The
 * types must be registered before a declaration is looked up.
 */
#include "platform/audio/AudioTypes.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace vt::test {
namespace {

// The volume sliders of a settings screen: they hold the mixer itself, to write its levels.
class VolumeSliders : public Component {
public:
    AudioMixerRef mixer;
};

// Reaches objects and the audio service's assets, as the scene loader does.
struct Resolver final : RefResolver {
    // Both references are borrowed, so a resolver must not outlive the fixture they come from.
    Engine& engine;
    const AudioSystem& audio;
    Resolver(Engine& e, const AudioSystem& a) : engine(e), audio(a) {}
    GameObject* Object(std::string_view path) const override { return engine.FindPath(path); }
    std::shared_ptr<const void> Asset(std::string_view kind, std::string_view name) const override {
        return audio.FindAsset(kind, name);
    }
};

TEST(AudioTypes, SoundFieldsAreWrittenByNameInSceneFiles) {
    AudioFixture f;
    TypeRegistry types;
    RegisterAudioTypes(types);
    // A component from outside the audio types, to show that a mixer can be a named asset field on
    // any registered component.
    types.Add<VolumeSliders>("VolumeSliders").Field("mixer", &VolumeSliders::mixer);
    const AudioClipRef horn = f.audio->Clips().Add("horn", 1.0);
    const AudioMixerRef mixer = f.audio->AddMixer("Main");
    const AudioMixerGroupRef effects = mixer->AddGroup("Effects", "EffectsVolume");
    // Starts with no clip, so the one found after the loop can only have come from the scene
    // value.
    AudioSource& s = f.Source("Bus", nullptr);
    auto& sliders = f.engine.CreateObject("Settings").AddComponent<VolumeSliders>();
    const Resolver refs(f.engine, *f.audio);

    const TypeDecl* source = types.Find("AudioSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Field("clip")->kind, FieldKind::Asset);
    EXPECT_EQ(source->Field("outputGroup")->kind, FieldKind::Asset);
    struct Case {
        Component& target;
        const char* field;
        Json value;
        const char* error;
    };
    // The cases run in order on the same two components. Each asset field sees its refusals first
    // and a good name last, and the checks after the loop look for that good value.
    const Case cases[] = {
        {s, "clip", "tuba", "no clip \"tuba\""},
        {s, "clip", 3, "expected a clip name, got a number"},
        {s, "clip", "horn", ""},
        {s, "outputGroup", "Effects", "no mixer group \"Effects\""},
        {s, "outputGroup", "Main/Nope", "no mixer group \"Main/Nope\""},
        {s, "outputGroup", "Main/Effects", ""},
        {s, "volume", 0.4, ""},
        {s, "loop", true, ""},
        {sliders, "mixer", "Side", "no mixer \"Side\""},
        {sliders, "mixer", "Main", ""},
    };
    for (const Case& c : cases) {
        // The declaration is found from the live component, which lets one loop serve both the
        // source and the sliders.
        const FieldDecl* field = types.Of(c.target)->Field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->set(c.target, c.value, refs), c.error) << c.field << " = " << c.value.dump();
    }
    EXPECT_EQ(s.clip, horn);
    EXPECT_EQ(s.outputGroup, effects);
    EXPECT_EQ(source->Field("clip")->get(s), "horn");
    // The group is written back with its mixer's name, the same form that set accepts, so a saved
    // value can be loaded again.
    EXPECT_EQ(source->Field("outputGroup")->get(s), "Main/Effects");
    ASSERT_EQ(sliders.mixer, mixer);
    EXPECT_TRUE(sliders.mixer->SetFloat("EffectsVolume", -20.0f)) << "the sliders can write the levels";
    // The volume of 0.4 set above times the 0.1 of -20 dB gives 0.04, which shows that the
    // source's group and the sliders' mixer are the same objects the service holds.
    EXPECT_NEAR(s.EffectiveGain(), 0.04f, 1e-6f);

    EXPECT_EQ(source->Field("clip")->set(s, nullptr, refs), "");
    EXPECT_EQ(s.clip, nullptr) << "null clears it";
    EXPECT_EQ(source->Field("clip")->get(s), nullptr);
}

TEST(AudioTypes, ScriptsPlayAndStopSourcesThroughTheRegistry) {
    AudioFixture f;
    TypeRegistry types;
    RegisterAudioTypes(types);
    AudioSource& s = f.Source("Radio", f.audio->Clips().Add("song", 4.0));
    const TypeDecl* decl = types.Find("AudioSource");
    const Resolver refs(f.engine, *f.audio);

    EXPECT_EQ(decl->Operation("Play")->call(s, nullptr), "");
    EXPECT_TRUE(s.IsPlaying());
    f.host.RunFrames(2);
    // Two frames of a quarter second.
    EXPECT_EQ(decl->Field("time")->get(s), 0.5);
    // Writing true to a source that already plays must not call for a fresh start, which would put
    // the time back to 0.
    EXPECT_EQ(decl->Field("isPlaying")->set(s, true, refs), "");
    EXPECT_EQ(s.PlaybackTime(), 0.5) << "already playing: left as it is";
    EXPECT_EQ(decl->Operation("Pause")->call(s, nullptr), "");
    // A paused source reads as not playing.
    EXPECT_EQ(decl->Field("isPlaying")->get(s), false);
    EXPECT_EQ(decl->Operation("UnPause")->call(s, nullptr), "");
    // UnPause comes first so that there is a playing source for this write to stop.
    EXPECT_EQ(decl->Field("isPlaying")->set(s, false, refs), "");
    EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace vt::test
