// The relativity lessons through the headless harness: a new common sense, the reference
// screens, the Lorentz equations and the time-dilation lesson, on CGA and VGA.
#include "../framework/png.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

std::string times(const std::string &key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}
std::string right(int n) {
    return times("<Right>", n);
}
std::string left(int n) {
    return times("<Left>", n);
}

// The keys of a whole time-dilation lesson, from its first page to its last: each movement
// loop gets exactly the presses that bring the cursor to its bound (the first press after a
// wait that ended on an arrow moves nothing).
std::string dilationKeys() {
    return "<Right>" + right(10) + "<Space>" + "<Left>" + left(10) + right(39) + left(30) +
           "<Enter>" + "<Space>" + "<Enter>" + right(19) + "<Space>" + right(31) + "<Enter>" +
           left(22) + "<Enter>" + "<Space>";
}

struct Adapter {
    const char *name;
    int d;
    int promptX, promptY;            // design (160, 191)
    int timeRow, xaRow, bottomRow;   // design y 140, 122, 179
    int deviceX, synchroX, synchroY; // 0.6, 0.287 of the width; 0.18 of the height
    std::vector<int> bounds;         // NEWEQUAT after the cursor-only and carrying loops
};

const Adapter kCgaCase{.name = "cga",
                       .d = 1,
                       .promptX = 160,
                       .promptY = 191,
                       .timeRow = 140,
                       .xaRow = 122,
                       .bottomRow = 179,
                       .deviceX = 191,
                       .synchroX = 92,
                       .synchroY = 36,
                       .bounds = {156, 36, 112, 236, 148}};
const Adapter kVgaCase{.name = "vga",
                       .d = 2,
                       .promptX = 321,
                       .promptY = 460,
                       .timeRow = 337,
                       .xaRow = 294,
                       .bottomRow = 431,
                       .deviceX = 383,
                       .synchroX = 183,
                       .synchroY = 86,
                       .bounds = {312, 72, 224, 472, 296}};

RunResult run(const Adapter &a, const std::string &keys) {
    return runLight(kLightTitle + keys, {std::string("--adapter=") + a.name});
}

