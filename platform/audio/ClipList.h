#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vt {

class AudioClips;

// The clips the game's scenes can name (assets/audio/clips.json):
//
//     {"clips": [{"name": "OldGameplaySound", "seconds": 64}, {"name": "Horn", "seconds": 0.8}]}
//
// The sound itself is made at start-up; the list fixes each clip's name and length, so headless
// runs and the scene checker know the same clips as the window. Returns one line per problem
// (file: what); a bad entry is left out.
std::vector<std::string> LoadClipList(AudioClips& clips, const std::filesystem::path& file);

}  // namespace vt
