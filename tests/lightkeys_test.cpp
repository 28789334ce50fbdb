// The title screen and the light-speed lessons through the headless harness: what they draw and
// write, their clock ticks, and every key at every wait.
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kMenuTitle = "\"SELECT THE ENTRY POINT \"";

int count(const RunResult &r, const std::string &part) {
    int n = 0;
    for (const auto &l : r.trace) n += l.find(part) != std::string::npos;
    return n;
}

int ticks(const RunResult &r) {
    return count(r, "sound 1000");
}

std::vector<std::string> args(const char *adapter) {
    return {std::string("--adapter=") + adapter};
}

// ---- Title screen ----

struct TitleCase {
    const char *adapter;
    std::vector<std::string> texts; // the title's own texts, in order
};

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, DrawsTheBoxBuildsThePicturesAndGoesOnOnAnyKey) {
    // Q at the title prompt is read and the menu follows; the next Q quits.
    RunResult r = runLight("<wait:1000>q Q", args(GetParam().adapter));
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> texts = r.events("text");
    ASSERT_GE(texts.size(), GetParam().texts.size());
    EXPECT_EQ(
        std::vector<std::string>(texts.begin(), texts.begin() + long(GetParam().texts.size())),
        GetParam().texts);
    EXPECT_EQ(r.events("key"), (std::vector<std::string>{"113", "81"}));
    int key = r.find("key 113");
    EXPECT_GT(r.find(kMenuTitle, key), key) << "the menu follows the title";
    // The key that arrives while the animation plays ends it at the end of that step.
    long at = r.times[size_t(key)];
    EXPECT_GE(at, 1000);
    EXPECT_LT(at, 1130);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, Title,
    ::testing::Values(
        TitleCase{"cga",
                  {"95 5 1 \"  DAVOZIVUDUZ!\"", "185 4 1 \"TM\"",
                   "100 30 3 \"C  FLOXEN PROGRAMS.\"", "100 40 3 \"ALL RIGHTS RESERVED\"",
                   "100 49 3 \"LICENSED FOR TEACHING\"",
                   "162 140 3 \"PRESS ENTER TO CONTINUE,Q)UIT\"", "138 28 1 \"B\"",
                   "138 28 1 \"A\"", "179 5 1 \"c\"", "186 159 1 \"C+\""}},
        TitleCase{"vga",
                  {"190 12 10 \"  DAVOZIVUDUZ!\"", "370 12 10 \"TM\"",
                   "200 72 14 \"C  FLOXEN PROGRAMS.\"", "200 94 14 \"ALL RIGHTS RESERVED\"",
                   "200 118 14 \"LICENSED FOR TEACHING\"",
                   "324 337 14 \"PRESS ENTER TO CONTINUE,Q)UIT\"", "276 68 10 \"B\"",
                   "276 68 10 \"A\"", "359 5 10 \"c\"", "373 383 10 \"C+\""}}),
    [](const auto &test) { return std::string(test.param.adapter); });

TEST(Title, MenuKeyCPlaysItAgain) {
    RunResult r = runLight(kLightTitle + "C<wait:1000><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(count(r, "\"  DAVOZIVUDUZ!\""), 2);
    EXPECT_EQ(count(r, kMenuTitle), 2);
}

// ---- Light-speed test device (menu entry 2) ----

struct DeviceCase {
    const char *keys; // after "2": the start key, then the keys at each clock stop
    int ticks;
    int stops; // times the mark C is written
};

class TestDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(TestDevice, ClockTicksEightTimesPerRunAndKeysDecideTheRest) {
    for (const char *adapter : {"cga", "vga"}) {
        SCOPED_TRACE(adapter);
        bool cga = std::string(adapter) == "cga";
        RunResult r = runLight(kLightTitle + "2" + GetParam().keys + "Q", args(adapter));
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(ticks(r), GetParam().ticks);
        EXPECT_EQ(count(r, cga ? "text 138 45 2 \"C\"" : "text 270 118 14 \"C\""),
                  GetParam().stops);
        EXPECT_EQ(count(r, kMenuTitle), 2) << "back at the menu";
        int page = r.find("page ");
        ASSERT_GE(page, 0);
        EXPECT_EQ(r.trace[size_t(page)].substr(0, 16),
                  cga ? "page 8 135 304 1" : "page 24 351 616 ");
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TestDevice,
                         ::testing::Values(DeviceCase{"<Enter><Enter>", 8, 1},
                                           DeviceCase{"x<Space>", 8, 1}, // any key goes on
                                           DeviceCase{"<Enter>R<Enter>", 16, 2},
                                           DeviceCase{"<Enter>r<Space>", 16, 2},
                                           DeviceCase{"<Enter>RR<Enter>", 24, 3},
                                           DeviceCase{"<Enter>Q", 8, 1},
                                           DeviceCase{"Q", 0, 0}), // stops after one step
                         [](const auto &test) { return caseName({test.param.keys}); });

// ---- Measuring the speed of light (entries 3 and 4) ----

TEST(Measuring, ObserverATicksEightTimesAndWritesCBesideHisDial) {
    for (const char *adapter : {"cga", "vga"}) {
        SCOPED_TRACE(adapter);
        bool cga = std::string(adapter) == "cga";
        RunResult r = runLight(kLightTitle + "3x<Enter><Enter><Enter>Q", args(adapter));
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(ticks(r), 8);
        EXPECT_IN_TRACE(r.trace, cga ? "text 236 13 2 \"C\"" : "text 476 33 14 \"C\"");
        EXPECT_IN_TRACE(r.trace,
                        cga ? "page 12 47 308 167 \"You see the light wave ready to    \""
                            : "page 24 175 616 415 \"You see the light wave ready to    \"");
        EXPECT_IN_TRACE(r.trace, cga ? "text 10 190 2 \"PRESS ENTER TO CONTINUE OR Q(UIT)\""
                                     : "text 20 457 14 \"PRESS ENTER TO CONTINUE OR Q(UIT)\"");
    }
}

TEST(Measuring, QAtTheStartAndAtTheStop) {
    // Q at the start key: nothing moves. q at the clock stop ends the run at once, before the
    // light has run out; the closing key is still read.
    RunResult start = runLight(kLightTitle + "3QQ", args("cga"));
    EXPECT_EQ(start.exitCode, kExitQuit);
    EXPECT_EQ(ticks(start), 0);
    for (const char *stop : {"q", "<Enter>"}) {
        RunResult r = runLight(kLightTitle + "3<Enter>" + stop + "xQ", args("cga"));
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(ticks(r), 8);
        std::vector<long> keyTimes;
        for (size_t i = 0; i < r.trace.size(); ++i)
            if (r.trace[i].rfind("key ", 0) == 0) keyTimes.push_back(r.times[i]);
        ASSERT_EQ(keyTimes.size(), 6u);
        long runOut = keyTimes[4] - keyTimes[3];
        if (std::string(stop) == "q")
            EXPECT_LT(runOut, 15) << "no step after q's own";
        else
            EXPECT_GE(runOut, 80) << "eight more steps of 10 ms";
    }
}

TEST(Measuring, ObserverBTicksFiveTimesAndTheEntryPromptRepeats) {
    for (const char *adapter : {"cga", "vga"}) {
        SCOPED_TRACE(adapter);
        bool cga = std::string(adapter) == "cga";
        const std::string run = "<Enter><Enter>x";
        RunResult r = runLight(kLightTitle + "4" + run + "r" + run + "<Enter>Q", args(adapter));
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(ticks(r), 10);
        EXPECT_EQ(count(r, "\"In this case the observer, B,  will\""), 2);
        EXPECT_EQ(count(r, cga ? "text 0 190 2 \"ENTER KEY TO CONTINUE, R(REPEAT, Q(UIT)\""
                               : "text 0 457 14 \"ENTER KEY TO CONTINUE, R(REPEAT, Q(UIT)\""),
                  2);
    }
}

// ---- A placed where the light hits (entries 5 and 6) ----

// Keys and sounds after the page's key, as a string: k a key read, t a tick.
std::string keysAndTicks(const RunResult &r, int from) {
    std::string s;
    for (size_t i = size_t(from); i < r.trace.size(); ++i) {
        if (r.trace[i].rfind("key ", 0) == 0) s += 'k';
        if (r.trace[i] == "sound 1000") s += 't';
    }
    return s;
}

TEST(PlaceA, EveryTickWaitsForAKeyAndASecondStopwatchShowsC) {
    for (const char *adapter : {"cga", "vga"}) {
        SCOPED_TRACE(adapter);
        bool cga = std::string(adapter) == "cga";
        RunResult r = runLight(kLightTitle + "5<Enter><Enter>xxxxxxxxx<Enter>Q", args(adapter));
        EXPECT_EQ(r.exitCode, kExitQuit);
        int page = r.find("page ");
        ASSERT_GE(page, 0);
        EXPECT_EQ(r.trace[size_t(page)].substr(0, 20),
                  cga ? "page 12 79 308 199 \"" : "page 24 175 616 415 ");
        // Start key; five ticks, B's stop; three more ticks; the closing key; the menu's Q.
        EXPECT_EQ(keysAndTicks(r, page), "kkktktktktktkktktktkk");
        EXPECT_IN_TRACE(r.trace, cga ? "text 141 35 2 \"C\"" : "text 282 92 14 \"C\"");
    }
}

TEST(PlaceA, WhatAMightThinkLeavesBWhereTheLightMetHim) {
    for (const char *adapter : {"cga", "vga"}) {
        SCOPED_TRACE(adapter);
        bool cga = std::string(adapter) == "cga";
        // The page's key, the start key, eight ticks, the closing key, one more key, Q.
        RunResult r =
            runLight(kLightTitle + "6<Enter><Enter>xxxxxxxx<Enter><Enter>Q", args(adapter));
        EXPECT_EQ(r.exitCode, kExitQuit);
        int page = r.find("page ");
        ASSERT_GE(page, 0);
        EXPECT_EQ(keysAndTicks(r, page), "kkktktktktktktktktkkk");
        EXPECT_IN_TRACE(r.trace, cga ? "text 141 35 2 \"C\"" : "text 282 92 14 \"C\"");
        EXPECT_IN_TRACE(r.trace, cga ? "text 144 0 2 \"C\"" : "text 282 6 14 \"C\"");
    }
}

TEST(PlaceA, PageKeys) {
    // Q at the page goes back to the menu without the run; any other key runs it, and the
    // entry repeats until the run's closing key is Q or Enter.
    RunResult q = runLight(kLightTitle + "5qQ");
    EXPECT_EQ(q.exitCode, kExitQuit);
    EXPECT_EQ(ticks(q), 0);
    RunResult again = runLight(kLightTitle + "5R<Enter>xxxxxxxxxR"
                                             "x<Enter>xxxxxxxxx<Enter>Q");
    EXPECT_EQ(again.exitCode, kExitQuit);
    EXPECT_EQ(ticks(again), 16);
    EXPECT_EQ(count(again, "\"This screen shows a combination of \""), 2);
    RunResult six = runLight(kLightTitle + "6q"
                                           "6<Enter>QQ");
    EXPECT_EQ(six.exitCode, kExitQuit);
    EXPECT_EQ(ticks(six), 0);
    EXPECT_EQ(count(six, kMenuTitle), 3);
}

// ---- What A sees (entry 7) ----

TEST(Shrink, StagesPagesAndPromptsInOrder) {
    RunResult r = runLight(kLightTitle + "7<Enter><Space><Enter><Space><Enter>Q", args("cga"));
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> seen;
    for (size_t i = size_t(r.find("key 55")); i < r.trace.size(); ++i) {
        const std::string &l = r.trace[i];
        if (l.rfind("page ", 0) == 0)
            seen.push_back("page " + pageLines(l)[0]);
        else if (l.rfind("text 0 190", 0) == 0 || l.rfind("key", 0) == 0 ||
                 l.find("\"C\"") != std::string::npos)
            seen.push_back(l);
    }
    std::vector<std::string> want = {
        "key 55",
        "text 0 190 3 \"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT\"",
        "page This screen shows that A is placed ",
        "key 13",
        "page Now you have moved the light to a  ",
        "text 0 190 0 \"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT\"",
        "text 0 190 3 \"PRESS SPACE TO CONTINUE, OR Q)UIT\"",
        "key 32",
        "text 140 35 3 \"C\"",
        "page Now you have moved the light to a  ",
        "text 0 190 0 \"PRESS SPACE TO CONTINUE, OR Q)UIT\"",
        "text 0 190 3 \"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT\"",
        "key 13",
        "text 140 35 3 \"C\"",
        "text 0 190 0 \"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT\"",
        "text 0 190 3 \"PRESS SPACE TO CONTINUE, Q)UIT\"",
        "key 32",
        "page This second event, the arrival of  ",
        "text 0 190 0 \"PRESS SPACE TO CONTINUE, Q)UIT\"",
        "text 0 190 3 \"PRESS ENTER TO CONTINUE, OR Q)UIT\"",
        "key 13",
    };
    ASSERT_GE(seen.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + long(want.size())), want);
}

