// The light tutor's start-up, entry menu and second menu, through the headless harness.
#include "support/harness.h"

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
    RunResult r = runLight(kLightTitle + "Q", {std::string("--adapter=") + c.adapter});
    EXPECT_EQ(r.exitCode, kExitQuit);
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.front(), c.start);
    std::vector<std::string> texts = r.events("text");
    size_t menu = 0; // the menu follows the title screen
    while (menu < texts.size() && texts[menu] != c.entryTexts[0]) ++menu;
    ASSERT_GE(texts.size(), menu + c.entryTexts.size());
    for (size_t i = 0; i < c.entryTexts.size(); ++i) EXPECT_EQ(texts[menu + i], c.entryTexts[i]);
    EXPECT_EQ(r.events("key"), (std::vector<std::string>{"13", "81"}));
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
    [](const auto &test) { return std::string(test.param.adapter); });

} // namespace

namespace {

int countLines(const RunResult &r, const std::string &part) {
    int n = 0;
    for (const auto &l : r.trace) n += l.find(part) != std::string::npos;
    return n;
}

const std::string kMenuTitle = "\"SELECT THE ENTRY POINT \"";

struct SecondMenuCase {
    const char *keys;
    std::vector<std::string> listed; // entries drawn below the title
};

class SecondMenu : public ::testing::TestWithParam<SecondMenuCase> {};

TEST_P(SecondMenu, ReopensGraphicsAndListsItsVariant) {
    RunResult r = runLight(kLightTitle + GetParam().keys + "QQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countLines(r, "start vga 639 479"), 2) << "graphics closed and opened again";
    int reopen = r.find("start vga", 1);
    ASSERT_GT(reopen, 0);
    int title = r.find(kMenuTitle, reopen);
    ASSERT_GT(title, reopen);
    std::vector<std::string> listed;
    for (size_t i = size_t(title) + 1; i < r.trace.size() && r.trace[i].rfind("text", 0) == 0; ++i)
        listed.push_back(r.trace[i].substr(r.trace[i].find('"')));
    EXPECT_EQ(listed, GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SecondMenu,
    ::testing::Values(
        SecondMenuCase{"A",
                       {"\" 1.Complete second mystery of C \"", "\" 2.Wave diffraction only \"",
                        "\" 3.Photon diffraction only\"", "\" 4.The second mystery, photons only\"",
                        "\" 5.Summary of the 2nd mystery\"", "\" Q)uit      \""}},
        SecondMenuCase{"b", {"\" 6.The third mystery\"", "\" Q)uit      \""}},
        SecondMenuCase{"<Space>", {}}),
    [](const auto &test) { return caseName({test.param.keys}); });

TEST(SecondMenu, EveryKeyWorksInEveryVariantAndTheVariantStays) {
    // Key 6 in variant A and keys 1 to 5 in variant B; the variant is drawn again after each.
    // Entries 1 to 4 are left with Q at their first page (for entry 2 that is the wave lesson's:
    // the plate does not follow). Entry 5 waits for space, Enter and space, ignoring other keys.
    // Entry 6 is left with Q at its first page.
    RunResult r = runLight(kLightTitle + "A6Q"
                                         "Q"
                                         "B1Q2Q3Q4Q5x<Space>y<Enter><Space>QQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countLines(r, "\" 6.The third mystery\""), 6);
    EXPECT_EQ(countLines(r, "\" 1.Complete second mystery of C \""), 2);
}

TEST(EntryMenu, HiddenKeysAndLowerCaseWork) {
    // c replays the title (ended by a key that comes while it plays), d runs the dilation
    // lesson, 9 and 8 their lessons, x does nothing; each lesson is left with q (the
    // common-sense title blinks until a key is waiting).
    RunResult r = runLight(kLightTitle + "c<wait:1000><Enter>dqx9q8<wait:600>qq");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countLines(r, kMenuTitle), 6);
}

TEST(EntryMenu, EntryFourPromptsAndRepeatsUntilQOrEnter) {
    // Each run: the start key, the key at the clock stop and the closing key, then the prompt.
    const std::string run = "<Enter><Enter>x";
    RunResult r = runLight(kLightTitle + "4" + run + "R" + run + "x" + run + "<Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countLines(r, "text 0 457 14 \"ENTER KEY TO CONTINUE, R(REPEAT, Q(UIT)\""), 3);
    EXPECT_EQ(countLines(r, "text 20 457 0 \"PRESS ENTER TO CONTINUE OR Q(UIT)\""), 3);
    EXPECT_EQ(countLines(r, kMenuTitle), 2);
}

TEST(EntryMenu, QOnTheFirstPageOfTheBeginningChainEndsTheProgram) {
    RunResult r = runLight(kLightTitle + "1Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countLines(r, kMenuTitle), 1);
    EXPECT_EQ(r.trace.back(), "exit 0");
}

TEST(EntryMenu, CgaSecondMenuUsesDesignRows) {
    RunResult r = runLight(kLightTitle + "A<shot:menuA>QQ", {"--adapter=cga"});
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, "text 15 30 3 \" 1.Complete second mystery of C \"");
    EXPECT_IN_TRACE(r.trace, "text 15 80 3 \" Q)uit      \"");
}

} // namespace
