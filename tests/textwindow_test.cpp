// The text window writer: line count, corners, justified and plain lines.
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/runtime.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string testTracePath; // the running test's trace, in a folder of its own
std::string tracePath() {
    return testTracePath;
}

void open(const char *adapter) {
    useHeadlessPlatform();
    setAdapter(adapter);
    int d = std::string(adapter) == "cga" ? CGA : VGA, m = d == CGA ? 0 : 2;
    INITGRAPH(d, m, "");
    D = d == CGA ? 1 : 2;
    SETTEXTSTYLE(0, 0, D);
    SETTEXTJUSTIFY(0, 2);
    testTracePath = makeTestFolder() + "/trace.txt";
    setTraceFile(tracePath());
}

// The page line of the trace, without its time stamp.
std::string lastPage() {
    setTraceFile("");
    std::ifstream in(tracePath());
    std::string line, page;
    while (std::getline(in, line))
        if (line.find(" page ") != std::string::npos) page = line.substr(line.find("page"));
    return page;
}

STRARRAYTYPE pageOf(std::initializer_list<std::string> lines) {
    STRARRAYTYPE s;
    clearPage(s);
    int i = 1;
    for (const auto &l : lines) s[i++] = l;
    return s;
}

int quotedCount(const std::string &page) {
    int n = 0;
    for (size_t i = 0; i < page.size(); ++i)
        if (page[i] == '"' && (i == 0 || page[i - 1] != '\\')) ++n;
    return n / 2;
}

// Leftmost lit column of the screen in rows y0..y1.
int leftmost(int y0, int y1, int fromX = 0) {
    for (int x = fromX; x <= GETMAXX(); ++x)
        for (int y = y0; y <= y1; ++y)
            if (GETPIXEL(x, y) != 0) return x;
    return -1;
}

TEST(TextWindow, LineCountRunsToTheLineAfterTheLastText) {
    struct Case {
        int lastText; // line holding the last text, 0 for none below line 1
        int n;
    } cases[] = {{0, 2}, {2, 3}, {10, 11}, {24, 25}};
    for (const Case &c : cases) {
        open("vga");
        STRARRAYTYPE s = pageOf({std::string(35, 'A')});
        s[25] = "LINE 25";
        if (c.lastText) s[c.lastText] = std::string(35, 'B');
        int x = 0, y = 0, lx = 0, ly = 0;
        GRAPHWINDWRITE(s, x, y, lx, ly, false, true);
        EXPECT_EQ(quotedCount(lastPage()), c.n) << "text in line " << c.lastText;
    }
}

TEST(TextWindow, CentredOnCgaFillsTheScreenWidth) {
    open("cga");
    STRARRAYTYPE s = pageOf({std::string(38, 'M'), std::string(38, 'M')});
    int x = 0, y = 0, lx = 123, ly = 456;
    GRAPHWINDWRITE(s, x, y, lx, ly, true, true);
    // TW 304: XDIM = nearest(7.5) - 8 = 0; three lines of 8: YDIM = nearest((199 - 16) / 2).
    EXPECT_EQ(x, 0);
    EXPECT_EQ(lx, 319);
    EXPECT_EQ(y, 92);
    EXPECT_EQ(ly, 199 - 92 + 8);
    EXPECT_EQ(lastPage().substr(0, 18), "page 0 92 319 115 ");
    EXPECT_EQ(GETCOLOR(), 14 & 3);
}

TEST(TextWindow, GivenCornerKeepsItAndComputesTheOther) {
    open("vga");
    STRARRAYTYPE s = pageOf({std::string(35, 'A'), "B"});
    int x = 40, y = 30, lx = 0, ly = 0;
    GRAPHWINDWRITE(s, x, y, lx, ly, false, true);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(lx, 40 + 35 * 16 + 2 * 16);
    EXPECT_EQ(ly, 30 + 16 * 3);
    // The same variables again: the second page keeps the first page's corner.
    GRAPHWINDWRITE(s, x, y, lx, ly, false, true);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
}

