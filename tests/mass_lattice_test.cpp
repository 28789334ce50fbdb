// The sphere lattice, the cell table and the plan view, called directly.

#include "support/harness.h"

#include "../framework/graph.h"
#include "../framework/startup.h"
#include "../mass/lessons.h"

#include <gtest/gtest.h>

namespace {

class Lattice : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        useHeadlessPlatform();
        setAdapter("vga");
        INITIALIZE();
        GETLAYER(S);
        MARKTABLE(MMNPARR);
    }
};

struct CentreCase {
    int mm, n, p;
    double x, y, z;
};

TEST_F(Lattice, CentresOfTheLayersAndTheirMirrors) {
    static const CentreCase cases[] = {
        {1, 1, 1, 1000, 1000, 1000},          {11, 1, 1, 1000, -1000, 1000},
        {1, 2, 1, 2000, 2732.0508, 1000},     {1, 3, 1, 1000, 4464.1016, 1000},
        {4, 1, 2, 8000, 1577.3502, 2632.988}, {2, 1, 3, 5000, 2154.7, 4265.976},
        {3, 1, 4, 8000, 2732.0508, 5898.964}, {3, 2, 4, 8000, 2732.0508, 5898.964},
        {3, 3, 4, 8000, 2732.0508, 5898.964}, {20, 3, 4, 22000, -2732.0508, 5898.964},
    };
    for (const auto &c : cases) {
        const SPHERREC &s = S.at(c.mm, c.n, c.p);
        EXPECT_DOUBLE_EQ(s.SMX, c.x) << c.mm << c.n << c.p;
        EXPECT_DOUBLE_EQ(s.SMY, c.y) << c.mm << c.n << c.p;
        EXPECT_DOUBLE_EQ(s.SMZ, c.z) << c.mm << c.n << c.p;
    }
    // Out of range reads a zero record instead of memory around the lattice.
    EXPECT_EQ(S.at(0, 1, 0).SMX, 0);
    EXPECT_EQ(S.at(21, 13, 5).SMZ, 0);
}

struct CellCase {
    int i, j, mm, n, p;
};

TEST_F(Lattice, CellTable) {
    static const CellCase cases[] = {
        {1, 1, 1, 1, 1},  {9, 1, 5, 1, 1}, {2, 2, 1, 1, 2},  {10, 2, 5, 1, 2}, {5, 3, 2, 1, 3},
        {11, 3, 5, 1, 3}, {6, 4, 2, 1, 4}, {12, 4, 5, 1, 4}, {2, 4, 1, 2, 1}, // second row
        {4, 4, 0, 1, 0},  {3, 2, 0, 1, 0}, {1, 3, 0, 1, 0},  {11, 1, 0, 1, 0}, {7, 5, 0, 1, 0},
    };
    for (const auto &c : cases) {
        const MMNPREC &m = MMNPARR[size_t(c.i)][size_t(c.j)];
        EXPECT_EQ(m.MM, c.mm) << c.i << "," << c.j;
        EXPECT_EQ(m.N, c.n) << c.i << "," << c.j;
        EXPECT_EQ(m.P, c.p) << c.i << "," << c.j;
    }
    // Each filled cell's column is its sphere's x in units of 1000.
    int filled = 0;
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 5; ++j) {
            const MMNPREC &m = MMNPARR[size_t(i)][size_t(j)];
            if (m.MM == 0) continue;
            ++filled;
            EXPECT_DOUBLE_EQ(S.at(m.MM, m.N, m.P).SMX, i * 1000.0) << i << "," << j;
        }
    EXPECT_EQ(filled, 19);
}

// The plan view on a 480-line screen: every circle at its centre, in its layer's colour.
struct PlanCircle {
    int x, y, colour;
    bool lowerSide; // below the middle line: its visible edge is the top one
};

const PlanCircle kPlan[] = {
    {123, 281, 3, true},   {205, 281, 3, true},   {288, 281, 3, true},   {41, 281, 3, true},
    {123, 198, 3, false},  {205, 198, 3, false},  {288, 198, 3, false},  {82, 353, 3, true},
    {164, 305, 12, true},  {247, 305, 12, true},  {329, 305, 12, true},  {164, 174, 12, false},
    {247, 174, 12, false}, {329, 174, 12, false}, {205, 329, 14, true},  {288, 329, 14, true},
    {370, 329, 14, true},  {205, 150, 14, false}, {288, 150, 14, false}, {370, 150, 14, false},
    {247, 353, 15, true},  {329, 353, 15, true},  {411, 353, 15, true},  {247, 126, 15, false},
    {329, 126, 15, false}, {411, 126, 15, false},
};

TEST_F(Lattice, PlanViewCentresOnA480LineScreen) {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    GRAPHALL(S);
    for (const auto &c : kPlan) {
        int edgeY = c.lowerSide ? c.y - 40 : c.y + 40;
        EXPECT_EQ(GETPIXEL(c.x, edgeY), c.colour) << c.x << "," << c.y;
    }
    // Nothing is drawn for the first sphere of a row except on the lower side of level 1.
    EXPECT_EQ(GETPIXEL(41, 198 + 40), 0);
    EXPECT_EQ(GETPIXEL(82, 305 - 40), 0);
    // The lower half of a level-1 sphere is cleared where level 2 lies over it.
    EXPECT_EQ(GETPIXEL(205, 321), 0);
    // The centres follow from the lattice through the plan mapping.
    EXPECT_EQ(planX(S.at(1, 2, 1).SMX), 82);
    EXPECT_EQ(planY(S.at(1, 2, 1).SMY), 353);
    EXPECT_EQ(planY(S.at(14, 1, 4).SMY), 126);
    EXPECT_EQ(GETCOLOR(), 15);
}

TEST_F(Lattice, CursorBoxAtTheStart) {
    DIAX = 4000;
    DIAY = 0;
    CLEARDEVICE();
    SETWRITEMODE(COPYPUT);
    SETLINESTYLE(0, 0, 1);
    SETCOLOR(15);
    cursorBox();
    EXPECT_EQ(GETPIXEL(164, 231), 15);
    EXPECT_EQ(GETPIXEL(177, 240), 15);
    EXPECT_EQ(GETPIXEL(163, 231), 0);
    EXPECT_EQ(GETPIXEL(178, 240), 0);
}

} // namespace
