#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"

namespace vt {

class Engine;

// The game's sound, without a backend yet: the clip library, the mixers, the global pause and
// the short-lived voices of clips played at a point. The app makes one per engine, provides it
// (and its clip library) as services, and destroys it before the engine:
//
//     engine.Provide<AudioSystem>(&audio);
//     engine.Provide<AudioClips>(&audio.Clips());
//
// Scene files reach clips and mixers through FindAsset.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioClips& Clips() { return clips_; }
    const AudioClips& Clips() const { return clips_; }

    // A mixer of that name replaces the one before; groups already handed out keep the old one.
    AudioMixerRef AddMixer(std::string name);
    AudioMixerRef FindMixer(std::string_view name) const;

    // Assets by the kinds scene fields ask for: "clip" (a clip name), "mixer" (a mixer name) and
    // "mixergroup" ("Mixer/Group"). Null when there is no such thing.
    std::shared_ptr<const void> FindAsset(std::string_view kind, std::string_view name) const;

    // The pause screen's switch. While it is on, no source or voice advances, and whatever is
    // started waits at its beginning (except sources that ignore it).
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }

    // Plays a clip once at a place in the world, on a voice of its own that ends with the clip
    // (real time, like every source). Voices belong to no scene: a jingle started just before a
    // scene switch plays to its end.
    void PlayClipAtPoint(const AudioClipRef& clip, const glm::vec3& position, float volume = 1.0f);
    std::size_t VoiceCount() const { return voices_.size(); }

    // What PlayClipAtPoint was asked to play, oldest first; the newest kMaxPlayedKept only.
    struct PlayedClip {
        std::string clip;
        glm::vec3 position{0.0f};
        float volume = 1.0f;
        std::uint64_t frame = 0;
    };
    static constexpr std::size_t kMaxPlayedKept = 256;
    const std::deque<PlayedClip>& PlayedAtPoint() const { return played_; }
    void ClearPlayed() { played_.clear(); }

private:
    struct Voice {
        AudioClipRef clip;
        double position;
    };
    void AdvanceVoices();

    Engine& engine_;
    int hookId_ = 0;
    bool paused_ = false;
    AudioClips clips_;
    std::vector<AudioMixerRef> mixers_;
    std::vector<Voice> voices_;
    std::deque<PlayedClip> played_;
};

}  // namespace vt