struct Cursor {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

bool parseCursor(const std::string &line, Cursor &c) {
    if (line.rfind("cursor ", 0) != 0) return false;
    std::istringstream in(line.substr(7));
    return bool(in >> c.x1 >> c.y1 >> c.x2 >> c.y2);
}

// The last cursor drawn at or before trace line `upTo`.
bool cursorBefore(const RunResult &r, int upTo, Cursor &c) {
    for (int i = upTo; i >= 0; --i)
        if (parseCursor(r.trace[size_t(i)], c)) return true;
    return false;
}

int newEquat(const Adapter &a, const Cursor &c) {
    return c.x1 - 20 * a.d;
}

// The prompts the lesson writes (not the black copies that erase them), with their lines.
std::vector<std::pair<std::string, int>> prompts(const Adapter &a, const RunResult &r) {
    std::vector<std::pair<std::string, int>> out;
    std::string at = "text " + std::to_string(a.promptX) + " " + std::to_string(a.promptY) + " ";
    for (int i = 0; i < int(r.trace.size()); ++i) {
        const std::string &l = r.trace[size_t(i)];
        if (l.rfind(at, 0) != 0 || l.compare(at.size(), 2, "0 ") == 0) continue;
        size_t q = l.find('"');
        out.emplace_back(l.substr(q + 1, l.size() - q - 2), i);
    }
    return out;
}

// Lines of every page event, as written (the writer's last, empty row left off).
std::vector<std::vector<std::string>> pages(const RunResult &r) {
    std::vector<std::vector<std::string>> out;
    for (const std::string &e : r.events("page")) {
        std::vector<std::string> lines;
        size_t p = 0;
        while ((p = e.find('"', p)) != std::string::npos) {
            size_t q = e.find('"', p + 1);
            lines.push_back(e.substr(p + 1, q - p - 1));
            p = q + 1;
        }
        if (!lines.empty() && lines.back() == std::string(56, ' ')) lines.pop_back();
        out.push_back(lines);
    }
    return out;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// 0 when both snapshots exist and are the same pixel for pixel.
int pngDiff(const std::string &a, const std::string &b) {
    int w1, h1, w2, h2;
    std::vector<uint32_t> p1, p2;
    if (!readPng(a, w1, h1, p1) || !readPng(b, w2, h2, p2)) return 2;
    return w1 == w2 && h1 == h2 && p1 == p2 ? 0 : 1;
}

void PrintTo(const Adapter &a, std::ostream *os) {
    *os << a.name;
}

class Relativity : public ::testing::TestWithParam<Adapter> {};

// The acceptance table: where the cursor stands at every prompt of a whole lesson, run from
// the equation screen (entry 9) and from the menu's hidden key D.
TEST_P(Relativity, DilationCursorStandsAtEveryBound) {
    const Adapter &a = GetParam();
    const int d = a.d;
    const std::vector<int> &b = a.bounds;
    struct Step {
        const char *prompt;
        int newEquat, row;
    };
    const std::vector<Step> table = {
        {"SPACE TO CONTINUE,R)EFERENCE, Q)UIT", 40 * d, a.timeRow},
        {"LEFT ARROW TO MOVE TB1 OR  Q)UIT", 40 * d, a.timeRow},
        {"RIGHT ARROW TO MOVE TO TB2,Q)UIT", 0, a.timeRow},
        {"LEFT ARROW TO MOVE TB2 OR  Q)UIT", b[0], a.timeRow},
        {"ENTER TO CONTINUE,R)EFERENCE, Q)UIT", b[1], a.timeRow},
        {"SPACE TO CONTINUE,R)EFERENCE, Q)UIT", b[1], a.timeRow},
        {"ENTER TO CONTINUE,R)EFERENCE, Q)UIT", b[1], a.timeRow},
        {"RIGHT ARROW, TO XA1 TERM, OR  Q)UIT", b[1], a.timeRow},
        {"RIGHT ARROW, TO XA2 TERM, OR  Q)UIT", b[2], a.xaRow},
        {"PRESS ENTER TO CONTINUE , OR  Q)UIT", b[3], a.xaRow},
        {"LEFT ARROW TO CONSOLIDATE,  Q)UIT", b[3], a.bottomRow},
        {"ENTER TO CONTINUE,R)EFERENCE, Q)UIT", b[4], a.bottomRow},
        {"SPACE TO CONTINUE,R)EFERENCE, Q)UIT", b[4], a.bottomRow},
    };
    for (const char *entry : {"9<Enter>", "D"}) {
        SCOPED_TRACE(entry);
        RunResult r = run(a, std::string(entry) + dilationKeys() + "Q");
        EXPECT_EQ(r.exitCode, kExitQuit);
        auto ps = prompts(a, r);
        size_t first = 0;
        while (first < ps.size() && ps[first].first != "RIGHT ARROW TO MOVE EQUATION,Q)UIT")
            ++first;
        ASSERT_EQ(ps.size() - first, table.size() + 1);
        for (size_t i = 0; i < table.size(); ++i) {
            const auto &[text, line] = ps[first + 1 + i];
            SCOPED_TRACE(text);
            EXPECT_EQ(text, table[i].prompt);
            Cursor c;
            ASSERT_TRUE(cursorBefore(r, line, c));
            EXPECT_EQ(newEquat(a, c), table[i].newEquat);
            EXPECT_EQ(c.y1, table[i].row);
            EXPECT_EQ(c.x2 - c.x1, 5 * d);
        }
        // TB2 was carried off from where the cursor found it; the minus signs mark the places.
        EXPECT_IN_TRACE(r.trace, "text " + std::to_string(28 * d + b[0]) + " ");
        // The whole lesson ran: its last page, then the menu again.
        int last = r.find("\"in which time dilation is shown.");
        ASSERT_GE(last, 0);
        EXPECT_GE(r.find("\"SELECT THE ENTRY POINT \"", last), 0);
    }
}

// The first press after a wait that ended on an arrow only redraws in place; later presses
// move 4 * D pixels, and the loop stops at 40 * D whatever else is pressed.
TEST_P(Relativity, FirstPressAfterTheWaitMovesNothing) {
    const Adapter &a = GetParam();
    const int d = a.d;
    struct Case {
        int presses, newEquat;
    };
    for (Case c :
         {Case{1, 0}, Case{2, 4 * d}, Case{5, 16 * d}, Case{11, 40 * d}, Case{14, 40 * d}}) {
        SCOPED_TRACE(c.presses);
        RunResult r = run(a, "D" + right(c.presses) + (c.presses < 11 ? "<Space>" : "") + "QQ");
        EXPECT_EQ(r.exitCode, kExitQuit);
        int line = r.find("\"SPACE TO CONTINUE,R)EFERENCE, Q)UIT\"");
        ASSERT_GE(line, 0);
        Cursor cur;
        ASSERT_TRUE(cursorBefore(r, line, cur));
        EXPECT_EQ(newEquat(a, cur), c.newEquat);
        // The equation row went with the cursor; the first press put it twice in place.
        std::vector<std::string> puts;
        for (const std::string &e : r.events("put"))
            if (e.rfind("TBEQUATION ", 0) == 0) puts.push_back(e);
        ASSERT_GE(puts.size(), 3u);
        EXPECT_EQ(puts[1], puts[0]);
        EXPECT_EQ(puts[2], puts[0]);
        EXPECT_EQ(puts.back(), "TBEQUATION " + std::to_string(c.newEquat + (d == 1 ? 14 : 28)) +
                                   " " + std::to_string(d == 1 ? 132 : 318));
    }
}

// TB1 goes back to 0, or one step past it when the loop's first read is a fresh press.
TEST_P(Relativity, TB1LoopEndsAtZeroOrOneStepBeyond) {
    const Adapter &a = GetParam();
    struct Case {
        const char *name;
        std::string keys;
        int newEquat;
    };
    const std::vector<Case> cases = {
        {"arrow at the wait", "<Left>", 0},
        {"reference first", "R<Enter><Left>", -4 * a.d},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Enter at once: the row stays put and the TB1 loop starts at 0.
        RunResult r = run(a, "D<Right><Enter><Space>" + c.keys + "QQ");
        EXPECT_EQ(r.exitCode, kExitQuit);
        int line = r.find("\"RIGHT ARROW TO MOVE TO TB2,Q)UIT\"");
        ASSERT_GE(line, 0);
        Cursor cur;
        ASSERT_TRUE(cursorBefore(r, line, cur));
        EXPECT_EQ(newEquat(a, cur), c.newEquat);
    }
}

// An arrow answering the shared prompt is taken there, byte for byte: the next loop's first
// press moves nothing, so 31 presses leave the cursor one step short of its bound.
TEST_P(Relativity, ArrowAtTheSharedPromptCostsOnePress) {
    const Adapter &a = GetParam();
    std::string upToXA2 = "D<Right>" + right(10) + "<Space><Left>" + left(10) + right(39) +
                          left(30) + "<Enter><Space><Enter>" + right(19);
    RunResult r = run(a, upToXA2 + "<Right>" + right(30) + "QQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    Cursor cur;
    ASSERT_TRUE(cursorBefore(r, int(r.trace.size()) - 1, cur));
    EXPECT_EQ(newEquat(a, cur), a.bounds[3] - 4 * a.d);
    EXPECT_EQ(cur.y1, a.xaRow);
}

// B's shortened device slides in from the right: 41 frames to the first event and 15 more to
// the second, past A's device standing at 0.287 of the width.
TEST_P(Relativity, TestDeviceStopsAtBothEvents) {
    const Adapter &a = GetParam();
    RunResult r = run(a, "D" + dilationKeys() + "Q");
    int standing =
        r.find("put SPEEDTESTA " + std::to_string(a.synchroX) + " " + std::to_string(a.synchroY));
    int first = r.find("\"You see B come in from the right.");
    int second = r.find("\"Now the second event takes place.");
    ASSERT_GE(standing, 0);
    ASSERT_GT(first, standing);
    ASSERT_GT(second, first);
    auto framesBetween = [&](int from, int to, std::vector<int> &xs) {
        for (int i = from; i < to; ++i) {
            const std::string &l = r.trace[size_t(i)];
            if (l.rfind("put SHRINK ", 0) == 0) xs.push_back(std::atoi(l.c_str() + 11));
        }
    };
    std::vector<int> one, two;
    framesBetween(standing, first, one);
    framesBetween(first, second, two);
    // Drawn once per frame, erased before every frame but the first.
    ASSERT_EQ(one.size(), 41u * 2 - 1);
    EXPECT_EQ(one.back(), a.deviceX - 82 * a.d);
    for (size_t i = 0; i < one.size(); i += 2)
        EXPECT_EQ(one[i], a.deviceX - 2 * a.d * int(i / 2 + 1));
    // The second event first takes the device off where it stood.
    ASSERT_EQ(two.size(), 1 + 15u * 2 - 1);
    EXPECT_EQ(two.front(), a.deviceX - 82 * a.d);
    EXPECT_EQ(two.back(), a.deviceX - 112 * a.d);
}

// Q ends the lesson at once wherever it is pressed: nothing of the lesson follows it, and
// the menu comes back.
TEST_P(Relativity, QEndsEveryLessonAtOnce) {
    const Adapter &a = GetParam();
    std::string before23 = "<Right>" + right(10) + "<Space><Left>" + left(10) + right(39) +
                           left(30) + "<Enter><Space><Enter>" + right(19);
    struct Case {
        const char *name;
        std::string keys;
    };
    const std::vector<Case> cases = {
        {"common sense title", "8<wait:600>Q"},
        {"common sense page 1", "8<wait:600><Enter>Q"},
        {"common sense page 2", "8<wait:600><Enter><Enter>Q"},
        {"equation screen", "9Q"},
        {"first wait", "DQ"},
        {"moving the equation", "D<Right><Right>Q"},
        {"moving TB1", "D<Right><Space><Space><Left><Left>q"},
        {"moving TB2", "D<Right><Space><Space><Left>" + right(39) + "<Left><Left>Q"},
        {"shared prompt", "D" + before23 + "Q"},
        {"consolidating", "D" + before23 + "<Space>" + right(31) + "<Enter><Left>Q"},
        {"last page", "D" + before23 + "<Space>" + right(31) + "<Enter>" + left(22) + "<Enter>Q"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(a, c.keys + "Q");
        EXPECT_EQ(r.exitCode, kExitQuit);
        // The quitting key is the last but one key read; the menu follows it.
        std::vector<int> keys;
        for (int i = 0; i < int(r.trace.size()); ++i)
            if (r.trace[size_t(i)].rfind("key ", 0) == 0) keys.push_back(i);
        ASSERT_GE(keys.size(), 2u);
        int quit = keys[keys.size() - 2];
        int menu = r.find("\"SELECT THE ENTRY POINT \"", quit);
        ASSERT_GT(menu, quit);
        // A loop finishes the pass that read the Q: what it took off goes back in place.
        std::vector<std::string> puts;
        for (int i = quit + 1; i < menu; ++i) {
            const std::string &l = r.trace[size_t(i)];
            EXPECT_NE(l.rfind("page ", 0), 0u) << l;
            if (l.rfind("put ", 0) == 0) puts.push_back(l);
        }
        EXPECT_TRUE(puts.empty() || (puts.size() == 2 && puts[0] == puts[1]))
            << ::testing::PrintToString(puts);
    }
}

// The reference screen puts back exactly what was there, also when another is opened over it
// and when it is closed with Q (which closes only the reference screen).
TEST_P(Relativity, ReferenceScreenRestoresThePicture) {
    const Adapter &a = GetParam();
    std::string before23 = "D<Right>" + right(10) + "<Space><Left>" + left(10) + right(39) +
                           left(30) + "<Enter><Space><Enter>" + right(19);
    struct Case {
        const char *name;
        std::string keys;
        int pagesShown;
    };
    const std::vector<Case> cases = {
        {"enter", "R<shot:ref><Enter>", 1},
        {"q closes only the reference", "R<shot:ref>Q", 1},
        {"nested", "R<shot:ref>R<shot:inner><Enter><shot:outer><Enter>", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(a, before23 + "<shot:before>" + c.keys + "<shot:after>QQ");
        EXPECT_EQ(r.exitCode, kExitQuit);
        EXPECT_EQ(pngDiff(r.shot("before"), r.shot("after")), 0);
        EXPECT_NE(pngDiff(r.shot("before"), r.shot("ref")), 0);
        if (c.pagesShown == 2) {
            EXPECT_EQ(pngDiff(r.shot("ref"), r.shot("outer")), 0);
        }
        int refs = 0;
        for (const auto &p : pages(r))
            if (!p.empty() && rtrim(p[0]) == "         REFERENCE SCREEN") ++refs;
        EXPECT_EQ(refs, c.pagesShown);
        // The lesson went on: the cursor loop after the prompt read the next key.
        EXPECT_IN_TRACE(r.trace, "\"RIGHT ARROW, TO XA2 TERM, OR  Q)UIT\"");
    }
}

// A new common sense: any key ends the blinking; R shows reference page 1 before the lesson's
// first page; the two framed pages follow.
TEST_P(Relativity, NewCommonSensePages) {
    const Adapter &a = GetParam();
    RunResult r = run(a, "8<wait:1200>R<Enter><Enter><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    auto ps = pages(r);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(rtrim(ps[0][0]), "         REFERENCE SCREEN");
    EXPECT_EQ(rtrim(ps[1][0]), "Your common sense must be replaced");
    EXPECT_EQ(rtrim(ps[2][0]), "This principle is called a relativ-");
    // The call blinks: shown, then drawn again in black, every half second until the key.
    std::vector<std::string> blinks;
    for (const auto &t : r.events("text"))
        if (t.find("\"GET A NEW ONE!\"") != std::string::npos) blinks.push_back(t);
    ASSERT_GE(blinks.size(), 4u);
    EXPECT_EQ(blinks.size() % 2, 0u);
    EXPECT_HAS(blinks[0], a.d == 1 ? " 3 \"" : " 14 \"");
    EXPECT_HAS(blinks[1], " 0 \"");
}

// Every page of the module: 35 characters to a line, the quoted first and last lines in place,
// the page's line count as it is given. Reference page 2 comes from the lesson's last prompt.
TEST_P(Relativity, PagesHaveTheirWidthLinesAndWording) {
    const Adapter &a = GetParam();
    std::string lesson = dilationKeys();
    lesson.replace(lesson.size() - 7, 7, "R<Enter>"); // R at the last prompt: reference page 2
    RunResult r1 = run(a, "8<wait:600>R<Enter><Enter><Enter>9<Enter>" + lesson + "Q");
    EXPECT_EQ(r1.exitCode, kExitQuit);
    struct Page {
        const char *first, *last;
        size_t lines;
    };
    // On CGA the centred pages leave their blank last line out of the window.
    const bool cga = a.d == 1;
    const size_t full = cga ? 21 : 22;
    const std::vector<Page> expected = {
        {"         REFERENCE SCREEN", cga ? "good books on relativity." : "", full},
        {"Your common sense must be replaced", cga ? "There is no special place in space." : "",
         full},
        {"This principle is called a relativ-", cga ? "is time in A.  x is + to the right." : "",
         full},
        {"The relationship between distances", "below, Event 2 is on the right.", 13},
        {"On this screen you will help work", "tion as far to the right as you can", 13},
        {"Now you will move the square cursor", "the instructions you receive.", 13},
        {"Now you will move the square cursor", "follow the instructions below.", 13},
        {"Now you will move the square cursor", "of A, which is standing still.", 13},
        {"You see B come in from the right.", "TA1, XB1, TB1 can be set to zero.", 5},
        {"Now the second event takes place.", "and TB2. XA2 and XA1 are both zero.", 5},
        {"Since the second event took place", "tion. Follow directions to do this.", 5},
        {"You now can use the square cursor", "how time dilation is usually shown", 6},
        {"Even though TA1 and TB1 could be", "in which time dilation is shown.", 5},
        {"         REFERENCE SCREEN", cga ? "then the lorenz equations rule!" : "", full},
    };
    auto ps = pages(r1);
    ASSERT_EQ(ps.size(), expected.size());
    for (size_t i = 0; i < ps.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const auto &p = ps[i];
        ASSERT_EQ(p.size(), expected[i].lines);
        EXPECT_EQ(rtrim(p.front()), expected[i].first);
        EXPECT_EQ(rtrim(p.back()), expected[i].last);
        for (const std::string &l : p) EXPECT_EQ(l.size(), 35u) << '"' << l << '"';
    }
    EXPECT_EQ(rtrim(ps[1][20]), "There is no special place in space.");
    EXPECT_EQ(rtrim(ps[2][20]), "is time in A.  x is + to the right.");
    EXPECT_EQ(rtrim(ps[13][1]), "You must realize that if B stood");
    EXPECT_EQ(rtrim(ps[13][20]), "then the lorenz equations rule!");
    EXPECT_EQ(rtrim(ps[0][1]), "There are four more equations that");
    EXPECT_EQ(rtrim(ps[0][18]), "");
    // Reference page 2 ends the lesson: the menu follows it.
    EXPECT_GE(r1.find("\"SELECT THE ENTRY POINT \"", r1.find("\"then the lorenz equations")), 0);
}

// The equation screen: Q at its prompt skips the time-dilation lesson; R shows reference page 1
// and the lesson starts after it without another key.
TEST_P(Relativity, EquationScreenHandsOverToDilation) {
    const Adapter &a = GetParam();
    RunResult q = run(a, "9Q");
    EXPECT_NOT_IN_TRACE(q.trace, "\"On this screen you will help work");
    RunResult rr = run(a, "9R<Enter>QQ");
    int ref = rr.find("\"         REFERENCE SCREEN");
    int lesson = rr.find("\"On this screen you will help work");
    ASSERT_GE(ref, 0);
    EXPECT_GT(lesson, ref);
    EXPECT_EQ(rr.exitCode, kExitQuit);
}

// Run alone from the menu, the lesson makes the equation pictures itself: its screens are the
// same as after the equation screen, also when an earlier run's pictures have been released.
TEST_P(Relativity, HiddenKeyShowsTheSameEquations) {
    const Adapter &a = GetParam();
    std::string toCarry = "<Right>" + right(10) + "<Space><Left>" + left(10) + right(39) +
                          left(30) + "<shot:carried><Enter><shot:events>";
    RunResult viaLorenz = run(a, "9<Enter>" + toCarry + "QQ");
    RunResult alone = run(a, "D" + toCarry + "QQ");
    RunResult afterRelease = run(a, "9<Enter>QD" + toCarry + "QQ");
    for (const RunResult *r : {&viaLorenz, &alone, &afterRelease})
        EXPECT_EQ(r->exitCode, kExitQuit);
    for (const char *shot : {"carried", "events"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ(pngDiff(viaLorenz.shot(shot), alone.shot(shot)), 0);
        EXPECT_EQ(pngDiff(viaLorenz.shot(shot), afterRelease.shot(shot)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, Relativity, ::testing::Values(kCgaCase, kVgaCase),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
