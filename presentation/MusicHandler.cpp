/*
 * Swaps the clip on the object's own audio source and plays it once at start, if the current level
 * is in a fixed list; otherwise the source is left alone.
 */
#include "presentation/MusicHandler.h"

#include <algorithm>

#include "core/RunValues.h"
#include "platform/audio/AudioSource.h"

namespace vt {

bool MusicHandler::HasChangedMusic(int level) {
    return std::find(kChangedMusicLevels.begin(), kChangedMusicLevels.end(), level) != kChangedMusicLevels.end();
}

void MusicHandler::Start() {
    if (!HasChangedMusic(RunValues::currentLevel)) return;
    AudioSource* music = GetComponent<AudioSource>();
    if (!music) return;
    music->clip = GameplayMusicChanged;
    music->Play();
}

}  // namespace vt
