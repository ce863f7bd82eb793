#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace vt {

struct SdlAudioOutput::Voice {
    std::mutex lock;
    std::shared_ptr<const std::vector<std::int16_t>> samples;
    double position = 0.0;  // in clip samples
    double step = 0.0;      // clip samples per output frame
    double clipRate = 0.0;
    float gain = 0.0f;
    float left = 1.0f;  // the share of the gain in each ear
    float right = 1.0f;
    // Where the last buffer left step, gain and ears: a change glides across one buffer, so an
    // engine whose volume, pitch and place move every frame does not crackle.
    double stepNow = 0.0;
    float gainNow = 0.0f;
    float leftNow = 1.0f;
    float rightNow = 1.0f;
    bool loop = false;
    bool hold = false;   // asked to fall silent (pause or stop): fades out, keeps its place
    bool quiet = false;  // has faded out under hold
    bool ended = false;  // a clip that does not loop has played out
    int outputChannels = 2;
};

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
constexpr int kBufferFrames = 1024;
constexpr double kMostPitch = 8.0;
// A channel fading out is halted after this many updates even if the mixing thread has not
// come round to it (a device that stopped pulling), so channels cannot run out.
constexpr int kMostFadeUpdates = 30;
// Updates between looks for a new main camera while the one found still serves.
constexpr int kCameraRecheckUpdates = 30;

double Rate(float pitch) {
    return std::isfinite(pitch) ? std::min(std::abs(static_cast<double>(pitch)), kMostPitch) : 0.0;
}

// The mixing thread calls this for every stretch of a playing channel. The channel's chunk is
// silence; this writes the clip over it, resampled to the channel's speed.
void RenderVoice(int /*channel*/, void* stream, int len, void* udata) {
    auto& v = *static_cast<SdlAudioOutput::Voice*>(udata);
    auto* out = static_cast<std::int16_t*>(stream);
    std::lock_guard guard(v.lock);
    const int channels = std::max(1, v.outputChannels);
    const int frames = len / static_cast<int>(sizeof(std::int16_t) * static_cast<std::size_t>(channels));
    const std::vector<std::int16_t>* clip = v.samples.get();
    int i = 0;
    if (clip && !clip->empty() && !v.ended && !(v.hold && v.quiet)) {
        const double size = static_cast<double>(clip->size());
        const std::size_t last = clip->size() - 1;
        const float targetGain = v.hold ? 0.0f : v.gain;
        for (; i < frames; ++i) {
            const double u = static_cast<double>(i) / frames;
            const double step = v.stepNow + (v.step - v.stepNow) * u;
            const float gain = v.gainNow + (targetGain - v.gainNow) * static_cast<float>(u);
            const float left = v.leftNow + (v.left - v.leftNow) * static_cast<float>(u);
            const float right = v.rightNow + (v.right - v.rightNow) * static_cast<float>(u);
            if (v.position >= size) {
                if (!v.loop) {
                    v.ended = true;
                    break;
                }
                v.position = std::fmod(v.position, size);
            }
            const auto at = static_cast<std::size_t>(v.position);
            const double frac = v.position - static_cast<double>(at);
            const double a = (*clip)[at];
            const double b = at < last ? (*clip)[at + 1] : (v.loop ? (*clip)[0] : 0.0);
            const double value = step > 0.0 ? (a + (b - a) * frac) * gain : 0.0;
            const auto toSample = [](double x) {
                return static_cast<std::int16_t>(std::lrint(std::clamp(x, -32768.0, 32767.0)));
            };
            if (channels == 1) {
                out[i] = toSample(value * 0.5 * (left + right));
            } else {
                // Front left and right; any further speakers get the middle of the two.
                out[i * channels] = toSample(value * left);
                out[i * channels + 1] = toSample(value * right);
                for (int c = 2; c < channels; ++c) out[i * channels + c] = toSample(value * 0.5 * (left + right));
            }
            v.position += step;
        }
        v.gainNow = targetGain;
        v.stepNow = v.step;
        v.leftNow = v.left;
        v.rightNow = v.right;
    }
    const std::size_t written = static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) * sizeof(std::int16_t);
    std::memset(static_cast<std::uint8_t*>(stream) + written, 0, static_cast<std::size_t>(len) - written);
    if (v.hold) v.quiet = true;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(AudioSystem& audio, Engine& engine) : audio_(audio), engine_(engine) {
    SkipPlayedSoFar();
}

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open() {
    if (open_) return real_;
    Log& log = engine_.GetLog();
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystem_ = true;
        TryOpen();
    }
    if (!open_) {
        why = SDL_GetError();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystem_ = true;
            TryOpen();
        }
    }
    if (!open_) {
        log.Write("audio: no sound at all (" + why + "; the dummy driver: " + SDL_GetError() +
                  "); the game runs on silent");
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    if (!why.empty()) log.Write("audio: no sound card (" + why + "); the game runs on silent");
    log.Write("audio: " + driver_ + " driver, " + std::to_string(rate_) + " Hz, " + std::to_string(outputChannels_) +
              (outputChannels_ == 1 ? " channel" : " channels"));
    SkipPlayedSoFar();
    return real_;
}

