// The service settings' reader (config/services.json) against mangled settings, each written to
// a file of the driver's own and read as the game reads it. LLVMFuzzerTestOneInput is
// libFuzzer's entry; the driver below runs anywhere.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/ServiceIds.h"
#include "tests/fuzz/FuzzJson.h"

namespace {

using vt::fuzz::Outcome;

using vt::fuzz::Scratch;

Outcome FuzzOne(std::string_view text) {
    const auto file = Scratch().Path() / "services.json";
    vt::fuzz::WriteFile(file, text);
    std::vector<std::string> problems;
    vt::ServiceIds::Load(file, problems);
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
    return vt::fuzz::RunDriver(argc, argv, "service settings",
                               {"ads", "testAppId", "testUnits", "banner", "interstitial", "rewarded",
                                                     "native", "analytics", "signUpMethod", "userId"},
                               FuzzOne);
}
#endif
