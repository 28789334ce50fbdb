// Marking spheres on the plan view: the user's cursor dialogue, the tutorials' automatic
// marking and the coordinates of the sphere found.

#include "lessons.h"
#include "pictures.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/keys.h"
#include "../framework/reading.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

POSITION XARRAY{}, YARRAY{};
int XIND = 1, MARKX = 0, MARKY = 0, GOXMARK = 0, GOYMARK = 0;
bool MISMARK = false;

namespace {

// Stores a screen position of mark `k`; positions beyond the four marks are not kept.
void keepPosition(POSITION &xs, POSITION &ys, int k, int x, int y) {
    if (k < 1 || k > 4) return;
    xs[size_t(k)] = int16_t(x);
    ys[size_t(k)] = int16_t(y);
}

void rejectionMessage() {
    CLEARTEXT();
    SETWRITEMODE(COPYPUT);
    massText(0);
    static const int ys[] = {400, 420, 440, 460};
    static const char *const lines[] = {"YOUR ARE NOT IN THE BEST MARKING AREA -- PUT YOUR",
                                        "MARK WHERE THE SPHERES PEEK OUT FROM UNDER A SPHERE",
                                        "USE THE PART OF THE SPHERE TOWARD THE VERTICAL CEN-",
                                        "TER OF THE SCREEN.--PRESS ENTER"};
    writeLines(20, ys, lines, 4);
}

} // namespace

void cursorBox() {
    RECTANGLE(planX(DIAX), planY(DIAY - 200), planX(DIAX + 300), planY(DIAY));
}

void BLINKIT() {
    SETWRITEMODE(XORPUT);
    SETCOLOR(15);
    do {
        cursorBox();
        DELAY(100);
        cursorBox();
        DELAY(100);
    } while (!KEYPRESSED());
}

void MOVECURSOR(POSITION &ys, POSITION &xs, double &cursorX, double &cursorY, char &lastKey) {
    (void)ys;
    (void)xs;
    bool first = true, moved = true;
    char key = 0;
    lastKey = ' ';
    do {
        SETCOLOR(15);
        if (first) {
            first = false;
            CLEARTEXT();
            SETWRITEMODE(COPYPUT);
            ReadAsPrompt prompt;
            OUTTEXTXY(grid640X(20), grid480Y(420), "KEEP MOVING THE CURSOR UNTIL YOU ARE IN");
            OUTTEXTXY(grid640X(20), grid480Y(440), " THE PROPER AREA OF THE SPHERE YOU WANT.");
            OUTTEXTXY(grid640X(20), grid480Y(460), "AND THEN--PRESS ENTER   or enter Q to quit");
        }
        if (moved) describe(cursorDescription(cursorX, cursorY));
        moved = false;
        BLINKIT();
        cursorBox();
        key = UPCASE(READKEY());
        int scan = 0;
        if (key == 0 || key == 27) {
            scan = (unsigned char)READKEY();
            if (scan != kScanUp && scan != kScanDown && scan != kScanLeft && scan != kScanRight) {
                cursorBox(); // leave no stray box behind
                continue;
            }
        } else if (key != 13 && key != 'Q') {
            cursorBox();
            CLEARTEXT();
            SETWRITEMODE(COPYPUT);
            OUTTEXTXY(grid640X(0), grid480Y(440), "USE ARROW KEYS TO MOVE THE CURSOR--");
            OUTTEXTXY(grid640X(0), grid480Y(460), "TRY USING ARROWS AGAIN.");
            continue;
        }
        if (key == 'Q') {
            lastKey = 'Q';
            break;
        }
        cursorBox();
        SETCOLOR(15);
        if (key == 13) break;
        switch (scan) {
        case kScanLeft:
            cursorX -= 100;
            break;
        case kScanRight:
            cursorX += 100;
            break;
        case kScanUp:
            cursorY -= 100;
            break;
        default:
            cursorY += 100;
            break;
        }
        moved = true;
    } while (true);
}

CursorCell cursorCell(double cursorX, double cursorY) {
    CursorCell c;
    c.column = nearest(std::clamp(cursorX / 1000, -30000.0, 30000.0));
    c.row = nearest(std::clamp(cursorY / 100, -30000.0, 30000.0));
    const int i = c.column, v = c.row, a = std::abs(v);
    c.band = a == 0 ? 0 : a <= 6 ? 1 : a <= 12 ? 2 : a <= 18 ? 3 : a <= 40 ? 4 : 0;
    const int j = c.band;
    if (v == 0 && i >= 2 && i <= 12) {
        c.n = 1; // on the middle line: no sphere, which the search reports
        return c;
    }
    c.refused = v == 0 || a > 40 || i < 1 || i > 12 || (i % 2 == 1) != (j % 2 == 1) ||
                (v == 19 && MM == 2) || v == -16 || v == -17 || v == -18 || v == 12 ||
                (v >= 1 && v <= 3);
    if (c.refused) return c;
    const MMNPREC &cell = MMNPARR[size_t(i)][size_t(j)];
    c.mm = cell.MM + (cursorY < 0 && cell.MM != 0 ? 10 : 0);
    c.n = cell.N;
    c.p = cell.P;
    return c;
}

