#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/ScriptArgs.h"

namespace vt::script {

class Session;

// How far the numbers of the time commands go (docs/scripts.md): past these a script means
// something no run does (a frame count that never ends, a step that runs a million physics steps
// a frame), and it is refused when read.
inline constexpr std::uint64_t kMostFrames = 10'000'000;  // that one command may run
inline constexpr double kLongestSeconds = 6 * 3600.0;     // wait, within, sleep, ads latency
inline constexpr double kLongestStep = 1.0;               // dt
inline constexpr double kFastestTimeScale = 100.0;        // set timescale
// The real-time step of each frame until a script's `dt` changes it.
inline constexpr double kFirstStep = 1.0 / 60.0;

// What reading a script carries from one line to the next: the step its frames will take, as the
// `dt` lines so far have set it, so that a wait is judged by the frames it runs.
struct Reading {
    double step = kFirstStep;
};

// The frames a wait of that long runs at that step; the slack keeps 10.5 s at 1/60 s from
// rounding up to a 631st frame.
double FramesFor(double seconds, double step);

// A command of the runner: what names it (see FindEntry), the fewest and the most words it takes
// with its own (0: no most), its usage line, what it does, and, for commands that hold more than
// words (numbers, an expectation), a further check made when the script is read.
struct Command {
    std::string_view word;
    std::string_view sub;
    std::size_t minWords;
    std::size_t maxWords;
    std::string_view usage;
    void (*run)(Session&, const Args&);
    std::string (*check)(const Args&, Reading&) = nullptr;
};

// Every command, in the order HARNESS.md lists them.
std::span<const Command> Commands();

// What is wrong with a line's words as a command ("" when it can run), the lines before it
// having been read into `reading`.
std::string CheckCommand(const Args& words, Reading& reading);

}  // namespace vt::script
