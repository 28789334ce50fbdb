// Graphics start-up: the geometry on each adapter and the failure paths.
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/startup.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct GeometryCase {
    const char *adapter;
    int xdim1, ydim1, xloc1, yloc1, x1line, d, colour, y190;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, InitializeComputesTheSecondMysteryGeometry) {
    const GeometryCase &c = GetParam();
    useHeadlessPlatform();
    setAdapter(c.adapter);
    for (int call = 0; call < 2; ++call) { // a second call gives the same values
        int a = -1, b = -1, e = -1, f = -1, g = -1;
        INITIALIZE(a, b, e, f, g);
        EXPECT_EQ(a, c.xdim1);
        EXPECT_EQ(b, c.ydim1);
        EXPECT_EQ(e, c.xloc1);
        EXPECT_EQ(f, c.yloc1);
        EXPECT_EQ(g, c.x1line);
        EXPECT_EQ(D, c.d);
        EXPECT_EQ(GETCOLOR(), c.colour);
        EXPECT_EQ(GETBKCOLOR(), 1);
        EXPECT_EQ(designY(190), c.y190);
        CLOSEGRAPH();
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, Geometry,
                         ::testing::Values(GeometryCase{"cga", 5, 90, 160, 170, 155, 1, 3, 190},
                                           GeometryCase{"vga", 10, 217, 321, 409, 311, 2, 14, 457},
                                           GeometryCase{"ega", 10, 158, 321, 298, 311, 2, 14, 333}),
                         [](const auto &test) { return std::string(test.param.adapter); });

TEST(Nearest, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(nearest(7.5), 8);
    EXPECT_EQ(nearest(-7.5), -8);
    EXPECT_EQ(nearest(2.4999), 2);
    EXPECT_EQ(nearest(-0.5), -1);
}

struct FailureCase {
    const char *program;
    std::vector<std::string> args;
    std::string out; // what standard output says
};

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, ReportsOnStandardOutputAndEndsWithOne) {
    const FailureCase &c = GetParam();
    RunResult r = runProgram(c.program, "Q", c.args, "\n");
    EXPECT_EQ(r.exitCode, kExitNoGraphics);
    EXPECT_EQ(r.out, c.out + "\n");
    EXPECT_NOT_IN_TRACE(r.trace, "start ") << "no graphics mode was entered";
    EXPECT_TRUE(r.events("key").empty()) << "no key was read";
    EXPECT_EQ(r.trace.back(), "exit 1");
}

const std::string kNoMode = "NO GRAPHICS MODE FOR THIS ADAPTER: CGA, EGA OR VGA GRAPHICS IS NEEDED";

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupFailure,
    ::testing::Values(
        FailureCase{FLOXENLI_BIN, {"--adapter=herc"}, kNoMode},
        FailureCase{FLOXENMA_BIN, {"--adapter=herc"}, kNoMode},
        FailureCase{FLOXENLI_BIN, {"--fail-register=Gothic"}, "Gothic: Invalid font file"},
        FailureCase{FLOXENLI_BIN, {"--fail-register=CGA"}, "CGA: Invalid device driver file"},
        FailureCase{
            FLOXENLI_BIN, {"--fail-register=PC 3270"}, "PC 3270: Invalid device driver file"},
        FailureCase{FLOXENMA_BIN, {"--fail-register=Triplex"}, "Triplex: Invalid font file"}),
    [](const auto &test) {
        std::vector<std::string> words = test.param.args;
        words.insert(words.begin(), std::filesystem::path(test.param.program).filename().string());
        return caseName(words);
    });

TEST(StartupFailure, NoModeWaitsForALineButTheEndOfInputWillDo) {
    RunResult r = runProgram(FLOXENLI_BIN, "", {"--adapter=herc"}, "");
    EXPECT_EQ(r.exitCode, kExitNoGraphics);
    EXPECT_EQ(r.out, kNoMode + "\n");
}

} // namespace
