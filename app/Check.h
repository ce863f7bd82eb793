#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace vt {

struct CheckOptions {
    std::filesystem::path assetRoot;           // the folder of audio/, config/ and scenes/
    std::vector<std::filesystem::path> files;  // the scene files to check; none: every scene of the assets
};

// `vantrell check`: what the game would find wrong with its assets, one line a problem, then the
// count. 0 when there is nothing, 1 otherwise.
int RunCheck(const CheckOptions& options, std::ostream& out);

}  // namespace vt
