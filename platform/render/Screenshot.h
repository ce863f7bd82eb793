#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

// A picture read back from OpenGL: RGB rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The default framebuffer as it is now (call before swapping).
Picture ReadFramebuffer(int width, int height);
// Writes the picture as a PNG: whole, or not at all. The bytes go to a file beside `file` that
// is renamed over it once written and synced, so a full disk or a failed write leaves what was
// there and no partial picture; a device or pipe named as the file is written in place. The
// folder must exist. False with the path and the system's reason in `error`.
bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string& error);

}  // namespace vt
