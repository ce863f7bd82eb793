#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlUtil.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shaders.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"

namespace vt {

namespace {

using lighting::kBelowHorizon;
using lighting::kHorizon;
using lighting::kSunDirection;
using lighting::kZenith;
// With fog, a thing at the far plane is about half hidden by it, and the last quarter of the
// way fades the rest so nothing pops in or out at the edge.
constexpr float kFogPerFar = 0.8f;
constexpr float kFadeFrom = 0.75f;
// 1 - exp(-x^2), the look of haze, is close to 0.75 x^2 over the depths that are drawn.
constexpr float kFogShape = 0.75f;
// A main camera that disappears is looked for again at once; one that stays is checked against
// the scene now and then, in case another was made main.
constexpr int kCameraRecheckFrames = 30;
// The nearest big boxes drawn into the occlusion buffer each frame, and how large on screen
// (in pixels across) a box must be to be worth drawing there.
constexpr std::size_t kMaxOccluders = 128;
constexpr float kOccluderPixels = 24.0f;
// Meshes that would cover fewer pixels across than this are left out.
constexpr float kMinPixels = 3.0f;

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : engine_(engine), registry_(engine) {}

SceneRenderer::~SceneRenderer() {
    DropTarget();
    for (Stream* s : {&opaque_, &transparent_}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(presentProgram_);
}

bool SceneRenderer::Init(std::string& error) {
    meshProgram_ = gl::BuildProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (!meshProgram_) return false;
    skyProgram_ = gl::BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!skyProgram_) return false;
    presentProgram_ = gl::BuildProgram(shaders::kPresentVertex, shaders::kPresentFragment, error);
    if (!presentProgram_) return false;
    glUseProgram(presentProgram_);
    glUniform1i(glGetUniformLocation(presentProgram_, "uPicture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &skyVao_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    GLint depthBits = 0;
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    windowHasDepth_ = depthBits > 0;
    return particles_.Init(error);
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

void SceneRenderer::Upload(Stream& stream, const std::vector<BatchVertex>& vertices) {
    if (!stream.vao) {
        glGenVertexArrays(1, &stream.vao);
        glGenBuffers(1, &stream.vbo);
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(BatchVertex, windowColor)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(BatchVertex, windowGrid)));
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    stream.vertexCount = static_cast<int>(vertices.size());
}

void SceneRenderer::DrawStream(const Stream& stream) {
    if (stream.vertexCount == 0) return;
    glBindVertexArray(stream.vao);
    glDrawArrays(GL_TRIANGLES, 0, stream.vertexCount);
    ++stats_.drawCalls;
    stats_.triangles += stream.vertexCount / 3;
}

bool SceneRenderer::Worth(const glm::vec3& center, float radius) const {
    if (!frustum_.IntersectsSphere(center, radius)) return false;
    // Smaller on screen than a few pixels: a lane dash far down the road. The fog has taken
    // most of it by then anyway.
    const float distance = glm::length(center - view_.position);
    return distance <= radius || radius * pixelsPerRadian_ >= kMinPixels * distance;
}

void SceneRenderer::EnsureTarget(int width, int height) {
    if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
    DropTarget();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    // Laid out in the window's own byte order (blue first), which the driver then keeps: the
    // picture goes onto the window without a conversion of every pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

// Drawn rather than blitted: a blit went through the driver's general path for every pixel of
// the window, and cost as much as drawing the whole scene at full size.
void SceneRenderer::LayOver(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    for (GLenum test : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST}) glDisable(test);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    // At the window's own size each pixel is copied as it is; scaled up, smoothed.
    const GLint filter = targetWidth_ == width && targetHeight_ == height ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUseProgram(presentProgram_);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    // Sent on by itself: the software renderer takes its fast path only for a part of the window
    // where nothing else is drawn in the same batch, and the UI comes next.
    glFlush();
}

void SceneRenderer::SetMeshUniforms(const QualitySettings& quality) {
    glUseProgram(meshProgram_);
    auto loc = [&](const char* name) { return glGetUniformLocation(meshProgram_, name); };
    glUniformMatrix4fv(loc("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
    glUniform3fv(loc("uFogColor"), 1, glm::value_ptr(kHorizon));
    const float density = kFogPerFar / view_.farPlane;
    glUniform1f(loc("uFogPerDepth2"), quality.fog ? kFogShape * density * density : 0.0f);
    glUniform2f(loc("uFade"), view_.farPlane * kFadeFrom, 1.0f / (view_.farPlane * (1.0f - kFadeFrom)));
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

void SceneRenderer::Gather() {
    opaqueVertices_.clear();
    transparentVertices_.clear();
    const glm::vec4 eye(view_.position, 1.0f);
    batcher_.Update(registry_.Meshes());

    // Moving meshes first, each culled by itself: the bus covers much of the picture near the
    // camera, so the town behind it is then mostly rejected by depth before it is shaded.
    movingOpaque_.Clear();
    movingTransparent_.Clear();
    movingOrder_.clear();
    for (const MeshRenderer* m : batcher_.Moving()) {
        const BoundingSphere b = WorldBounds(m->size, m->center, m->Owner().LocalToWorld());
        if (Worth(b.center, b.radius)) movingOrder_.emplace_back(b.radius, m);
    }
    // Small parts before the body they sit on, as in the still batches.
    std::sort(movingOrder_.begin(), movingOrder_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [_, m] : movingOrder_) batcher_.Append(*m, movingOpaque_, movingTransparent_);
    stats_.movingDrawn = static_cast<int>(movingOrder_.size());
    auto copyMoving = [&](const BatchGeometry& from, std::vector<BatchVertex>& to) {
        for (std::size_t t = 0; t + 2 < from.indices.size(); t += 3) {
            const BatchVertex& a = from.vertices[from.indices[t]];
            const BatchVertex& b = from.vertices[from.indices[t + 1]];
            const BatchVertex& c = from.vertices[from.indices[t + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::dot(n, view_.position - a.position) <= 0.0f) continue;
            to.insert(to.end(), {a, b, c});
        }
    };
    copyMoving(movingOpaque_, opaqueVertices_);
    copyMoving(movingTransparent_, transparentVertices_);

    // Still meshes: the squares in view, nearest first and the background last.
    const auto& cells = batcher_.Cells();
    cellOrder_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MeshBatcher::Cell& c = cells[i];
        if (c.meshCount == 0 || !frustum_.IntersectsBox(c.boundsMin, c.boundsMax)) continue;
        const float distance = c.background ? std::numeric_limits<float>::max()
                                            : glm::length(glm::clamp(view_.position, c.boundsMin, c.boundsMax) - view_.position);
        cellOrder_.emplace_back(distance, static_cast<int>(i));
    }
    std::sort(cellOrder_.begin(), cellOrder_.end());

    // The nearest big boxes in view make the occlusion picture.
    occluderOrder_.clear();
    for (const auto& [_, i] : cellOrder_)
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

    // Only the triangles that can show are copied out: a software renderer shades every vertex
    // of what it is given, and sets up every triangle, before it finds either hidden.
    for (const auto& [_, i] : cellOrder_) {
        const MeshBatcher::Cell& cell = cells[static_cast<std::size_t>(i)];
        if (!cell.background && occlusion_.BoxHidden(cell.boundsMin, cell.boundsMax)) {
            stats_.meshesHidden += static_cast<int>(cell.pieces.size());
            continue;
        }
        const std::size_t before = opaqueVertices_.size() + transparentVertices_.size();
        for (const MeshBatcher::Piece& p : cell.pieces) {
            if (!Worth(p.center, p.radius)) continue;
            if (occlusion_.SphereHidden(p.center, p.radius)) {
                ++stats_.meshesHidden;
                continue;
            }
            ++stats_.stillDrawn;
            const BatchGeometry& from = p.transparent ? cell.transparent : cell.opaque;
            const auto& planes = p.transparent ? cell.transparentPlanes : cell.opaquePlanes;
            auto& to = p.transparent ? transparentVertices_ : opaqueVertices_;
            for (std::uint32_t t = p.firstIndex; t < p.firstIndex + p.indexCount; t += 3)
                if (glm::dot(planes[t / 3], eye) > 0.0f)
                    to.insert(to.end(), {from.vertices[from.indices[t]], from.vertices[from.indices[t + 1]],
                                         from.vertices[from.indices[t + 2]]});
        }
        if (opaqueVertices_.size() + transparentVertices_.size() > before) ++stats_.cellsDrawn;
    }
    Upload(opaque_, opaqueVertices_);
    Upload(transparent_, transparentVertices_);
    stats_.meshesListed = static_cast<int>(registry_.Meshes().size());
    stats_.meshesStill = static_cast<int>(batcher_.StillCount());
}

void SceneRenderer::Render(int width, int height, const QualitySettings& quality) {
    Draw(width, height, quality);
    Present();
}

void SceneRenderer::Present() {
    if (presentWidth_ <= 0 || !fbo_) return;
    LayOver(presentWidth_, presentHeight_);
    glBindVertexArray(0);
    glUseProgram(0);
    presentWidth_ = presentHeight_ = 0;
}

void SceneRenderer::Draw(int width, int height, const QualitySettings& quality) {
    stats_ = Stats{};
    presentWidth_ = presentHeight_ = 0;
    if (width <= 0 || height <= 0) return;
    const glm::ivec2 picture = PictureSize(width, height, quality);
    const int w = picture.x, h = picture.y;
    // A window without depth cannot take the meshes straight, whatever their size.
    if (w != width || h != height || !windowHasDepth_)
        EnsureTarget(w, h);
    else
        DropTarget();
    const bool offscreen = fbo_ != 0;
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

    Gather();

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
    DrawStream(opaque_);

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
    DrawStream(transparent_);

    // Particles over everything, in the depth the meshes left.
    stats_.drawCalls += particles_.Draw(engine_, view_);
    stats_.particles = static_cast<int>(particles_.LastCount());

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    if (offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFlush();
        presentWidth_ = width;
        presentHeight_ = height;
    }
    stats_.pictureWidth = vw;
    stats_.pictureHeight = vh;
    stats_.throughTarget = offscreen;
}

}  // namespace vt
