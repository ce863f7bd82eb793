#include "tests/render/ui/OffscreenGl.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <stb_image_write.h>

namespace vt::test {

// An early return leaves the later handles null or zero, and the destructor relies on that to
// release only what was made.
OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    // The test sets the driver; a person running the tools by hand needs no display either.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("vantrell-ui", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);

    // Drawing goes to a renderbuffer because OpenGL does not promise the contents of a hidden
    // window's own pixels.
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the framebuffer is incomplete";
        return;
    }

    imguiContext_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no file name ImGui neither loads nor saves window layout, so one run cannot affect the
    // next.
    io.IniFilename = nullptr;
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    // No platform backend feeds ImGui the time here; a fixed step keeps its timing the same on
    // each run.
    io.DeltaTime = 1.0f / 60.0f;
    imgui_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!imgui_) error_ = "ImGui's OpenGL3 backend did not start";
}

OffscreenGl::~OffscreenGl() {
    if (imguiContext_) {
        // The backend shutdown works on the current ImGui context and deletes GL objects, so it
        // comes before both contexts are destroyed.
        ImGui::SetCurrentContext(imguiContext_);
        if (imgui_) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(imguiContext_);
    }
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Does nothing after a failed setup, so `draw` is not called then. A click takes several calls,
// since ImGui compares the button with its state in the previous frame.
void OffscreenGl::Frame(glm::vec2 pointer, bool down, const std::function<void()>& draw, glm::vec3 background) {
    if (!error_.empty()) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width_), static_cast<float>(height_)};
    // NewFrame takes in the input, so pointer and button must be set before it.
    io.MousePos = {pointer.x, pointer.y};
    io.MouseDown[0] = down;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();

    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(pixels_.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // With a height of 720, row 0 of pixels_ comes from GL row 719.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * stride), stride,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(y * stride));
}

std::vector<std::uint8_t> OffscreenGl::Pixels() const { return pixels_; }

// Outside the picture, or before the first frame, the answer is all zeros. At width 1280, pixel
// (3, 2) starts at byte (2 * 1280 + 3) * 4 = 10252.
glm::u8vec4 OffscreenGl::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

// False before the first frame, or when the file could not be written.
bool OffscreenGl::SavePng(const std::string& path) const {
    if (pixels_.empty()) return false;
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

void PaintTownBackdrop(ImDrawList& list, glm::vec2 size) {
    const float horizon = size.y * 0.45f;
    list.AddRectFilledMultiColor({0, 0}, {size.x, horizon}, IM_COL32(110, 160, 220, 255), IM_COL32(110, 160, 220, 255),
                                 IM_COL32(200, 220, 235, 255), IM_COL32(200, 220, 235, 255));
    list.AddRectFilled({0, horizon}, {size.x, size.y}, IM_COL32(96, 128, 84, 255));
    // Houses along the horizon and a road running into the distance.
    for (int i = 0; i < 12; ++i) {
        const float x = size.x * (i / 12.0f);
        // (i * 7) % 5 runs 0, 2, 4, 1, 3 and repeats, giving uneven roofs from 0.05 to 0.17 of the
        // height, the same on each run.
        const float h = size.y * (0.05f + 0.03f * static_cast<float>((i * 7) % 5));
        list.AddRectFilled({x + 6, horizon - h}, {x + size.x / 12.0f - 6, horizon},
                           i % 2 ? IM_COL32(190, 150, 120, 255) : IM_COL32(220, 210, 190, 255));
    }
    list.AddQuadFilled({size.x * 0.47f, horizon}, {size.x * 0.53f, horizon}, {size.x * 0.9f, size.y},
                       {size.x * 0.1f, size.y}, IM_COL32(70, 70, 75, 255));
    for (int i = 0; i < 6; ++i) {
        // The dashes widen towards the viewer: the first starts at t0 = 0.1 with half-width 3, the
        // last at 0.85 with 10.5.
        const float t0 = 0.1f + i * 0.15f, t1 = t0 + 0.07f;
        const float y0 = horizon + (size.y - horizon) * t0, y1 = horizon + (size.y - horizon) * t1;
        const float w0 = 2 + 10 * t0, w1 = 2 + 10 * t1;
        list.AddQuadFilled({size.x * 0.5f - w0, y0}, {size.x * 0.5f + w0, y0}, {size.x * 0.5f + w1, y1},
                           {size.x * 0.5f - w1, y1}, IM_COL32(240, 240, 240, 255));
    }
}

}  // namespace vt::test
