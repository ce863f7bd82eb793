/*
 * Checks the chase camera's resting pose, its smoothed following and its look rotation. Ideal
 * works out the pose for a given position and heading, while Follow carries the camera's state
 * from one call to the next, so the second test steps a single camera at 60 Hz and measures how
 * far it is from Ideal. Local +z is forward throughout.
 */
#include <gtest/gtest.h>

#include "platform/render/ChaseCamera.h"
#include "platform/runtime/GameObject.h"

namespace vt {
namespace {

TEST(ChaseCamera, SitsBehindAndAboveTheBusAndLooksAtIt) {
    for (float yaw : {0.0f, 90.0f, 180.0f, -135.0f}) {
        ChaseCamera chase;
        const glm::vec3 bus(100, 0.5f, -50);
        const glm::quat heading = QuatFromEuler({0, yaw, 0});
        const ChaseCamera::Pose p = chase.Ideal(bus, heading);
        const glm::vec3 forward = heading * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(p.position - bus, forward), -chase.distance, 1e-3f) << yaw;
        EXPECT_NEAR(p.position.y - bus.y, chase.height, 1e-3f) << yaw;
        // The bus is ahead of the camera and in the middle of its view.
        const glm::vec3 look = p.rotation * glm::vec3(0, 0, 1);
        const glm::vec3 toBus = glm::normalize(bus + glm::vec3(0, chase.lookHeight, 0) - p.position);
        EXPECT_GT(glm::dot(look, toBus), 0.97f) << yaw;
        // The camera's own right axis must stay level, so its dot product with world up is zero.
        EXPECT_NEAR(glm::dot(p.rotation * glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)), 0.0f, 1e-4f) << "no roll";
    }
}

TEST(ChaseCamera, LagsBehindATurnThenCatchesUpAndSnapsAfterAJump) {
    ChaseCamera chase;
    const glm::vec3 bus(0, 0.5f, 0);
    // This first call seats the camera behind heading 0, which gives the turn below something to
    // lag from.
    chase.Follow(bus, QuatFromEuler({0, 0, 0}), 1.0 / 60);
    const glm::quat turned = QuatFromEuler({0, 90, 0});
    const ChaseCamera::Pose ideal = chase.Ideal(bus, turned);
    const ChaseCamera::Pose first = chase.Follow(bus, turned, 1.0 / 60);
    EXPECT_GT(glm::length(first.position - ideal.position), 5.0f) << "a turn is not a cut";
    ChaseCamera::Pose p = first;
    // 300 steps of 1/60 s are five seconds of catching up.
    for (int i = 0; i < 300; ++i) p = chase.Follow(bus, turned, 1.0 / 60);
    EXPECT_LT(glm::length(p.position - ideal.position), 0.01f);
    // A level start puts the bus somewhere else entirely: the camera is there at once.
    const glm::vec3 far(500, 0.5f, 500);
    EXPECT_LT(glm::length(chase.Follow(far, turned, 1.0 / 60).position - chase.Ideal(far, turned).position), 1e-3f);
}

TEST(ChaseCamera, LookRotationPointsItsForwardAlongTheDirection) {
    // The last direction is straight down, parallel to world up, where a cross product with up
    // vanishes.
    for (glm::vec3 d : {glm::vec3(0, 0, 1), glm::vec3(1, -0.3f, 0), glm::vec3(-2, 1, -2), glm::vec3(0, -1, 0)}) {
        const glm::quat q = ChaseCamera::LookRotation(d);
        EXPECT_GT(glm::dot(q * glm::vec3(0, 0, 1), glm::normalize(d)), 0.9999f);
    }
}

}  // namespace
}  // namespace vt
