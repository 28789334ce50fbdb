// The tutorials' automatic marking, called directly: where the cursor stops and the marks go.

#include "support/harness.h"

#include "../backends/headless.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../mass/lessons.h"
#include "../mass/pictures.h"

#include <gtest/gtest.h>

namespace {

// The marking works on globals (the lattice, the cursor position, the mark arrays), so the
// graphics are started once for a suite and the rest is set again before each test. Both
// parameterized fixtures below build on this.
class AutoMark : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        useHeadlessPlatform();
        setAdapter("vga");
        INITIALIZE();
    }
    void SetUp() override {
        // The key that starts the marking, pending from the start and never consumed.
        Options o;
        o.headless = true;
        o.keys = "<wait:0><Enter>";
        o.haveKeys = true;
        std::string error;
        // A new platform for each test brings a new key queue, so the Enter is pending again
        // whatever the test before did.
        setPlatform(makeHeadlessPlatform(o, error));
        INITIALIZE2();
        GETLAYER(S);
        CLEARDEVICE();
        // Cleared so that a zero in a slot means that no mark was made there; CursorStops relies
        // on this for slot 2.
        XARRAY = POSITION{};
        YARRAY = POSITION{};
    }
};

struct StopCase {
    const char *name;
    // The sphere to mark, by its lattice indices; 11 to 20 in mm are the mirrors of 1 to 10.
    int mm, n, p;
    double stopX, stopY;
};

class CursorStops : public AutoMark, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CursorStops, AtItsTarget) {
    const StopCase &c = GetParam();
    bool muon = false, kaon = false, eta = false;
    // The first three numbers name the sphere to mark. The zero triples after it leave the second
    // to fourth marks out, and with all three flags false the general stopping rule applies.
    MOVNMARK(c.mm, c.n, c.p, 0, 0, 0, 0, 0, 0, 0, 0, 0, muon, kaon, eta);
    EXPECT_DOUBLE_EQ(DIAX, c.stopX);
    EXPECT_NEAR(DIAY, c.stopY, 1e-6);
    // Marks are stored in screen pixels from index 1 on, while DIAX and DIAY are in lattice units.
    EXPECT_EQ(XARRAY[1], planX(c.stopX));
    EXPECT_EQ(YARRAY[1], planY(c.stopY));
    EXPECT_EQ(XARRAY[2], 0); // one mark only
}

