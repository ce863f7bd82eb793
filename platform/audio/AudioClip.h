#pragma once

#include <memory>
#include <string>

namespace vt {

// A sound the game can play. The game itself sees a name and a length; the samples will sit
// beside them once the synthesizer makes real sound, so everything that holds a clip by
// reference stays as it is.
struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
};

// Clips are shared: the library holds them, sources and scene fields point at them.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace vt
