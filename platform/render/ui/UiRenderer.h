#pragma once

#include "platform/render/ui/AdOverlay.h"
#include "platform/render/ui/UiFonts.h"
#include "platform/ui/UiLayout.h"
#include "platform/render/ui/UiPointer.h"

namespace vt {

class Engine;

// Draws the game's UI over the 3D picture with Dear ImGui and lets the mouse and keyboard use it.
//
// The window owns the ImGui context and its SDL2 and OpenGL3 backends. Make this after
// ImGui::CreateContext() and before the first ImGui::NewFrame(), so its fonts go into the atlas
// the backend uploads; call Draw every frame between ImGui::NewFrame() and ImGui::Render(). It
// draws on ImGui's background list, so the window's own ImGui panels stay on top of it, and a
// pointer over one of those panels does not reach the game's UI.
class UiRenderer {
public:
    explicit UiRenderer(Engine& engine);

    // Every visible canvas of the loaded scenes in draw order, placed for a window of this many
    // pixels; then the ad network's banners and full-screen ads, then the toast. The pointer and
    // keys of this frame (read from ImGui's IO) act on what is drawn first.
    void Draw(int width, int height);

    // The pedal or wheel the mouse holds, pressed again before the engine's frame: one made since
    // (a scene loaded under the finger) or let go of by the game's rules is held again.
    void HoldPointerControls() { pointer_.HoldControls(); }

    // The UI or an ad has the pointer (it is over one, or holds a control): the mouse is not the
    // tilt then. The same is told to ImGui (io.WantCaptureMouse from the next frame on).
    bool WantsPointer() const { return wantsPointer_; }
    // A text field is being typed into: keys are not driving controls then (also told to ImGui
    // as io.WantCaptureKeyboard and io.WantTextInput from the next frame on).
    bool WantsKeyboard() const { return pointer_.Editing() != nullptr; }

    // What this frame's Draw laid out, valid until the game next changes the tree.
    const UiFrame& LastFrame() const { return frame_; }

private:
    PointerInput ReadInput() const;

    Engine& engine_;
    UiFonts fonts_;
    UiPointer pointer_;
    AdOverlay ads_;
    UiFrame frame_;
    bool wantsPointer_ = false;
};

}  // namespace vt
