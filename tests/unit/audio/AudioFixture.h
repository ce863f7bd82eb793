#pragma once

#include <memory>
#include <string>

#include "../runtime/Fixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace vt::test {

// An engine with its audio service, stepping quarter seconds so clip ends fall on frame edges
// exactly. The service goes before the engine, as in the game.
struct AudioFixture : EngineFixture {
    std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>(engine);

    AudioFixture() {
        engine.Provide<AudioSystem>(audio.get());
        engine.Provide<AudioClips>(&audio->Clips());
        host.SetStep(0.25);
    }
    ~AudioFixture() { audio.reset(); }

    AudioSource& Source(const std::string& object, const AudioClipRef& clip, GameObject* parent = nullptr) {
        auto& s = engine.CreateObject(object, parent).AddComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
};

}  // namespace vt::test
