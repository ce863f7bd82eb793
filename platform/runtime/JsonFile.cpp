#include "platform/runtime/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vt {

namespace {

namespace fs = std::filesystem;

// 1-based line and column of byte `offset` (0-based) of the text.
std::string Where(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reasons quote the text they stopped at, which may be long, binary or not UTF-8:
// a reason is kept short and printable, whatever terminal or log it ends up in.
std::string Printable(std::string_view s, std::size_t maxChars = 120) {
    std::string out;
    for (const char c : s) {
        if (out.size() >= maxChars) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// "[json.exception.parse_error.101] parse error at line 2, column 11: syntax error while parsing
// value - unexpected '}'; expected ..." becomes "unexpected '}'; expected ...": the place is
// given by the caller's own words, and the library's wrapping says nothing to a person.
std::string Reason(const std::string& what) {
    std::string_view reason = what;
    if (const auto colon = reason.find(": "); colon != std::string_view::npos) reason.remove_prefix(colon + 2);
    if (reason.starts_with("syntax error "))
        if (const auto dash = reason.find(" - "); dash != std::string_view::npos) reason.remove_prefix(dash + 3);
    return Printable(reason);
}

// Where the first bracket beyond `maxDepth` opens: only asked once the parse has stopped there,
// so the place can be named.
std::size_t FirstTooDeep(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

// Builds the value as the parser reads it, each list and object whole before it goes into the one
// around it, behind a count of open brackets: the bracket one past the limit stops the parse at
// once, so neither the parser nor anything after it goes deeper.
//
// Built bottom-up, not in place as the library's own builder does: an object of vt::Json keeps
// its entries in a vector whose entries cannot be moved, only copied, so an object growing in
// place copies every value it holds (each subtree, once a level) whenever it grows, and looks
// each new key up by walking all the keys before it. Here a key is found through an index once
// an object has many, and the entries are moved into an object made to size.
template <class J>
class LimitedBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    LimitedBuilder(J& root, std::size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(J(nullptr)); }
    bool boolean(bool v) { return Put(J(v)); }
    bool number_integer(number_integer_t v) { return Put(J(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(J(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(J(v)); }
    bool string(string_t& v) { return Put(J(std::move(v))); }
    bool binary(binary_t& v) { return Put(J::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool key(string_t& k) {
        frames_[depth_ - 1].key = std::move(k);
        return true;
    }
    bool end_object() {
        Frame& f = frames_[--depth_];
        J object(J::value_t::object);
        auto& entries = *object.template get_ptr<typename J::object_t*>();
        if constexpr (requires { entries.reserve(std::size_t{}); }) entries.reserve(f.members.size());
        for (auto& [k, v] : f.members) {
            if constexpr (requires { entries.emplace_back(std::move(k), std::move(v)); })
                entries.emplace_back(std::move(k), std::move(v));
            else
                entries.emplace(std::move(k), std::move(v));
        }
        f.members.clear();
        f.index.clear();
        return Put(std::move(object));
    }
    bool end_array() {
        Frame& f = frames_[--depth_];
        J array(J::value_t::array);
        *array.template get_ptr<typename J::array_t*>() = std::move(f.items);
        f.items = {};
        return Put(std::move(array));
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        failed_ = true;
        position_ = position;
        token_ = token;
        id_ = ex.id;
        what_ = ex.what();
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    bool Failed() const { return failed_; }
    std::size_t Position() const { return position_; }
    const std::string& Token() const { return token_; }
    int Id() const { return id_; }
    const std::string& What() const { return what_; }

private:
    // An open list or object; kept for the next one opened at its depth, with what it has room for.
    struct Frame {
        bool object = false;
        std::vector<J> items;
        std::vector<std::pair<string_t, J>> members;  // in the order first written
        std::unordered_map<string_t, std::size_t> index;  // key -> member, once there are many
        string_t key;                                     // whose value comes next
    };
    // Fewer keys than this are found by a walk: most objects have a handful.
    static constexpr std::size_t kIndexFrom = 32;

    bool Open(bool object) {
        if (depth_ >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        if (depth_ == frames_.size()) frames_.emplace_back();
        frames_[depth_++].object = object;
        return true;
    }

    bool Put(J&& value) {
        if (depth_ == 0) {
            root_ = std::move(value);
            return true;
        }
        Frame& f = frames_[depth_ - 1];
        if (!f.object) {
            f.items.push_back(std::move(value));
            return true;
        }
        // A key written twice keeps its first place and its last value, as the library's own
        // objects do.
        std::size_t at = f.members.size();
        if (f.members.size() < kIndexFrom) {
            for (std::size_t i = 0; i < f.members.size(); ++i)
                if (f.members[i].first == f.key) at = i;
        } else {
            if (f.index.empty())
                for (std::size_t i = 0; i < f.members.size(); ++i) f.index.emplace(f.members[i].first, i);
            if (auto [it, added] = f.index.try_emplace(f.key, f.members.size()); !added) at = it->second;
        }
        if (at < f.members.size())
            f.members[at].second = std::move(value);
        else
            f.members.emplace_back(std::move(f.key), std::move(value));
        return true;
    }

    J& root_;
    std::size_t maxDepth_;
    std::vector<Frame> frames_;  // frames_[0, depth_) are open
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    bool failed_ = false;
    std::size_t position_ = 0;
    std::string token_;
    int id_ = 0;
    std::string what_;
};

const char* NotAFileWhat(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "a character device, not a regular file";
    if (S_ISBLK(mode)) return "a block device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

std::nullopt_t Fail(JsonError& error, JsonError::Kind kind, std::string file, std::string what) {
    error.kind = kind;
    error.file = std::move(file);
    error.what = std::move(what);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadTextFile(const fs::path& file, std::size_t maxBytes, JsonError& error) {
    const std::string name = file.string();
    const auto cannotRead = [&](int err) {
        const bool missing = err == ENOENT || err == ENOTDIR;
        return Fail(error, missing ? JsonError::Kind::Missing : JsonError::Kind::Unreadable, name,
                    std::string("cannot be read: ") + (missing ? "no such file" : std::strerror(err)));
    };
    // Looked at before it is opened (a socket cannot be opened at all), and again once it is
    // open, since it may have been swapped in between. Opened without waiting: a named pipe with
    // no writer would otherwise hold the open until one came, and the reader with it.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return cannotRead(errno);
    if (!S_ISREG(st.st_mode)) return Fail(error, JsonError::Kind::NotAFile, name, NotAFileWhat(st.st_mode));
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return cannotRead(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return cannotRead(errno);
    if (!S_ISREG(st.st_mode)) return Fail(error, JsonError::Kind::NotAFile, name, NotAFileWhat(st.st_mode));
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return Fail(error, JsonError::Kind::TooLarge, name, tooLarge);
    // The size said is only a hint (a file may grow while it is read, and some report none): the
    // reads stop one byte past the limit whatever it said.
    const std::size_t room = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;  // a byte past the limit tells
    std::string text;
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got > maxBytes) return Fail(error, JsonError::Kind::TooLarge, name, tooLarge);
            text.resize(std::min(std::max<std::size_t>(got * 2, 4096), room));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return cannotRead(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Fail(error, JsonError::Kind::TooLarge, name, tooLarge);
    text.resize(got);
    return text;
}

template <class J>
std::optional<J> ParseJsonText(std::string_view text, const std::string& label, const JsonLimits& limits, JsonError& error) {
    if (text.size() > limits.maxBytes) {
        Fail(error, JsonError::Kind::TooLarge, label, "larger than " + std::to_string(limits.maxBytes) + " bytes");
        return std::nullopt;
    }
    J result;
    LimitedBuilder<J> builder(result, limits.maxDepth);
    const bool ok = J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
    if (ok && !builder.Failed() && !builder.TooDeep()) return result;
    if (builder.TooDeep()) {
        Fail(error, JsonError::Kind::TooDeep, label,
             "nested more than " + std::to_string(limits.maxDepth) + " levels deep at " +
                 Where(text, FirstTooDeep(text, limits.maxDepth)));
    } else if (builder.Id() == 406) {
        // The position is just past the number; the number itself is named from its start.
        const std::size_t end = std::min(builder.Position(), text.size());
        const std::size_t start = end >= builder.Token().size() ? end - builder.Token().size() : 0;
        Fail(error, JsonError::Kind::OutOfRange, label,
             "cannot be read: number out of range at " + Where(text, start) + " (" + Printable(builder.Token(), 40) + ")");
    } else {
        // The position counts from 1: the byte the parser stopped at is one before it.
        const std::size_t at = builder.Position() > 0 ? builder.Position() - 1 : 0;
        Fail(error, JsonError::Kind::NotJson, label,
             "not valid JSON at " + Where(text, at) + (builder.What().empty() ? "" : ": " + Reason(builder.What())));
    }
    return std::nullopt;
}

template <class J>
std::optional<J> ReadJsonFile(const fs::path& file, const JsonLimits& limits, JsonError& error) {
    const std::optional<std::string> text = ReadTextFile(file, limits.maxBytes, error);
    if (!text) return std::nullopt;
    return ParseJsonText<J>(*text, file.string(), limits, error);
}

template std::optional<nlohmann::ordered_json> ParseJsonText<nlohmann::ordered_json>(std::string_view, const std::string&,
                                                                                     const JsonLimits&, JsonError&);
template std::optional<nlohmann::json> ParseJsonText<nlohmann::json>(std::string_view, const std::string&,
                                                                     const JsonLimits&, JsonError&);
template std::optional<nlohmann::ordered_json> ReadJsonFile<nlohmann::ordered_json>(const fs::path&, const JsonLimits&,
                                                                                    JsonError&);
template std::optional<nlohmann::json> ReadJsonFile<nlohmann::json>(const fs::path&, const JsonLimits&, JsonError&);

}  // namespace vt