void MARKSPHERE(POSITION &ys, POSITION &xs, double cursorX, double cursorY, char &lastKey,
                bool &misMarked) {
    (void)ys;
    (void)xs;
    misMarked = false;
    fullViewport();
    SETCOLOR(15);
    const CursorCell cell = cursorCell(cursorX, cursorY);
    MARKX = planX(cursorX);
    MARKY = planY(cursorY) - TEXTHEIGHT("X");
    OUTTEXTXY(MARKX + 1, MARKY - 1, "X");
    GOXMARK = MARKX + 1;
    GOYMARK = MARKY - 1;
    ++XIND;
    if (!cell.refused) {
        MM = cell.mm;
        N = cell.n;
        P = cell.p;
        describe(markDescription(MM, N, P));
        return;
    }
    describe(pictured::kRefusedPlace);
    rejectionMessage();
    waitFor("\r");
    lastKey = 13;
    SETCOLOR(0);
    OUTTEXTXY(MARKX + 1, MARKY - 1, "X");
    SETCOLOR(15);
    --XIND;
    ALLTOUCHED = false;
    misMarked = true;
}

void WHATSPHERE(LISTARRAY &marks, int &END, char &ANSWER, double &cursorX, double &cursorY,
                bool &misMarked) {
    for (int i = 1; i <= 4; ++i) marks[size_t(i)] = LISTRECORD{};
    END = 0;
    int L = 0;
    XARRAY = POSITION{};
    YARRAY = POSITION{};
    XIND = 1;
    ANSWER = ' ';
    while (END == 0 && CH != 'Q') {
        MOVECURSOR(YARRAY, XARRAY, cursorX, cursorY, CH);
        if (CH == 'Q') break;
        MARKSPHERE(YARRAY, XARRAY, cursorX, cursorY, CH, misMarked);
        if (misMarked) continue;
        keepPosition(XARRAY, YARRAY, XIND - 1, GOXMARK, GOYMARK);
        CLEARTEXT();
        SETWRITEMODE(COPYPUT);
        OUTTEXTXY(grid640X(0), grid480Y(440), "YOU HAVE ENTERED THE SPHERE MARKED WITH X.");
        {
            ReadAsPrompt prompt;
            OUTTEXTXY(grid640X(280), grid480Y(460), "CORRECT? Y/N or enter Q to quit");
        }
        ANSWER = waitFor("NQY");
        if (ANSWER != 'Y') {
            SETCOLOR(0);
            OUTTEXTXY(MARKX + 1, MARKY - 1, "X");
            SETCOLOR(15);
            --XIND;
            describe(pictured::kMarkTakenAway);
            if (ANSWER == 'Q') CH = 'Q';
            continue;
        }
        if (++L > 4) {
            END = 5; // a fifth sphere: too many for one tangent sphere
            break;
        }
        LISTRECORD &r = marks[size_t(L)];
        r.XNUMB = int16_t(MM);
        r.YNUMB = int16_t(N);
        r.ZNUMB = int16_t(P);
        describe(confirmedDescription(L, MM, N, P));
        SETCOLOR(15);
        CLEARTEXT();
        SETWRITEMODE(COPYPUT);
        {
            ReadAsPrompt prompt;
            OUTTEXTXY(
                grid640X(0), grid480Y(440), " DO YOU HAVE ANOTHER SPHERE TO TOUCH?--Y/N (LIMIT 4)");
        }
        ANSWER = waitFor("ENQY");
        if (ANSWER == 'N' || ANSWER == 'E') END = L;
        if (ANSWER == 'Q') CH = 'Q';
    }
}