TEST(Shrink, PagesSitBelowThePicturesOnVga) {
    RunResult r = runLight(kLightTitle + "7<Enter><Space><Enter><Space><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 4u);
    for (const auto &p : pages) EXPECT_EQ(p.substr(0, 11), "24 188 616 ");
}

// ---- The Beginning chain through the light-speed lessons ----

const std::string kChain = "1<Enter><Enter>"                // the two introduction pages
                           "<Enter><Enter>"                 // the test device: start, clock stop
                           "<Enter><Enter><Enter>"          // observer A
                           "<Enter><Enter><Enter>"          // observer B
                           "<Enter><Enter>xxxxxxxxx<Enter>" // A placed where the light hits
                           "<Enter><Enter>xxxxxxxx<Enter>"  // what A might think
                           "<Enter><Space><Enter><Space><Enter>" // what A sees
                           "<wait:600>Q"; // Q in the common-sense lesson's blinking title

struct PageCase {
    const char *first, *last;
    int lines; // text lines, blank ones included
    size_t width;
    int narrowFrom = 99; // lines from here on are one narrower
};

class ChainPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ChainPages, EveryPageHasItsLinesAtItsWidth) {
    static const RunResult r = runLight(kLightTitle + kChain, args("cga"));
    ASSERT_NOT_IN_TRACE(r.trace, "stalled");
    const PageCase &c = GetParam();
    std::vector<std::string> lines;
    for (const auto &p : r.events("page")) {
        std::vector<std::string> l = pageLines(p);
        if (!l.empty() && l[0] == c.first) lines = l;
    }
    ASSERT_FALSE(lines.empty()) << "no page " << c.first;
    // The writer draws one empty row after the last line.
    ASSERT_EQ(int(lines.size()), c.lines + 1);
    EXPECT_EQ(lines[size_t(c.lines - 1)], c.last);
    for (int i = 0; i < c.lines; ++i)
        EXPECT_EQ(lines[size_t(i)].size(), c.width - (i + 1 >= c.narrowFrom)) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Pages, ChainPages,
                         ::testing::Values(PageCase{"DAVOZIVUDUZ DEMONSTRATES THREE ",
                                                    "MEANS.                        ", 15, 31, 10},
                                           PageCase{"The strangest and spookiest property ",
                                                    "                                     ", 21,
                                                    37},
                                           PageCase{"When the light wave hits the first ",
                                                    "                                   ", 6, 35},
                                           PageCase{"You see the light wave ready to    ",
                                                    "                                   ", 14, 35},
                                           PageCase{"In this case the observer, B,  will",
                                                    "                                   ", 15, 35},
                                           PageCase{"This screen shows a combination of ",
                                                    "                                   ", 14, 35},
                                           PageCase{"This screen shows that B will sure-",
                                                    "will be shown on the next screen.  ", 12, 35},
                                           PageCase{"This screen shows that A is placed ",
                                                    "pass.                              ", 12, 35},
                                           PageCase{"This second event, the arrival of  ",
                                                    "the short length between B timers. ", 11, 35}),
                         [](const auto &test) { return caseName({test.param.first}); });