bool SdlAudioOutput::TryOpen() {
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0)
        return false;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels < 1 || frequency <= 0) {
        Mix_CloseAudio();
        SDL_SetError("the device plays no 16-bit sound");
        return false;
    }
    rate_ = frequency;
    outputChannels_ = channels;
    // Half a second of silence that every channel loops; the voices write over it.
    silence_.assign(static_cast<std::size_t>(rate_ / 2) * static_cast<std::size_t>(channels) * sizeof(std::int16_t), 0);
    carrier_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    if (!carrier_) {
        Mix_CloseAudio();
        return false;
    }
    const int allocated = Mix_AllocateChannels(kFirstChannels);
    voices_.clear();
    channels_.assign(static_cast<std::size_t>(allocated), Channel{});
    for (int c = 0; c < allocated; ++c) {
        voices_.push_back(std::make_unique<Voice>());
        voices_.back()->outputChannels = outputChannels_;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "unknown";
    real_ = driver_ != "dummy" && driver_ != "disk";
    open_ = true;
    return true;
}

void SdlAudioOutput::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_FreeChunk(carrier_);
        carrier_ = nullptr;
        open_ = false;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    sources_.clear();
    loose_.clear();
    channels_.clear();
    voices_.clear();
}

void SdlAudioOutput::Update() {
    if (!open_) return;
    Settle();
    ++pass_;
    FindListener();
    const double dt = engine_.GetTime().UnscaledDeltaTime();
    // Sources on hidden objects and disabled ones are silent (either stops them), so the
    // engine's list of enabled sources on visible objects is all there is to mirror.
    if (const ComponentRegistry<AudioSource>* shown = engine_.FindRegistry<AudioSource>())
        for (AudioSource* source : shown->Items()) {
            auto [it, fresh] = sources_.try_emplace(source);
            SourceState& state = it->second;
            if (!fresh && state.handle.Get() != source) {
                // A new source where a destroyed one used to be.
                Release(state);
                state = SourceState{};
            }
            if (!state.handle) state.handle = Handle<AudioSource>(source);
            state.seen = pass_;
            Mirror(state, *source, dt);
        }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.seen == pass_) {
            ++it;
            continue;
        }
        Release(it->second);
        it = sources_.erase(it);
    }
    StartNewPointVoices();
    std::erase_if(loose_, [this](const Loose& loose) {
        if (Ended(loose.channel)) {
            Free(loose.channel);
            return true;
        }
        // The camera moves on while a clip plays out where it was started.
        if (loose.placed) {
            const EarGains ears = GainsAt(loose.position, 1.0f, kPointClipRolloff);
            Voice& v = *voices_[static_cast<std::size_t>(loose.channel)];
            std::lock_guard guard(v.lock);
            v.left = ears.left;
            v.right = ears.right;
        }
        SetPaused(loose.channel, audio_.Paused());
        return false;
    });
}

