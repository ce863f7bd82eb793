#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/runtime/Engine.h"

namespace vt {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0.0;
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float /*volumeScale*/) { lastOneShot_ = shot; }

void AudioSource::Update() {
    if (!playing_ || paused_ || !clip) return;
    position_ += GetTime().UnscaledDeltaTime() * std::abs(pitch);
    if (position_ >= clip->length) {
        if (loop && clip->length > 0.0)
            position_ = std::fmod(position_, clip->length);
        else
            Stop();
    }
}

// A source on a hidden object falls silent, as a speaker that is switched off.
void AudioSource::OnDisable() { Stop(); }

}  // namespace vt
