#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;
struct ImDrawList;
struct ImGuiContext;

namespace vt::test {

// An OpenGL 3.3 core context with no screen (SDL's offscreen driver, EGL on Mesa), an ImGui
// context with the OpenGL3 backend, and a framebuffer of its own to draw into and read back.
class OffscreenGl {
public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // "" when the context is up, else why not.
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // One frame: the pointer, then `draw` between ImGui's NewFrame and Render, rendered over the
    // background colour, finished.
    void Frame(glm::vec2 pointer, bool down, const std::function<void()>& draw, glm::vec3 background = {0, 0, 0});

    // RGBA, top row first.
    std::vector<std::uint8_t> Pixels() const;
    glm::u8vec4 Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;

private:
    int width_, height_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, colour_ = 0;
    ImGuiContext* imguiContext_ = nullptr;
    bool imgui_ = false;
    std::vector<std::uint8_t> pixels_;
};

// A sky over a grey road, so a HUD can be judged over something like the game's picture.
void PaintTownBackdrop(ImDrawList& list, glm::vec2 size);

}  // namespace vt::test
