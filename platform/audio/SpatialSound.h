#pragma once

#include <glm/glm.hpp>

namespace vt {

// How loud a sound is in each ear, as shares of its own level.
struct EarGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Where the player hears from: the main camera's place and its right-hand axis.
struct Listener {
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
};

// How far a sound carries, in metres. Within `minDistance` it is heard at its full level; further
// off it falls with the distance (half as loud at twice the distance), and past `maxDistance` it
// is not heard at all.
struct Rolloff {
    float minDistance = 5.0f;
    float maxDistance = 500.0f;
};

// A clip played at a point: at its full level as far off as the chase camera rides behind the
// bus, so what happens at the player's bus is heard as loud as it was made.
inline constexpr Rolloff kPointClipRolloff{20.0f, 500.0f};

// The share of its level a sound keeps at `distance`.
float DistanceGain(float distance, const Rolloff& rolloff);

// The ear gains of a sound at `source` for `listener`. `spatialBlend` 0 is a sound with no place
// (the music, the screens' clicks): centred and at full level; 1 is a sound in the world, quieter
// with distance and leaning to the ear it is nearer; between, a mix of the two. A sound straight
// ahead or behind is centred; one off to a side is turned down in the far ear, never to nothing,
// as a room and a head let some of it round.
EarGains SpatialGains(const Listener& listener, const glm::vec3& source, float spatialBlend, const Rolloff& rolloff);

}  // namespace vt
