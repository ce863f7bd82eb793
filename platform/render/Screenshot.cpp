#include "platform/render/Screenshot.h"

#include <cstring>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace vt {

Picture ReadFramebuffer(int width, int height) {
    Picture image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL counts rows from the bottom; pictures from the top.
    image.rgb.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgb[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    return image;
}

bool SavePng(const Picture& image, const std::filesystem::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        error = "no picture to save";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        error = "could not write " + file.string();
        return false;
    }
    return true;
}

}  // namespace vt
