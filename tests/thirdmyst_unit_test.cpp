// The third mystery called directly: the arrowhead picture goes back to the heap on every way
// out, and the keys read stay in CH.
#include "support/harness.h"

#include "../light/lessons.h"
#include "../light/wave.h"

#include "../framework/heap.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"

#include <gtest/gtest.h>

namespace {

void startGraphics(const std::string &adapter, const std::string &keys) {
    useHeadlessPlatform(keys);
    setAdapter(adapter);
    int xdim1, ydim1, xloc1, yloc1;
    INITIALIZE(xdim1, ydim1, xloc1, yloc1, X1LINE);
}

struct WayOut {
    const char *name;
    std::string keys;
    bool tipTaken; // the lesson got as far as the path to C
    char last;     // CH when the lesson returns
};

class HeapAndKeys : public ::testing::TestWithParam<std::tuple<const char *, WayOut>> {};

TEST_P(HeapAndKeys, ArrowheadIsGivenBackAndTheLastKeyStaysInCH) {
    const auto &[adapter, c] = GetParam();
    startGraphics(adapter, c.keys);
    MAKEWAVU::SIZE = 0;
    size_t used = heapUsed(), blocks = heapBlocks();
    STRARRAYTYPE page;
    THIRDMYST(page);
    EXPECT_EQ(heapUsed(), used);
    EXPECT_EQ(heapBlocks(), blocks);
    unsigned box = IMAGESIZE(designX(36), designY(21), designX(43), designY(27));
    EXPECT_EQ(MAKEWAVU::SIZE, c.tipTaken ? box : 0u);
    EXPECT_EQ(CH, c.last);
}

const std::string R = "<Right>", E = "<Enter>", kSp = "<Space>";
const std::string kToC = E + kSp + R + R + R + R + E; // up to the wait after the path to C
const std::string ALL = kToC + R + "<Up>" + R + E + kSp + E + kSp + "C" + E + kSp + E + kSp;

INSTANTIATE_TEST_SUITE_P(
    WaysOut, HeapAndKeys,
    ::testing::Combine(
        ::testing::Values("vga", "cga"),
        ::testing::Values(WayOut{"qAtTheFirstPage", "q", false, 'Q'},
                          WayOut{"qAtAPauseOfTheArrow", E + kSp + R + "Q", false, 'Q'},
                          WayOut{"qAfterThePathToC", kToC + "Q", true, 'Q'},
                          WayOut{"qAtAResearchPage", kToC + "R Q", true, 'Q'},
                          WayOut{"qAtTheCancelWait",
                                 kToC + R + "<Up>" + R + E + kSp + E + kSp + "Q", true, 'Q'},
                          WayOut{"rAtTheLastPage", ALL.substr(0, ALL.size() - 7) + "R X", true, 13},
                          WayOut{"wholeLesson", ALL, true, ' '})),
    [](const auto &test) {
        return std::string(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
    });

} // namespace
