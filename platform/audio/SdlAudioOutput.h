#pragma once

#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SpatialSound.h"
#include "platform/runtime/Handle.h"

struct Mix_Chunk;

namespace vt {

class AudioSource;
class AudioSystem;
class Camera;
class Engine;

// Sound through SDL2_mixer. The game's sound state lives in its sources and the audio service;
// once a frame this mirrors it onto the mixer's channels: what plays, from where, how loud
// (volume × mixer groups) and how fast (pitch). Each channel plays its clip through a
// resampler of its own, as SDL_mixer cannot change a chunk's speed.
//
// The window opens it after creating the audio service and updates it after every frame:
//
//     SdlAudioOutput sound(ctx.GetAudio(), ctx.GetEngine());
//     sound.Open();
//     ... engine.Frame(dt); sound.Update(); ...
//
// It must go before the audio service and the engine.
class SdlAudioOutput {
public:
    SdlAudioOutput(AudioSystem& audio, Engine& engine);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the sound card; when there is none, SDL's "dummy" driver, so the game runs on in
    // silence. True when a real device plays (not the dummy, not the disk writer).
    bool Open();
    // After every frame: starts, stops, pauses and adjusts the channels to match the game.
    void Update();

    // Every voice plays at this share of its level: the clips are made near full scale, and
    // music, an engine and a horn together would clip without the room.
    static constexpr float kHeadroom = 0.5f;

    // Told, every frame, of each clip a source plays that has no samples yet, so that whoever
    // makes them can make that one first.
    std::function<void(const AudioClip&)> onSilentClip;

    // Open on some driver, the dummy included.
    bool IsOpen() const { return open_; }
    const std::string& DriverName() const { return driver_; }
    int DeviceRate() const { return rate_; }

    // The mixer channel that plays a source's own clip; -1 when it has none.
    int ChannelOf(const AudioSource& source) const;
    // What a channel plays at in each ear (before the headroom), as last set; {0, 0} when free.
    EarGains ChannelGains(int channel) const;
    // Where the sound is heard from, as of the last Update: the main camera (the first enabled
    // camera marked main on a visible object). Without one, every sound is heard as if it had no
    // place.
    bool HasListener() const { return hasListener_; }
    const Listener& CurrentListener() const { return listener_; }
    std::size_t ChannelsInUse() const;

    struct Voice;  // what one channel plays, shared with the mixing thread

private:
    enum class ChannelState : std::uint8_t { Free, Playing, Pausing, Paused, Stopping };
    struct Channel {
        ChannelState state = ChannelState::Free;
        int waited = 0;  // updates spent fading out
    };
    struct Loose {
        int channel;
        bool placed;  // heard from `position`, or with no place
        glm::vec3 position;
    };
    struct Shot {
        int channel;
        double position;  // where the source's own account of it stands, in seconds
        double length;
    };
    struct SourceState {
        Handle<AudioSource> handle;
        int channel = -1;
        AudioClipRef clip;
        double lastPosition = 0.0;
        std::vector<Shot> shots;
        std::uint64_t seen = 0;
    };
    bool TryOpen();
    void Close();
    void Mirror(SourceState& state, AudioSource& source, double dt);
    void MirrorShots(SourceState& state, AudioSource& source, bool held, double dt);
    void Release(SourceState& state);
    void StartNewPointVoices();
    void SkipPlayedSoFar();
    void Settle();
    void FindListener();
    // The ear gains of a sound at `position` with a source's settings.
    EarGains GainsAt(const glm::vec3& position, float spatialBlend, const Rolloff& rolloff) const;
    EarGains GainsOf(const AudioSource& source) const;

    // Channels.
    int Acquire();
    // False (and the channel stays free) when the mixer will not play it.
    bool Start(int channel, const AudioClip& clip, double seconds, float gain, EarGains ears, double pitch, bool loop,
               bool held);
    void Adjust(int channel, float gain, EarGains ears, double pitch, bool loop);
    void SetPaused(int channel, bool paused);
    void Free(int channel);
    bool Ended(int channel);

    AudioSystem& audio_;
    Engine& engine_;
    bool subsystem_ = false;
    bool open_ = false;
    bool real_ = false;
    std::string driver_;
    int rate_ = 0;
    int outputChannels_ = 2;
    std::vector<std::uint8_t> silence_;
    Mix_Chunk* carrier_ = nullptr;

    std::vector<std::unique_ptr<Voice>> voices_;  // one per mixer channel; addresses never move
    std::vector<Channel> channels_;
    std::unordered_map<const AudioSource*, SourceState> sources_;
    // Channels that belong to no source: clips played at a point, and one-shots that their
    // source already counts as over but whose last milliseconds still sound. Each ends with its
    // clip.
    std::vector<Loose> loose_;
    std::uint64_t pointFrame_ = 0;  // the newest frame whose point clips have been started
    std::size_t pointCount_ = 0;    // how many of that frame's were
    std::uint64_t pass_ = 0;
    Handle<Camera> camera_;
    int cameraRecheck_ = 0;
    bool hasListener_ = false;
    Listener listener_;
};

}  // namespace vt
