// Measuring the speed of light: the animation engine that also builds the light-speed pictures.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool FIRSTIMAGE = false, READPROMPT = false, SYNCHRONIZE = false, VIEWOFB = false, SWOOSH = false,
     COPYDONE = false;
int TESTMOVE = 0;
void *SPEEDTEST = nullptr, *SPEEDTESTA = nullptr, *SPEEDTESTB = nullptr, *GAMMAP = nullptr,
     *SHRINK = nullptr, *SHRINKC = nullptr, *SPEED2TEST = nullptr;

namespace COMMONSE {

// The module's state: wave geometry shared by the picture building and the run, and its page.
int YADJUST1 = 0, YADJUST2 = 0, YADJUST3 = 0, COLORIT = 0;
int SWAVE = 0, X = 0; // the wave being drawn: height of its dot at x position X (in half pixels)
unsigned SIZE = 0;    // bytes of the last picture captured
STRARRAYTYPE S;       // the text page handed to the page writer
bool WIND = true, FINAL = true; // page writer flags: frame the page; it is the last of its run
int XLOC1 = 0, YLOC1 = 0;       // the page window's corner

namespace {

// A new heap block holding the screen rectangle.
void *capture(int x1, int y1, int x2, int y2) {
    SIZE = IMAGESIZE(x1, y1, x2, y2);
    void *p = GETMEM(SIZE);
    GETIMAGE(x1, y1, x2, y2, p);
    return p;
}

// A stopwatch hand, drawn in XOR mode: drawing it again erases it.
void hand(int x, int y, int rad, double a, double angle) {
    LINE(x, y, x + nearest(rad * std::cos(angle)), y - nearest(a * rad * std::sin(angle)));
}

void observerPage(int testMove) {
    clearPage(S);
    if (testMove == 0) {
        S[1] = "You see the light wave ready to    ";
        S[2] = "start on the upper left, and an    ";
        S[3] = "observer, A, ready to measure its  ";
        S[4] = "velocity on the upper right. Press ";
        S[5] = "Enter and the light will go toward ";
        S[6] = "A with the velocity C. The stop    ";
        S[7] = "watch starts as the light reaches  ";
        S[8] = "A's first detector and stops as it ";
        S[9] = "reaches the second, so the clock   ";
        S[10] = "measures the speed of the light.   ";
        S[11] = "All light behaves this way for an  ";
        S[12] = "observer, as long as the observer  ";
        S[13] = "and the source have fixed speeds.  ";
        S[14] = "                                   ";
    } else {
        S[1] = "In this case the observer, B,  will";
        S[2] = "walk toward the source of light.   ";
        S[3] = "Common sense says that the light   ";
        S[4] = "must then reach his second detector";
        S[5] = "sooner, because he moves to meet   ";
        S[6] = "it. His clock would show a shorter ";
        S[7] = "time and so a speed greater than C,";
        S[8] = "a C+ speed.  Relativity says that  ";
        S[9] = "C is the speed of light for every  ";
        S[10] = "observer, moving or not. Any device";
        S[11] = "that measures the speed of light,  ";
        S[12] = "however fast it moves, will always ";
        S[13] = "read C. Its clock must show C as   ";
        S[14] = "the speed, never greater than C.   ";
        S[15] = "                                   ";
    }
}

} // namespace

namespace {

// One run of the device: the pictures built on the first call, then the light wave sent
// toward A's or B's device while the stopwatch ticks. Its members are the original's locals.
class MeasureRun {
  public:
    MeasureRun(int testMove, bool swoosh, char &chMain)
        : TESTMOVE(testMove), SWOOSH(swoosh), CHMAIN(chMain) {}
    void run();

  private:
    void commonStart();
    void buildPictures();
    void drawHalfDevice();
    void captureDevices();
    void captureHalfWave();
    void setUpRun();
    bool waitForEnter();
    void placeSecondStopwatch();
    bool moveWave();
    void clockTick();
    void stopClock();
    void markArrival();
    void describeStart() const;
    void describeEnd() const;
    // The ticks B's stopwatch shows, and A's placed one (0 before it starts).
    int bTicks() const { return std::min(tickCount, VIEWOFB ? 8 : stopTicks); }
    int aTicks() const { return tickCount > 0 && GAMMAXO >= nearest(0.27 * W) ? tickCount : 0; }
    double angleOf(int ticks) const { return (2 - ticks) * std::numbers::pi / 4; }
    void putWave();
    void *bDevice() const { return STOPCLOCK && !VIEWOFB ? SPEED2TEST : SPEEDTESTB; }
    int bHandTicks() const { return STOPCLOCK && SYNCHRONIZE ? oldTickCount : tickCount; }

