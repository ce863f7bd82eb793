#pragma once

#include <cstdint>
#include <map>
#include <memory>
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

    // Gives the clip of that name its samples in place, so every source and scene field that
    // already holds it plays them from now on (the synthesizer finishes clips while scenes run).
    // Only on the thread that runs the frames: the sound output reads the clips there. False
    // when there is no clip of that name.
    bool SetSamples(std::string_view name, std::shared_ptr<const std::vector<std::int16_t>> samples, int sampleRate);

    // Null when there is none of that name.
    AudioClipRef Find(std::string_view name) const;
    std::size_t Count() const { return clips_.size(); }
    std::vector<std::string> Names() const;

private:
    // Held writable so that samples made later reach the clip everyone already holds.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace vt
