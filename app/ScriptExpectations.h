#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/ScriptArgs.h"

namespace vt::script {

class Session;

// A kind of expectation: what names it (see FindEntry; the kind is the first word, as in
// `expect KIND ...`), the fewest words it takes with its own, its usage line, and whether it
// holds now (with what was found in `got`).
struct Expectation {
    std::string_view word;
    std::string_view sub;
    std::size_t minWords;
    std::string_view usage;
    bool (*holds)(Session&, const Args&, std::string& got);
};

std::span<const Expectation> Expectations();

// The words of an expectation from its kind on: what is wrong with them ("" when it can be
// evaluated), and whether it holds. A target that names nothing fails it (a Failure).
std::string CheckExpectation(const Args& words);
bool Holds(Session& session, const Args& words, std::string& got);

}  // namespace vt::script
