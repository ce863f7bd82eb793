#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GraphicsSettings.h"
#include "platform/render/MeshBatcher.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/OcclusionBuffer.h"
#include "platform/render/RenderMath.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Camera;
class Engine;

// Draws the loaded scene through its main camera into the current OpenGL context: every shown
// MeshRenderer, lit by the sun, under a sky, fading into the fog. What stands still is drawn from
// batches baked per square of ground (see MeshBatcher), what moves from one batch gathered each
// frame, so a town of thousands of buildings is a few dozen draw calls. Needs a current OpenGL
// 3.3 context from construction to destruction.
class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshesListed = 0;  // shown MeshRenderers in the scene
        int meshesStill = 0;   // of those, the ones baked into batches
        int cellsDrawn = 0;    // batches of still meshes inside the view
        int occluders = 0;     // boxes drawn into the occlusion buffer
        int meshesHidden = 0;  // still meshes in the view left out as hidden behind them
        int movingDrawn = 0;   // moving meshes inside the view
        int triangles = 0;
    };

    explicit SceneRenderer(Engine& engine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False (with the reason) when the shaders do not build on this OpenGL.
    bool Init(std::string& error);

    // Draws into the default framebuffer's `width` x `height` pixels.
    void Render(int width, int height, const QualitySettings& quality);
    const Stats& LastStats() const { return stats_; }
    // The view of the last frame drawn (its camera's, or the fallback when the scene has none).
    const CameraView& LastView() const { return view_; }

    // The camera the scene is seen through: the first shown, enabled camera marked main.
    Camera* MainCamera();

private:
    // One batch on the GPU.
    struct GpuBatch {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint64_t revision = 0;
    };
    struct GpuCell {
        GpuBatch opaque, transparent;
    };

    static void Prepare(GpuBatch& batch);
    static void UploadVertices(GpuBatch& batch, const std::vector<BatchVertex>& vertices, bool stream);
    static void UploadIndices(GpuBatch& batch, const std::vector<std::uint32_t>& indices);
    // Whether a sphere is in the view and big enough on screen to be worth its triangles.
    bool Worth(const glm::vec3& center, float radius) const;
    void Draw(const GpuBatch& batch);
    static void Release(GpuBatch& batch);
    void SetMeshUniforms(const QualitySettings& quality);
    void DrawSky();
    void EnsureTarget(int width, int height);
    void DropTarget();

    Engine& engine_;
    MeshRegistry registry_;
    MeshBatcher batcher_;
    Handle<Camera> camera_;
    int cameraSearchCountdown_ = 0;

    unsigned meshProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    std::vector<GpuCell> cells_;
    GpuBatch movingOpaque_, movingTransparent_;
    BatchGeometry movingOpaqueData_, movingTransparentData_;
    std::vector<int> visibleCells_;
    std::vector<std::uint32_t> opaqueIndices_, transparentIndices_;
    Frustum frustum_;
    OcclusionBuffer occlusion_;
    std::vector<std::pair<float, const glm::mat4*>> occluderOrder_;
    float pixelsPerRadian_ = 600.0f;  // how many pixels a thing of size 1 at distance 1 spans

    // The lowered-resolution target, when the quality asks for one.
    unsigned fbo_ = 0, colorTex_ = 0, depthRbo_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;

    CameraView view_;
    Stats stats_;
};

}  // namespace vt
