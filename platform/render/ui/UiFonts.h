#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace vt {

// The game's lettering in a few sizes of one typeface, added to the current ImGui context's font
// atlas, so text from small labels to the countdown's big digits is drawn from a bitmap near its
// own size instead of a blown-up small one.
class UiFonts {
public:
    // Adds the fonts when an ImGui context exists and its atlas is not built yet (before the
    // window's first frame); otherwise text is drawn with the context's own font, scaled. Keeps
    // the context's default font the default. "" when it worked, else what went wrong.
    std::string Load();

    // The font to draw `pixels`-high lettering with: the smallest one at least about that size.
    ImFont* Pick(float pixels) const;
    bool Loaded() const { return !fonts_.empty(); }

    // Where the typeface is looked for, first found wins.
    static std::vector<std::string> SearchPaths();

private:
    std::vector<ImFont*> fonts_;  // by size, smallest first
    const ImFontAtlas* atlas_ = nullptr;
};

}  // namespace vt
