// The scene loader against mangled scene files. LLVMFuzzerTestOneInput is libFuzzer's entry, so
// the same target runs under a coverage-guided fuzzer where clang is at hand; the driver below
// runs it anywhere by mutating the fixture scenes for a given time.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/runtime/Reflection.h"
#include "platform/scene_io/SceneFile.h"
#include "tests/fuzz/FuzzText.h"

namespace {

struct Declarations {
    vt::TypeRegistry types;
    vt::StaticFields statics;
    Declarations() { vt::RegisterGameTypes(types, statics); }
};

const Declarations& Decls() {
    static const Declarations d;
    return d;
}

std::filesystem::path g_prefabs;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<vt::SceneProblem> problems;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto scene = vt::SceneFile::Parse(text, "fuzz.json", g_prefabs, Decls().types, nullptr, problems);
    // A scene is either good or has problems, never both, never neither.
    if ((scene != nullptr) != problems.empty()) {
        std::fprintf(stderr, "scene %s with %zu problems for input:\n%.*s\n", scene ? "built" : "refused", problems.size(),
                     static_cast<int>(size), reinterpret_cast<const char*>(data));
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.Line().c_str());
        __builtin_trap();
    }
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
namespace {

using namespace vt::fuzz;

const char* const kPieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "-1e309", "1e999",
                               "\"name\"", "\"components\"", "\"children\"", "\"prefab\"", "\"type\"",
                               "\"fields\"", "\"../x\"", "\"./@9\"", "[[[[[[[[", "\u00ff", "0.5"};

// Byte flips, cuts, repeats and JSON-shaped insertions, a few at a time.
std::string Mutate(std::string s, std::mt19937& rng, const std::vector<std::string>& seeds) {
    // A stretch of another seed: parts of one scene's shape in another's.
    auto splice = [&seeds](std::string& text, std::size_t at, std::mt19937& r) {
        const std::string& other = seeds[r() % seeds.size()];
        if (!other.empty()) text.insert(at, other.substr(r() % other.size(), r() % 128));
    };
    const int edits = 1 + static_cast<int>(rng() % 6);
    EditText(s, edits, rng, {FlipByte, CutStretch, InsertPiece(kPieces), RepeatStretch, splice, CutTheRest});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    std::vector<std::filesystem::path> seedFiles;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--prefabs") == 0 && i + 1 < argc) g_prefabs = argv[++i];
        else seedFiles.emplace_back(argv[i]);
    }
    std::vector<std::string> seeds;
    for (const auto& f : seedFiles) seeds.push_back(ReadAll(f));
    if (seeds.empty()) seeds.push_back("{\"objects\": []}");
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = Mutate(seeds[rng() % seeds.size()], rng, seeds);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::printf("scene loader fuzzed: %llu inputs in %.0f s, no crash\n", static_cast<unsigned long long>(runs), seconds);
    return 0;
}
#endif
