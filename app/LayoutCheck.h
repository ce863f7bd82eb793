#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/RectTransform.h"

struct ImGuiContext;

namespace vt {

class UiFonts;
struct UiFrame;

// The game's lettering measured without a window: an ImGui context of its own, its atlas built
// with the fonts the window draws with, so a text is measured exactly as it will be painted.
// The context is current only while this lives; make one at a time.
class LayoutFonts {
public:
    LayoutFonts();
    ~LayoutFonts();
    LayoutFonts(const LayoutFonts&) = delete;
    LayoutFonts& operator=(const LayoutFonts&) = delete;

    // Empty when the fonts are there; else why the texts cannot be measured.
    const std::string& Problem() const { return problem_; }
    const UiFonts& Fonts() const { return *fonts_; }

private:
    ImGuiContext* context_ = nullptr;
    ImGuiContext* previous_ = nullptr;
    std::unique_ptr<UiFonts> fonts_;
    std::string problem_;
};

// What a player would find wrong with one laid-out frame, one line each: two controls that can
// both be pressed and share some of the screen, anything drawn that leaves the window, a text
// whose string does not fit its box at its own size (a word wider than the box, lines taller
// than it, or lettering the window would have to shrink), and a text drawn over a control or
// another text it is not part of. What a later backdrop covers whole takes no touch and is
// looked at no further, and what a scroll view holds is judged inside the view. The ads' banners
// count as controls over everything.
// `over` is what the window draws over the UI that takes presses too (the ads' banners).
struct LayoutOverlay {
    std::string name;
    Rect rect;  // pixels, y down
};
std::vector<std::string> LayoutFaults(const UiFrame& frame, const UiFonts& fonts,
                                      const std::vector<LayoutOverlay>& over = {});

// The window sizes every screen is made for: small and large landscape, and one nearly square.
std::vector<glm::vec2> LayoutSizes();

struct LayoutCheckOptions {
    std::filesystem::path assetRoot;           // the folder of audio/, config/ and scenes/
    std::vector<std::filesystem::path> files;  // the scenes; none: every scene of the build list
    std::vector<glm::vec2> sizes;              // none: LayoutSizes()
};

// `vantrell check --layout`: each scene loaded and started as the game starts it, then each set
// of screens it shows (a gameplay scene's driving screen with its controls and every panel and
// pop-up of the level session over it; any other scene as it opens and with each of its hidden
// screens shown in turn) laid out at every size by the window's own layout. One line a fault
// naming the scene, the screens and the size, then the count; 0 when there is none.
int RunLayoutCheck(const LayoutCheckOptions& options, std::ostream& out);

}  // namespace vt
