#pragma once

#include <SDL_events.h>

#include <bitset>
#include <string>
#include <vector>

namespace vt {

class Window;

// Dear ImGui on the window: its context with the SDL2 and OpenGL3 backends. Everything drawn with
// ImGui (the game's UI, the F3 overlay) goes between NewFrame() and Render().
class ImGuiLayer {
public:
    explicit ImGuiLayer(Window& window);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    bool Init(std::string& error);
    // True when the event is a key that belongs to a text field being typed into; the game's own
    // keys should then leave it alone. The pointer is shared: the UI's buttons are ImGui's too.
    bool Handle(const SDL_Event& event);
    void NewFrame();
    // Both halves: the frame's shapes ended, then handed to OpenGL.
    void Render();
    // The frame's shapes ended into ImGui's draw lists (work for this thread alone)...
    void EndFrame();
    // ...and those lists handed to OpenGL.
    void Submit();

private:
    Window& window_;
    // ImGui reads a key as held or not when its frame begins, so a tap whose press and release
    // come in the same frame (a quick finger, a slow frame, synthetic keys) would never be seen
    // pressed: Enter would not end a name. Such a release waits for the next frame.
    std::bitset<SDL_NUM_SCANCODES> downThisFrame_;
    std::vector<SDL_Event> heldReleases_;
    bool sdlReady_ = false;
    bool glReady_ = false;
};

}  // namespace vt
