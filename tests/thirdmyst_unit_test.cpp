// The third mystery called directly: the arrowhead picture goes back to the heap on every way
// out, and the keys read stay in CH.
#include "harness.h"

#include "light/lessons.h"
#include "light/wave.h"

#include "heap.h"
#include "runtime.h"
#include "startup.h"

#include <gtest/gtest.h>

namespace {

void startGraphics(const std::string &adapter, const std::string &keys) {
    useHeadlessPlatform(keys);
    SETADAPTER(adapter);
    int xdim1, ydim1, xloc1, yloc1;
    INITIALIZE(xdim1, ydim1, xloc1, yloc1, X1LINE);
}

struct WAYOUT {
    const char *name;
    std::string keys;
    bool tipTaken; // the lesson got as far as the path to C
    char last;     // CH when the lesson returns
};

class HeapAndKeys : public ::testing::TestWithParam<std::tuple<const char *, WAYOUT>> {};

TEST_P(HeapAndKeys, ArrowheadIsGivenBackAndTheLastKeyStaysInCH) {
    const auto &[adapter, c] = GetParam();
    startGraphics(adapter, c.keys);
    MAKEWAVU::SIZE = 0;
    size_t used = HEAPUSED(), blocks = HEAPBLOCKS();
    STRARRAYTYPE page;
    THIRDMYST(page);
    EXPECT_EQ(HEAPUSED(), used);
    EXPECT_EQ(HEAPBLOCKS(), blocks);
    unsigned box = IMAGESIZE(DESIGNX(36), DESIGNY(21), DESIGNX(43), DESIGNY(27));
    EXPECT_EQ(MAKEWAVU::SIZE, c.tipTaken ? box : 0u);
    EXPECT_EQ(CH, c.last);
}

const std::string R = "<Right>", E = "<Enter>", SP = "<Space>";
const std::string TOC = E + SP + R + R + R + R + E; // up to the wait after the path to C
const std::string ALL = TOC + R + "<Up>" + R + E + SP + E + SP + "C" + E + SP + E + SP;

INSTANTIATE_TEST_SUITE_P(
    WaysOut, HeapAndKeys,
    ::testing::Combine(
        ::testing::Values("vga", "cga"),
        ::testing::Values(WAYOUT{"qAtTheFirstPage", "q", false, 'Q'},
                          WAYOUT{"qAtAPauseOfTheArrow", E + SP + R + "Q", false, 'Q'},
                          WAYOUT{"qAfterThePathToC", TOC + "Q", true, 'Q'},
                          WAYOUT{"qAtAResearchPage", TOC + "R Q", true, 'Q'},
                          WAYOUT{"qAtTheCancelWait", TOC + R + "<Up>" + R + E + SP + E + SP + "Q",
                                 true, 'Q'},
                          WAYOUT{"rAtTheLastPage", ALL.substr(0, ALL.size() - 7) + "R X", true, 13},
                          WAYOUT{"wholeLesson", ALL, true, ' '})),
    [](const auto &test) {
        return std::string(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
    });

} // namespace
