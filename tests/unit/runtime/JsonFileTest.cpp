/*
 * Checks the JSON reader from both sides: what it accepts must equal what the nlohmann library
 * reads, and what it refuses must carry the right kind, place and wording. Texts are parsed from
 * memory first, with limits on depth and length, and then from files, where the type of the file
 * matters as well. A refusal comes back as an empty result with the reason in the error object
 * passed in.
 */
#include "platform/runtime/JsonFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <string>

#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

// Nested(3) gives [[[1]]]: the depth counts the brackets, not the value inside them.
std::string Nested(std::size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// {"a": {"a": ... 1 ... }}
std::string NestedObjects(std::size_t depth) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "{\"a\":";
    return s + "1" + std::string(depth, '}');
}

// Small enough that the cases on either side of the limit can be written out by hand.
constexpr JsonLimits kThreeDeep{.maxDepth = 3};

TEST(JsonFile, ParsesWhatIsWithinTheLimits) {
    JsonError error;
    // The input has spaces, a negative zero and an escape, so the dump below shows the values as
    // read and not the text copied.
    const auto ordered = ParseJsonText(R"({"b": [1, -0, 2.5, "\u00e9"], "a": {"c": null}})", "t.json", {}, error);
    ASSERT_TRUE(ordered) << error.Line();
    EXPECT_FALSE(error);
    EXPECT_EQ(ordered->dump(), R"({"b":[1,0,2.5,"é"],"a":{"c":null}})") << "keys in the order written";
    // This type sorts its keys, so "a" comes first although it was written second.
    const auto sorted = ParseJsonText<nlohmann::json>(R"({"b": 1, "a": 2})", "t.json", {}, error);
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->begin().key(), "a");
    // The limit itself is allowed, objects and lists alike.
    EXPECT_TRUE(ParseJsonText(Nested(3), "t.json", kThreeDeep, error));
    EXPECT_TRUE(ParseJsonText(R"({"a": [{"b": 1}], "c": [[]]})", "t.json", kThreeDeep, error));
    // Ten spaces and a digit are 11 bytes, exactly the limit. The spaces count although they carry
    // no value.
    EXPECT_TRUE(ParseJsonText(std::string(10, ' ') + "1", "t.json", {.maxBytes = 11}, error));
}

// Random values of every kind, nested a little, with keys written twice and objects with many
// keys: read by the reader as the library's own parser reads them, order of keys and all.
TEST(JsonFile, ValuesComeOutAsTheLibraryReadsThem) {
    std::mt19937 rng(7);
    std::function<std::string(int)> value = [&](int depth) -> std::string {
        // Below depth 3 only the first five kinds are drawn, none of which nests, so the recursion
        // ends with at most four levels of lists and objects.
        switch (depth > 3 ? rng() % 5 : rng() % 7) {
            case 0: return "null";
            case 1: return rng() % 2 ? "true" : "false";
            case 2: return std::to_string(static_cast<int>(rng() % 2001) - 1000);
            // Gives numbers such as 12.25e-3, with exponents from -10 to 10, well inside the range
            // of a double.
            case 3: return std::to_string(rng() % 1000) + ".25e" + std::to_string(static_cast<int>(rng() % 21) - 10);
            case 4: return "\"s" + std::to_string(rng() % 50) + "\\u00e9\"";
            case 5: {
                std::string s = "[";
                for (std::size_t i = 0, n = rng() % 6; i < n; ++i) s += (i ? ", " : "") + value(depth + 1);
                return s + "]";
            }
            default: {
                // Up to 80 keys, past the size where keys are found through an index, from a
                // small set, so some are written twice.
                std::string s = "{";
                // There is always at least one name more than keys, so the remainder below never
                // divides by zero. Eighty keys drawn from 81 to 100 names are almost sure to
                // repeat some.
                const std::size_t n = rng() % 4 == 0 ? 80 : rng() % 6, names = n + 1 + rng() % 20;
                for (std::size_t i = 0; i < n; ++i)
                    s += (i ? ", \"k" : "\"k") + std::to_string(rng() % names) + "\": " + value(depth + 1);
                return s + "}";
            }
        }
    };
    for (int i = 0; i < 300; ++i) {
        const std::string text = value(0);
        SCOPED_TRACE(text);
        JsonError error;
        const auto ordered = ParseJsonText(text, "t.json", {}, error);
        ASSERT_TRUE(ordered) << error.Line();
        // Compared as text, because the order of the keys has to agree as well as the values.
        EXPECT_EQ(ordered->dump(), nlohmann::ordered_json::parse(text).dump());
        const auto sorted = ParseJsonText<nlohmann::json>(text, "t.json", {}, error);
        ASSERT_TRUE(sorted) << error.Line();
        // Here the keys are sorted on both sides, so comparing the values is enough.
        EXPECT_EQ(*sorted, nlohmann::json::parse(text));
    }
}

