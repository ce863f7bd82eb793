#include "platform/render/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

namespace vt {

namespace {

// A frame not finished in this long will not be: the game goes on rather than hang on it.
constexpr std::chrono::seconds kLongestFrameWait{5};

// Whether something manages the windows of this display. Full-screen "desktop" mode is a request
// to the window manager; on an X server with none (Xvfb, a bare kiosk session) nobody carries it
// out, and SDL, believing it done, draws a screen-sized frame into a window that kept its size.
// Displays other than X11 are taken to have one.
bool WindowManagerRunning(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool VideoDriverAskedFor() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Settings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video (") + SDL_GetError() + ")";
        return nullptr;
    }
    // With no display SDL falls back by itself on drivers that show nothing: a game nobody can
    // see would run on at full speed. Only a run that asked for one of them (SDL_VIDEODRIVER)
    // or needs no eyes (a picture, a measurement) may have it.
    if (settings.mustBeSeen && ShowsNothing(SDL_GetCurrentVideoDriver()) && !VideoDriverAskedFor()) {
        error = "nothing to show a window on (no DISPLAY or WAYLAND_DISPLAY)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    const int w = std::clamp(settings.state.width, WindowState::kMinSize, WindowState::kMaxSize);
    const int h = std::clamp(settings.state.height, WindowState::kMinSize, WindowState::kMaxSize);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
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
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &window->depthBits_) != 0) window->depthBits_ = 0;
    window->windowedWidth_ = w;
    window->windowedHeight_ = h;
    window->SetVsync(settings.vsync);
    SDL_SetWindowMinimumSize(sdl, WindowState::kMinSize, WindowState::kMinSize);
    // Opened at its windowed size and then made full screen, the way a key press does it, so that
    // it comes back to that size and a display with no window manager is covered as well.
    if (settings.state.fullscreen) window->SetFullscreen(true);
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
        if (coveringDisplay_) {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
            coveringDisplay_ = false;
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        }
    } else {
        const glm::ivec2 size = Size();
        windowedWidth_ = size.x;
        windowedHeight_ = size.y;
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_Rect display{};
        if (!WindowManagerRunning(window_) &&
            SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) == 0) {
            // With nobody to ask, the window itself covers the display, without a border.
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            coveringDisplay_ = true;
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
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
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_ && !coveringDisplay_ &&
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
