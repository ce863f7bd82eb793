#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shaders.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

// The light of a clear late morning, the sun high in the south-west (the levels mostly set off
// northwards, so the player sees the sunny sides).
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.4f, 0.8f, -0.55f));
const glm::vec3 kSunColor(0.72f, 0.69f, 0.62f);
const glm::vec3 kSkyAmbient(0.52f, 0.56f, 0.64f);
const glm::vec3 kGroundAmbient(0.36f, 0.34f, 0.31f);
const glm::vec3 kHorizon(0.80f, 0.86f, 0.92f);
const glm::vec3 kZenith(0.30f, 0.50f, 0.84f);
const glm::vec3 kBelowHorizon(0.56f, 0.58f, 0.56f);
// With fog, a thing at the far plane is about half hidden by it, and the last quarter of the
// way fades the rest so nothing pops in or out at the edge.
constexpr float kFogPerFar = 0.8f;
constexpr float kFadeFrom = 0.75f;
// A main camera that disappears is looked for again at once; one that stays is checked against
// the scene now and then, in case another was made main.
constexpr int kCameraRecheckFrames = 30;
// The nearest big boxes drawn into the occlusion buffer each frame, and how large on screen
// (in pixels across) a box must be to be worth drawing there.
constexpr std::size_t kMaxOccluders = 96;
constexpr float kOccluderPixels = 40.0f;
// Meshes that would cover fewer pixels across than this are left out.
constexpr float kMinPixels = 3.0f;

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : engine_(engine), registry_(engine) {}

SceneRenderer::~SceneRenderer() {
    DropTarget();
    for (auto& c : cells_) {
        Release(c.opaque);
        Release(c.transparent);
    }
    Release(movingOpaque_);
    Release(movingTransparent_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
}

bool SceneRenderer::Init(std::string& error) {
    meshProgram_ = gl::BuildProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (!meshProgram_) return false;
    skyProgram_ = gl::BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!skyProgram_) return false;
    glGenVertexArrays(1, &skyVao_);
    return true;
}

Camera* SceneRenderer::MainCamera() {
    Camera* cam = camera_.Get();
    const bool usable = cam && cam->isMain && cam->IsActiveAndEnabled();
    if (usable && --cameraSearchCountdown_ > 0) return cam;
    cameraSearchCountdown_ = kCameraRecheckFrames;
    Camera* found = nullptr;
    engine_.ForEachObject(
        [&](GameObject& o) {
            for (Camera* c : o.GetComponents<Camera>())
                if (c->isMain && c->Enabled()) {
                    found = c;
                    return false;
                }
            return true;
        },
        false);
    camera_ = found;
    return found;
}

void SceneRenderer::Prepare(GpuBatch& batch) {
    if (batch.vao) return;
    glGenVertexArrays(1, &batch.vao);
    glGenBuffers(1, &batch.vbo);
    glGenBuffers(1, &batch.ibo);
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, params)));
    glBindVertexArray(0);
}