void SdlAudioOutput::FindListener() {
    Camera* camera = camera_.Get();
    const bool usable = camera && camera->isMain && camera->IsActiveAndEnabled();
    if (!usable || --cameraRecheck_ <= 0) {
        cameraRecheck_ = kCameraRecheckUpdates;
        camera = nullptr;
        engine_.ForEachObject(
            [&](GameObject& o) {
                for (Camera* c : o.GetComponents<Camera>())
                    if (c->isMain && c->Enabled()) {
                        camera = c;
                        return false;
                    }
                return true;
            },
            false);
        camera_ = camera ? Handle<Camera>(camera) : Handle<Camera>();
    }
    hasListener_ = camera != nullptr;
    if (camera) {
        const GameObject& o = camera->Owner();
        listener_.position = o.Position();
        listener_.right = o.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    }
}

EarGains SdlAudioOutput::GainsAt(const glm::vec3& position, float spatialBlend, const Rolloff& rolloff) const {
    if (!hasListener_) return {};
    return SpatialGains(listener_, position, spatialBlend, rolloff);
}

EarGains SdlAudioOutput::GainsOf(const AudioSource& source) const {
    return GainsAt(source.Owner().Position(), source.spatialBlend, Rolloff{source.minDistance, source.maxDistance});
}

EarGains SdlAudioOutput::ChannelGains(int channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size() ||
        channels_[static_cast<std::size_t>(channel)].state == ChannelState::Free)
        return {0.0f, 0.0f};
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    std::lock_guard guard(v.lock);
    return {v.left, v.right};
}

void SdlAudioOutput::Mirror(SourceState& state, AudioSource& source, double dt) {
    const bool held = source.IsPaused() || (!source.ignoreListenerPause && audio_.Paused());
    const bool playing = source.IsPlaying() || source.IsPaused();
    const AudioClipRef& clip = source.clip;
    const float gain = source.EffectiveGain();
    const EarGains ears = GainsOf(source);
    if (playing && clip && !clip->samples && onSilentClip) onSilentClip(*clip);
    if (!playing || !clip || !clip->samples || clip->samples->empty() || clip->sampleRate <= 0) {
        if (state.channel >= 0) Free(state.channel);
        state.channel = -1;
        state.clip.reset();
    } else {
        const double position = source.PlaybackTime();
        bool restart = state.channel < 0 || state.clip != clip;
        if (!restart) {
            // The source's place should have moved on by a frame at its pitch. A jump back (Play
            // again, or a new time set) or far ahead starts the sound again from there.
            const double expected = held ? 0.0 : dt * Rate(source.pitch);
            double off = position - state.lastPosition - expected;
            // Round a loop, the nearest way: a long frame may have carried it past its end.
            if (source.loop && clip->length > 0.0) off = std::remainder(off, clip->length);
            restart = off < -0.05 || off > 0.25;
        }
        if (restart) {
            const bool fresh = state.channel < 0 || state.clip != clip;
            if (state.channel >= 0) Free(state.channel);
            state.channel = Acquire();
            // A sound that has just started plays from its beginning, not from where the frame
            // that started it left the source's account.
            const double from = fresh && position < 0.1 ? 0.0 : position;
            if (state.channel >= 0 && !Start(state.channel, *clip, from, gain, ears, source.pitch, source.loop, held))
                state.channel = -1;
            state.clip = clip;
        } else {
            Adjust(state.channel, gain, ears, source.pitch, source.loop);
        }
        if (state.channel >= 0) SetPaused(state.channel, held);
        state.lastPosition = position;
    }
    MirrorShots(state, source, held, dt);
}