TEST(Chain, PagesKeepTheirQuotedLines) {
    RunResult r = runLight(kLightTitle + kChain);
    ASSERT_NOT_IN_TRACE(r.trace, "stalled");
    EXPECT_EQ(r.exitCode, kExitQuit) << "the chain went on past the light-speed lessons to its Q";
    for (const char *line :
         {"\"with a final \\\"explanation\\\".          \"",
          "\"and the source have fixed speeds.  \"", "\"the speed, never greater than C.   \"",
          "\"key until C shows on the stop watch\"", "\"pear to B, This is not an illusion.\"",
          "\"Hit Enter to continue,R)epeat,Q)uit\""})
        EXPECT_IN_TRACE(r.trace, line);
    // Each page of the two menus' lessons shows once; the sounds are the clocks' ticks.
    EXPECT_EQ(ticks(r), 8 + 8 + 5 + 8 + 8);
}

TEST(Chain, QAtAnyWaitEndsTheProgram) {
    for (const char *keys :
         {"1Q", "1<Enter>q", "1<Enter><Enter>Q", "1<Enter><Enter><Enter>Q",
          "1<Enter><Enter><Enter><Enter><Enter><Enter>Q", "1<Enter><Enter><Enter><Enter>Q"}) {
        SCOPED_TRACE(keys);
        RunResult r = runLight(kLightTitle + keys);
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(count(r, kMenuTitle), 1);
    }
}

TEST(Chain, AnotherKeyRepeatsTheStep) {
    // R as observer A's closing key runs that step again.
    RunResult r = runLight(kLightTitle + "1<Enter><Enter><Enter><Enter>"
                                         "<Enter><Enter>R<Enter><Enter><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(count(r, "\"You see the light wave ready to    \""), 2);
}

} // namespace
