// The text on the screen as the clipboard, the transcript and the live region read it, drawn
// through the graphics layer on VGA: rubbed out, moved, cleared, carried in pictures, in rows.
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/reading.h"
#include "../framework/watch.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

void openVga() {
    useHeadlessPlatform();
    setAdapter("vga");
    int driver = VGA, mode = 2;
    INITGRAPH(driver, mode, "");
    ASSERT_EQ(GRAPHRESULT(), 0);
    SETTEXTSTYLE(0, 0, 2); // cells of 16 by 16 pixels
    D = 2;
}

// A page of the text window writer with these lines, in a window at (x, y).
void page(std::initializer_list<std::string> lines, int x, int y) {
    STRARRAYTYPE s;
    clearPage(s);
    int i = 1;
    for (const auto &l : lines) s[i++] = l + std::string(20 - l.size(), ' ');
    int lx = 0, ly = 0;
    GRAPHWINDWRITE(s, x, y, lx, ly, true, true);
    SETTEXTSTYLE(0, 0, 2);
}

void inColour(int colour, int x, int y, const std::string &text) {
    SETCOLOR(colour);
    OUTTEXTXY(x, y, text);
}

struct ScreenCase {
    const char *name;
    std::function<void()> draw;
    std::string text; // what the screen reads afterwards
};

const ScreenCase kCases[] = {
    {"a prompt drawn again in black is gone, the one after it stands",
     [] {
         inColour(14, 0, 450, "PRESS ENTER TO CONTINUE");
         inColour(0, 0, 450, "PRESS ENTER TO CONTINUE");
         inColour(14, 0, 450, "PRESS SPACE");
     },
     "PRESS SPACE\n"},
    {"black blanks rub out nothing; black letters only the letters they cover",
     [] {
         inColour(14, 100, 100, " x T");
         inColour(0, 100, 100, "    ");
         inColour(0, 100, 100, "   T");
     },
     "x\n"},
    {"a letter drawn again two pixels on, not rubbed out, is the one letter where it stands",
     [] {
         for (int x = 100; x <= 160; x += 2) inColour(14, x, 40, "_");
         inColour(14, 0, 40, "A");
     },
     "A         _\n"},
    {"letters half a cell apart both stand",
     [] {
         inColour(14, 100, 40, "-");
         inColour(14, 108, 40, "-");
     },
     "--\n"},
    {"a raised letter joins its row; the line below is a row of its own",
     [] {
         inColour(14, 100, 200, "V");
         inColour(14, 116, 193, "2");
         inColour(14, 132, 200, "+ 1");
         inColour(14, 100, 224, "C");
     },
     "V2+ 1\nC\n"},
    {"pieces of one row in any order read left to right, a blank per cell between",
     [] {
         inColour(14, 200, 80, "C x T");
         inColour(14, 100, 80, "R =");
         inColour(14, 0, 10, "TOP");
     },
     "TOP\nR =   C x T\n"},
    {"a clear takes the texts whose middle it covers, not one it only touches",
     [] {
         inColour(14, 0, 0, "LEFT");
         inColour(14, 300, 0, "RIGHT");
         inColour(14, 0, 40, "BELOW");
         clearRect(290, 0, 639, 20);
         clearRect(0, 52, 639, 60);
     },
     "LEFT\nBELOW\n"},
    {"a picture put in XOR where it was saved rubs its text out, put elsewhere shows it there",
     [] {
         inColour(14, 10, 10, "EQ");
         static std::vector<uint8_t> picture(IMAGESIZE(0, 0, 63, 31));
         GETIMAGE(0, 0, 63, 31, picture.data());
         PUTIMAGE(0, 0, picture.data(), XORPUT);
         PUTIMAGE(300, 100, picture.data(), XORPUT);
         PUTIMAGE(400, 100, picture.data(), XORPUT);
         PUTIMAGE(400, 100, picture.data(), XORPUT);
         inColour(14, 200, 110, "AT");
     },
     "AT     EQ\n"},
    {"a picture copied over a text covers it",
     [] {
         static std::vector<uint8_t> blank(IMAGESIZE(0, 0, 99, 31));
         GETIMAGE(0, 0, 99, 31, blank.data());
         inColour(14, 10, 10, "GONE");
         inColour(14, 10, 60, "KEPT");
         PUTIMAGE(0, 0, blank.data(), COPYPUT);
     },
     "KEPT\n"},
    {"a text written downwards is a line of its own",
     [] {
         SETTEXTSTYLE(0, 1, 2);
         OUTTEXTXY(20, 100, "DOWN");
         SETTEXTSTYLE(0, 0, 2);
         inColour(14, 100, 100, "ACROSS");
     },
     "DOWN\nACROSS\n"},
    {"a page's lines stay lines; a new page over it takes its place, a text beside it stays",
     [] {
         page({"the first page of", "two lines"}, 100, 100);
         inColour(14, 0, 100, "A");
         inColour(14, 0, 400, "PROMPT");
         page({"the second page", "", "after a blank"}, 100, 100);
     },
     "A\nthe second page\n\nafter a blank\nPROMPT\n"},
};

TEST(ScreenText, ReadsWhatStandsOnTheScreen) {
    for (const auto &c : kCases) {
        openVga();
        c.draw();
        EXPECT_EQ(screenText(), c.text) << c.name;
    }
}

} // namespace