TEST(JsonFile, EveryRefusalSaysWhatIsWrongAndWhere) {
    using Kind = JsonError::Kind;
    // The columns can be worked out by hand. In the far too deep list, the text before the
    // brackets is 6 characters and its object is level 1, so bracket 256 opens level 257 at column
    // 6 + 256 = 262. With objects of 5 characters a level, brace 257 stands at column 256 * 5 + 1
    // = 1281.
    const struct Case {
        const char* what;
        std::string text;
        JsonLimits limits;
        Kind kind;
        std::string said;  // the start of the message
    } cases[] = {
        {"a syntax error", "{\"objects\": [\n {\"name\": }", {}, Kind::NotJson,
         "not valid JSON at line 2, column 11: unexpected '}'; expected '[', '{', or a literal"},
        {"nothing", "", {}, Kind::NotJson, "not valid JSON at line 1, column 1: unexpected end of input"},
        {"text after the value", "[1]\n x", {}, Kind::NotJson, "not valid JSON at line 2, column 2"},
        {"not UTF-8", "[\"\xff\"]", {}, Kind::NotJson,
         "not valid JSON at line 1, column 3: invalid string: ill-formed UTF-8 byte; last read: '\"\\xff'"},
        {"a huge number", "{\"a\": 1,\n \"b\": 1e999}", {}, Kind::OutOfRange,
         "cannot be read: number out of range at line 2, column 7 (1e999)"},
        {"a huge negative number", "[0, -1e309]", {}, Kind::OutOfRange,
         "cannot be read: number out of range at line 1, column 5 (-1e309)"},
        {"one too deep", Nested(4), kThreeDeep, Kind::TooDeep, "nested more than 3 levels deep at line 1, column 4"},
        {"brackets in strings do not count", R"({"s": "[[[[{{", "t": "\"[", "a": )" + Nested(3) + "}", kThreeDeep,
         Kind::TooDeep, "nested more than 3 levels deep at line 1, column 36"},
        // Deep enough to overflow the stack of anything that recursed over it, with a key after
        // it so an object that grows has to move what it holds.
        {"far too deep", "{\"a\": " + Nested(100000) + ", \"b\": 1}", {}, Kind::TooDeep,
         "nested more than 256 levels deep at line 1, column 262"},
        {"far too deep in objects", NestedObjects(60000), {}, Kind::TooDeep,
         "nested more than 256 levels deep at line 1, column 1281"},
        {"too long", std::string(11, ' ') + "1", {.maxBytes = 11}, Kind::TooLarge, "larger than 11 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonError error;
        // The name is only a label for the message here; the text itself comes from memory.
        EXPECT_FALSE(ParseJsonText(c.text, "case.json", c.limits, error));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.file, "case.json");
        // Only the start is compared, as what follows may quote the library's own wording. On a
        // mismatch the whole message is printed.
        EXPECT_EQ(error.what.substr(0, c.said.size()), c.said) << error.what;
        EXPECT_EQ(error.Line(), "case.json: " + error.what);
    }
}

TEST(JsonFile, AReasonQuotingALongStretchOfTheTextStaysShort) {
    JsonError error;
    // The opening quote and 100000 letters take up columns 1 to 100001, so the text ends at column
    // 100002.
    EXPECT_FALSE(ParseJsonText("\"" + std::string(100000, 'a'), "t.json", {}, error));
    EXPECT_EQ(error.what.rfind("not valid JSON at line 1, column 100002: invalid string: missing closing quote", 0), 0u)
        << error.what;
    // The library's message would quote the unfinished string at full length, so the bound shows
    // that it was cut.
    EXPECT_LT(error.what.size(), 300u);
}

TEST(JsonFile, OnlyARegularFileIsReadAndNeverPastItsLimit) {
    TempDir dir("vt-jsonfile");
    using Kind = JsonError::Kind;
    const auto pipe = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Exactly 11 bytes, used twice: refused below with a limit of 10 and read with a limit of 11.
    dir.Write("eleven.json", "[1,2,3,4,5]");
    const struct Case {
        std::filesystem::path file;
        std::size_t maxBytes;
        Kind kind;
        std::string said;
    } cases[] = {
        {dir / "none.json", 100, Kind::Missing, "cannot be read: no such file"},
        {dir / "none" / "x.json", 100, Kind::Missing, "cannot be read: no such file"},
        {dir.Path(), 100, Kind::NotAFile, "a folder, not a file"},
        // Refused without waiting for a writer: reading it would block until one came.
        {pipe, 100, Kind::NotAFile, "a named pipe (FIFO), not a regular file"},
        {"/dev/zero", 100, Kind::NotAFile, "a character device, not a regular file"},
        {dir / "eleven.json", 10, Kind::TooLarge, "larger than 10 bytes"},
        // Says it holds nothing, and holds more than the limit: the reads stop at the limit.
        {"/proc/self/status", 64, Kind::TooLarge, "larger than 64 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        JsonError error;
        EXPECT_FALSE(ReadTextFile(c.file, c.maxBytes, error));
        EXPECT_EQ(error.kind, c.kind);
        // Compared whole, unlike the parse errors, since these messages have no varying tail.
        EXPECT_EQ(error.what, c.said);
        EXPECT_EQ(error.file, c.file.string());
    }
    JsonError error;
    // The same file under a roomy limit: its reported size of zero must not be taken for an empty
    // text.
    const auto status = ReadTextFile("/proc/self/status", 1u << 20, error);
    ASSERT_TRUE(status) << error.Line();
    EXPECT_EQ(status->rfind("Name:", 0), 0u);
    const auto eleven = ReadJsonFile(dir / "eleven.json", {.maxBytes = 11}, error);
    ASSERT_TRUE(eleven) << error.Line();
    EXPECT_EQ(eleven->size(), 5u);
    // The stray bracket is the third character of the second line, after the 2 and the comma.
    dir.Write("bad.json", "[1,\n2,]");
    EXPECT_FALSE(ReadJsonFile(dir / "bad.json", {}, error));
    EXPECT_EQ(error.Line().rfind((dir / "bad.json").string() + ": not valid JSON at line 2, column 3", 0), 0u)
        << error.Line();
}

}  // namespace
}  // namespace vt::test
