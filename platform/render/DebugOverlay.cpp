#include "platform/render/DebugOverlay.h"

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
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.7f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##vantrell-overlay", nullptr, flags)) {
        const double avg = AverageFrameSeconds();
        ImGui::Text("frame %.2f ms   %.0f FPS", avg * 1000.0, avg > 0.0 ? 1.0 / avg : 0.0);
        // The UI's are those of the frame before: this one's are not made yet.
        int uiCalls = 0;
        if (const ImDrawData* ui = ImGui::GetDrawData(); ui && ui->Valid)
            for (int i = 0; i < ui->CmdListsCount; ++i) uiCalls += ui->CmdLists[i]->CmdBuffer.Size;
        ImGui::Text("draw calls %d (scene %d, UI %d)", stats.drawCalls + uiCalls, stats.drawCalls, uiCalls);
        ImGui::Text("objects %zu   meshes %d (%d still)", objectCount, stats.meshesListed, stats.meshesStill);
        ImGui::Text("drawn: %d still, %d moving, %d triangles; %d hidden behind %d occluders", stats.stillDrawn,
                    stats.movingDrawn, stats.triangles, stats.meshesHidden, stats.occluders);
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
