// The mixer list's reader (audio/mixers.json) against mangled lists, each written to a file of
// the driver's own and read into a fresh audio service as the game reads it.
// LLVMFuzzerTestOneInput is libFuzzer's entry; the driver below runs anywhere.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerFile.h"
#include "platform/runtime/Engine.h"
#include "tests/fuzz/FuzzJson.h"

namespace {

using vt::fuzz::Outcome;

using vt::fuzz::Scratch;

Outcome FuzzOne(std::string_view text) {
    const auto file = Scratch().Path() / "mixers.json";
    vt::fuzz::WriteFile(file, text);
    vt::Log log;
    log.SetSinks({});
    vt::Engine engine(log);
    vt::AudioSystem audio(engine);
    const std::vector<std::string> problems = vt::LoadMixers(audio, file);
    vt::fuzz::ExpectEachLineNames(file, problems, text);
    return problems.empty() ? Outcome::Accepted : Outcome::Refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
int main(int argc, char** argv) {
    return vt::fuzz::RunDriver(argc, argv, "mixer list",
                               {"mixers", "name", "parameters", "groups", "volume", "parent", "Master",
                                                     "MusicVolume", "SoundsVolume"},
                               FuzzOne);
}
#endif
