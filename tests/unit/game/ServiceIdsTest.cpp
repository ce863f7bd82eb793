/*
 * Writes small JSON files into a temporary folder, loads them with ServiceIds::Load and compares
 * both the identifiers and the list of problems. Load reports through that list and still returns
 * what it could read, so one bad entry does not cost the others.
 */
#include "services/ServiceIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace vt {
namespace {

using Strings = std::vector<std::string>;

TEST(ServiceIds, ReadsTheIdentifiersAndKeepsWhatCouldBeRead) {
    test::TempDir dir("vt-service-ids");
    // The banner is a number where a string is expected: it stays empty and gives the one problem,
    // while its neighbour "native" is still read.
    const auto file = dir.Write("services.json", R"({"ads": {"testAppId": "app", "testUnits": {"banner": 7, "native": "n"}},
        "analytics": {"signUpMethod": "mail"}})");
    Strings problems;
    const ServiceIds ids = ServiceIds::Load(file, problems);
    EXPECT_EQ(problems, Strings{file.string() + ": ads.testUnits.banner: expected a string"});
    EXPECT_EQ(ids.testAppId, "app");
    EXPECT_EQ(ids.testNativeUnit, "n");
    EXPECT_EQ(ids.testBannerUnit, "");
    EXPECT_EQ(ids.signUpMethod, "mail");
}

// A person reading the line must find the file: the whole path, whichever asset folder it was.
TEST(ServiceIds, EveryProblemNamesTheFileByItsPath) {
    test::TempDir dir("vt-service-ids");
    // Columns count from 1. The text before the brackets is eight characters long, so the cut-off
    // file fails at column 9. In the nested case the outer object is level one, so the 256th
    // bracket, at column 8 + 256 = 264, is the first past the limit.
    const struct {
        const char* what;
        std::string text;  // empty: no file at all
        std::string said;  // after "<path>: "
    } cases[] = {
        {"missing", "", "cannot be read: no such file"},
        {"not JSON", "{\"ads\": ", "not valid JSON at line 1, column 9: unexpected end of input; expected '[', '{', or a literal"},
        {"a number out of range", R"({"ads": {"testAppId": 1e999}})",
         "cannot be read: number out of range at line 1, column 23 (1e999)"},
        {"nested too deep", std::string(R"({"ads": )").append(1000, '[').append(1000, ']').append("}"),
         "nested more than 256 levels deep at line 1, column 264"},
        {"a list", "[]", "not a JSON object"},
        {"a section that is no object", R"({"analytics": "x"})", "analytics: expected an object"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name per case keeps the missing-file case from finding a file that another case
        // wrote.
        const auto file = dir / ("services-" + std::to_string(n++) + ".json");
        if (!c.text.empty()) dir.Write(file.filename(), c.text);
        Strings problems;
        ServiceIds::Load(file, problems);
        EXPECT_EQ(problems, Strings{file.string() + ": " + c.said});
    }
    Strings problems;
    ServiceIds::Load(dir.Path(), problems);
    EXPECT_EQ(problems, Strings{dir.Path().string() + ": a folder, not a file"});
}

}  // namespace
}  // namespace vt
