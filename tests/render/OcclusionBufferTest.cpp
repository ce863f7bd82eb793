#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/OcclusionBuffer.h"

namespace vt {
namespace {

glm::mat4 BoxAt(glm::vec3 center, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), center), size); }

class Occlusion : public ::testing::Test {
protected:
    // Standing in the street, 2 m up, looking along +z.
    CameraView view = MakeCameraView({0, 2, 0}, glm::quat(1, 0, 0, 0), 60.0f, 0.3f, 1000.0f, 16.0f / 9.0f);
    OcclusionBuffer buffer;
    void With(std::initializer_list<glm::mat4> boxes) {
        buffer.Begin(view);
        for (const glm::mat4& b : boxes) buffer.AddBox(b);
        buffer.Finish();
    }
};

TEST_F(Occlusion, AWallHidesWhatIsWhollyBehindItAndNothingElse) {
    With({BoxAt({0, 10, 40}, {80, 20, 2})});  // a wall across the street, 40 m ahead
    struct Case {
        glm::vec3 center;
        float radius;
        bool hidden;
    };
    for (const Case& c : {Case{{0, 5, 60}, 2, true},      // behind it
                          Case{{0, 5, 30}, 2, false},     // in front of it
                          Case{{0, 40, 60}, 2, false},    // seen over its top
                          Case{{0, 28, 60}, 4, false},    // peeping over it
                          Case{{0, 22, 60}, 2, true},     // higher than it, yet hidden from down here
                          Case{{60, 5, 60}, 2, false},    // round its end
                          Case{{0, 5, 40.5f}, 2, false}}) // reaching through to its front
        EXPECT_EQ(buffer.SphereHidden(c.center, c.radius), c.hidden) << c.center.x << "," << c.center.y << "," << c.center.z;
    EXPECT_TRUE(buffer.BoxHidden({-10, 0, 100}, {10, 15, 120}));
    EXPECT_FALSE(buffer.BoxHidden({-10, 0, 100}, {10, 60, 120})) << "a tower behind the wall";
}

TEST_F(Occlusion, NothingHidesWithoutOccludersOrBehindTheCamera) {
    With({});
    EXPECT_FALSE(buffer.SphereHidden({0, 5, 60}, 1));
    // A wall whose faces reach behind the eye is left out rather than clipped.
    With({BoxAt({0, 10, 0}, {80, 20, 2})});
    EXPECT_FALSE(buffer.SphereHidden({0, 5, 60}, 1));
    With({BoxAt({0, 10, 40}, {80, 20, 2})});
    EXPECT_FALSE(buffer.SphereHidden({0, 2, -20}, 1)) << "behind the camera is for the frustum to drop";
}

TEST_F(Occlusion, AWallSeenAlongItsLengthHidesWhatIsBehindItsFarPart) {
    // The row of houses on the left of the street, seen along it: the block behind it is hidden
    // even though the wall's far end is far away.
    With({BoxAt({-20, 10, 100}, {10, 20, 160})});
    EXPECT_TRUE(buffer.SphereHidden({-40, 5, 80}, 3));
    EXPECT_FALSE(buffer.SphereHidden({0, 5, 80}, 3)) << "the street itself";
}

}  // namespace
}  // namespace vt