TEST(TextWindow, DoubleFrameSitsOneStepOutside) {
    open("vga");
    STRARRAYTYPE s = pageOf({std::string(20, 'A')});
    int x = 100, y = 100, lx = 0, ly = 0;
    GRAPHWINDWRITE(s, x, y, lx, ly, true, true);
    int E = 16 / 8;
    EXPECT_EQ(GETPIXEL(100, 100), 14);
    EXPECT_EQ(GETPIXEL(lx, ly), 14);
    EXPECT_EQ(GETPIXEL(100 - 2 * E, 100 - E), 14);
    EXPECT_EQ(GETPIXEL(lx + 2 * E, ly + E), 14);
    EXPECT_EQ(GETPIXEL(99, 99), 0); // the gap between the frames
}

// Size 1, L = 38, 3 trailing blanks: NS = 24; cells 2..24 move right by k pixels, the rest by 24,
// so the last visible character lands 3 cells further right than in plain layout.
TEST(TextWindow, JustifiedLineSpreadsItsSlackOverTheFirstCells) {
    open("cga");
    std::string line = std::string(35, 'X') + "   ";
    STRARRAYTYPE s = pageOf({line});
    int x = 1, y = 100, lx = 0, ly = 0;
    GRAPHWINDWRITE(s, x, y, lx, ly, false, true);
    std::vector<uint8_t> page(currentFrame().pixels, currentFrame().pixels + size_t(320) * 200);
    // The same cells drawn one by one where the layout puts them.
    CLEARDEVICE();
    int X0 = 1 + 8;
    for (int k = 1; k <= 35; ++k) {
        int shift = k == 1 ? 0 : k <= 24 ? k : 24;
        drawTextXY(X0 + (k - 1) * 8 + shift, 100 + 4, "X");
    }
    std::vector<uint8_t> want(currentFrame().pixels, currentFrame().pixels + size_t(320) * 200);
    EXPECT_EQ(page, want);
    // Cell 35 ends 3 cells (24 pixels) further right than in a plain line.
    int right = -1;
    for (int px = 0; px < 320; ++px)
        for (int py = 100; py < 112; ++py)
            if (page[size_t(py) * 320 + px]) right = px;
    EXPECT_GE(right, X0 + 34 * 8 + 24);
    EXPECT_LT(right, X0 + 35 * 8 + 24);
}

TEST(TextWindow, TrailingBlanksDecideHowALineIsDrawn) {
    struct Case {
        int L, text, visible; // page width, characters of text in the line, drawn?
    } cases[] = {{40, 35, 1}, {40, 36, 1}, {40, 5, 0}, {39, 5, 1}, {38, 38, 1}};
    for (const Case &c : cases) {
        open("cga");
        std::string line =
            std::string(size_t(c.text), 'X') + std::string(size_t(c.L - c.text), ' ');
        STRARRAYTYPE s = pageOf({std::string(size_t(c.L), ' '), line});
        s[1] = std::string(size_t(c.L - 1), ' ') + "."; // line 1 sets the width, out of the way
        int x = 5, y = 50, lx = 0, ly = 0;
        GRAPHWINDWRITE(s, x, y, lx, ly, false, true);
        bool lit = leftmost(50 + 8, 50 + 8 + 15) >= 0;
        EXPECT_EQ(lit, c.visible == 1) << "L " << c.L << " text " << c.text;
    }
}

TEST(TextWindow, NarrowFirstCharacterStillGivesEightPixelCells) {
    open("vga");
    SETTEXTSTYLE(2, 0, 7); // a stroked 'I' is narrower than 8 pixels
    STRARRAYTYPE s = pageOf({"I AM A PAGE   ", "OF TWO LINES  "});
    int x = 10, y = 10, lx = 0, ly = 0;
    GRAPHWINDWRITE(s, x, y, lx, ly, true, true);
    EXPECT_EQ(lx, 10 + TEXTWIDTH(s[1].str()) + 16);
}

} // namespace
