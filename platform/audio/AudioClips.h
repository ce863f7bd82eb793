#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vt {

// Every clip the game knows, by name. The synthesizer fills it at start-up; scene files and
// code find clips here by name, so a clip exists once however many sources play it.
class AudioClips {
public:
    // A clip of that name replaces the one before; sources already holding the old one keep it
    // until they are given the new one. A length that is negative or not a number counts as 0.
    AudioClipRef Add(std::string name, double length);
    AudioClipRef Add(AudioClip clip);

    // Null when there is none of that name.
    AudioClipRef Find(std::string_view name) const;
    std::size_t Count() const { return clips_.size(); }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, AudioClipRef, std::less<>> clips_;
};

}  // namespace vt
