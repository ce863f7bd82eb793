#include "platform/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

OcclusionBuffer::OcclusionBuffer(int width, int height) : width_(width), height_(height) {
    int w = width, h = height;
    while (true) {
        sizes_.emplace_back(w, h);
        levels_.emplace_back(static_cast<std::size_t>(w * h), kFar);
        if (w <= 4 && h <= 4) break;
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
}

void OcclusionBuffer::Begin(const CameraView& view) {
    viewProjection_ = view.viewProjection;
    eye_ = view.position;
    near_ = view.nearPlane;
    std::fill(levels_[0].begin(), levels_[0].end(), kFar);
}

void OcclusionBuffer::AddBox(const glm::mat4& model) {
    // Corners: bit 0 x, bit 1 y, bit 2 z.
    glm::vec3 world[8];
    glm::vec3 screen[8];  // x, y in pixels, z: 1 / w
    bool usable[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f);
        world[i] = glm::vec3(model * p);
        const glm::vec4 clip = viewProjection_ * glm::vec4(world[i], 1.0f);
        usable[i] = clip.w > near_;
        const float inv = usable[i] ? 1.0f / clip.w : 0.0f;
        screen[i] = glm::vec3((clip.x * inv * 0.5f + 0.5f) * static_cast<float>(width_),
                              (clip.y * inv * 0.5f + 0.5f) * static_cast<float>(height_), inv);
    }
    // Each face as four corners in order round it.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        if (!usable[f[0]] || !usable[f[1]] || !usable[f[2]] || !usable[f[3]]) continue;
        // Only faces towards the eye: the far ones lie behind them anyway.
        const glm::vec3 n = glm::cross(world[f[1]] - world[f[0]], world[f[3]] - world[f[0]]);
        const glm::vec3 centre = (world[f[0]] + world[f[2]]) * 0.5f;
        const glm::vec3 outward = glm::dot(n, centre - (world[0] + world[7]) * 0.5f) >= 0.0f ? n : -n;
        if (glm::dot(outward, eye_ - centre) <= 0.0f) continue;
        const glm::vec3 quad[4] = {screen[f[0]], screen[f[1]], screen[f[2]], screen[f[3]]};
        Quad(quad);
    }
}

void OcclusionBuffer::Quad(const glm::vec3* q) {
    // Signed area: the corners are taken round in the order that makes it positive.
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    area *= 0.5f;
    if (std::abs(area) < 1e-6f) return;
    glm::vec3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = area > 0 ? q[i] : q[3 - i];
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const glm::vec3& v : p) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return;
    // Edge functions, positive inside. The face is drawn whole, not as two triangles: a pixel
    // must lie wholly inside, and no pixel on a diagonal seam lies wholly inside either half.
    struct Edge {
        float a, b, c;
        float At(float x, float y) const { return a * x + b * y + c; }
    };
    Edge e[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec3& u = p[i];
        const glm::vec3& v = p[(i + 1) % 4];
        e[i] = {u.y - v.y, v.x - u.x, u.x * v.y - u.y * v.x};
    }
    // The face is flat, so 1/w = A x + B y + C across it; fitted to three of its corners.
    const float det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::abs(det) < 1e-9f) return;
    const float A = ((p[1].z - p[0].z) * (p[2].y - p[0].y) - (p[2].z - p[0].z) * (p[1].y - p[0].y)) / det;
    const float B = ((p[2].z - p[0].z) * (p[1].x - p[0].x) - (p[1].z - p[0].z) * (p[2].x - p[0].x)) / det;
    const float C = p[0].z - A * p[0].x - B * p[0].y;
    std::vector<float>& depth = levels_[0];
    for (int y = y0; y <= y1; ++y) {
        const float fy = static_cast<float>(y);
        for (int x = x0; x <= x1; ++x) {
            const float fx = static_cast<float>(x);
            // Each edge function's smallest value on the pixel's square is at one of its corners.
            bool inside = true;
            for (const Edge& g : e) {
                if (g.At(g.a < 0 ? fx + 1 : fx, g.b < 0 ? fy + 1 : fy) < 0) {
                    inside = false;
                    break;
                }
            }
            if (!inside) continue;
            // The farthest the face gets over the pixel: the smallest 1/w at a corner.
            const float inv = A * (A < 0 ? fx + 1 : fx) + B * (B < 0 ? fy + 1 : fy) + C;
            const float far = inv > 0.0f ? 1.0f / inv : kFar;
            float& d = depth[static_cast<std::size_t>(y * width_ + x)];
            d = std::min(d, far);
        }
    }
}

void OcclusionBuffer::Finish() {
    for (std::size_t l = 1; l < levels_.size(); ++l) {
        const glm::ivec2 below = sizes_[l - 1], here = sizes_[l];
        const auto& src = levels_[l - 1];
        auto& dst = levels_[l];
        for (int y = 0; y < here.y; ++y)
            for (int x = 0; x < here.x; ++x) {
                float m = 0.0f;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Past the edge of an odd size: the edge texel stands in.
                        const int sx = std::min(2 * x + dx, below.x - 1), sy = std::min(2 * y + dy, below.y - 1);
                        m = std::max(m, src[static_cast<std::size_t>(sy * below.x + sx)]);
                    }
                dst[static_cast<std::size_t>(y * here.x + x)] = m;
            }
    }
}

bool OcclusionBuffer::RectHidden(float x0, float y0, float x1, float y1, float nearest) const {
    if (x1 < 0 || y1 < 0 || x0 >= static_cast<float>(width_) || y0 >= static_cast<float>(height_)) return false;
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(width_ - 1, static_cast<int>(std::floor(x1)));
    int iy1 = std::min(height_ - 1, static_cast<int>(std::floor(y1)));
    // The finest level at which the rectangle spans at most 16 texels each way: a coarser texel
    // reaches past the rectangle's edge and may see the sky beside a wall.
    std::size_t level = 0;
    while (level + 1 < levels_.size() && (ix1 - ix0 >= 16 || iy1 - iy0 >= 16)) {
        ++level;
        ix0 /= 2;
        iy0 /= 2;
        ix1 /= 2;
        iy1 /= 2;
    }
    const glm::ivec2 size = sizes_[level];
    const auto& d = levels_[level];
    for (int y = iy0; y <= iy1 && y < size.y; ++y)
        for (int x = ix0; x <= ix1 && x < size.x; ++x)
            if (d[static_cast<std::size_t>(y * size.x + x)] >= nearest) return false;
    return true;
}

bool OcclusionBuffer::PointsHidden(const glm::vec3* corners, int count, float nearest) const {
    if (nearest <= near_) return false;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (int i = 0; i < count; ++i) {
        const glm::vec4 clip = viewProjection_ * glm::vec4(corners[i], 1.0f);
        if (clip.w <= near_) return false;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width_);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height_);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return RectHidden(x0, y0, x1, y1, nearest);
}

bool OcclusionBuffer::SphereHidden(const glm::vec3& center, float radius) const {
    const glm::vec3 r(radius);
    return BoxHidden(center - r, center + r);
}

bool OcclusionBuffer::BoxHidden(const glm::vec3& min, const glm::vec3& max) const {
    glm::vec3 corners[8];
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        corners[i] = glm::vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
        nearest = std::min(nearest, (viewProjection_ * glm::vec4(corners[i], 1.0f)).w);
    }
    return PointsHidden(corners, 8, nearest);
}

}  // namespace vt