    const int TESTMOVE;
    const bool SWOOSH;
    char &CHMAIN;
    const int W = GETMAXX(), H = GETMAXY();
    int XASP = 0, YASP = 0;
    int CHEIGHT = 0, CWIDTH = 0;
    double a = 0;
    int CIRCLEX = 0, CIRCLEY = 0, CIRCLERAD = 0, LOCATELIGHT = 0;
    int GAMMAX = 0, GAMMAXO = 0;
    // The angles are whole multiples of a quarter of pi: they are kept as tick counts, so that
    // no rounding can decide when a clock stops.
    int tickCount = 0, oldTickCount = 0;
    bool FIRST = true, FIRST2 = true, STOPCLOCK = false;
    double SPEEDUP1 = 0, SPEEDUP3 = 0;
    bool CARRYLINE = false, ONCEENOUGH = false, CLOCKSTART = false;
    int LEAVEITTHERE = 0;
    char CH = 0, CH2 = ' ';
    int HALF = 1;
    int NEWCIRCLEX = 0, NEWCIRCLEY = 0, tickFrom = 0, tickEvery = 0, stopTicks = 0;
    double E = 0;
};

void MeasureRun::run() {
    commonStart();
    if (FIRSTIMAGE) buildPictures();
    if (!COPYDONE) return; // the title screen only wanted the pictures
    setUpRun();
    if (!waitForEnter()) return;
    placeSecondStopwatch();
    bool going = true;
    while (going) going = moveWave();
    if (CH2 != 'Q') {
        markArrival();
        describeEnd();
    }
    CHMAIN = readWaitKey();
}

// Common start. "C" is measured in the style the caller left, as the labels are drawn in it.
void MeasureRun::commonStart() {
    SETTEXTJUSTIFY(0, 2);
    CHEIGHT = TEXTHEIGHT("C");
    CWIDTH = TEXTWIDTH("C");
    GETASPECTRATIO(XASP, YASP);
    a = double(XASP) / YASP;
    lessonTextStyle();
    SETVIEWPORT(0, 0, W, H, 1);
    CIRCLEX = nearest(W / 2.0 / 2);
    CIRCLEY = nearest(H / 4.0 / 2);
    CIRCLERAD = D == 1 ? nearest(H / 10.0 / 2) : nearest((H / 10.0 / 3) * YASP / XASP);
    LOCATELIGHT = 2 * nearest(a * H / 10 / 2);
}

// The pictures the title and the runs put: the half-size device, plain and labelled A and B,
// and the half-size light wave.
void MeasureRun::buildPictures() {
    drawHalfDevice();
    captureDevices();
    captureHalfWave();
    FIRSTIMAGE = false;
}

void MeasureRun::drawHalfDevice() {
    SETCOLOR(D == 1 ? 1 : 10);
    SETLINESTYLE(0, 0, 1);
    SETWRITEMODE(0);
    // The half-size device: arms, dial, bench and posts. Drawn clipped to the pictures'
    // rectangle: the observer's feet reach one row below it on EGA, and what the pictures
    // do not hold would stay on the title screen (and in its shrunken copies).
    SETVIEWPORT(0, 0, W, nearest(2.0 * H / 4 / 2), 1);
    LINE(nearest(0.3 * W / 2), CIRCLEY, CIRCLEX - CIRCLERAD, CIRCLEY);
    LINE(nearest(0.7 * W / 2), CIRCLEY, CIRCLEX + CIRCLERAD, CIRCLEY);
    ARC(CIRCLEX, CIRCLEY, 0, 360, CIRCLERAD);
    int benchY = nearest(2.0 * H / 4 / 2);
    LINE(nearest(0.1 * W / 2), benchY, nearest(0.9 * W / 2), benchY);
    LINE(nearest(0.3 * W / 2), nearest(H / 4.0 / 2), nearest(0.3 * W / 2), benchY);
    LINE(nearest(0.7 * W / 2), nearest(H / 4.0 / 2), nearest(0.7 * W / 2), benchY);
    // The observer standing beside it.
    int HX = CIRCLEX + nearest(0.4 * W * 3 / 8), TY = CIRCLEY + nearest(H / 40.0);
    ARC(HX, CIRCLEY, 0, 360, nearest(CIRCLERAD / 2.0));
    for (int side : {-1, 1}) {
        int ex = HX + side * nearest(W / 40.0), ey = TY + nearest(H / 32.0);
        LINE(HX, TY, ex, ey);
        LINE(ex, ey, HX, TY + nearest(H / 18.0));
    }
    int hipX = CIRCLEX + nearest(0.15 * W), hipY = CIRCLEY + nearest(0.6 * H / 8);
    LINE(HX, TY, hipX, hipY);
    LINE(hipX, hipY, CIRCLEX + nearest(0.15 * W - 4 * D), CIRCLEY + nearest(H / 8.0));
    LINE(hipX, hipY, CIRCLEX + nearest(0.15 * W + 4 * D), CIRCLEY + nearest(H / 8.0));
}

void MeasureRun::captureDevices() {
    const int benchY = nearest(2.0 * H / 4 / 2);
    int rdX1 = nearest(0.1 * W / 2), rdY1 = CIRCLEY - nearest(a * H / 10 / 2);
    int rdX2 = nearest(0.9 * W / 2), rdY2 = benchY;
    SPEEDTEST = capture(rdX1, rdY1, rdX2, rdY2);
    if (!COPYDONE) {
        // The labelled copies: each is taken, then put back in XOR to clear the area again.
        // The labels reach past the picture's right edge on the wider screens: clipped to
        // it, they leave nothing behind.
        int lx = CIRCLEX + nearest(0.15 * W + 10 * D), ly = CIRCLEY + nearest(H / 60.0);
        SETVIEWPORT(0, 0, rdX2, H, 1);
        {
            ReadAsLabel label;
            OUTTEXTXY(lx, ly, "B");
        }
        SPEEDTESTB = capture(rdX1, rdY1, rdX2, rdY2);
        PUTIMAGE(rdX1, rdY1, SPEEDTESTB, XORPUT);
        PUTIMAGE(rdX1, rdY1, SPEEDTEST, XORPUT);
        {
            ReadAsLabel label;
            OUTTEXTXY(lx, ly, "A");
        }
        SPEEDTESTA = capture(rdX1, rdY1, rdX2, rdY2);
        PUTIMAGE(rdX1, rdY1, SPEEDTESTA, XORPUT);
        SETVIEWPORT(0, 0, W, H, 1);
    }
}

void MeasureRun::captureHalfWave() {
    // The half-size light wave: half the width, the same wavelength in steps.
    YADJUST1 = nearest(H * 110.0 / 199 / 2);
    YADJUST2 = nearest(H * 95.0 / 199 / 2) - 1;
    YADJUST3 = nearest(H * 62.5 / 199 + 1);
    COLORIT = lightColour();
    X = 0;
    SWAVE = 0;
    do {
        PUTPIXEL(nearest(X / 2.0), YADJUST1 + SWAVE, COLORIT);
        X += 4 * D;
        SWAVE =
            nearest((H * 15.0) / 199 / 2 * std::sin(2 * std::numbers::pi * (double(X) / D) / 80));
    } while (X < 85 * D);
    GAMMAP = capture(0, YADJUST2, nearest(88.0 * D / 2), YADJUST3);
    PUTIMAGE(0, YADJUST2, GAMMAP, XORPUT);
}

// The device the light goes toward, its stopwatch and the wave at the start.
void MeasureRun::setUpRun() {
    PUTIMAGE(nearest(W - 0.8 * W / 2), 0, TESTMOVE == 0 ? SPEEDTESTA : SPEEDTESTB, XORPUT);
    GAMMAX = 0;
    GAMMAXO = TESTMOVE == 0 ? nearest(0.55 * W) : nearest(0.255 * W);
    CIRCLEX += nearest(0.55 * W);
    CIRCLEY = nearest(a * H / 10 / 2);
    putWave();
    SPEEDUP1 = 0.6 * W;
    SPEEDUP3 = SPEEDUP1 - TESTMOVE * GAMMAX;
    SETWRITEMODE(1);
}

// The wave is drawn as every frame draws it (twice, a pixel apart, on VGA), so that the first
// frame's erase leaves no copy of it behind.
void MeasureRun::putWave() {
    PUTIMAGE(GAMMAX, LOCATELIGHT, GAMMAP, XORPUT);
    if (D == 2) PUTIMAGE(GAMMAX + 1, LOCATELIGHT, GAMMAP, XORPUT);
}

// The observer's page, on the first run only; false when the user quits at it.
bool MeasureRun::waitForEnter() {
    if (READPROMPT) {
        observerPage(TESTMOVE);
        lessonTextStyle();
        FINAL = true;
        const std::string &line1 = S[1].str();
        int tw = TEXTWIDTH(line1), cw = TEXTWIDTH(line1.substr(0, 1));
        int XDIM1 = D == 1 ? nearest((W - tw) / 2.0) - cw : nearest((W - tw) / 2.0 - cw);
        int YDIM1 = H - 19 * TEXTHEIGHT(line1);
        WIND = true;
        SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
        {
            ReadAsPrompt prompt;
            OUTTEXTXY(10 * D, designY(190), "PRESS ENTER TO CONTINUE OR Q(UIT)");
        }
        READPROMPT = false;
    }
    describeStart();
    do CH = readWaitKey();
    while (CH != 13 && CH != 'Q');
    if (CH == 'Q') {
        CHMAIN = 'Q';
        return false;
    }
    return true;
}

// The placed device's dial and the second stopwatch (A's device placed by the caller).
void MeasureRun::placeSecondStopwatch() {
    NEWCIRCLEX = nearest(0.511 * W);
    // Its centre is that of the dial in A's picture: 0.23 of the height on VGA, 0.22 on CGA,
    // and on EGA, whose dial is squashed, 4 pixels above 0.23.
    NEWCIRCLEY = placedDialY();
    tickFrom = TESTMOVE * nearest(0.255 * W) + (1 - TESTMOVE) * nearest(0.55 * W);
    tickEvery = nearest(0.05 * W / 2);
    // A's clock stops at its eighth tick, B's at its fifth; left where the light first reached
    // it, B's clock runs the eight ticks.
    stopTicks = TESTMOVE == 0 ? 8 : 5;
    E = (1 - TESTMOVE) * nearest(0.8 * W) + TESTMOVE * nearest(0.46 * W);
}

// One frame: the wave (and B's device) one step on, the clocks' ticks; false once the run
// is over or the user quits.
bool MeasureRun::moveWave() {
    if (!SWOOSH) putWave(); // with SWOOSH the old copies stay and make a trail
    bool carried = TESTMOVE == 1 && CARRYLINE && !VIEWOFB;
    if (carried) hand(CIRCLEX - GAMMAX, CIRCLEY, CIRCLERAD, a, angleOf(bHandTicks() - 1));
    if (TESTMOVE == 1) PUTIMAGE(nearest(SPEEDUP3), 0, bDevice(), XORPUT);
    if (D == 1)
        GAMMAX += TESTMOVE == 0 ? 2 : 1;
    else
        GAMMAX += SWOOSH ? 8 : TESTMOVE == 0 ? 4 : HALF;
    HALF = 1 - HALF;
    if (!(VIEWOFB && CLOCKSTART)) SPEEDUP3 = SPEEDUP1 - TESTMOVE * GAMMAX;
    putWave();
    if (TESTMOVE == 1) {
        PUTIMAGE(nearest(SPEEDUP3), 0, bDevice(), XORPUT);
        if (carried) hand(CIRCLEX - GAMMAX, CIRCLEY, CIRCLERAD, a, angleOf(bHandTicks() - 1));
    }

    if (GAMMAX >= tickFrom && (SYNCHRONIZE || !STOPCLOCK) && GAMMAX - GAMMAXO >= tickEvery)
        clockTick();
    if ((!VIEWOFB && !STOPCLOCK && tickCount >= stopTicks) || (VIEWOFB && tickCount >= 8))
        stopClock();
    if (STOPCLOCK && !ONCEENOUGH && !VIEWOFB && TESTMOVE == 1) {
        PUTIMAGE(nearest(SPEEDUP3), 0, SPEED2TEST, XORPUT); // B now shows "C+"
        ONCEENOUGH = true;
        oldTickCount = tickCount;
    }
    if (TESTMOVE == 0 && D == 1) DELAY(10);

    if (CH2 == 'q') CH2 = 'Q';
    if (KEYPRESSED()) {
        CH = readWaitKey(false);
        if (CH != 13) CH2 = 'Q';
    }
    if (CH2 == 'Q') return false;
    if (!SYNCHRONIZE && GAMMAX >= nearest(E)) return false;
    if (SYNCHRONIZE && !VIEWOFB && GAMMAX >= nearest(0.465 * W)) return false;
    if (VIEWOFB && GAMMAX >= nearest(0.475 * W)) return false;
    return true;
}

// A tick of the stopwatches: the hands one step on, and the tick heard.
void MeasureRun::clockTick() {
    CLOCKSTART = true;
    if (TESTMOVE == 1 && SYNCHRONIZE) {
        describe(placedTick(bTicks(), STOPCLOCK, aTicks()));
        CH2 = readWaitKey(false);
    }
    if (!ONCEENOUGH) {
        if (!VIEWOFB) {
            CARRYLINE = true; // B's hand travels with B
        } else {
            CARRYLINE = false;
            LEAVEITTHERE = GAMMAX * TESTMOVE;
            ONCEENOUGH = true;
        }
    }
    if (!STOPCLOCK) {
        int cx = VIEWOFB ? CIRCLEX - LEAVEITTHERE : CIRCLEX - GAMMAX * TESTMOVE;
        if (!FIRST) hand(cx, CIRCLEY, CIRCLERAD, a, angleOf(tickCount - 1));
        hand(cx, CIRCLEY, CIRCLERAD, a, angleOf(tickCount));
    }
    if (SYNCHRONIZE && GAMMAX >= nearest(0.27 * W)) {
        hand(NEWCIRCLEX, NEWCIRCLEY, CIRCLERAD, a, angleOf(tickCount - 1));
        if (FIRST2) hand(NEWCIRCLEX, NEWCIRCLEY, CIRCLERAD, a, angleOf(tickCount - 1));
        hand(NEWCIRCLEX, NEWCIRCLEY, CIRCLERAD, a, angleOf(tickCount));
    }
    FIRST = false;
    FIRST2 = false;
    GAMMAXO = GAMMAX;
    ++tickCount;
    SOUND(1000);
    DELAY(2);
    NOSOUND();
}

// The light has reached the second detector: the clock stops, A's dial is marked C.
void MeasureRun::stopClock() {
    STOPCLOCK = true;
    if (TESTMOVE == 0) {
        {
            ReadAsLabel label;
            OUTTEXTXY(CIRCLEX - nearest(CIRCLERAD * std::sqrt(2.0) / 2) - nearest(1.5 * CWIDTH),
                      CIRCLEY +
                          nearest(a * CIRCLERAD * std::sqrt(2.0) / 2 - nearest(CHEIGHT / 10.0)),
                      "C");
        }
    }
    if (!VIEWOFB) {
        describe(SYNCHRONIZE ? placedStop(bTicks(), aTicks())
                             : observerStopped(TESTMOVE == 1, tickCount));
        CH2 = readWaitKey(false);
    }
    if (TESTMOVE == 1 && !VIEWOFB) PUTIMAGE(nearest(SPEEDUP3), 0, SPEEDTESTB, XORPUT);
}

// The mark C stands over the dial's arm line of each clock that measured the light.
void MeasureRun::markArrival() {
    auto markTop = [&](int armY) { return markTopOver(armY, armY - nearest(0.037 * H)); };
    if (SYNCHRONIZE && GAMMAX >= nearest(0.465 * W)) {
        ReadAsLabel label;
        OUTTEXTXY(NEWCIRCLEX - nearest(0.07 * W), markTop(NEWCIRCLEY), "C");
    }
    {
        ReadAsLabel label;
        if (VIEWOFB) OUTTEXTXY(CIRCLEX - LEAVEITTHERE - nearest(0.07 * W), markTop(CIRCLEY), "C");
    }
}

// What the run's first picture shows, and its last.
void MeasureRun::describeStart() const {
    if (TESTMOVE == 0)
        describe(pictured::kObserverA);
    else if (!SYNCHRONIZE)
        describe(pictured::kObserverB);
    else
        describe(VIEWOFB ? pictured::kPlacedAStopB : pictured::kPlacedA);
}

void MeasureRun::describeEnd() const {
    if (TESTMOVE == 0)
        describe(pictured::kLightPastA);
    else if (!SYNCHRONIZE)
        describe(pictured::kBShowsCPlus);
    else
        describe(placedEnd(VIEWOFB, bTicks(), tickCount));
}

} // namespace

void MEASUREC(int TESTMOVE, bool SWOOSH, char &CHMAIN) {
    MeasureRun(TESTMOVE, SWOOSH, CHMAIN).run();
}

} // namespace COMMONSE

void MEASUREC(int testMove, bool swoosh, char &lastKey) {
    COMMONSE::MEASUREC(testMove, swoosh, lastKey);
}
