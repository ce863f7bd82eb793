// The script runner against mangled scripts: every input is read, checked and played in-process
// against the fixture scenes, with its preferences in a temporary folder that is removed after
// it. LLVMFuzzerTestOneInput is libFuzzer's entry, so the same target runs under a
// coverage-guided fuzzer where clang is at hand; the driver below runs it anywhere by mutating
// the landed scenario scripts for a given time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "tests/fuzz/FuzzText.h"

#ifndef VANTRELL_FIXTURE_SCENES
#error "VANTRELL_FIXTURE_SCENES names the fixture scenes' folder"
#endif

namespace {

std::filesystem::path g_scenes = VANTRELL_FIXTURE_SCENES;

// Whatever a script asks for, one input stays short: a bound on frames (a minute at 1/60 s), on
// game time (the physics steps follow it, so a huge step or time scale is caught before its
// frame) and on sleep. Reaching one ends the input's run like any other.
constexpr vt::ScriptLimits kLimits{.frames = 3600, .gameSeconds = 120.0, .sleepSeconds = 0.02};
constexpr std::size_t kMaxInput = 16 * 1024;

// How the inputs ended, for the driver's report: a fuzzer that only feeds the reader is no test
// of the commands.
struct Tally {
    std::uint64_t refused = 0, played = 0, bounded = 0;
} g_tally;

bool EndsWithSummary(const std::string& out, int passed, int failed) {
    const std::string summary = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed\n";
    return out.size() >= summary.size() && out.compare(out.size() - summary.size(), summary.size(), summary) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vt::ScriptOptions options;
    options.sceneDir = g_scenes;
    options.limits = kLimits;
    std::ostringstream out;
    const vt::ScriptResult result = vt::RunScriptText(text, options, out, "fuzz.vts");
    // A script is refused before anything runs (2, one ERROR line), or it runs to its summary,
    // with the status its failures give.
    const std::string printed = out.str();
    const bool refused = result.status == 2 && printed.starts_with("ERROR ") && printed.find('\n') + 1 == printed.size();
    const bool played = (result.status == (result.failed ? 1 : 0)) && EndsWithSummary(printed, result.passed, result.failed);
    if (refused) ++g_tally.refused;
    if (played) ++g_tally.played;
    if (played && (printed.starts_with("STOP ") || printed.find("\nSTOP ") != std::string::npos)) ++g_tally.bounded;
    if (!refused && !played) {
        std::fprintf(stderr, "status %d (%d passed, %d failed) with output:\n%s\nfor input:\n%.*s\n", result.status,
                     result.passed, result.failed, printed.c_str(), static_cast<int>(size),
                     reinterpret_cast<const char*>(data));
        __builtin_trap();
    }
    return 0;
}

#ifndef VANTRELL_LIBFUZZER
namespace {

using namespace vt::fuzz;

std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Pieces of the language and of the fixture scenes, and the numbers and characters most likely to
// find an edge: script-shaped edits reach far deeper than byte flips alone.
const char* const kPieces[] = {
    "load ", "frames ", "wait ", "wait-until ", "dt ", "sleep ", "prefs reset", "pref set ", "pref get ",
    "static set ", "static get ", "click ", "slide ", "type ", "select ", "key back", "key focus off",
    "drive gas ", "drive release", "autopilot on", "autopilot off", "teleport ", " to ", "call ", "get ",
    "set ", "set enabled ", "set active ", "set fill ", "set timescale ", "ads complete", "ads skip",
    "ads fill off", "remote set ", "expect ", "print ", "dump ", "log-clear", " within ", " near ", " ~ ",
    " == ", " != ", " <= ", " contains ", " lacks ", " absent", " true", " false", "yaw ",
    "tag:Player", "tag:Route", "name:Depot", "name:Resume", "BUS", "Canvas/HUD/Timer", "Canvas/PausePanel",
    "Markers", "Route/W3", "MainCamera", "Ads", "Canvas/TestScreen", "/..", "/@0", "/@3", "/@18446744073709551616",
    ":VehicleController", ":Rigidbody", ":Image", ":Animator", ":Text", ":adsManager", "VehicleController",
    "GameManagerU", "adsManager.topbannerbackground", "adsManager._FloatValues", ".topSpeed", ".speed",
    ".state", ".nonsense", ".StartEngine", ".KillEngine", ".Restart", ".Play", "[0]", "[1]", "[-1]",
    "[99999999999999999999]", ".value", " Yard", " Empty", " Services", " 0", " 1", " 2", " 4", " 5", " -1",
    " 1e308", " -1e308", " 1e-300", " 3.4e38", " 1e39", " 2147483648", " 9.3e18", " 1e30", " nan", " inf",
    " 0x10", " 0.5", "\"", "\\", "\\n", "#", " ", "\t", "\n", "\r",
};

// Line edits (drop, repeat, swap in a line of another script) and text edits (flips, cuts,
// repeats, pieces), a few at a time.
std::string Mutate(const std::string& seed, std::mt19937& rng, const std::vector<std::vector<std::string>>& seedLines) {
    std::vector<std::string> lines = SplitLines(seed);
    // A third of the inputs keep every line whole, so most of them get past the reader and play.
    const int edits = rng() % 3 == 0 ? 0 : 1 + static_cast<int>(rng() % 3);
    const int lineEdits = static_cast<int>(rng() % 4) + (edits == 0 ? 1 : 0);
    for (int e = 0; e < lineEdits; ++e) {
        const std::size_t at = lines.empty() ? 0 : rng() % lines.size();
        const auto& other = seedLines[rng() % seedLines.size()];
        switch (rng() % 4) {
            case 0:
                if (!lines.empty()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 1:
                if (!lines.empty()) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
                break;
            case 2:
                if (!other.empty()) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), other[rng() % other.size()]);
                break;
            default:
                if (!lines.empty() && !other.empty()) lines[at] = other[rng() % other.size()];
                break;
        }
    }
    std::string s = JoinLines(lines);
    // A word swapped for a piece: where the line keeps its shape but one value goes odd.
    auto swapWord = [](std::string& text, std::size_t at, std::mt19937& r) {
        if (text.empty()) return;
        const std::size_t end = text.find_first_of(" \n", at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, PickPiece(kPieces, r));
    };
    // Pieces come twice as often as any other kind.
    EditText(s, edits, rng, {FlipByte, CutStretch, InsertPiece(kPieces), InsertPiece(kPieces), RepeatStretch, swapWord});
    if (s.size() > kMaxInput) s.resize(kMaxInput);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    unsigned rngSeed = 12345;
    std::vector<std::filesystem::path> seedFiles;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--scenes") == 0 && i + 1 < argc) g_scenes = argv[++i];
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) rngSeed = static_cast<unsigned>(std::atol(argv[++i]));
        else seedFiles.emplace_back(argv[i]);
    }
    std::vector<std::string> seeds;
    for (const auto& f : seedFiles) seeds.push_back(ReadAll(f));
    if (seeds.empty()) seeds.push_back("load Yard\nframes 1\nexpect exists BUS true\n");
    std::vector<std::vector<std::string>> seedLines;
    for (const auto& s : seeds) seedLines.push_back(SplitLines(s));

    // Each seed as it is first: the landed scripts themselves must run through.
    const auto begin = std::chrono::steady_clock::now();
    std::uint64_t runs = 0;
    double slowest = 0;
    auto run = [&](const std::string& input) {
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++runs;
    };
    for (const auto& s : seeds) run(s);
    std::mt19937 rng(rngSeed);
    const auto end = begin + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) run(Mutate(seeds[rng() % seeds.size()], rng, seedLines));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("script runner fuzzed: %llu inputs (%zu seeds) in %.0f s, no crash; %llu refused when read, %llu played"
                " (%llu of them to a bound); the slowest took %.2f s\n",
                static_cast<unsigned long long>(runs), seeds.size(), took, static_cast<unsigned long long>(g_tally.refused),
                static_cast<unsigned long long>(g_tally.played), static_cast<unsigned long long>(g_tally.bounded), slowest);
    return 0;
}
#endif
