#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vt {

class AudioSystem;

// The game's mixers are data (assets/audio/mixers.json), so scenes can name them and the volume
// settings have somewhere to go:
//
//     {"mixers": [{"name": "GameMixer",
//                  "parameters": {"MusicVolume": 0, "SoundsVolume": 0},
//                  "groups": [{"name": "Music", "volume": "MusicVolume"},
//                             {"name": "Sounds", "volume": "SoundsVolume", "parent": "Master"}]}]}
//
// Parameters are in decibels. Returns one line per problem (file: what); a mixer whose own
// entries are wrong is left out, a group that cannot be made is left out of its mixer.
std::vector<std::string> LoadMixers(AudioSystem& audio, const std::filesystem::path& file);

}  // namespace vt
