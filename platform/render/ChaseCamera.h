#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

// A view from behind and above a vehicle that follows its heading with a little lag, so turns
// read as turns. It follows the heading only: the bus rocking on its springs does not shake the
// picture.
class ChaseCamera {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    float distance = 15.0f;   // behind the target, metres
    float height = 6.0f;      // above it
    float lookHeight = 2.0f;  // the point looked at, above the target
    float lookAhead = 6.0f;   // and ahead of it
    float followRate = 5.0f;  // per second: how fast the lag closes
    float snapDistance = 60.0f;  // a target that jumps further (a level start) is not chased

    // Where the camera is after `seconds`, chasing a target at `position` facing `rotation`.
    Pose Follow(const glm::vec3& position, const glm::quat& rotation, double seconds);
    // The pose with no lag at all.
    Pose Ideal(const glm::vec3& position, const glm::quat& rotation) const;
    void Reset() { last_.reset(); }

    // A rotation whose forward (+z) looks along `direction` with +y as near to up as it can be.
    static glm::quat LookRotation(const glm::vec3& direction);

private:
    // The target's heading on the ground.
    static glm::vec3 Heading(const glm::quat& rotation);
    glm::vec3 LookTarget(const glm::vec3& position, const glm::quat& rotation) const;

    std::optional<Pose> last_;
    glm::vec3 lastTarget_{0.0f};
};

}  // namespace vt
