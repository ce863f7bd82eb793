#pragma once

#include <filesystem>

namespace vt {

// Where the game keeps what must outlive a run (stored preferences today): $XDG_DATA_HOME/vantrell,
// or ~/.local/share/vantrell when XDG_DATA_HOME is unset, empty or relative (the XDG rules say a
// relative value is to be ignored). Only names the folder; whoever writes there creates it.
std::filesystem::path DataDir();

}  // namespace vt
