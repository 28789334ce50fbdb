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
     "Labels: x\n"},
    {"a letter drawn again two pixels on, not rubbed out, is the one letter where it stands",
     [] {
         for (int x = 100; x <= 160; x += 2) inColour(14, x, 40, "_");
         inColour(14, 0, 40, "ABC");
     },
     "ABC       _\n"},
    {"letters half a cell apart both stand",
     [] {
         inColour(14, 100, 40, "-");
         inColour(14, 108, 40, "-");
     },
     "Labels: --\n"},
    {"a raised letter joins its row; the line below is a row of its own",
     [] {
         inColour(14, 100, 200, "V");
         inColour(14, 116, 193, "2");
         inColour(14, 132, 200, "+ 1");
         inColour(14, 100, 224, "C");
     },
     "V2+ 1\nLabels: C\n"},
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
     "the second page\n\nafter a blank\nPROMPT\nLabels: A\n"},
};

TEST(ScreenText, ReadsWhatStandsOnTheScreen) {
    for (const auto &c : kCases) {
        openVga();
        c.draw();
        EXPECT_EQ(screenText(), c.text) << c.name;
    }
}

// The readings of a screen as a lesson marks its texts: each step draws, then the screen is read
// at a pause, a poll or a key wait, and all that the readings say, in turn, is the case's text.
struct Step {
    std::function<void()> draw;
    ReadingAt at = ReadingAt::keyWait;
    int ms = 2000; // the program's time the step takes
};
struct ReadingCase {
    const char *name;
    std::vector<Step> steps;
    std::string read;
};

void prompt(const std::string &text, int colour = 14) {
    ReadAsPrompt p;
    inColour(colour, 0, 450, text);
}

// B's label carried one step to the right, as a travelling label is.
void moveLabel(int step) {
    ReadAsMoving moving("B");
    if (step > 0) inColour(0, 100 + 16 * (step - 1), 300, "B.");
    inColour(14, 100 + 16 * step, 300, "B.");
}

