#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/GraphicsSettings.h"

struct SDL_Window;
union SDL_Event;

namespace vt {

// The game's window with its OpenGL 3.3 core context. SDL's video is started by the first window
// and stopped with the last.
class Window {
public:
    struct Settings {
        std::string title = "Vantrell";
        WindowState state;
        bool vsync = true;
        // Off when the 3D picture is drawn elsewhere at every frame and only scaled up onto the
        // window (see DrawsIntoTheWindow): the window's pixels are then never depth-tested.
        bool depthBuffer = true;
        // A window for a person: refused where SDL could only open one that nobody sees.
        bool mustBeSeen = false;
    };

    // Null with the reason when there is no display or no OpenGL 3.3 to be had.
    static std::unique_ptr<Window> Open(const Settings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Sdl() const { return window_; }
    void* GlContext() const { return context_; }

    // Size in the desktop's units, and in pixels of the framebuffer (larger on a high-density
    // screen).
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;

    // Whether the context came with a depth buffer for the window's pixels.
    bool HasDepthBuffer() const { return depthBits_ > 0; }

    bool Fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Off for measuring: frames then run as fast as they can be drawn.
    bool SetVsync(bool on);

    // Keeps the windowed size up to date from the window's events.
    void Handle(const SDL_Event& event);
    // What to remember: the last windowed size, even while full screen.
    WindowState State() const;

    // Shows the frame drawn, and holds the game back until the frame before it is finished: the
    // game then never runs more than one frame ahead of the picture. A software renderer keeps
    // every frame it has been handed and not yet drawn, and where showing a frame does not wait
    // for it (a window with no screen swaps without even flushing), that queue would grow without end.
    void Swap();

private:
    Window() = default;
    // Waits for the last frame's fence, if there is one, and drops it.
    void WaitForLastFrame();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int depthBits_ = 0;
    int windowedWidth_ = 1280;
    int windowedHeight_ = 720;
    int windowedX_ = 0;
    int windowedY_ = 0;
    // Full screen made by hand, where no window manager carries out the request.
    bool coveringDisplay_ = false;
    void* lastFrame_ = nullptr;  // the OpenGL fence behind the last frame swapped
};

}  // namespace vt