// The cursor stops at the sphere's own x and short of its full target in y. For the mirrors, -840
// is 0.7 of -1200, and 1.357142857 is 0.95 / 0.7, so the result is -1140, the same distance as
// LevelTwo's 1140 on the other side.
INSTANTIATE_TEST_SUITE_P(
    Marks, CursorStops,
    ::testing::Values(StopCase{"LevelOne", 2, 1, 1, 3000, 475},
                      StopCase{"SecondRow", 1, 2, 1, 2000, 2185},
                      StopCase{"LevelTwo", 2, 1, 2, 4000, 1140},
                      // Upper side of levels 2 to 4: stopped at 0.7 and stretched to 0.95.
                      StopCase{"LevelTwoMirror", 12, 1, 2, 4000, -840 * 1.357142857},
                      StopCase{"LevelFourMirror", 14, 1, 4, 10000, -1680 * 1.357142857},
                      StopCase{"LevelThree", 2, 1, 3, 5000, 1615}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(AutoMark, MuonFourthMarkStopsAt960) {
    bool muon = true, kaon = false, eta = false;
    // Here all four triples are filled. The fourth sphere, [1,1,2], is on level 2, where the
    // general rule would stop at 1140; the muon flag makes it 960.
    MOVNMARK(1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 2, muon, kaon, eta);
    EXPECT_DOUBLE_EQ(DIAX, 2000);
    EXPECT_NEAR(DIAY, 960, 1e-9);
    EXPECT_EQ(YARRAY[4], planY(960));
    // The fourth sphere, drawn on top in light red with radius 42.
    const SPHERREC &s = S.at(1, 1, 2);
    // Tests the leftmost point of the circle, 42 pixels from the centre at the centre's height.
    EXPECT_EQ(GETPIXEL(planX(s.SMX) - 42, planY(s.SMY)), 12);
}

TEST_F(AutoMark, KaonTargetsAreFixed) {
    bool muon = false, kaon = true, eta = false;
    // With the kaon flag the stops do not follow from the lattice. [11,1,2] would otherwise be the
    // mirror of [1,1,2] at x 2000, yet its mark is expected at 14559.7625.
    MOVNMARK(8, 1, 2, 9, 1, 2, 10, 1, 2, 11, 1, 2, muon, kaon, eta);
    EXPECT_EQ(XARRAY[1], planX(11608.025));
    EXPECT_EQ(XARRAY[4], planX(14559.7625));
    EXPECT_EQ(YARRAY[3], planY(950));
    EXPECT_EQ(YARRAY[4], planY(760));
}

// What the game says of the cursor's place, as the marking would take it: the layout's column
// and row, the level's band, and the sphere (or none) a mark there would take.
struct PlaceCase {
    const char *name;
    // In lattice units, not pixels: 1000 to a column and 100 to a row, with positive y below the
    // middle line.
    double x, y;
    const char *said;
};

class CursorPlaces : public AutoMark, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CursorPlaces, SayWhatAMarkWouldTake) {
    const PlaceCase &c = GetParam();
    // SetUp does not fill the cell table, and the description needs it to name the sphere at a
    // place.
    MARKTABLE(MMNPARR);
    MM = 4; // as the plan view leaves it
    EXPECT_EQ(cursorDescription(c.x, c.y), c.said) << "cursor at (" << c.x << ", " << c.y << ")";
}

// The band and the sphere's level can differ: (2000, 2000) lies in level 4's band, but its cell,
// column 2 in row 4, names [1,2,1], a level-1 sphere of the second row. A column is rounded, so x
// 4500 counts as column 5.
INSTANTIATE_TEST_SUITE_P(
    Game, CursorPlaces,
    ::testing::Values(
        PlaceCase{"Start", 4000, 0,
                  "Cursor at column 4, on the middle line: between the spheres, "
                  "no sphere here."},
        PlaceCase{"LevelTwo", 4000, 1000,
                  "Cursor at column 4, 10 rows below the middle line, in level 2's band: on the "
                  "level 2 sphere (light red) at column 4, lower half."},
        PlaceCase{"LevelTwoMirror", 4000, -1000,
                  "Cursor at column 4, 10 rows above the middle line, in level 2's band: on the "
                  "level 2 sphere (light red) at column 4, upper half."},
        PlaceCase{"HalfwayRoundsUp", 4500, 500,
                  "Cursor at column 5, 5 rows below the middle line, in level 1's band: on the "
                  "level 1 sphere (cyan) of row 1 at column 5, lower half."},
        PlaceCase{"Parity", 3000, 1000,
                  "Cursor at column 3, 10 rows below the middle line, in level 2's band: no place "
                  "to mark."},
        PlaceCase{"TooNearTheMiddle", 3000, 200,
                  "Cursor at column 3, 2 rows below the middle line, in level 1's band: no place "
                  "to mark."},
        PlaceCase{"EmptyCell", 4000, 2000,
                  "Cursor at column 4, 20 rows below the middle line, in level 4's band: between "
                  "the spheres, no sphere here."},
        PlaceCase{"SecondRow", 2000, 2000,
                  "Cursor at column 2, 20 rows below the middle line, in level 4's band: on the "
                  "level 1 sphere (cyan) of row 2 at column 2, lower half."},
        PlaceCase{"LevelFour", 10000, -2400,
                  "Cursor at column 10, 24 rows above the middle line, in level 4's band: on the "
                  "level 4 sphere (white) at column 10, upper half."},
        PlaceCase{"OffTheTable", -1000, 1000,
                  "Cursor at column -1, 10 rows below the middle line, "
                  "in level 2's band: no place to mark."}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
