// The light tutor's start-up, entry menu and second menu, through the headless harness.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

struct AdapterCase {
    const char *adapter;
    const char *start;
    std::vector<std::string> entryTexts; // the first entries as traced: "x y colour \"text\""
};

class EntryMenu : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(EntryMenu, DrawsEveryEntryAndQuitsWithZero) {
    const AdapterCase &c = GetParam();
    RunResult r = runLight("Q", {std::string("--adapter=") + c.adapter});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.front(), c.start);
    std::vector<std::string> texts = r.events("text");
    ASSERT_GE(texts.size(), c.entryTexts.size());
    for (size_t i = 0; i < c.entryTexts.size(); ++i) EXPECT_EQ(texts[i], c.entryTexts[i]);
    EXPECT_EQ(r.events("key"), std::vector<std::string>{"81"});
    EXPECT_EQ(r.trace.back(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, EntryMenu,
    ::testing::Values(AdapterCase{"vga",
                                  "start vga 639 479",
                                  {"0 20 14 \"SELECT THE ENTRY POINT \"",
                                   "30 72 14 \" 1.Beginning-runs entire program \"",
                                   "30 96 14 \" 2.Light speed test device \""}},
                      AdapterCase{"cga",
                                  "start cga 319 199",
                                  {"0 20 3 \"SELECT THE ENTRY POINT \"",
                                   "15 30 3 \" 1.Beginning-runs entire program \"",
                                   "15 40 3 \" 2.Light speed test device \""}}),
    [](const auto &info) { return std::string(info.param.adapter); });

} // namespace
