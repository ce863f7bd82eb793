#pragma once

// What the drivers of the game's JSON files share: a dictionary of JSON's own tokens beside each
// format's keys, the edits that reach the reader's limits (nesting thousands deep, numbers past
// what any type holds, long strings, escapes), a scratch folder for targets that read files, and
// the driver's loop. A crash saves the input it died on, so it can be run again by itself.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <nlohmann/json.hpp>

#include "platform/runtime/JsonFile.h"
#include "tests/fuzz/FuzzText.h"

namespace vt::fuzz {

// Numbers at and past the edges: of a double (1e308, 1e999, subnormals), of 64-bit integers, and
// the spellings JSON does not allow.
inline const std::vector<std::string>& EdgeNumbers() {
    static const std::vector<std::string> numbers = {
        "1e999", "-1e999", "1e308", "-1e309", "1.7976931348623157e308", "2.2250738585072014e-308", "4.9e-324", "1e-400",
        "-0", "-0.0", "0", "0.5", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "1E+2", "1e", "01", "1.", ".5", "-", "NaN",
        "Infinity", "0x10"};
    return numbers;
}

// Escapes good and bad, and bytes that are not UTF-8.
inline const std::vector<std::string>& Escapes() {
    static const std::vector<std::string> escapes = {
        "\\u0000", "\\ud800", "\\udc00", "\\ud83d\\ude00", "\\uffff", "\\u00e9", "\\u", "\\uZZZZ", "\\\"", "\\\\", "\\/",
        "\\n", "\\x", "\xff", "\xc3\xa9", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\x80", std::string(1, '\0')};
    return escapes;
}

// JSON's tokens, then each of `keys` quoted and as the start of an entry.
inline std::vector<std::string> Dictionary(const std::vector<std::string>& keys) {
    std::vector<std::string> d = {"{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "false", "\"\"", "{}", "[]",
                                  " ", "\n"};
    for (const auto& n : EdgeNumbers()) d.push_back(n);
    for (const auto& e : Escapes()) d.push_back("\"" + e + "\"");
    d.push_back(std::string(5000, '['));
    d.push_back(std::string(5000, '{'));
    d.push_back("\"" + std::string(4096, 'x') + "\"");
    for (const auto& key : keys) {
        d.push_back("\"" + key + "\"");
        d.push_back("\"" + key + "\": ");
    }
    return d;
}

// A value inside `depth` brackets, of one kind or alternating, closed or left open: around the
// reader's depth limit, and far past it.
inline void DeepNest(std::string& s, std::size_t at, std::mt19937& rng) {
    static const std::size_t depths[] = {2, 8, 64, 255, 256, 257, 1000, 5000, 60000, 100000};
    const std::size_t depth = depths[rng() % std::size(depths)];
    const int kind = static_cast<int>(rng() % 3);
    std::string open, close;
    open.reserve(depth * 5);
    close.reserve(depth);
    for (std::size_t i = 0; i < depth; ++i) {
        const bool object = kind == 1 || (kind == 2 && i % 2 == 1);
        open += object ? "{\"a\":" : "[";
        close += object ? '}' : ']';
    }
    std::reverse(close.begin(), close.end());
    const std::string inner = rng() % 2 ? "1" : "{\"b\": [1, 2]}";
    // A key after the nest: the object holding it must grow around the deep value.
    const std::string after = rng() % 2 ? ", \"z\": 1" : "";
    s.insert(at, open + inner + (rng() % 4 ? close : "") + after);
}

// A number of the text (or a new one) replaced by one at an edge.
inline void EdgeNumber(std::string& s, std::size_t at, std::mt19937& rng) {
    const std::string& number = EdgeNumbers()[rng() % EdgeNumbers().size()];
    std::size_t from = at;
    while (from < s.size() && !(s[from] >= '0' && s[from] <= '9')) ++from;
    if (from == s.size() || from - at > 64) {
        s.insert(at, number);
        return;
    }
    while (from > 0 && (std::isdigit(static_cast<unsigned char>(s[from - 1])) || s[from - 1] == '-')) --from;
    std::size_t to = from;
    while (to < s.size() && (std::isdigit(static_cast<unsigned char>(s[to])) || std::strchr("+-.eE", s[to]))) ++to;
    s.replace(from, to - from, number);
}

// A string of up to a fifth of a megabyte, with escapes in it now and then.
inline void LongString(std::string& s, std::size_t at, std::mt19937& rng) {
    static const std::size_t lengths[] = {1, 100, 4096, 65537, 200000};
    std::string text(lengths[rng() % std::size(lengths)], static_cast<char>('a' + rng() % 26));
    if (rng() % 2) text.insert(rng() % (text.size() + 1), Escapes()[rng() % Escapes().size()]);
    s.insert(at, "\"" + text + "\"");
}

inline void Escape(std::string& s, std::size_t at, std::mt19937& rng) { s.insert(at, Escapes()[rng() % Escapes().size()]); }

// A few text edits of every kind, tokens from the dictionary twice as often as the others.
inline std::string MutateText(std::string s, std::mt19937& rng, const std::vector<std::string>& seeds,
                              const std::vector<std::string>& dictionary) {
    auto token = [&dictionary](std::string& text, std::size_t at, std::mt19937& r) {
        text.insert(at, dictionary[r() % dictionary.size()]);
    };
    // A stretch of another seed: parts of one file's shape in another's.
    auto splice = [&seeds](std::string& text, std::size_t at, std::mt19937& r) {
        const std::string& other = seeds[r() % seeds.size()];
        if (!other.empty()) text.insert(at, other.substr(r() % other.size(), r() % 128));
    };
    const int edits = 1 + static_cast<int>(rng() % 6);
    EditText(s, edits, rng,
             {FlipByte, CutStretch, token, token, RepeatStretch, splice, CutTheRest, DeepNest, EdgeNumber, LongString,
              Escape});
    return s;
}

using Tree = nlohmann::ordered_json;

// Every value of the tree, the tree first.
inline std::vector<Tree*> Nodes(Tree& tree) {
    std::vector<Tree*> nodes{&tree};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->is_structured())
            for (auto& child : *nodes[i]) nodes.push_back(&child);
    return nodes;
}

// Text edits mostly give text that is no JSON, which only the parser sees. These keep it JSON, so
// what reads the values meets wrong kinds, missing and extra entries, duplicates, entries of
// other files and values no tree can hold (those are written in as text once the tree is printed).
inline std::string MutateTree(Tree tree, std::mt19937& rng, const std::vector<Tree>& trees,
                              const std::vector<std::string>& keys) {
    std::vector<std::string> raws;
    auto raw = [&raws](std::string text) {
        raws.push_back(std::move(text));
        return Tree("@@raw" + std::to_string(raws.size() - 1) + "@@");
    };
    auto scalar = [&rng]() -> Tree {
        switch (rng() % 8) {
            case 0: return nullptr;
            case 1: return rng() % 2 == 0;
            case 2: return static_cast<int>(rng() % 5) - 1;
            case 3: return 0.5;
            case 4: return "";
            case 5: return Tree::array();
            case 6: return Tree::object();
            default: return "x";
        }
    };
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
        const std::vector<Tree*> nodes = Nodes(tree);
        Tree& node = *nodes[rng() % nodes.size()];
        switch (rng() % 10) {
            case 0:  // an entry left out
                if (node.is_object() && !node.empty()) node.erase(std::next(node.begin(), rng() % node.size()));
                else if (node.is_array() && !node.empty()) node.erase(rng() % node.size());
                break;
            case 1:  // an entry twice
                if (node.is_array() && !node.empty()) node.push_back(Tree(node[rng() % node.size()]));
                break;
            case 2: node = scalar(); break;  // another kind of value
            case 3: {                        // wrapped once more
                Tree inner = std::move(node);
                node = rng() % 2 ? Tree::array({std::move(inner)}) : Tree{{keys[rng() % keys.size()], std::move(inner)}};
                break;
            }
            case 4: {  // a part of another file
                Tree other = trees[rng() % trees.size()];
                const std::vector<Tree*> theirs = Nodes(other);
                node = *theirs[rng() % theirs.size()];
                break;
            }
            case 5:  // a key the format knows
                if (node.is_object()) node[keys[rng() % keys.size()]] = rng() % 2 ? scalar() : Tree(node);
                break;
            case 6: node = raw(EdgeNumbers()[rng() % EdgeNumbers().size()]); break;
            case 7: {
                std::string nest;
                DeepNest(nest, 0, rng);
                node = raw(nest);
                break;
            }
            case 8: {
                std::string text;
                LongString(text, 0, rng);
                node = raw(text);
                break;
            }
            default: node = raw("\"" + Escapes()[rng() % Escapes().size()] + "\""); break;
        }
    }
    std::string text = tree.dump(rng() % 2 ? -1 : 1, ' ', false, Tree::error_handler_t::replace);
    for (std::size_t i = raws.size(); i-- > 0;) {
        const std::string mark = "\"@@raw" + std::to_string(i) + "@@\"";
        if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), raws[i]);
    }
    return text;
}

