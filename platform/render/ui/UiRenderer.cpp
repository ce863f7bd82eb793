/*
 * Turns one frame of ImGui's input into presses and typing on the game's UI, then paints the
 * result. Draw gathers the input, offers it to the ads first, lays the canvases out, lets the
 * pointer act on that layout and paints whatever layout stands afterwards, with the ads and the
 * toast last. The pointer's state then decides whether ImGui is told that the mouse and keyboard
 * are taken.
 */
#include "platform/render/ui/UiRenderer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/render/ui/UiPainter.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/UiFocus.h"

namespace vt {

namespace {

// Appends one code point as one to three bytes: 0xE9 becomes 0xC3 0xA9. Surrogate halves and
// values from 0x10000 up add nothing.
void AppendUtf8(std::string& out, unsigned int c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xE000) {
        // A lone half of a surrogate pair is no letter.
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Key repeat counts as a press, so holding Backspace goes on deleting. A key with no mapping has a
// negative index and reads as not pressed.
bool Pressed(ImGuiKey key) {
    const int index = ImGui::GetKeyIndex(key);
    return index >= 0 && ImGui::IsKeyPressed(index, true);
}

}  // namespace

UiRenderer::UiRenderer(Engine& engine) : engine_(engine), ads_(engine) {
    if (std::string problem = fonts_.Load(); !problem.empty())
        engine_.GetLog().Write("UI: " + problem + "; texts are drawn with ImGui's own font");
}

PointerInput UiRenderer::ReadInput() const {
    const ImGuiIO& io = ImGui::GetIO();
    PointerInput in;
    in.present = ImGui::IsMousePosValid();
    if (in.present) in.position = {io.MousePos.x, io.MousePos.y};
    in.down = io.MouseDown[0];
    in.wheel = io.MouseWheel;
    // The window's own ImGui panels sit on top of the game's UI.
    in.blocked = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || ImGui::IsAnyItemActive();
    for (ImWchar c : io.InputQueueCharacters) AppendUtf8(in.typed, c);
    in.backspace = Pressed(ImGuiKey_Backspace);
    in.enter = Pressed(ImGuiKey_Enter) || Pressed(ImGuiKey_KeyPadEnter);
    in.escape = Pressed(ImGuiKey_Escape);
    return in;
}

void UiRenderer::Draw(int width, int height) {
    // Returning here leaves the last layout and wantsPointer_ as they were.
    if (!ImGui::GetCurrentContext() || width <= 0 || height <= 0) return;
    const glm::vec2 size{static_cast<float>(width), static_cast<float>(height)};
    PointerInput in = ReadInput();
    const bool adsTake = ads_.Pointer(size, in);
    in.blocked = in.blocked || adsTake;

    frame_ = LayOutUi(engine_, size);
    // This may lay frame_ out again after a handler has run, so the look and the painting have to
    // come after it.
    pointer_.Update(frame_, in, engine_);

    const PaintTarget target{ImGui::GetBackgroundDrawList(), &fonts_};
    UiLook look;
    look.hovered = pointer_.Hovered();
    look.held = pointer_.Held();
    look.editing = pointer_.Editing();
    look.editText = pointer_.EditText();
    look.realTime = engine_.GetTime().RealTime();
    if (const UiFocus* focus = engine_.FindService<UiFocus>()) look.focused = focus->Focused(frame_);
    PaintUi(target, frame_, look);
    ads_.Paint(target, size);
    ads_.PaintToast(target, size);

    wantsPointer_ = adsTake || pointer_.OverUi();
    if (wantsPointer_) ImGui::CaptureMouseFromApp(true);
    if (pointer_.Editing()) {
        ImGui::CaptureKeyboardFromApp(true);
        // Read by the window as "keys are text now", as for ImGui's own text fields; there is no
        // public call for it in this version.
        ImGui::GetCurrentContext()->WantTextInputNextFrame = 1;
    }
}

}  // namespace vt
