// The light tutor's lesson sequences as a user walks them: a repeated step looks like its first
// run, and Q on a page ends what the page belongs to.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

const char *const kAdapters[] = {"vga", "cga"};

std::vector<std::string> adapterArgs(const char *adapter) {
    return {std::string("--adapter=") + adapter};
}

std::string enters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<Enter>";
    return s;
}

TEST(BeginningChain, RepeatingObserverAsStepLooksLikeItsFirstRun) {
    // Four pages of the introduction, then the step's start key and the key at the clock stop;
    // the closing prompt is shot in the first run and in the run that R repeats.
    const std::string run = "<Enter><Enter>";
    for (const char *adapter : kAdapters) {
        RunResult r =
            runLight(kLightTitle + "1" + enters(4) + run + "<shot:first>r" + run + "<shot:again>Q",
                     adapterArgs(adapter));
        ASSERT_EQ(r.exitCode, 0) << adapter;
        std::string first = readFile(r.shot("first")), again = readFile(r.shot("again"));
        ASSERT_FALSE(first.empty()) << adapter << ": no snapshot " << r.shot("first");
        EXPECT_TRUE(first == again)
            << adapter << ": the repeated run's closing screen " << r.shot("again")
            << " differs from the first run's " << r.shot("first");
    }
}

TEST(BeginningChain, QOnAnyPageEndsTheProgram) {
    // The number of Enters that reach each page of the chain, from the introduction's first
    // page to the page before the second look at B's measurement.
    for (int n : {0, 1, 2, 4, 7, 10, 22}) {
        for (const char *adapter : kAdapters) {
            RunResult r = runLight(kLightTitle + "1" + enters(n) + "Q", adapterArgs(adapter));
            EXPECT_EQ(r.exitCode, 0) << "Q after " << n << " Enters on " << adapter;
            ASSERT_FALSE(r.trace.empty());
            EXPECT_EQ(r.trace.back(), "exit 0")
                << "Q after " << n << " Enters on " << adapter << ": the program went on";
            EXPECT_GE(r.find("key 81"), int(r.trace.size()) - 2)
                << "Q after " << n << " Enters on " << adapter << " was not the last key";
        }
    }
}

TEST(SecondMenu, QInTheWaveLessonOfEntryTwoGoesBackToTheMenu) {
    for (const char *adapter : kAdapters) {
        RunResult r = runLight(kLightTitle + "A2QQQ", adapterArgs(adapter));
        EXPECT_EQ(r.exitCode, 0) << adapter;
        int q = r.find("key 81");
        ASSERT_GE(q, 0) << adapter;
        int menu = r.find("\"SELECT THE ENTRY POINT \"", q);
        int page = r.find("page ", q);
        EXPECT_GT(menu, q) << adapter << ": no menu after the Q";
        EXPECT_TRUE(page < 0 || page > menu)
            << adapter
            << ": a page came between the Q and the menu: " << r.trace[size_t(page)].substr(0, 80);
    }
}

} // namespace