const ReadingCase kReadings[] = {
    {"a prompt is read after its page, every time it is drawn, and when a page comes under it",
     {{[] {
          page({"the first page"}, 0, 0);
          prompt("PRESS ENTER");
      }},
      {[] {
          prompt("PRESS ENTER", 0);
          prompt("PRESS ENTER");
      }},
      {[] {}},
      {[] { page({"the next page"}, 0, 0); }}},
     "the first page\nPRESS ENTER\nPRESS ENTER\nthe next page\nPRESS ENTER\n"},
    {"what a pause shows is read at the next wait, in reading order with it",
     {{[] { inColour(14, 0, 300, "FORMULA ROW"); }, ReadingAt::pause}, {[] {
          page({"the page above it"}, 0, 0);
          prompt("PRESS ENTER");
      }}},
     "the page above it\nFORMULA ROW\nPRESS ENTER\n"},
    {"a prompt drawn as an animation starts is read after the page that comes when it ends",
     {{[] { prompt("PRESS ENTER"); }, ReadingAt::pause, 300},
      {[] { inColour(14, 300, 200, "A"); }, ReadingAt::poll, 300},
      {[] { page({"the page"}, 0, 0); }, ReadingAt::keyWait, 300}},
     "the page\nLabels: A\nPRESS ENTER\n"},
    {"a message a pause saw and the next screen cleared is read before that screen, whole",
     {{[] {
           ReadAsText block;
           inColour(14, 0, 300, "YOUR PROGRAM IS");
           inColour(14, 0, 340, "CALCULATING");
       },
       ReadingAt::pause, 300},
      {[] {
           clearRect(0, 290, 639, 479);
           inColour(14, 0, 10, "THE SPACE BETWEEN");
           inColour(14, 0, 320, "IS 1000.");
       },
       ReadingAt::keyWait, 300}},
     "YOUR PROGRAM IS\nCALCULATING\nTHE SPACE BETWEEN\nIS 1000.\n"},
    {"a text blinking in an animation is read once, at the poll after its pause",
     {{[] { inColour(14, 0, 100, "GET A NEW ONE!"); }, ReadingAt::pause},
      {[] { inColour(0, 0, 100, "GET A NEW ONE!"); }, ReadingAt::poll},
      {[] { inColour(14, 0, 100, "GET A NEW ONE!"); }, ReadingAt::pause},
      {[] { inColour(0, 0, 100, "GET A NEW ONE!"); }, ReadingAt::poll}},
     "GET A NEW ONE!\n"},
    {"a moving text is read once where it comes to rest, not at the pauses of its steps",
     {{[] { moveLabel(0); }, ReadingAt::pause},
      {[] { moveLabel(1); }, ReadingAt::pause},
      {[] { moveLabel(2); }},
      {[] {
          moveLabel(3);
          holdMovingText();
      }},
      {[] { moveLabel(4); }}},
     "B.\n"},
    {"a moving text is read again when its words change; two never weave",
     {{[] {
          {
              ReadAsMoving a("TB1");
              inColour(14, 100, 200, "TB1-");
          }
          ReadAsMoving b("TB2");
          inColour(14, 180, 200, "TB2");
      }},
      {[] {
          ReadAsMoving b("TB2");
          inColour(14, 164, 200, "TB2");
      }},
      {[] {
          ReadAsMoving b("TB2");
          inColour(14, 172, 200, "TB2=");
      }}},
     "TB1-\nTB2\nTB2=\n"},
    {"a formula drawn in pieces is one spoken line where it stands",
     {{[] {
         page({"the page"}, 0, 0);
         {
             ReadAsFormula f("XA1 equals XB1 minus V times TB1, all over Z");
             inColour(14, 100, 300, "XB1-VxTB1");
             inColour(14, 28, 308, "XA1=");
             LINE(100, 318, 244, 318);
             inColour(14, 164, 324, "Z");
         }
         inColour(14, 0, 400, "V is velocity of B in A.");
     }}},
     "the page\nXA1 equals XB1 minus V times TB1, all over Z\nV is velocity of B in A.\n"},
    {"a named formula worked on is read again only when its words change",
     {{[] {
          ReadAsFormula f("TB1 equals TA1 over Z", "TB");
          inColour(14, 100, 300, "TB1=");
          inColour(14, 200, 290, "TA1");
      }},
      {[] {
          ReadAsFormula f("TB1 equals TA1 over Z", "TB");
          inColour(0, 200, 290, "TA1");
          inColour(14, 216, 290, "TA1");
      }},
      {[] {
          ReadAsFormula f("TB1 minus TB2 equals TA1 over Z", "TB");
          inColour(14, 150, 300, "-TB2");
      }}},
     "TB1 equals TA1 over Z\nTB1 minus TB2 equals TA1 over Z\n"},
    {"labels are read on one line after the page, never inside its sentences; stray letters too",
     {{[] {
         page({"a wave train of T s", "reaches the plate"}, 0, 0);
         {
             ReadAsLabel l;
             inColour(14, 500, 10, "cancels");
             inColour(14, 500, 30, "here");
             inColour(14, 500, 50, "only");
         }
         inColour(14, 300, 200, "c");
         prompt("PRESS ENTER");
     }}},
     "a wave train of T s\nreaches the plate\nLabels: cancels here only, c\n"
     "PRESS ENTER\n"},
    {"a point with its arrow's head is read by its name; an arrow drawn in letters is not read",
     {{[] {
         {
             ReadAsLabel a("A");
             inColour(14, 30, 32, "A . >");
         }
         ReadAsPicture arrow;
         inColour(0, 110, 32, ">");
         inColour(14, 180, 36, "_>");
     }}},
     "Labels: A\n"},
    {"a named label that travels is read once, where it stands",
     {{[] {
          for (int x = 100; x <= 180; x += 20) {
              ReadAsLabel l("B");
              inColour(14, x, 200, "B");
          }
      }},
      {[] {
          ReadAsLabel l("B");
          inColour(14, 220, 200, "B");
      }}},
     "Labels: B\n"},
    {"a description is read at the step it describes, after the labels, before the prompt",
     {{[] {
          page({"the page"}, 0, 0);
          inColour(14, 300, 200, "A");
          prompt("PRESS ENTER");
          describe("The light stands at A.");
      }},
      {[] { describe("The cursor is at level 1, row 2, column 3, on a sphere."); }}},
     "the page\nLabels: A\n[The light stands at A.]\nPRESS ENTER\n"
     "[The cursor is at level 1, row 2, column 3, on a sphere.]\n"},
    {"a step described while a cursor blinks is said at a poll soon after, the page later",
     {{[] { describe("The cursor is at level 2."); }, ReadingAt::poll, 100},
      {[] {}, ReadingAt::poll, 400},
      {[] { describe("The cursor is at level 3."); }, ReadingAt::poll, 100},
      {[] { page({"a page"}, 0, 0); }, ReadingAt::poll, 400},
      {[] {}, ReadingAt::poll, 1600}},
     "[The cursor is at level 2.]\na page\n[The cursor is at level 3.]\n"},
    {"lines of a text block are read in the order written, not row by row with a column",
     {{[] {
         {
             ReadAsText text;
             inColour(14, 0, 100, "THE ELECTRON IS");
             inColour(14, 0, 120, "ALSO OUT");
         }
         inColour(14, 400, 100, "x .93955 = 211.159MEV");
     }}},
     "THE ELECTRON IS\nALSO OUT\nx .93955 = 211.159MEV\n"},
};

TEST(Reading, FollowsWhatTheLessonMarks) {
    for (const auto &c : kReadings) {
        openVga();
        bool newPage = false;
        uint64_t now = 0;                              // two seconds a step
        takeReading(ReadingAt::keyWait, now, newPage); // what the tests before left
        std::string read;
        for (const Step &s : c.steps) {
            s.draw();
            now += uint64_t(s.ms) * 1000;
            for (const auto &line : takeReading(s.at, now, newPage)) read += line + "\n";
        }
        EXPECT_EQ(read, c.read) << c.name;
    }
}

} // namespace
