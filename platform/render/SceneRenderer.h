#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GraphicsSettings.h"
#include "platform/render/MeshBatcher.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/OcclusionBuffer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/RenderMath.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Camera;
class Engine;

// Draws the loaded scene through its main camera into the current OpenGL context: every shown
// MeshRenderer, lit by the sun, under a sky, fading into the fog.
//
// Made for a software renderer, which pays for every vertex it shades and every triangle it sets
// up, seen or not: what stands still is kept baked in world space (see MeshBatcher), and each
// frame only the triangles that can show are copied out and sent, in one draw for the solid ones
// and one for the see-through ones. Left out are the meshes outside the view, too small to see,
// or hidden behind the nearest big buildings (see OcclusionBuffer), and the triangles facing
// away. Needs a current OpenGL 3.3 context from construction to destruction.
class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshesListed = 0;  // shown MeshRenderers in the scene
        int meshesStill = 0;   // of those, the ones baked into batches
        int cellsDrawn = 0;    // squares of still meshes with something drawn
        int occluders = 0;     // boxes drawn into the occlusion buffer
        int meshesHidden = 0;  // still meshes in the view left out as hidden behind them
        int stillDrawn = 0;    // still meshes drawn
        int movingDrawn = 0;   // moving meshes inside the view
        int triangles = 0;
        int particles = 0;     // particle quads drawn
        int pictureWidth = 0;  // the 3D picture's size in pixels (see PictureSize)
        int pictureHeight = 0;
        bool throughTarget = false;  // drawn into the renderer's own target, then laid on the window
    };

    explicit SceneRenderer(Engine& engine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False (with the reason) when the shaders do not build on this OpenGL.
    bool Init(std::string& error);

    // Draws into the default framebuffer's `width` x `height` pixels: Draw, then Present.
    void Render(int width, int height, const QualitySettings& quality);
    // The scene's 3D picture. A picture smaller than the window, or any picture for a window
    // without a depth buffer, goes into a target of the renderer's own, sent on to be drawn at
    // once; Present then lays it over the whole window. Whatever the game does between the two
    // on this thread (the UI's layout) runs while the pixels are being drawn, instead of waiting.
    void Draw(int width, int height, const QualitySettings& quality);
    // Nothing for a picture drawn straight into the window.
    void Present();
    const Stats& LastStats() const { return stats_; }
    // The view of the last frame drawn (its camera's, or the fallback when the scene has none).
    const CameraView& LastView() const { return view_; }

    // The camera the scene is seen through: the first shown, enabled camera marked main.
    Camera* MainCamera();

private:
    // One stream of triangles on the GPU, refilled every frame.
    struct Stream {
        unsigned vao = 0, vbo = 0;
        int vertexCount = 0;
    };

    void Gather();
    // Whether a sphere is in the view and big enough on screen to be worth its triangles.
    bool Worth(const glm::vec3& center, float radius) const;
    void Upload(Stream& stream, const std::vector<BatchVertex>& vertices);
    void DrawStream(const Stream& stream);
    void SetMeshUniforms(const QualitySettings& quality);
    void DrawSky();
    void EnsureTarget(int width, int height);
    void DropTarget();
    // The target's picture over the whole window, smoothed when it is scaled up.
    void LayOver(int width, int height);

    Engine& engine_;
    MeshRegistry registry_;
    MeshBatcher batcher_;
    Handle<Camera> camera_;
    int cameraSearchCountdown_ = 0;

    unsigned meshProgram_ = 0, skyProgram_ = 0, presentProgram_ = 0, skyVao_ = 0;
    bool windowHasDepth_ = true;
    Stream opaque_, transparent_;
    ParticleRenderer particles_;
    std::vector<BatchVertex> opaqueVertices_, transparentVertices_;
    BatchGeometry movingOpaque_, movingTransparent_;
    std::vector<std::pair<float, int>> cellOrder_;
    std::vector<std::pair<float, const MeshRenderer*>> movingOrder_;
    std::vector<std::pair<float, const glm::mat4*>> occluderOrder_;
    Frustum frustum_;
    OcclusionBuffer occlusion_;
    float pixelsPerRadian_ = 600.0f;  // how many pixels a thing of size 1 at distance 1 spans

    // The lowered-resolution target, when the quality asks for one.
    unsigned fbo_ = 0, colorTex_ = 0, depthRbo_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    // The window's size for the picture drawn and not yet laid over it; 0 when there is none.
    int presentWidth_ = 0, presentHeight_ = 0;

    CameraView view_;
    Stats stats_;
};

}  // namespace vt
