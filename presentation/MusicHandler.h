#pragma once

#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"

namespace vt {

// On the gameplay music object: four Classic levels have music of their own. When it starts it
// reads the Classic level number (the level selection's choice, which the menu keeps in the
// run-wide selection values) and, for one of those levels, puts the other music on the object's
// source and plays it; any other level keeps the scene's music.
class MusicHandler : public Component {
public:
    AudioClipRef GameplayMusicChanged;

    static constexpr std::array<int, 4> kChangedMusicLevels{3, 13, 19, 20};
    static bool HasChangedMusic(int level);

    void Start() override;
};

}  // namespace vt
