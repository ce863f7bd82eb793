/*
 * Plays the gameplay scene's short sounds, each through a method of its own that goes either to a
 * clip played at the camera's position or to an audio source. One table pairs each name with its
 * method; the constructor registers calls from it, PlayNamed searches it and OneShotNames lists
 * it, so a new one-shot needs a row there to be reachable by name. Except for the explosion and
 * swithAudioSources, the stored sound switch is read again at each request, so a change takes
 * effect with the next sound.
 */
#include "presentation/SoundController.h"

#include <utility>

#include "core/Prefs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

using Shot = void (SoundController::*)();

// Built on the first call and kept for the whole run. The keys are views of string literals, so
// they stay valid wherever they are handed out.
const std::vector<std::pair<std::string_view, Shot>>& Shots() {
    static const std::vector<std::pair<std::string_view, Shot>> shots = {
        {"playExplosionSound", &SoundController::playExplosionSound},
        {"playTypingSound", &SoundController::playTypingSound},
        {"playCounterSound", &SoundController::playCounterSound},
        {"playFireWorksSound", &SoundController::playFireWorksSound},
        {"playCountDownSound", &SoundController::playCountDownSound},
        {"playChkPointCollectedSound", &SoundController::playChkPointCollectedSound},
        {"playOpponentEliminatedSound", &SoundController::playOpponentEliminatedSound},
        {"PlayCoinPickUp", &SoundController::PlayCoinPickUp},
    };
    return shots;
}

}  // namespace

SoundController::SoundController() {
    // Animation events and delayed calls reach the one-shots by these names too.
    for (const auto& [name, shot] : Shots()) RegisterCall(std::string(name), [this, shot = shot] { (this->*shot)(); });
}

const std::vector<std::string_view>& SoundController::OneShotNames() {
    // Filled once from Shots(), in the table's order, so the list cannot drift from what PlayNamed
    // accepts.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& [name, shot] : Shots()) out.push_back(name);
        return out;
    }();
    return names;
}

// The instance is null until this has run; if a second controller starts, it takes the place of
// the first.
void SoundController::Start() { instance = this; }

void SoundController::OnDestroy() {
    // Only the current holder clears it, so an older controller going away leaves a newer one's
    // registration alone.
    if (instance == this) instance = nullptr;
}

bool SoundController::SoundOn() const {
    const Prefs* prefs = GetEngine().FindService<Prefs>();
    // Without a Prefs service the answer is off, and any text other than exactly "ON" counts as
    // off too.
    return prefs && prefs->GetString("SoundStatus") == "ON";
}

void SoundController::PlayAtCamera(const AudioClipRef& clip) {
    const Camera* camera = main_.Get();
    AudioSystem* audio = GetEngine().FindService<AudioSystem>();
    // All three are needed: the camera gives the place, the clip the sound and the audio system
    // the playing. If one is missing the request is dropped silently.
    if (!camera || !clip || !audio) return;
    audio->PlayClipAtPoint(clip, camera->Owner().Position(), kClipVolume);
}

void SoundController::PlaySource(const Handle<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}

void SoundController::playExplosionSound() { PlayAtCamera(ExplosionSound); }

void SoundController::playTypingSound() {
    if (SoundOn()) PlayAtCamera(typingSound1);
}

void SoundController::playCounterSound() {
    if (SoundOn()) PlayAtCamera(CounterSound1);
}

void SoundController::playFireWorksSound() {
    if (SoundOn()) PlaySource(fireworksSounds);
}

void SoundController::playCountDownSound() {
    if (SoundOn()) PlaySource(countDownAudioSource);
}

void SoundController::playChkPointCollectedSound() {
    if (SoundOn()) PlaySource(CheckpointCollected);
}

void SoundController::playOpponentEliminatedSound() {
    if (SoundOn()) PlaySource(OpponentEliminated);
}

void SoundController::PlayCoinPickUp() { (void)SoundOn(); }

void SoundController::swithAudioSources(const AudioClipRef& clip) {
    AudioSource* first = audioSources.size() > 0 ? audioSources[0].Get() : nullptr;
    AudioSource* second = audioSources.size() > 1 ? audioSources[1].Get() : nullptr;
    // A one-shot already sounding on the first counts as busy, or two calls in a row would pile
    // onto it.
    const bool busy = first && (first->IsPlaying() || first->OneShotsPlaying() > 0);
    // With the first source free it plays there even if a second exists. With the first busy and
    // no second entry, nothing plays.
    AudioSource* on = busy ? second : first;
    if (on && clip) on->PlayOneShot(clip);
}

void SoundController::PlayNamed(const std::string& name) {
    for (const auto& [known, shot] : Shots())
        if (known == name) {
            (this->*shot)();
            // Names are compared exactly, case included, and a match ends the search, so the log
            // line below is reached only for an unknown name.
            return;
        }
    GetEngine().GetLog().Write("SoundController: no one-shot named \"" + name + "\"");
}

}  // namespace vt
