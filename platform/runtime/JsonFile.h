#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vt {

// The one way the game reads a JSON file: scenes, prefabs, the scene build list, the clip and
// mixer lists, the service settings and the remote configuration. Every one of them may be
// damaged, cut off, huge or deliberately hostile, so the limits hold while the file is read and
// parsed, never after: a reader that parsed a value a million brackets deep first and measured it
// afterwards has already overflowed its stack doing so.
struct JsonLimits {
    // Bytes of text at most; a file is read no further than this, whatever it claims its size is.
    std::size_t maxBytes = 16u << 20;
    // Brackets inside brackets at most (`[[1]]` is 2). Everything that walks a value afterwards
    // (printing, copying, comparing) recurses this deep, and no deeper.
    std::size_t maxDepth = 256;
};

// Why a file could not be had, in words for a person, without the file's name: each caller puts
// the name where its own lines put it ("<file>: <what>").
struct JsonError {
    enum class Kind {
        None,
        Missing,     // there is no such file
        Unreadable,  // there is one, and this process cannot read it (permissions, I/O)
        NotAFile,    // a folder, a named pipe, a device: not read at all
        TooLarge,    // more than the caller's bytes
        TooDeep,     // nested deeper than the caller's depth
        NotJson,     // broken JSON: a syntax error, cut off, not UTF-8
        OutOfRange,  // JSON, but with a number no number type holds (1e999)
    };
    Kind kind = Kind::None;
    std::string file;  // the path or label the text was read as
    std::string what;  // e.g. "not valid JSON at line 2, column 11: unexpected '}'"

    explicit operator bool() const { return kind != Kind::None; }
    std::string Line() const { return file + ": " + what; }
};

// The whole of a regular file, at most `maxBytes` of it. A folder, a named pipe or a device is
// refused before a byte is read (a named pipe would otherwise block the reader until something
// wrote to it).
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, JsonError& error);

// Parses `text` (named `label` in the error) within the limits. J is the JSON type the caller
// works with: vt::Json (objects in file order) or nlohmann::json.
template <class J = nlohmann::ordered_json>
std::optional<J> ParseJsonText(std::string_view text, const std::string& label, const JsonLimits& limits, JsonError& error);

// ReadTextFile, then ParseJsonText.
template <class J = nlohmann::ordered_json>
std::optional<J> ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits, JsonError& error);

extern template std::optional<nlohmann::ordered_json> ParseJsonText<nlohmann::ordered_json>(std::string_view,
                                                                                            const std::string&,
                                                                                            const JsonLimits&, JsonError&);
extern template std::optional<nlohmann::json> ParseJsonText<nlohmann::json>(std::string_view, const std::string&,
                                                                            const JsonLimits&, JsonError&);
extern template std::optional<nlohmann::ordered_json> ReadJsonFile<nlohmann::ordered_json>(const std::filesystem::path&,
                                                                                           const JsonLimits&, JsonError&);
extern template std::optional<nlohmann::json> ReadJsonFile<nlohmann::json>(const std::filesystem::path&,
                                                                           const JsonLimits&, JsonError&);

}  // namespace vt