void SceneRenderer::UploadVertices(GpuBatch& batch, const std::vector<BatchVertex>& vertices, bool stream) {
    Prepare(batch);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                 stream ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

void SceneRenderer::UploadIndices(GpuBatch& batch, const std::vector<std::uint32_t>& indices) {
    Prepare(batch);
    glBindVertexArray(batch.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    batch.indexCount = static_cast<int>(indices.size());
}

bool SceneRenderer::Worth(const glm::vec3& center, float radius) const {
    if (!frustum_.IntersectsSphere(center, radius)) return false;
    // Smaller on screen than a few pixels: a lane dash far down the road. The fog has taken
    // most of it by then anyway.
    const float distance = glm::length(center - view_.position);
    return distance <= radius || radius * pixelsPerRadian_ >= kMinPixels * distance;
}

void SceneRenderer::Draw(const GpuBatch& batch) {
    if (batch.indexCount == 0) return;
    glBindVertexArray(batch.vao);
    glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += batch.indexCount / 3;
}

void SceneRenderer::Release(GpuBatch& batch) {
    if (!batch.vao) return;
    glDeleteVertexArrays(1, &batch.vao);
    glDeleteBuffers(1, &batch.vbo);
    glDeleteBuffers(1, &batch.ibo);
    batch = GpuBatch{};
}

void SceneRenderer::EnsureTarget(int width, int height) {
    if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
    DropTarget();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glGenRenderbuffers(1, &depthRbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRbo_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRbo_);
    targetWidth_ = width;
    targetHeight_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) DropTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DropTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRbo_) glDeleteRenderbuffers(1, &depthRbo_);
    fbo_ = colorTex_ = depthRbo_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

void SceneRenderer::SetMeshUniforms(const QualitySettings& quality) {
    glUseProgram(meshProgram_);
    auto loc = [&](const char* name) { return glGetUniformLocation(meshProgram_, name); };
    glUniformMatrix4fv(loc("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
    glUniform3fv(loc("uSunDirection"), 1, glm::value_ptr(kSunDirection));
    glUniform3fv(loc("uSunColor"), 1, glm::value_ptr(kSunColor));
    glUniform3fv(loc("uSkyAmbient"), 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(loc("uGroundAmbient"), 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(loc("uFogColor"), 1, glm::value_ptr(kHorizon));
    glUniform1f(loc("uFogDensity"), quality.fog ? kFogPerFar / view_.farPlane : 0.0f);
    glUniform1f(loc("uFadeStart"), view_.farPlane * kFadeFrom);
    glUniform1f(loc("uFadeEnd"), view_.farPlane);
    glUniform2f(loc("uDepthUnproject"), view_.nearPlane * view_.farPlane, view_.farPlane - view_.nearPlane);
    glUniform1f(loc("uFarPlane"), view_.farPlane);
}

void SceneRenderer::DrawSky() {
    glUseProgram(skyProgram_);
    auto loc = [&](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    const glm::mat4 inverse = glm::inverse(view_.viewProjection);
    glUniformMatrix4fv(loc("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(loc("uSunDirection"), 1, glm::value_ptr(kSunDirection));
    glUniform3fv(loc("uHorizonColor"), 1, glm::value_ptr(kHorizon));
    glUniform3fv(loc("uZenithColor"), 1, glm::value_ptr(kZenith));
    glUniform3fv(loc("uGroundColor"), 1, glm::value_ptr(kBelowHorizon));
    // Under the horizon the ground covers the picture; filling those pixels again is what a
    // software renderer can least afford.
    const SkyBand band = SkyBandOf(view_, view_.farPlane);
    if (!band.visible) return;
    glUniform2f(loc("uBandBottom"), std::min(band.left, 1.0f), std::min(band.right, 1.0f));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

void SceneRenderer::Render(int width, int height, const QualitySettings& quality) {
    stats_ = Stats{};
    if (width <= 0 || height <= 0) return;
    const float scale = std::clamp(quality.resolutionScale, 0.25f, 1.0f);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = w != width || h != height;
    if (scaled)
        EnsureTarget(w, h);
    else
        DropTarget();
    const bool offscreen = scaled && fbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo_ : 0);
    const int vw = offscreen ? w : width, vh = offscreen ? h : height;
    glViewport(0, 0, vw, vh);

    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    if (Camera* cam = MainCamera()) {
        const GameObject& o = cam->Owner();
        view_ = MakeCameraView(o.Position(), o.Rotation(), cam->fieldOfView, cam->nearClipPlane, cam->farClipPlane,
                               aspect, quality.drawDistance);
    } else {
        // Nothing to look through: a level view of the sky over the origin.
        view_ = MakeCameraView(glm::vec3(0.0f, 2.0f, 0.0f), glm::quat(1, 0, 0, 0), 60.0f, 0.3f, 1000.0f, aspect,
                               quality.drawDistance);
    }
    frustum_ = Frustum::FromViewProjection(view_.viewProjection);
    pixelsPerRadian_ = view_.projection[1][1] * static_cast<float>(vh) / 2.0f;

    // Still meshes: bring the batches that changed up to date, then list the triangles of the
    // meshes in view.
    batcher_.Update(registry_.Meshes());
    const auto& cells = batcher_.Cells();
    if (cells_.size() < cells.size()) cells_.resize(cells.size());
    visibleCells_.clear();
    std::vector<int> inView;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MeshBatcher::Cell& cell = cells[i];
        GpuCell& gpu = cells_[i];
        if (gpu.opaque.revision != cell.revision) {
            UploadVertices(gpu.opaque, cell.opaque.vertices, false);
            UploadVertices(gpu.transparent, cell.transparent.vertices, false);
            gpu.opaque.revision = gpu.transparent.revision = cell.revision;
        }
        gpu.opaque.indexCount = gpu.transparent.indexCount = 0;
        if (cell.meshCount > 0 && frustum_.IntersectsBox(cell.boundsMin, cell.boundsMax))
            inView.push_back(static_cast<int>(i));
    }
    // The nearest big boxes in view make the occlusion picture.
    occluderOrder_.clear();
    for (int i : inView)
        for (const MeshBatcher::Occluder& o : cells[static_cast<std::size_t>(i)].occluders) {
            const float distance = glm::length(o.center - view_.position);
            if (o.radius * pixelsPerRadian_ < kOccluderPixels * distance) continue;
            if (!frustum_.IntersectsSphere(o.center, o.radius)) continue;
            occluderOrder_.emplace_back(distance - o.radius, &o.box);
        }
    const std::size_t used = std::min(occluderOrder_.size(), kMaxOccluders);
    std::partial_sort(occluderOrder_.begin(), occluderOrder_.begin() + static_cast<std::ptrdiff_t>(used),
                      occluderOrder_.end());
    occlusion_.Begin(view_);
    for (std::size_t k = 0; k < used; ++k) occlusion_.AddBox(*occluderOrder_[k].second);
    occlusion_.Finish();
    stats_.occluders = static_cast<int>(used);

    for (int i : inView) {
        const MeshBatcher::Cell& cell = cells[static_cast<std::size_t>(i)];
        GpuCell& gpu = cells_[static_cast<std::size_t>(i)];
        if (!cell.background && occlusion_.BoxHidden(cell.boundsMin, cell.boundsMax)) {
            stats_.meshesHidden += static_cast<int>(cell.pieces.size());
            continue;
        }
        opaqueIndices_.clear();
        transparentIndices_.clear();
        const glm::vec4 eye(view_.position, 1.0f);
        for (const MeshBatcher::Piece& p : cell.pieces) {
            if (!Worth(p.center, p.radius)) continue;
            if (occlusion_.SphereHidden(p.center, p.radius)) {
                ++stats_.meshesHidden;
                continue;
            }
            const auto& from = p.transparent ? cell.transparent.indices : cell.opaque.indices;
            const auto& planes = p.transparent ? cell.transparentPlanes : cell.opaquePlanes;
            auto& to = p.transparent ? transparentIndices_ : opaqueIndices_;
            // Setting up a triangle costs a software renderer far more than this test: the
            // half that faces away never reaches it.
            for (std::uint32_t t = p.firstIndex; t < p.firstIndex + p.indexCount; t += 3)
                if (glm::dot(planes[t / 3], eye) > 0.0f) to.insert(to.end(), from.begin() + t, from.begin() + t + 3);
        }
        if (opaqueIndices_.empty() && transparentIndices_.empty()) continue;
        UploadIndices(gpu.opaque, opaqueIndices_);
        UploadIndices(gpu.transparent, transparentIndices_);
        visibleCells_.push_back(i);
    }
    // Moving meshes: gathered afresh, each culled by itself.
    movingOpaqueData_.Clear();
    movingTransparentData_.Clear();
    for (const MeshRenderer* m : batcher_.Moving()) {
        const BoundingSphere b = WorldBounds(m->size, m->center, m->Owner().LocalToWorld());
        if (!Worth(b.center, b.radius)) continue;
        ++stats_.movingDrawn;
        batcher_.Append(*m, movingOpaqueData_, movingTransparentData_);
    }
    UploadVertices(movingOpaque_, movingOpaqueData_.vertices, true);
    UploadIndices(movingOpaque_, movingOpaqueData_.indices);
    UploadVertices(movingTransparent_, movingTransparentData_.vertices, true);
    UploadIndices(movingTransparent_, movingTransparentData_.indices);
    // Near squares first and the background last, so depth rejects what is hidden before it is
    // shaded.
    auto distance = [&](int i) {
        const MeshBatcher::Cell& c = cells[static_cast<std::size_t>(i)];
        if (c.background) return std::numeric_limits<float>::max();
        const glm::vec3 nearest = glm::clamp(view_.position, c.boundsMin, c.boundsMax);
        return glm::length(nearest - view_.position);
    };
    std::sort(visibleCells_.begin(), visibleCells_.end(), [&](int a, int b) { return distance(a) < distance(b); });
    stats_.meshesListed = static_cast<int>(registry_.Meshes().size());
    stats_.meshesStill = static_cast<int>(batcher_.StillCount());
    stats_.cellsDrawn = static_cast<int>(visibleCells_.size());

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Our view turns the engine's z-forward world into OpenGL's eye space with a mirror, which
    // turns counter-clockwise faces clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    SetMeshUniforms(quality);
    // The moving batch first: it holds the bus, which covers much of the picture near the camera,
    // so the town behind it is mostly rejected by depth.
    Draw(movingOpaque_);
    for (int i : visibleCells_) Draw(cells_[static_cast<std::size_t>(i)].opaque);

    // The sky fills what the meshes left, at the far depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawSky();

    // See-through meshes last, over everything solid, without hiding each other.
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    glUseProgram(meshProgram_);
    for (int i : visibleCells_) Draw(cells_[static_cast<std::size_t>(i)].transparent);
    Draw(movingTransparent_);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
}

}  // namespace vt
