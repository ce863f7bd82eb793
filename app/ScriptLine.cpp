/*
 * Turns the raw text of a script line into words, and words into values, then turns values back
 * into text for messages. Tokenize records whether a word was quoted, and ValueOf relies on that
 * to keep "12" as text while a bare 12 becomes a number. The number readers report failure through
 * their result, so the caller decides what to say.
 */
#include "app/ScriptLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vt::script {

bool Tokenize(const std::string& raw, std::vector<Word>& words, std::string& text, std::string& error) {
    std::size_t i = 0;
    std::size_t end = raw.size();
    while (i < end) {
        while (i < end && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
        // A # counts as a comment just where a word would start, so a#b is one word. Moving `end`
        // here cuts the comment from `text`: for `key "a#b" # note` it leaves `key "a#b"`.
        if (i >= end || raw[i] == '#') {
            end = i;
            break;
        }
        Word w;
        if (raw[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < raw.size()) {
                const char c = raw[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= raw.size()) break;
                    const char e = raw[i++];
                    if (e == '"' || e == '\\')
                        w.text += e;
                    else if (e == 'n')
                        w.text += '\n';
                    else {
                        error = std::string("unknown escape \\") + e;
                        return false;
                    }
                } else {
                    w.text += c;
                }
            }
            if (!closed) {
                error = "a quoted word is not closed";
                return false;
            }
        } else {
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') w.text += raw[i++];
        }
        words.push_back(std::move(w));
        end = std::max(end, i);
    }
    text = raw.substr(0, std::min(end, raw.size()));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return true;
}

bool ParseNumber(const std::string& s, double& out) {
    // Decimal only, as the language says: from_chars takes no hex, no "inf", no leading '+'.
    if (s.empty()) return false;
    double d = 0;
    const auto [at, error] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole word must be consumed, so "12px" is refused, and isfinite turns down "inf" and
    // "nan". `out` keeps its old value on failure.
    if (error != std::errc() || at != s.data() + s.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

bool ParseIndex(std::string_view s, std::size_t& out) {
    if (s.empty()) return false;
    // Parsing goes straight into `out`, so "3x" returns false yet leaves 3 there. An unsigned
    // target takes no minus sign.
    const auto [at, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && at == s.data() + s.size();
}

Json ValueOf(const Word& w) {
    if (w.quoted) return w.text;
    if (w.text == "true") return true;
    if (w.text == "false") return false;
    double d;
    if (ParseNumber(w.text, d)) {
        // Whole numbers become integers, so 3.0 prints as "3"; below 1e15 a double still holds
        // them exactly.
        if (d == std::floor(d) && std::abs(d) < 1e15) return static_cast<long long>(d);
        return d;
    }
    return w.text;
}

std::string Show(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "none";
    return v.dump();
}

std::string Quote(std::string_view word) {
    std::string q = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') q += '\\';
        if (c == '\n') q += "\\n";
        else q += c;
    }
    return q + "\"";
}

// Seven significant digits hide the noise of a widened float: 0.1f prints as 0.1.
std::string ShowFloat(double d) {
    std::ostringstream s;
    s.precision(7);
    s << d;
    return s.str();
}

}  // namespace vt::script
