#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderMath.h"

namespace vt {

// A small, coarse depth picture of the big solid boxes nearest the camera (the buildings along
// the street), drawn on the CPU before anything is sent to OpenGL, so that whatever stands
// wholly behind them (the blocks beyond the first row of houses) is never drawn. A software
// renderer pays for every triangle and every pixel, hidden or not; this pays for a few hundred
// boxes at a few thousand pixels.
//
// Conservative: a pixel holds a depth only where a box covers all of it, and the farthest depth
// of the box over that pixel, so nothing that shows is ever left out.
class OcclusionBuffer {
public:
    OcclusionBuffer(int width = 256, int height = 144);

    void Begin(const CameraView& view);
    // A box: the unit cube (-0.5..0.5) placed by `model`. Faces cut by the near plane are skipped.
    void AddBox(const glm::mat4& model);
    // Call once all boxes are in, before the tests.
    void Finish();

    bool SphereHidden(const glm::vec3& center, float radius) const;
    bool BoxHidden(const glm::vec3& min, const glm::vec3& max) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The depth (distance along the view) held at a pixel, infinity where nothing is.
    float DepthAt(int x, int y) const { return levels_[0][static_cast<std::size_t>(y * width_ + x)]; }

private:
    // A flat, convex face: four corners in pixels, with 1/w as z.
    void Quad(const glm::vec3* corners);
    // Hidden when everything in the screen rectangle is nearer than `nearest`.
    bool RectHidden(float x0, float y0, float x1, float y1, float nearest) const;
    bool PointsHidden(const glm::vec3* corners, int count, float nearest) const;

    int width_, height_;
    glm::mat4 viewProjection_{1.0f};
    glm::vec3 eye_{0.0f};
    float near_ = 0.3f;
    // Level 0 is the picture; each next level holds the farthest of four texels below it.
    std::vector<std::vector<float>> levels_;
    std::vector<glm::ivec2> sizes_;
};

}  // namespace vt
