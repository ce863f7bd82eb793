#pragma once

#include <memory>
#include <string>

namespace vt {

// A sound the game can play. The samples, when a sound backend is there, live with the backend;
// the game itself sees a name and a length.
struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace vt
