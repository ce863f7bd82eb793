/*
 * Runs ImGui's context and its two backends on the window. Init must succeed before events or
 * frames are passed in; each frame then goes Handle for the events, NewFrame, the drawing, and
 * Render or its two halves in order.
 */
#include "platform/render/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/render/Window.h"

namespace vt {

ImGuiLayer::ImGuiLayer(Window& window) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The game keeps its own settings; ImGui leaves no file behind.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
}

// Shuts down only the backends that started, so a failed Init is fine here; the context goes last
// because the backends keep their data in it.
ImGuiLayer::~ImGuiLayer() {
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiLayer::Init(std::string& error) {
    sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window_.Sdl(), window_.GlContext());
    if (!sdlReady_) {
        error = "ImGui could not start on the SDL window";
        return false;
    }
    glReady_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!glReady_) {
        error = "ImGui could not start on OpenGL 3.3";
        return false;
    }
    return true;
}

bool ImGuiLayer::Handle(const SDL_Event& event) {
    const bool isKey = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    const SDL_Scancode code = isKey ? event.key.keysym.scancode : SDL_SCANCODE_UNKNOWN;
    const bool known = code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES;
    // Enter pressed and released between two frames: the press goes to ImGui now, the release is
    // held, and NewFrame passes it on.
    if (known && event.type == SDL_KEYDOWN) downThisFrame_.set(code);
    if (known && event.type == SDL_KEYUP && downThisFrame_.test(code))
        heldReleases_.push_back(event);
    else
        ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    return io.WantTextInput && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT);
}

void ImGuiLayer::NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // This frame has seen the taps as pressed; their releases count from the next.
    downThisFrame_.reset();
    // This must follow ImGui::NewFrame, or the key would be up again before ImGui had looked at
    // it.
    for (const SDL_Event& release : heldReleases_) ImGui_ImplSDL2_ProcessEvent(&release);
    heldReleases_.clear();
}

void ImGuiLayer::Render() {
    EndFrame();
    Submit();
}

void ImGuiLayer::EndFrame() { ImGui::Render(); }

void ImGuiLayer::Submit() { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); }

}  // namespace vt