void SdlAudioOutput::MirrorShots(SourceState& state, AudioSource& source, bool held, double dt) {
    const std::size_t count = source.OneShotsPlaying();
    if (count == 0) {
        for (const Shot& shot : state.shots)
            if (shot.channel >= 0) Free(shot.channel);
        state.shots.clear();
        return;
    }
    // Keep the source's own account of each shot (it ends a shot at its length, at the
    // source's pitch), so that a rise in its count means new shots.
    if (!held)
        for (Shot& shot : state.shots) shot.position += dt * Rate(source.pitch);
    const bool placed = source.spatialBlend >= 1.0f;
    const glm::vec3 where = source.Owner().Position();
    auto finished = [&](const Shot& shot) {
        // Its last moments stay where the source was; a sound with no place keeps none.
        if (shot.channel >= 0) loose_.push_back({shot.channel, placed, where});
    };
    std::erase_if(state.shots, [&](const Shot& shot) {
        if (shot.position < shot.length) return false;
        finished(shot);
        return true;
    });
    while (state.shots.size() > count) {
        auto nearest = std::max_element(state.shots.begin(), state.shots.end(), [](const Shot& a, const Shot& b) {
            return a.position / std::max(a.length, 1e-9) < b.position / std::max(b.length, 1e-9);
        });
        finished(*nearest);
        state.shots.erase(nearest);
    }
    const float gain = source.EffectiveGain();
    const EarGains ears = GainsOf(source);
    // The source tells only the newest shot's clip; shots started in the same frame all take it.
    const AudioClipRef& clip = source.LastOneShot();
    while (state.shots.size() < count && clip) {
        int channel = -1;
        if (!clip->samples && onSilentClip) onSilentClip(*clip);
        if (clip->samples && !clip->samples->empty() && clip->sampleRate > 0) {
            channel = Acquire();
            if (channel >= 0 && !Start(channel, *clip, 0.0, gain, ears, source.pitch, false, held)) channel = -1;
        }
        state.shots.push_back({channel, 0.0, clip->length});
    }
    for (const Shot& shot : state.shots) {
        if (shot.channel < 0) continue;
        Adjust(shot.channel, gain, ears, source.pitch, false);
        SetPaused(shot.channel, held);
    }
}

void SdlAudioOutput::Release(SourceState& state) {
    if (state.channel >= 0) Free(state.channel);
    state.channel = -1;
    for (const Shot& shot : state.shots)
        if (shot.channel >= 0) Free(shot.channel);
    state.shots.clear();
}

void SdlAudioOutput::SkipPlayedSoFar() {
    const auto& played = audio_.PlayedAtPoint();
    pointFrame_ = played.empty() ? 0 : played.back().frame;
    pointCount_ = static_cast<std::size_t>(std::count_if(
        played.begin(), played.end(), [&](const AudioSystem::PlayedClip& p) { return p.frame == pointFrame_; }));
}

// The audio service keeps a record of what it was asked to play at a point, each with its
// frame; the new entries are those past the last frame already started (and, for that frame,
// past the ones already counted: a clip may be played between frames).
void SdlAudioOutput::StartNewPointVoices() {
    const auto& played = audio_.PlayedAtPoint();
    std::size_t atOldFrame = 0;
    for (const auto& p : played) {
        if (p.frame < pointFrame_) continue;
        if (p.frame == pointFrame_ && ++atOldFrame <= pointCount_) continue;
        const AudioClipRef clip = audio_.Clips().Find(p.clip);
        if (!clip || !clip->samples || clip->samples->empty() || clip->sampleRate <= 0) continue;
        const int channel = Acquire();
        if (channel < 0) continue;
        // Heard from where it was played.
        if (Start(channel, *clip, 0.0, p.volume, GainsAt(p.position, 1.0f, kPointClipRolloff), 1.0, false,
                  audio_.Paused()))
            loose_.push_back({channel, true, p.position});
    }
    SkipPlayedSoFar();
}

// Channels asked to pause or stop fade out over one buffer first; here those that have are
// paused or halted for real.
void SdlAudioOutput::Settle() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        Channel& channel = channels_[c];
        if (channel.state != ChannelState::Pausing && channel.state != ChannelState::Stopping) continue;
        bool silent = false;
        {
            Voice& v = *voices_[c];
            std::lock_guard guard(v.lock);
            silent = v.quiet || v.ended;
        }
        ++channel.waited;
        if (!silent && channel.waited < kMostFadeUpdates) continue;
        if (channel.state == ChannelState::Pausing) {
            Mix_Pause(static_cast<int>(c));
            channel.state = ChannelState::Paused;
        } else {
            Mix_HaltChannel(static_cast<int>(c));
            Voice& v = *voices_[c];
            std::lock_guard guard(v.lock);
            v.samples.reset();
            channel.state = ChannelState::Free;
        }
    }
}

int SdlAudioOutput::Acquire() {
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].state == ChannelState::Free) return static_cast<int>(c);
    const int have = static_cast<int>(channels_.size());
    if (have >= kMostChannels) return -1;
    const int want = std::min(kMostChannels, std::max(kFirstChannels, have * 2));
    const int allocated = Mix_AllocateChannels(want);
    for (int c = have; c < allocated; ++c) {
        voices_.push_back(std::make_unique<Voice>());
        voices_.back()->outputChannels = outputChannels_;
        channels_.push_back(Channel{});
    }
    return allocated > have ? have : -1;
}

