/*
 * Reads the words of a script command as typed values, through a window from begin_ up to but not
 * including end_. Args points at the caller's words without copying them, so that vector must
 * outlive every window made from it. A word that does not fit ends in Refuse, which throws Failure
 * with the text to report.
 */
#include "app/ScriptArgs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::script {

void Refuse(std::string got) { throw Failure{std::move(got)}; }

// end_ is clamped against begin_, so begin_ must be initialised first. With 5 words, begin 7 and
// end 3 both become 5: an empty window.
Args::Args(const std::vector<Word>& words, std::size_t begin, std::size_t end)
    : words_(&words), begin_(std::min(begin, words.size())), end_(std::clamp(end, begin_, words.size())) {}

const Word& Args::At(std::size_t i) const {
    if (!Has(i)) Refuse("\"" + (Size() ? (*words_)[begin_].text : std::string("the command")) + "\" needs more words");
    return (*words_)[begin_ + i];
}

double Args::Number(std::size_t i) const {
    double d;
    if (!ParseNumber(Text(i), d)) Refuse("a number, not \"" + Text(i) + "\"");
    return d;
}

float Args::Float(std::size_t i) const {
    const double d = Number(i);
    if (std::abs(d) > std::numeric_limits<float>::max()) Refuse("a number within a float's range, not " + Text(i));
    return static_cast<float>(d);
}

int Args::Int(std::size_t i) const {
    // The fraction is dropped toward zero before the range test, so 2147483647.9 still fits.
    const double d = std::trunc(Number(i));
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        Refuse("a whole number within an int's range, not " + Text(i));
    return static_cast<int>(d);
}

std::uint64_t Args::Count(std::size_t i) const {
    const double d = Number(i);
    if (d <= 0) return 0;
    // Past 2^63 frames no run ever gets; the cap keeps the conversion defined.
    return d >= 9.2e18 ? std::uint64_t{9200000000000000000ull} : static_cast<std::uint64_t>(d);
}

bool Args::Bool(std::size_t i) const {
    const std::string& t = Text(i);
    if (t == "true") return true;
    if (t == "false") return false;
    Refuse("true or false, not \"" + t + "\"");
}

glm::vec3 Args::Vec(std::size_t i) const {
    if (!Has(i + 2)) Refuse("three numbers");
    return {Float(i), Float(i + 1), Float(i + 2)};
}

// Has is asked first, so a missing word answers false.
bool Args::IsNumber(std::size_t i) const {
    double d;
    return Has(i) && ParseNumber(Text(i), d);
}

// Indices restart at 0 in the new window; an i past the end gives an empty one.
Args Args::From(std::size_t i) const { return Args(*words_, begin_ + std::min(i, Size()), end_); }

Args Args::First(std::size_t n) const { return Args(*words_, begin_, begin_ + std::min(n, Size())); }

}  // namespace vt::script
