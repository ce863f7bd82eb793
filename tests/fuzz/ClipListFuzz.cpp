// The clip list's reader (audio/clips.json) against mangled lists, each written to a file of the
// driver's own and read as the game reads it. LLVMFuzzerTestOneInput is libFuzzer's entry; the
// driver below runs anywhere.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipList.h"
#include "tests/fuzz/FuzzJson.h"

namespace {

using vt::fuzz::Outcome;

using vt::fuzz::Scratch;

Outcome FuzzOne(std::string_view text) {
    const auto file = Scratch().Path() / "clips.json";
    vt::fuzz::WriteFile(file, text);
    vt::AudioClips clips;
    const std::vector<std::string> problems = vt::LoadClipList(clips, file);
    // Every line names the file; every clip kept has a length a sound can have.
    vt::fuzz::ExpectEachLineNames(file, problems, text);
    for (const auto& name : clips.Names()) {
        const auto clip = clips.Find(name);
        if (!clip || !std::isfinite(clip->length) || clip->length <= 0.0) vt::fuzz::Fail("a clip kept with no length", name, text);
    }
    return problems.empty() ? Outcome::Accepted : Outcome::Refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
int main(int argc, char** argv) {
    return vt::fuzz::RunDriver(argc, argv, "clip list", {"clips", "name", "seconds"}, FuzzOne);
}
#endif
