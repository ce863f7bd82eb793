#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Reflection.h"

namespace vt::script {

struct Word {
    std::string text;
    bool quoted = false;
};

// One command of a script, as read.
struct Line {
    std::string file;
    int number = 0;
    std::string text;  // as written, without the comment
    std::vector<Word> words;
    std::string Where() const { return file + ":" + std::to_string(number); }
};

// Splits a line into words; "..." keeps spaces, with \" \\ \n as escapes; # starts a comment.
// False, with what is wrong in `error`, for a line that cannot be read.
bool Tokenize(const std::string& raw, std::vector<Word>& words, std::string& text, std::string& error);

// A decimal number as scripts write them ("-3", "0.000001", "1e-6"); never an infinity.
bool ParseNumber(const std::string& s, double& out);
// A child or entry index (`@3`, `[3]`): digits only, and small enough to be one.
bool ParseIndex(std::string_view s, std::size_t& out);

// A script word as a value: numbers and true/false unless quoted, text otherwise.
Json ValueOf(const Word& w);
// A value as the runner prints it: strings bare, null as "none".
std::string Show(const Json& v);
std::string ShowFloat(double d);
inline std::string ShowBool(bool b) { return b ? "true" : "false"; }
// A word in double quotes, escaped as a script writes it, so a message stays on its line.
std::string Quote(std::string_view word);

}  // namespace vt::script
