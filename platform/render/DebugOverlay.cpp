#include "platform/render/DebugOverlay.h"

#include <algorithm>

#include <imgui.h>

namespace vt {

void DebugOverlay::AddFrame(double seconds) {
    frames_[next_] = seconds;
    next_ = (next_ + 1) % frames_.size();
    if (filled_ < frames_.size()) ++filled_;
}

double DebugOverlay::AverageFrameSeconds() const {
    if (filled_ == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < filled_; ++i) sum += frames_[i];
    return sum / static_cast<double>(filled_);
}

GraphicsQuality DebugOverlay::Draw(const SceneRenderer::Stats& stats, std::size_t objectCount,
                                   GraphicsQuality quality) {
    if (!visible_) return quality;
    // The corners and the top of the window hold the game's gauges, buttons, map and pedals. In a
    // landscape window the middle of the bottom edge, between the steering and the pedals, is road
    // under the bus; a window taller than wide keeps its controls at the very bottom and has the
    // road free down its left side, below the map. Its lettering grows and shrinks with the window
    // so that it fits the gap between the controls.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool portrait = display.y > display.x;
    if (portrait) ImGui::SetNextWindowPos(ImVec2(8.0f, display.y * 0.58f), ImGuiCond_Always, ImVec2(0.0f, 0.5f));
    else ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y - 8.0f), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    const float fontScale = std::clamp(std::min(display.x / 1150.0f, display.y / 700.0f), 0.6f, 2.0f);
    ImGui::SetNextWindowBgAlpha(0.7f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##vantrell-overlay", nullptr, flags)) {
        ImGui::SetWindowFontScale(fontScale);
        const double avg = AverageFrameSeconds();
        ImGui::Text("frame %.2f ms   %.0f FPS", avg * 1000.0, avg > 0.0 ? 1.0 / avg : 0.0);
        // The UI's are those of the frame before: this one's are not made yet.
        int uiCalls = 0;
        if (const ImDrawData* ui = ImGui::GetDrawData(); ui && ui->Valid)
            for (int i = 0; i < ui->CmdListsCount; ++i) uiCalls += ui->CmdLists[i]->CmdBuffer.Size;
        ImGui::Text("draw calls %d (scene %d, UI %d)", stats.drawCalls + uiCalls, stats.drawCalls, uiCalls);
        ImGui::Text("objects %zu   meshes %d (%d still)", objectCount, stats.meshesListed, stats.meshesStill);
        // Short lines keep the panel narrow enough for the gap between the driving controls.
        ImGui::Text("drawn: %d still, %d moving, %d triangles", stats.stillDrawn, stats.movingDrawn, stats.triangles);
        ImGui::Text("%d hidden behind %d occluders", stats.meshesHidden, stats.occluders);
        int q = static_cast<int>(quality);
        ImGui::TextUnformatted("quality");
        ImGui::SameLine();
        ImGui::RadioButton("low", &q, static_cast<int>(GraphicsQuality::Low));
        ImGui::SameLine();
        ImGui::RadioButton("medium", &q, static_cast<int>(GraphicsQuality::Medium));
        ImGui::SameLine();
        ImGui::RadioButton("high", &q, static_cast<int>(GraphicsQuality::High));
        quality = static_cast<GraphicsQuality>(q);
    }
    ImGui::End();
    return quality;
}

}  // namespace vt
