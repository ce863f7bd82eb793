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
bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string& error);

}  // namespace vt