namespace {

// Where the cursor heads for the k-th mark: across to x on the plan, then up or down by T;
// false for a mark not made (its layer 0).
bool markTarget(int k, int m, int nk, int pk, bool inKaon, double &x, double &T) {
    // The kaon's spheres were moved out of the lattice: its cursor goes to fixed places.
    static const double kaonTarget[5][2] = {
        {0, 0}, {11608.025, -500}, {12634.9375, -1000}, {13535.425, 1000}, {14559.7625, 800}};
    double sign = 1;
    if (!inKaon) {
        if (m > 9) {
            m -= 10;
            sign = -1;
        }
        if (m == 0) return false;
        double y = 0;
        if (pk == 1 && nk == 2) {
            x = 2000;
            y = 2300;
        } else if (pk == 1) {
            x = 2000.0 * m - 1000;
            y = 500;
        } else if (pk == 2) {
            x = 2000.0 * m;
            y = 1200;
        } else if (pk == 3) {
            x = 2000.0 * m + 1000;
            y = 1700;
        } else {
            x = 2000.0 * m + 2000;
            y = 2400;
        }
        T = sign * y;
    } else {
        x = kaonTarget[k][0];
        T = kaonTarget[k][1];
    }
    return true;
}

// The cursor climbs from the axis to the mark, blinking and humming at each step. In the
// muon's tutorial the fourth sphere (MMM4, NN4, PP4) is first drawn on top of the other three.
void climbToMark(int k, int pk, double T, bool inMuon, int MMM4, int NN4, int PP4) {
    DIAY = 0;
    bool firstStep = true;
    for (;;) {
        DIAY += std::fabs(T) < 500 ? T / 5 : T / 20;
        BLINKIT();
        SOUND(60);
        DELAY(10);
        NOSOUND();
        if (inMuon && k == 4 && firstStep) {
            // The fourth sphere is laid on top of the first three.
            SETWRITEMODE(COPYPUT);
            SETLINESTYLE(0, 0, 3);
            SETCOLOR(markedColour());
            const SPHERREC &s = S.at(MMM4, NN4, PP4);
            CIRCLE(planX(s.SMX), planY(s.SMY), nearest(1000 / 14.75 / 1.6 * planFx()));
            SETCOLOR(15);
            describe(pictured::kMuonFourthSphere);
            T = 1000;
        }
        firstStep = false;
        if (pk >= 2 && DIAY < 0 && std::fabs(DIAY) >= 0.7 * std::fabs(T)) {
            DIAY *= 1.357142857;
            break;
        }
        if (std::fabs(DIAY) >= 0.95 * std::fabs(T)) break;
    }
}

} // namespace

void MOVNMARK(int MMM1, int NN1, int PP1, int MMM2, int NN2, int PP2, int MMM3, int NN3, int PP3,
              int MMM4, int NN4, int PP4, bool &inMuon, bool &inKaon, bool &inEta) {
    (void)inEta;
    const int marks[5][3] = {
        {0, 0, 0}, {MMM1, NN1, PP1}, {MMM2, NN2, PP2}, {MMM3, NN3, PP3}, {MMM4, NN4, PP4}};
    int made = 0;
    for (int k = 1; k <= 4; ++k) {
        double x = 0, T = 0;
        if (!markTarget(k, marks[k][0], marks[k][1], marks[k][2], inKaon, x, T)) continue;
        DIAX = x;
        climbToMark(k, marks[k][2], T, inMuon, MMM4, NN4, PP4);
        ++made;
        int sx = planX(DIAX), sy = planY(DIAY);
        keepPosition(XARRAY, YARRAY, made, sx, sy);
        SETWRITEMODE(COPYPUT);
        int y = sy > nearest(GETMAXY() / 2.0) ? sy - TEXTHEIGHT("X") : sy;
        OUTTEXTXY(sx - TEXTWIDTH("X") / 3, y, "X");
        describe(inKaon ? kaonMarkDescription(made)
                        : markDescription(marks[k][0], marks[k][1], marks[k][2]));
    }
    SETWRITEMODE(COPYPUT);
}

void READXYZ(double &X, double &Y, double &Z, char &ANSWER) {
    if (ANSWER != 'R') return;
    CLEARTEXT();
    const int gx = GETMAXX();
    auto at = [gx](double f) { return nearest(gx * f) + 50; };
    OUTTEXTXY(50, grid480Y(380), "COORDINATE X");
    OUTTEXTXY(at(0.2375), grid480Y(380), xyzText(X));
    OUTTEXTXY(at(0.2125), grid480Y(400), "Y ");
    OUTTEXTXY(at(0.2875), grid480Y(400), xyzText(Y));
    OUTTEXTXY(at(0.4125), grid480Y(400), "Z");
    OUTTEXTXY(at(0.4625), grid480Y(400), xyzText(Z));
    // A radius that would pass the screen's right edge ends at it, its label a blank before it.
    const std::string radius = xyzText(R);
    const int rx = std::min(at(0.775), GETMAXX() + 1 - TEXTWIDTH(radius));
    OUTTEXTXY(std::min(at(0.6375), rx - TEXTWIDTH("RADIUS ")), grid480Y(400), "RADIUS");
    OUTTEXTXY(rx, grid480Y(400), radius);
    OUTTEXTXY(20, grid480Y(420), "COPY THESE CORDINATES OF THE SPHERE JUST CREATED IF");
    OUTTEXTXY(20, grid480Y(440), "YOU WANT TO ENTER THEM LATER");
    OUTTEXTXY(20, grid480Y(460), "YOU WILL GO ON WITH THE GAME WHEN YOU   PRESS ENTER");
    waitFor("\r");
    ANSWER = 'Y';
}
