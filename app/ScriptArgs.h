#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/ScriptLine.h"

namespace vt::script {

// What a command answers when it cannot do its work: the line fails, as a failed expectation,
// and this is what it "got".
struct Failure {
    std::string got;
};
[[noreturn]] void Refuse(std::string got);

// The words of a command (or of an expectation inside one) from its own word on, read with
// checks: a missing word or a word of the wrong kind fails the command instead of reaching past
// the line.
class Args {
public:
    explicit Args(const std::vector<Word>& words, std::size_t begin = 0, std::size_t end = SIZE_MAX);

    std::size_t Size() const { return end_ - begin_; }
    bool Has(std::size_t i) const { return i < Size(); }
    const Word& At(std::size_t i) const;
    const std::string& Text(std::size_t i) const { return At(i).text; }
    Json Value(std::size_t i) const { return ValueOf(At(i)); }
    double Number(std::size_t i) const;
    // A number that fits where the game keeps it.
    float Float(std::size_t i) const;
    int Int(std::size_t i) const;  // towards zero, as the runner always read them
    std::uint64_t Count(std::size_t i) const;  // from 0 up; larger than any run gets to
    bool Bool(std::size_t i) const;
    glm::vec3 Vec(std::size_t i) const;
    bool IsNumber(std::size_t i) const;

    // The words from i on, or the first n.
    Args From(std::size_t i) const;
    Args First(std::size_t n) const;

private:
    const std::vector<Word>* words_;
    std::size_t begin_, end_;
};

// The runner's commands and kinds of expectation are tables of entries: the word that names one,
// an optional second word that picks a form of it ("pref set", "ads skip"; empty: any), the
// fewest words the form takes (its own included), and its usage line; a command also says the
// most words it takes (0: any number). Reading a script checks each line against the table
// before anything runs.
template <class Entry>
const Entry* FindEntry(std::span<const Entry> table, const Args& a) {
    const Entry* any = nullptr;
    for (const Entry& e : table) {
        if (e.word != a.Text(0)) continue;
        if (e.sub.empty()) any = &e;
        else if (a.Has(1) && e.sub == a.Text(1)) return &e;
    }
    return any;
}

// What is wrong with the words by the table's measure ("" when they fit an entry); `what` names
// the table's kind of entry in the message. `carried` goes on to the entry's own check (what
// reading keeps from line to line).
template <class Entry, class... Carried>
std::string CheckEntry(std::span<const Entry> table, const Args& a, std::string_view what, Carried&... carried) {
    const Entry* entry = FindEntry(table, a);
    if (!entry) {
        std::string forms;
        for (const Entry& e : table)
            if (e.word == a.Text(0)) forms += (forms.empty() ? "" : "; ") + std::string(e.usage);
        if (forms.empty()) return "unknown " + std::string(what) + " " + Quote(a.Text(0));
        return "unknown " + std::string(what) + " " + Quote(a.Text(0) + (a.Has(1) ? " " + a.Text(1) : "")) + " (" + forms + ")";
    }
    if (a.Size() < entry->minWords) return Quote(a.Text(0)) + " needs more words (" + std::string(entry->usage) + ")";
    if constexpr (requires(const Entry& e) { e.maxWords; })
        if (entry->maxWords && a.Size() > entry->maxWords)
            return Quote(a.Text(0)) + " has more words than it takes (" + std::string(entry->usage) + ")";
    if constexpr (requires(const Entry& e) { e.check; })
        if (entry->check) return entry->check(a, carried...);
    return "";
}

}  // namespace vt::script