bool SdlAudioOutput::Start(int channel, const AudioClip& clip, double seconds, float gain, EarGains ears, double pitch,
                           bool loop, bool held) {
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    {
        std::lock_guard guard(v.lock);
        v.samples = clip.samples;
        v.clipRate = clip.sampleRate;
        v.position = std::max(0.0, seconds) * clip.sampleRate;
        v.step = v.stepNow = Rate(static_cast<float>(pitch)) * v.clipRate / static_cast<double>(rate_);
        v.gain = gain * kHeadroom;
        // From its beginning a clip starts at full level (it fades in by itself); from the
        // middle it rises over one buffer instead of starting on a click.
        v.gainNow = seconds > 0.0 ? 0.0f : v.gain;
        v.left = v.leftNow = ears.left;
        v.right = v.rightNow = ears.right;
        v.loop = loop;
        // Started under a pause, it waits silent at its start until the pause lifts.
        v.hold = v.quiet = held;
        v.ended = false;
    }
    channels_[static_cast<std::size_t>(channel)] = {held ? ChannelState::Pausing : ChannelState::Playing, 0};
    // Effects go when a channel halts, so every start registers the voice again.
    if (!Mix_RegisterEffect(channel, RenderVoice, nullptr, &v) || Mix_PlayChannel(channel, carrier_, -1) < 0) {
        engine_.GetLog().Write(std::string("audio: cannot play \"") + clip.name + "\": " + Mix_GetError());
        Mix_HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)] = {};
        std::lock_guard guard(v.lock);
        v.samples.reset();
        return false;
    }
    return true;
}

void SdlAudioOutput::Adjust(int channel, float gain, EarGains ears, double pitch, bool loop) {
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    std::lock_guard guard(v.lock);
    v.gain = gain * kHeadroom;
    v.left = ears.left;
    v.right = ears.right;
    v.step = Rate(static_cast<float>(pitch)) * v.clipRate / static_cast<double>(rate_);
    v.loop = loop;
}

void SdlAudioOutput::SetPaused(int channel, bool paused) {
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    if (paused && c.state == ChannelState::Playing) {
        std::lock_guard guard(v.lock);
        v.hold = true;
        v.quiet = false;
        c = {ChannelState::Pausing, 0};
    } else if (!paused && (c.state == ChannelState::Pausing || c.state == ChannelState::Paused)) {
        if (c.state == ChannelState::Paused) Mix_Resume(channel);
        std::lock_guard guard(v.lock);
        v.hold = v.quiet = false;
        v.gainNow = 0.0f;
        c = {ChannelState::Playing, 0};
    }
}

void SdlAudioOutput::Free(int channel) {
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    if (c.state == ChannelState::Free || c.state == ChannelState::Stopping) return;
    if (c.state == ChannelState::Paused) {
        Mix_HaltChannel(channel);
        Voice& v = *voices_[static_cast<std::size_t>(channel)];
        std::lock_guard guard(v.lock);
        v.samples.reset();
        c = {ChannelState::Free, 0};
        return;
    }
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    std::lock_guard guard(v.lock);
    v.hold = true;
    v.quiet = false;
    c = {ChannelState::Stopping, 0};
}

bool SdlAudioOutput::Ended(int channel) {
    if (channels_[static_cast<std::size_t>(channel)].state == ChannelState::Free) return true;
    Voice& v = *voices_[static_cast<std::size_t>(channel)];
    std::lock_guard guard(v.lock);
    return v.ended;
}

int SdlAudioOutput::ChannelOf(const AudioSource& source) const {
    auto it = sources_.find(&source);
    return it == sources_.end() ? -1 : it->second.channel;
}

std::size_t SdlAudioOutput::ChannelsInUse() const {
    return static_cast<std::size_t>(std::count_if(channels_.begin(), channels_.end(),
                                                  [](const Channel& c) { return c.state != ChannelState::Free; }));
}

}  // namespace vt
