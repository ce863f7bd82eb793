/*
 * Keeps the playing state of a scene object's sound: its own clip and any one-shots over it. Play
 * and PlayOneShot start them, and Update moves them on by real time scaled with the pitch and ends
 * them. The source's own pause and the AudioSystem's global one both hold everything in place by
 * making Update return early.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {
// A pitch that is not finite counts as 0, which holds the position still instead of spoiling it.
double Rate(float pitch) { return std::isfinite(pitch) ? std::abs(static_cast<double>(pitch)) : 0.0; }
}  // namespace

void AudioSource::OnEnable() {
    GetEngine().Registry<AudioSource>().Add(*this, listed_);
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    playing_ = true;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

// One-shots alone can be paused too. Play clears the same flag, so it also sets held one-shots
// going again.
void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetPlaybackTime(double seconds) {
    const double length = clip ? clip->length : 0.0;
    position_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
}

bool AudioSource::HeldByGlobalPause() const {
    if (ignoreListenerPause) return false;
    const AudioSystem* system = GetEngine().FindService<AudioSystem>();
    return system && system->Paused();
}

bool AudioSource::IsAudible() const { return IsPlaying() && !HeldByGlobalPause(); }

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot || !IsActiveAndEnabled()) return;
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    oneShots_.push_back({shot, scale, 0.0});
    lastOneShot_ = shot;
}

float AudioSource::EffectiveGain() const {
    const float own = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return outputGroup ? own * outputGroup->Gain() : own;
}

void AudioSource::Update() {
    if ((!playing_ && oneShots_.empty()) || paused_ || HeldByGlobalPause()) return;
    const double step = GetTime().UnscaledDeltaTime() * Rate(pitch);
    if (playing_) {
        const double length = clip ? clip->length : 0.0;
        position_ += step;
        if (position_ >= length) {
            // The overshoot carries into the next round: 2.5 s in a 2 s clip goes on at 0.5 s. A
            // clip of length 0 ends even when looping, as fmod by 0 would give NaN.
            if (loop && length > 0.0)
                position_ = std::fmod(position_, length);
            else {
                playing_ = false;
                position_ = 0.0;
            }
        }
    }
    // The clip is never null here, because PlayOneShot refuses null.
    std::erase_if(oneShots_, [step](OneShot& s) {
        s.position += step;
        return s.position >= s.clip->length;
    });
}

// A source on a hidden object falls silent, as a speaker that is switched off.
void AudioSource::OnDisable() {
    listed_.Leave();
    Stop();
}

}  // namespace vt
