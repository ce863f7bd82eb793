#pragma once

// What the fuzz drivers share: reading their seed files, and the text edits they make to them.
// An edit is drawn from the driver's own table of kinds, so each driver weighs the kinds its way
// and adds edits of its own.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <span>
#include <sstream>
#include <string>

namespace vt::fuzz {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One kind of edit at place `at` (0 to the text's size); one that finds no text to work on does
// nothing.
using TextEdit = std::function<void(std::string& s, std::size_t at, std::mt19937& rng)>;

inline void FlipByte(std::string& s, std::size_t at, std::mt19937& rng) {
    if (!s.empty()) s[at % s.size()] = static_cast<char>(rng());
}

inline void CutStretch(std::string& s, std::size_t at, std::mt19937& rng) { s.erase(at, rng() % 16); }

// A stretch of the text itself, again at the place.
inline void RepeatStretch(std::string& s, std::size_t at, std::mt19937& rng) {
    if (s.empty()) return;
    const std::size_t from = rng() % s.size();
    s.insert(at, s.substr(from, rng() % 64));
}

inline void CutTheRest(std::string& s, std::size_t at, std::mt19937&) {
    if (!s.empty()) s.resize(at);
}

inline const char* PickPiece(std::span<const char* const> pieces, std::mt19937& rng) {
    return pieces[rng() % pieces.size()];
}

inline TextEdit InsertPiece(std::span<const char* const> pieces) {
    return [pieces](std::string& s, std::size_t at, std::mt19937& rng) { s.insert(at, PickPiece(pieces, rng)); };
}

// `edits` edits, each at a random place and of a kind drawn evenly from `kinds`.
inline void EditText(std::string& s, int edits, std::mt19937& rng, std::initializer_list<TextEdit> kinds) {
    const std::span<const TextEdit> table(kinds.begin(), kinds.size());
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        table[rng() % table.size()](s, at, rng);
    }
}

}  // namespace vt::fuzz
