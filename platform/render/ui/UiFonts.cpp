#include "platform/render/ui/UiFonts.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include <imgui.h>

namespace vt {

namespace {

// Enough steps that no text is scaled by more than about a third either way.
constexpr std::array<float, 7> kSizes{14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f, 120.0f};

}  // namespace

std::vector<std::string> UiFonts::SearchPaths() {
    std::vector<std::string> paths;
    if (const char* own = std::getenv("VANTRELL_UI_FONT")) paths.emplace_back(own);
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return paths;
}

std::string UiFonts::Load() {
    fonts_.clear();
    if (!ImGui::GetCurrentContext()) return "no ImGui context yet";
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (atlas.IsBuilt()) return "the font atlas was already built";
    std::string file;
    for (const std::string& p : SearchPaths()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            file = p;
            break;
        }
    }
    if (file.empty()) return "no typeface found (install fonts-dejavu-core)";
    // The first font added becomes the default; keep ImGui's own for the window's other panels.
    if (atlas.Fonts.empty()) atlas.AddFontDefault();
    for (float size : kSizes) {
        ImFontConfig config;
        // Large letters gain nothing from sub-pixel copies; they only fill the atlas.
        config.OversampleH = size <= 28.0f ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = size > 28.0f;
        ImFont* font = atlas.AddFontFromFileTTF(file.c_str(), size, &config, atlas.GetGlyphRangesDefault());
        if (!font) {
            fonts_.clear();
            return "could not read " + file;
        }
        fonts_.push_back(font);
    }
    atlas_ = &atlas;
    return "";
}

ImFont* UiFonts::Pick(float pixels) const {
    // A context made anew since has an atlas of its own, without these fonts.
    if (fonts_.empty() || !ImGui::GetCurrentContext() || ImGui::GetIO().Fonts != atlas_) return ImGui::GetFont();
    for (ImFont* f : fonts_)
        if (f->FontSize >= pixels * 0.9f) return f;
    return fonts_.back();
}

}  // namespace vt