// Half the inputs edited as values (when the seed is JSON), half as text.
inline std::string MutateJson(std::size_t seed, std::mt19937& rng, const std::vector<std::string>& seeds,
                              const std::vector<std::optional<Tree>>& seedTrees, const std::vector<Tree>& trees,
                              const std::vector<std::string>& dictionary, const std::vector<std::string>& keys) {
    if (seedTrees[seed] && !trees.empty() && rng() % 2) return MutateTree(*seedTrees[seed], rng, trees, keys);
    return MutateText(seeds[seed], rng, seeds, dictionary);
}

// A folder of the driver's own for the files its target reads, on the memory file system where
// there is one (the targets write a file an input), removed when the driver ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vantrell-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The driver's one scratch folder, made when first asked for.
inline ScratchFolder& Scratch() {
    static ScratchFolder scratch;
    return scratch;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(file.c_str());
        std::abort();
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            std::perror(file.c_str());
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// A promise of the format broken: said with the input, then the process stops as a crash does.
[[noreturn]] inline void Fail(const char* what, std::string_view detail, std::string_view input) {
    std::fprintf(stderr, "%s: %.*s\nfor input:\n%.*s\n", what, static_cast<int>(detail.size()), detail.data(),
                 static_cast<int>(input.size()), input.data());
    __builtin_trap();
}

// Every problem a loader reports starts with the file it read.
inline void ExpectEachLineNames(const std::filesystem::path& file, const std::vector<std::string>& lines,
                                std::string_view input) {
    for (const auto& line : lines)
        if (!line.starts_with(file.string() + ": ")) Fail("a problem line without its file", line, input);
}

// The input under way, written to the crash file when the process dies on it.
namespace crash {
inline const char* g_data = nullptr;
inline std::size_t g_size = 0;
inline char g_file[4096] = "";

inline void Save() {
    if (!g_data || !g_file[0]) return;
    const int fd = ::open(g_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < g_size;) {
        const ssize_t n = ::write(fd, g_data + done, g_size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    static const char said[] = "\nthe input this run died on is saved in ";
    [[maybe_unused]] ssize_t w = ::write(2, said, sizeof said - 1);
    w = ::write(2, g_file, std::strlen(g_file));
    w = ::write(2, "\n", 1);
    g_data = nullptr;
}

inline void OnSignal(int sig) {
    Save();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

inline void Arm(const std::string& file) {
    std::snprintf(g_file, sizeof g_file, "%s", file.c_str());
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(Save);
#else
    // A stack overflow is one of the crashes looked for: its handler needs a stack of its own.
    static std::vector<char> altStack(1 << 16);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    ::sigaltstack(&ss, nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) {
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sa.sa_flags = SA_ONSTACK;
        ::sigaction(sig, &sa, nullptr);
    }
#endif
    for (int sig : {SIGILL, SIGABRT}) ::signal(sig, OnSignal);
}
}  // namespace crash

// The game's reader against the library's own parser on the same text, for every input of every
// JSON target: the same value where both take the text (keys in the same order), the same
// refusal where it is no JSON; the reader alone refuses what is beyond its limits. Both build
// sorted objects first, so the library's own parser never copies nor walks a deep value.
inline void CheckReader(std::string_view text) {
    using Kind = JsonError::Kind;
    auto fail = [text](const std::string& what) {
        std::fprintf(stderr, "the reader and the library differ: %s\nfor input:\n%.*s\n", what.c_str(),
                     static_cast<int>(text.size()), text.data());
        __builtin_trap();
    };
    JsonError error;
    const std::optional<nlohmann::json> ours = ParseJsonText<nlohmann::json>(text, "fuzz.json", {}, error);
    const nlohmann::json theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (ours) {
        if (theirs.is_discarded()) fail("taken by the reader only");
        if (*ours != theirs) fail("another value");
        const std::optional<Tree> ordered = ParseJsonText<Tree>(text, "fuzz.json", {}, error);
        if (!ordered) fail("taken as one kind of value and not as the other: " + error.what);
        // The library's own ordered objects look keys up by a walk: only where that stays short.
        if (text.size() <= (64u << 10) && ordered->dump() != Tree::parse(text.begin(), text.end()).dump())
            fail("keys in another order");
    } else if (!theirs.is_discarded() && error.kind != Kind::TooDeep && error.kind != Kind::TooLarge) {
        fail("refused by the reader only: " + error.what);
    }
}

// What one input did: taken as good, or refused with its problems. A driver that only ever sees
// refusals is fuzzing the parser's error path and nothing after it.
enum class Outcome { Accepted, Refused };

// The driver: `<program> [--seconds S] [--seed N] [--crash FILE] [options of the target] seeds...`.
// `option` is offered each flag the driver does not know, with its value; it says whether it took it.
inline int RunDriver(int argc, char** argv, const char* what, const std::vector<std::string>& keys,
                     const std::function<Outcome(std::string_view)>& fuzzOne,
                     const std::function<bool(std::string_view flag, const char* value)>& option = {}) {
    double seconds = 5;
    unsigned seed = 12345;
    std::string crashFile = std::string("fuzz-") + what + "-crash";
    std::replace(crashFile.begin(), crashFile.end(), ' ', '-');
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--seconds" && value) seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && value) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--crash" && value) crashFile = argv[++i];
        else if (arg.starts_with("--") && value && option && option(arg, value)) ++i;
        else if (arg.starts_with("--")) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        } else seeds.push_back(ReadAll(argv[i]));
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed files given\n");
        return 2;
    }
    crash::Arm(crashFile);
    const std::vector<std::string> dictionary = Dictionary(keys);
    std::vector<std::optional<Tree>> seedTrees;
    std::vector<Tree> trees;
    for (const auto& s : seeds) {
        Tree t = Tree::parse(s, nullptr, /*allow_exceptions=*/false);
        seedTrees.push_back(t.is_discarded() ? std::nullopt : std::optional<Tree>(t));
        if (!t.is_discarded()) trees.push_back(std::move(t));
    }
    // The seeds as they are first: each must come through whole before any is mangled.
    std::uint64_t runs = 0, accepted = 0;
    auto run = [&](const std::string& input) {
        crash::g_data = input.data();
        crash::g_size = input.size();
        CheckReader(input);
        if (fuzzOne(input) == Outcome::Accepted) ++accepted;
        crash::g_data = nullptr;
        ++runs;
    };
    for (const auto& s : seeds) run(s);
    std::mt19937 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        run(MutateJson(rng() % seeds.size(), rng, seeds, seedTrees, trees, dictionary, keys));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s fuzzed: %llu inputs (%llu taken, %llu refused) in %.0f s, no crash\n", what,
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(accepted),
                static_cast<unsigned long long>(runs - accepted), took);
    return 0;
}

}  // namespace vt::fuzz
