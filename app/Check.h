#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace vt {

struct CheckOptions {
    std::filesystem::path assetRoot;           // the folder of audio/, config/ and scenes/
    std::vector<std::filesystem::path> files;  // the scene files to check; none: the whole game
};

// `vantrell check`: what the game would find wrong with its assets, one line a problem, then the
// count; 0 when there is nothing, 1 otherwise. The clips, mixers and service ids are read by the
// game's own loaders. The whole game is its build list, every scene in the scene folder, and every
// level of every mode in its mode's gameplay scene, as the level session would set it up, with
// the chain of stops each Classic and Highway level is driven along to its end stand; given files
// are checked as scenes, with the data they draw on, and every chain of stops they hold.
int RunCheck(const CheckOptions& options, std::ostream& out);

}  // namespace vt
