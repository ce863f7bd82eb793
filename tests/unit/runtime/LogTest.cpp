/*
 * Writes lines to a Log and checks both ways they come out again: through a sink, as each is
 * written, and from the kept lines, which Clear empties and kMaxKept limits.
 */
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

namespace vt {

TEST(Log, KeepsLinesAndFeedsSinks) {
    Log log;
    std::vector<std::string> seen;
    log.SetSinks({[&](std::string_view l) { seen.emplace_back(l); }});
    log.Write("first");
    log.Write("second line");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second line"}));
    EXPECT_TRUE(log.Contains("nd li"));
    EXPECT_FALSE(log.Contains("third"));
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Log, KeepsOnlyTheNewestLines) {
    Log log;
    log.SetSinks({});
    // Five lines too many push out "0" to "4", so "5" is the oldest left.
    for (size_t i = 0; i < Log::kMaxKept + 5; ++i) log.Write(std::to_string(i));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), Log::kMaxKept);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines.back(), std::to_string(Log::kMaxKept + 4));
}

}  // namespace vt
