#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/ScriptArgs.h"

namespace vt::script {

class Session;

// A command of the runner: what names it (see FindEntry), the fewest words it takes with its
// own, its usage line, what it does, and, for commands that hold more than words (an
// expectation), a further check made when the script is read.
struct Command {
    std::string_view word;
    std::string_view sub;
    std::size_t minWords;
    std::string_view usage;
    void (*run)(Session&, const Args&);
    std::string (*check)(const Args&) = nullptr;
};

// Every command, in the order HARNESS.md lists them.
std::span<const Command> Commands();

// What is wrong with a line's words as a command ("" when it can run).
std::string CheckCommand(const Args& words);

}  // namespace vt::script
