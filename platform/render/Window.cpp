#include "platform/render/Window.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>
#include <epoxy/gl.h>

namespace vt {

namespace {

// A frame not finished in this long will not be: the game goes on rather than hang on it.
constexpr std::chrono::seconds kLongestFrameWait{5};

}  // namespace

std::unique_ptr<Window> Window::Open(const Settings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    const int w = std::clamp(settings.state.width, WindowState::kMinSize, WindowState::kMaxSize);
    const int h = std::clamp(settings.state.height, WindowState::kMinSize, WindowState::kMaxSize);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.state.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdl = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl) {
        error = std::string("SDL could not open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl, context);
    std::unique_ptr<Window> window(new Window());
    window->window_ = sdl;
    window->context_ = context;
    window->fullscreen_ = settings.state.fullscreen;
    window->windowedWidth_ = w;
    window->windowedHeight_ = h;
    window->SetVsync(settings.vsync);
    SDL_SetWindowMinimumSize(sdl, WindowState::kMinSize, WindowState::kMinSize);
    return window;
}

Window::~Window() {
    if (context_ && lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (!on) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    } else {
        const glm::ivec2 size = Size();
        windowedWidth_ = size.x;
        windowedHeight_ = size.y;
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullscreen_ = on;
}

bool Window::SetVsync(bool on) {
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    // Late swaps tear rather than wait a whole frame, where the driver can.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Handle(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_ &&
        !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
        windowedWidth_ = std::clamp(event.window.data1, WindowState::kMinSize, WindowState::kMaxSize);
        windowedHeight_ = std::clamp(event.window.data2, WindowState::kMinSize, WindowState::kMaxSize);
    }
}

WindowState Window::State() const { return {windowedWidth_, windowedHeight_, fullscreen_}; }

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the frame on to be drawn now, whether or not the swap did.
    glFlush();
    WaitForLastFrame();
    lastFrame_ = frame;
}

void Window::WaitForLastFrame() {
    if (!lastFrame_) return;
    auto fence = static_cast<GLsync>(lastFrame_);
    lastFrame_ = nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + kLongestFrameWait;
    constexpr GLuint64 kStepNanoseconds = 100'000'000;
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kStepNanoseconds) == GL_TIMEOUT_EXPIRED &&
           std::chrono::steady_clock::now() < giveUp) {
    }
    glDeleteSync(fence);
}

}  // namespace vt
