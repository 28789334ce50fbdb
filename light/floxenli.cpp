// FLOXENLI, the light tutor: start-up, the entry menu, the Beginning chain, the second menu,
// and the photon lessons of the second mystery.

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "pictures.h"
#include "wave.h"

#include <algorithm>
#include <cstring>
#include <string>

char CH1 = ' ', CH2 = ' '; // the entry menu's choice, and the one before it
char CHMAIN = ' ';         // last key of a light-speed or relativity lesson: 'Q' quit, 13 go on
char CH = ' ';             // last key of a second-menu lesson
HeapMark HEAPMARKPTR = 0;  // the heap as the menu found it, given back after each lesson
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0, X1LINE = 0; // second-mystery geometry
STRARRAYTYPE S; // page buffer handed to the third mystery

// The photon lessons of the second mystery.

using MAKEWAVU::COLORIT;

bool CATCHPHOTON = false; // the next run stops at its first pause and the counter catches
int PHCNTST = 0;          // x of the photo counter's home
void *POINTCOUNT = nullptr;

namespace {

void fullView() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
}

// Reads upper-cased keys until one of KEYS (or the right arrow when RIGHT) arrives.
char waitKeys(const char *keys, bool right = false) {
    bool gor = false;
    for (;;) {
        char c = readArrowKey(true, gor);
        if (right && gor) return c;
        if (c != 0 && std::strchr(keys, c)) return c;
    }
}

// The plate, seen edge-on behind the holes, turns to face the viewer; a key stops it and is
// left for the page's wait. Returns how far it turned.
int turnPlate(int x1line, int yloc1) {
    const double gy = designScaleY();
    const int PLATEX = x1line + nearest(GETMAXX() * 0.27), PLATE2X = PLATEX;
    const int PLATEHIY = 0, PLATELOY = yloc1;
    const int PLATE2HIY = nearest(gy * 10), PLATE2LOY = yloc1 - nearest(gy * 10);
    SETWRITEMODE(1);
    int X = 0, Y = 0;
    LINE(PLATEX, 0, PLATEX, PLATELOY); // the plate seen edge-on goes
    auto outline = [&] {
        int xb = PLATEX + X * D + 1;
        LINE(xb, 0, xb, PLATELOY);
        LINE(PLATE2X, PLATE2HIY - Y, PLATE2X, PLATE2LOY + Y);
        LINE(PLATE2X, PLATE2HIY - Y, xb, PLATEHIY);
        LINE(PLATE2X, PLATE2LOY + Y, xb, PLATELOY);
    };
    outline();
    do {
        outline();
        ++X;
        ++Y;
        outline();
        DELAY(50);
    } while (PLATE2LOY + Y < PLATELOY && !KEYPRESSED());
    return X;
}

// The bands on the plate, X steps wide: nine steps a band, densest at their centres.
void drawBands(int x1line, int yloc1, int X) {
    const double gy = designScaleY();
    const int PLATEX = x1line + nearest(GETMAXX() * 0.27), PLATE2X = PLATEX;
    const int PLATELOY = yloc1;
    SETWRITEMODE(0);
    int Y = 0;
    int K = 1, n = 1;
    SETLINESTYLE(D == 2 ? 3 : 0, 0, 1);
    const int dy3 = nearest(gy * 3), dy30 = nearest(gy * 30);
    auto spread = [&](int m) {
        double yup = 0.075 * m;
        return nearest(gy * 30 * yup * yup * yup);
    };
    // Nine steps a band, seven of them with a second line: bands densest at their centres.
    do {
        double YUP = 0.075 * n;
        if (D == 2 && YUP > 0.4) SETLINESTYLE(1, 0, 1);
        LINE(PLATE2X, Y - dy3, PLATEX + X * D, Y - dy3);
        if (n >= 2 && n <= 8) {
            int y2 = Y - 2 * spread(n) - dy3;
            LINE(PLATE2X, y2, PLATEX + X * D, y2);
        }
        Y = K * dy30 + spread(n);
        ++n;
        if (n == 10) {
            Y = K * dy30;
            ++K;
            if (D == 2) {
                if (K == 3)
                    SETLINESTYLE(3, 0, 1);
                else if (K == 2)
                    SETLINESTYLE(0, 0, 1);
                else if (K == 4 || K == 5)
                    SETLINESTYLE(1, 0, 1);
            }
            n = 1;
        }
    } while (Y < PLATELOY);
}

} // namespace

void PHOTOPLATE(int xdim1, int ydim1, int x1line, int xloc1, int yloc1, char &ch) {
    (void)xdim1; // accepted with the window corners, which the plate does not use
    (void)ydim1;
    (void)xloc1;
    drawBands(x1line, yloc1, turnPlate(x1line, yloc1));
    SETLINESTYLE(0, 0, 1);
    fullView();
    WAVETEXT(6);
    ch = waitKeys(" Q");
}

void PHOTONONLY(char &ch) {
    CLEARDEVICE();
    DRAWHOLES(X1LINE, YLOC1);
    SHOWCOUNTER = true;
    fullView();
    MAKEWAVE(ch);
}

namespace {

// One showing of the photon lesson.
class PhotonRun {
  public:
    PhotonRun(void *single, void *twice) : GAMMAP3(single), DOUBLE(twice) {}
    void run();

  private:
    struct Spot {
        int x, y;
    };
    Spot inPhaseUpper(int n) const {
        return {SPEED1 + SPEED2 * n + D, SPEED3 - nearest(gy * 40 - n * gy * 0.145)};
    }
    Spot inPhaseLower(int n) const {
        return {SPEED1 + SPEED2 * n + D, SPEED3 - nearest(gy * 20 + n * gy * 0.145)};
    }
    Spot cancelUpper(int n) const {
        return {nearest(SPEED1 + n * SPEED4 + D), SPEED3 - nearest(gy * 40 - n * gy * 0.45)};
    }
    Spot cancelLower(int n) const {
        return {SPEED1 + n * SPEED2 + D, SPEED3 - nearest(gy * 20 - n * gy * 0.15)};
    }
    void put(Spot s, void *picture) const { PUTIMAGE(s.x, s.y, picture, XORPUT); }
    void pair(int n) const; // the two pictures of frame n (a second call removes them)
    int packetX(int m) const { return LOCPHOTX + D + (D == 1 ? nearest(m / 2.0) : m); }
    // The packet's height at a sample; past the end of the table the packet lies on the axis.
    static int height(int i) { return i >= 0 && i <= 84 ? WAVEPHOARRAY[size_t(i)] : 0; }
    bool packet();       // true when the user quit
    bool frames();       // one run's frames; true when the lesson ends
    bool inPhaseEnd();   // true when the user quit
    bool cancelScript(); // true when the user quit
    bool halfCycleCancels(int x0, Spot moved);
    bool doubledFrequency(int x0, Spot moved);
    void showPhotoCounter();
    void catchPhotons(); // run 3's counter and the closing pages

    void *GAMMAP3, *DOUBLE;
    double gx = designScaleX(), gy = designScaleY();
    int N = 0, M = 0, K = 1;
    int SPEED1 = 0, SPEED2 = 0, SPEED3 = 0;
    double SPEED4 = 0;
    int WAVESPEED2 = 0, WAVESPEED3 = 0, WAVESPEED4 = 0;
    bool FIRST = true, FIRSTBIGWAVE = true, INTERFERE = false;
};

void PhotonRun::pair(int n) const {
    if (!INTERFERE) {
        put(inPhaseUpper(n), GAMMAP3);
        SETCOLOR(15);
        put(inPhaseLower(n), GAMMAP3);
        SETCOLOR(lightColour());
    } else {
        SETCOLOR(15);
        put(cancelUpper(n), GAMMAP3);
        SETCOLOR(14);
        put(cancelLower(n), GAMMAP3);
    }
}

bool PhotonRun::packet() {
    if (FIRST) {
        // The packet standing in front of the laser.
        for (M = 1; M <= 84; ++M) PUTPIXEL(packetX(M), LOCPHOTY + height(M + D + 1 - K), COLORIT);
        M = 1;
        WAVETEXT(16);
        if (waitKeys("RQ", true) == 'Q') return true;
        fullView();
        FIRST = false;
    }
    // It slides into the barrier, one sample a frame, its right end cut off just before it. The
    // clear reaches the standing packet's last sample too, which the sliding frames do not draw.
    int right = std::max(WAVESPEED3, packetX(84));
    do {
        for (; M <= 83; ++M) PUTPIXEL(packetX(M), LOCPHOTY + height(M + D + 1 - K), COLORIT);
        ++K;
        M = K;
        if (D == 2) DELAY(10);
        clearRect(LOCPHOTX + D, WAVESPEED2, right, WAVESPEED4);
        LINE(X1LINE, WAVESPEED2, X1LINE, WAVESPEED4);
    } while (K < 84);
    return false;
}

bool PhotonRun::frames() {
    while (N < 62) {
        if (FIRSTBIGWAVE && packet()) return true;
        FIRSTBIGWAVE = false;
        pair(N);
        if (N % 15 == 0) {
            describe(CATCHPHOTON
                         ? pictured::kPhotonsStopped
                         : onItsWay("The photon, split in two,", "the holes", "the plate", N, 62));
            if (!INTERFERE) {
                waitRightArrow();
            } else {
                bool gor = false;
                char c;
                do c = readArrowKey(false, gor);
                while (!gor && c != kScanUp);
                if (CATCHPHOTON) {
                    catchPhotons();
                    return true;
                }
            }
        }
        SETCOLOR(14);
        COLORIT = lightColour();
        SETCOLOR(textColour());
        if (D == 2) DELAY(10);
        pair(N);
        SETCOLOR(14);
        SETCOLOR(textColour());
        fullView();
        ++N;
    }
    return false;
}

bool PhotonRun::inPhaseEnd() {
    WAVETEXT(17);
    put(inPhaseUpper(N), GAMMAP3);
    SETCOLOR(15);
    put(inPhaseLower(N), GAMMAP3);
    if (waitKeys("\rQ") == 'Q') return true;
    put(inPhaseUpper(N), GAMMAP3);
    SETCOLOR(15);
    put(inPhaseLower(N), GAMMAP3);
    return false;
}

bool PhotonRun::cancelScript() {
    const int x0 = nearest(SPEED1 + 62 * SPEED4 + D);
    const Spot moved{x0, SPEED3 - nearest(gy * 50 - 62 * gy * 0.45)};
    put(cancelUpper(62), GAMMAP3);
    SETCOLOR(14);
    put(cancelLower(62), GAMMAP3);
    SETCOLOR(lightColour());
    WAVETEXT(18);
    if (waitKeys("Q\r") == 'Q') return true;
    WAVETEXT(19);
    if (waitKeys("HQ") == 'Q') return true;
    if (halfCycleCancels(x0, moved) || doubledFrequency(x0, moved)) return true;
    showPhotoCounter();
    fullView();
    return false;
}

// One picture moved up: only a half cycle of the two still cancels. True when the user quit.
bool PhotonRun::halfCycleCancels(int x0, Spot moved) {
    put(cancelUpper(62), GAMMAP3);
    put(moved, GAMMAP3);
    SETWRITEMODE(0);
    LINE(x0 + 25 * D, designY(100), x0 + 25 * D, designY(80));
    {
        ReadAsPicture pointer;
        OUTTEXTXY(x0 + 21 * D, designY(78), "^");
    }
    {
        ReadAsLabel label; // one label of three lines, beside the page
        OUTTEXTXY(x0 - 35 * D, designY(100), "cancels");
        OUTTEXTXY(x0 - 35 * D, designY(110), "  here ");
        OUTTEXTXY(x0 - 35 * D, designY(120), "  only ");
    }
    WAVETEXT(20);
    if (waitKeys("\rQ") == 'Q') return true;
    WAVETEXT(21);
    if (waitKeys("HQ") == 'Q') return true;
    return false;
}

// Both photons again at twice the frequency. True when the user quit.
bool PhotonRun::doubledFrequency(int x0, Spot moved) {
    SETCOLOR(14);
    put(cancelLower(62), GAMMAP3);
    put(moved, GAMMAP3);
    put({nearest(SPEED1 + SPEED2 * 0.93 * 62 + D), cancelLower(62).y}, DOUBLE);
    put({x0, SPEED3 - nearest(gy * 55 - 62 * gy * 0.45)}, DOUBLE);
    // The pointer moves left: its old line goes in XOR, the new one comes; the page's frame and
    // the counter after it are drawn in copy mode again.
    SETWRITEMODE(1);
    LINE(x0 + 25 * D, designY(100), x0 + 25 * D, designY(80));
    LINE(x0 + 21 * D, designY(100), x0 + 21 * D, designY(80));
    SETWRITEMODE(0);
    SETCOLOR(0);
    OUTTEXTXY(x0 + 21 * D, designY(78), "^");
    SETCOLOR(textColour());
    {
        ReadAsPicture pointer;
        OUTTEXTXY(x0 + 17 * D, designY(78), "^");
    }
    ReadAsLabel label;
    OUTTEXTXY(x0 - 35 * D, designY(100), "cancels");
    SETCOLOR(0);
    OUTTEXTXY(x0 - 35 * D, designY(110), "  here ");
    SETCOLOR(textColour());
    // "near center" is a letter wider than the room between the barrier and the plate line,
    // which ran through its "e": the two words take a line each, "only" a line lower.
    SETCOLOR(0);
    OUTTEXTXY(x0 - 35 * D, designY(120), "  only ");
    SETCOLOR(textColour());
    OUTTEXTXY(x0 - 35 * D, designY(110), "  near ");
    OUTTEXTXY(x0 - 31 * D, designY(120), "center");
    OUTTEXTXY(x0 - 35 * D, designY(130), "  only ");
    WAVETEXT(22);
    if (waitKeys("\rQ") == 'Q') return true;
    WAVETEXT(23);
    CATCHPHOTON = true;
    if (waitKeys("HQ") == 'Q') return true;
    return false;
}

// Everything right of the barrier above the prompt goes; the plate and a photo counter
// behind it come.
void PhotonRun::showPhotoCounter() {
    clearRect(X1LINE + 10 * (GETMAXX() / 319), 0, GETMAXX(), designY(190) - 1);
    int plate = X1LINE + nearest(GETMAXX() * 0.27);
    LINE(plate, 0, plate, YLOC1);
    PHCNTST = 2 * LASERLENGTH + X1LINE + 10 * (GETMAXX() / 319);
    int x1 = PHCNTST + LASERLENGTH, y0 = LOCPHOTY + designY(20), y1 = LOCPHOTY + designY(30);
    LINE(PHCNTST, y0, x1, y0);
    LINE(PHCNTST, y1, x1, y1);
    LINE(PHCNTST, y0, PHCNTST, y1);
    LINE(x1, y0, x1, y1);
    unsigned size = IMAGESIZE(PHCNTST, y0, x1, y1);
    POINTCOUNT = GETMEM(size);
    GETIMAGE(PHCNTST, y0, x1, y1, POINTCOUNT);
}

void PhotonRun::catchPhotons() {
    int COUNTX = 0, COUNTY = 0;
    const int homeY = LOCPHOTY + designY(20);
    // Seven up-arrow pushes bring the counter in front of the lower photon. They are counted:
    // the height reached, compared with 13 pixels per 199 lines in whole multiples, took five
    // pushes on 350 lines and left the counter short of the photon.
    for (int push = 0; push < 7; ++push) {
        PUTIMAGE(PHCNTST + COUNTX, homeY + COUNTY, POINTCOUNT, XORPUT);
        COUNTX -= 5 * D;
        COUNTY -= nearest(gy * 1.67);
        PUTIMAGE(PHCNTST + COUNTX, homeY + COUNTY, POINTCOUNT, XORPUT);
        describe(pushedSteps("The counter", push + 1, 7, "up toward the lower half"));
        bool gor = false;
        char c;
        do c = readArrowKey(false, gor);
        while (c != kScanUp);
    }
    WAVETEXT(24);
    if (waitKeys("\rQ") == 'Q') return;
    WAVETEXT(25);
    if (waitKeys("HQ") == 'Q') return;
    // The upper photon blinks until a key comes; the next page's wait reads that key.
    describe(pictured::kUpperPhotonBlinks);
    do {
        put(cancelUpper(N), GAMMAP3);
        DELAY(500);
        put(cancelUpper(N), GAMMAP3);
        DELAY(500);
    } while (!KEYPRESSED());
    WAVETEXT(26);
    if (waitKeys("\rQ") == 'Q') return;
    WAVETEXT(27);
    if (waitKeys("HRQ") == 'Q') return;
    fullView();
    CLEARVIEWPORT();
    RESEARCH(2);
    waitKeys(" ");
    CLEARVIEWPORT();
    RESEARCH(3);
    waitKeys("\r");
    CLEARVIEWPORT();
    RESEARCH(4);
    waitKeys(" ");
    CLEARVIEWPORT();
}

void PhotonRun::run() {
    CATCHPHOTON = false;
    INTERFERE = false;
    WAVETEXT(14);
    DRAWHOLES(X1LINE, YLOC1);
    LASER();
    if (waitKeys("\rQ") == 'Q') return;
    fullView();
    WAVETEXT(15);
    if (waitKeys("Q", true) == 'Q') return;
    M = 0;
    N = 0;
    K = 1;
    FIRST = true;
    SPEED1 = LOCPHOTX - LASERLENGTH / 2 + WAVELENGTH + nearest(gx * 20);
    SPEED2 = nearest(gx);
    SPEED3 = nearest(gy * 80.5);
    SPEED4 = gx * 0.85;
    int half = nearest(8.0 * GETMAXY() / 199);
    WAVESPEED2 = LOCPHOTY - half;
    WAVESPEED3 = LOCPHOTX + 84;
    WAVESPEED4 = LOCPHOTY + half;
    FIRSTBIGWAVE = true;
    SETWRITEMODE(0);
    SETLINESTYLE(0, 0, 1);
    for (;;) {
        if (!FIRSTBIGWAVE) {
            INTERFERE = true;
            FIRSTBIGWAVE = true;
        }
        K = 1;
        N = 1;
        M = 1;
        SETWRITEMODE(0);
        COLORIT = lightColour();
        if (frames()) return;
        if (!INTERFERE ? inPhaseEnd() : cancelScript()) return;
        if (!INTERFERE) N = 1;
        K = 1;
        fullView();
        INTERFERE = true;
        // A key typed ahead skips the remaining runs.
        if (KEYPRESSED()) break;
    }
    waitKeys("\r ");
}

} // namespace

void MYSTERY(void *gammap3, void *twice) {
    PhotonRun lesson(gammap3, twice);
    lesson.run();
    // The counter picture is the lesson's own; the shell would give it back at the entry menu,
    // but a second showing from the same menu must not pile them up.
    FREEMEM(POINTCOUNT);
    POINTCOUNT = nullptr;
}

namespace {

const char kBlank = ' ';

char readUpper() {
    return readWaitKey();
}

// A menu's key: the next key of the lesson the program was started at, else the person's.
char menuKey() {
    if (char k = takeLessonKey()) return k;
    return readUpper();
}

void drawingColourAndStyle() {
    SETCOLOR(textColour());
    lessonTextStyle();
}

void menuTitle() {
    SETTEXTJUSTIFY(0, 2);
    OUTTEXTXY(0, 20, "SELECT THE ENTRY POINT ");
}

void menuLine(int row, const char *text) {
    OUTTEXTXY(15 * D, designY(row), text);
}

[[noreturn]] void quitProgram() {
    CLOSEGRAPH();
    HALT(0);
}

bool quitOrEnter(char c) {
    return c == 'Q' || c == 13;
}

void lightSpeedFlags(bool readPrompt, bool synchronize, bool viewOfB) {
    READPROMPT = readPrompt;
    SYNCHRONIZE = synchronize;
    VIEWOFB = viewOfB;
}

// The prompt that entry 4 puts over the measuring lesson's own closing prompt.
void entry4Prompt() {
    int y = designY(190);
    SETCOLOR(0);
    OUTTEXTXY(10 * D, y, "PRESS ENTER TO CONTINUE OR Q(UIT)");
    SETCOLOR(14);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(0, y, "ENTER KEY TO CONTINUE, R(REPEAT, Q(UIT)");
    }
    CH = kBlank;
    CH = readUpper();
}

void beginningChain() {
    INTRODUCTION(CHMAIN);
    if (CHMAIN == 'Q') quitProgram();
    do {
        CLEARDEVICE(); // a repeat starts on a clear screen, as the first run does
        lightSpeedFlags(true, false, false);
        MEASUREC(0, false, CHMAIN);
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    CHMAIN = kBlank;
    do {
        CLEARDEVICE();
        lightSpeedFlags(true, false, false);
        MEASUREC(1, true, CHMAIN);
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    CHMAIN = kBlank;
    do {
        SYNCHRONIZE = true;
        VIEWOFB = false;
        CLEARDEVICE();
        TEXTSTUFF(CHMAIN);
        if (CHMAIN != 'Q') ZIPBY();
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    do {
        SYNCHRONIZE = true;
        VIEWOFB = true;
        CLEARDEVICE();
        TEXTSTUFF2(CHMAIN);
        if (CHMAIN != 'Q') ZIPBY(); // Q on the page ends the program, as on every chain page
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    do {
        CLEARDEVICE();
        SHRINKIT(CHMAIN);
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    NEWCOMMONSENSE(CHMAIN);
    if (CHMAIN == 'Q') quitProgram();
    CLEARVIEWPORT();
    LORENZ(CHMAIN);
    if (CHMAIN == 'Q') quitProgram();
    CLEARVIEWPORT();
}

void waitFor(char key) {
    while (readWaitKey(false) != key) {
    }
}

// The second menu's page: the entries of A or of B.
void showSecondMenu() {
    menuTitle();
    if (CH1 == 'A') {
        menuLine(30, " 1.Complete second mystery of C ");
        menuLine(40, " 2.Wave diffraction only ");
        menuLine(50, " 3.Photon diffraction only");
        menuLine(60, " 4.The second mystery, photons only");
        menuLine(70, " 5.Summary of the 2nd mystery");
        menuLine(80, " Q)uit      ");
    } else if (CH1 == 'B') {
        menuLine(30, " 6.The third mystery");
        menuLine(40, " Q)uit      ");
    }
}

// The lesson behind an entry of the second menu.
void runSecondEntry() {
    switch (CH1) {
    case '1':
        CLEARDEVICE();
        DRAWHOLES(X1LINE, YLOC1);
        SHOWCOUNTER = false;
        MAKEWAVE(CH);
        if (CH != 'Q') {
            PHOTOPLATE(XDIM1, YDIM1, X1LINE, XLOC1, YLOC1, CH);
            PHOTONONLY(CH);
            if (CH != 'Q') {
                SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
                CLEARVIEWPORT();
                DRAWHOLES(X1LINE, YLOC1);
                LASER();
                MYSTERY(GAMMAP3, DOUBLE);
            }
        }
        break;
    case '2':
        CLEARDEVICE();
        DRAWHOLES(X1LINE, YLOC1);
        SHOWCOUNTER = false;
        MAKEWAVE(CH);
        // Q in the wave lesson goes back to the menu, as it does in entry 1.
        if (CH != 'Q') PHOTOPLATE(XDIM1, YDIM1, X1LINE, XLOC1, YLOC1, CH);
        break;
    case '3':
        PHOTONONLY(CH);
        break;
    case '4':
        SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
        CLEARVIEWPORT();
        DRAWHOLES(X1LINE, YLOC1);
        LASER();
        MYSTERY(GAMMAP3, DOUBLE);
        break;
    case '5':
        CLEARVIEWPORT();
        RESEARCH(2);
        waitFor(' ');
        CLEARVIEWPORT();
        RESEARCH(3);
        waitFor(13);
        CLEARVIEWPORT();
        RESEARCH(4);
        waitFor(' ');
        CLEARVIEWPORT();
        break;
    case '6':
        THIRDMYST(S);
        break;
    default:
        break;
    }
}

void secondMenu() {
    CH2 = CH1;
    CLOSEGRAPH();
    INITIALIZE(XDIM1, YDIM1, XLOC1, YLOC1, X1LINE);
    MAKEWAVEARRAY();
    LASER();
    MAKEPHOTON();
    CLEARDEVICE();
    do {
        // A lesson leaves its own colour and style; the menu comes back as it first stood.
        drawingColourAndStyle();
        CLEARDEVICE();
        showSecondMenu();
        CH1 = menuKey();
        runSecondEntry();
        if (CH1 != 'Q') CH1 = CH2;
    } while (CH1 != 'Q');
}

// The entry menu's page.
void showEntryMenu() {
    OUTTEXTXY(0, 20, "SELECT THE ENTRY POINT ");
    static const struct {
        int y;
        const char *text;
    } entries[] = {{30, " 1.Beginning-runs entire program "},
                   {40, " 2.Light speed test device "},
                   {50, " 3.Measure light speed "},
                   {60, " 4.Move stopwatch toward the light"},
                   {70, " 5.Place A where light hits"},
                   {80, " 6.What A might think he would see"},
                   {90, " 7.What A sees and measures"},
                   {100, " 8.What if common sense fails?"},
                   {110, " 9.A new common sense-relativity"},
                   {120, "     "},
                   {130, " A.Second mystery"},
                   {140, "     "},
                   {150, " B.Third mystery"},
                   {160, " Q)uit      "}};
    for (auto &e : entries) menuLine(e.y, e.text);
}

// The lesson behind an entry of the entry menu.
void runEntry() {
    switch (CH1) {
    case '1':
        beginningChain();
        break;
    case '2':
        CLEARDEVICE();
        LITEVELOCITY(CHMAIN);
        break;
    case '3':
        CLEARDEVICE();
        lightSpeedFlags(true, false, false);
        MEASUREC(0, false, CHMAIN);
        break;
    case '4':
        do {
            CHMAIN = kBlank;
            CLEARDEVICE();
            lightSpeedFlags(true, false, false);
            MEASUREC(1, true, CHMAIN);
            entry4Prompt();
        } while (!quitOrEnter(CH));
        break;
    case '5':
        do {
            SYNCHRONIZE = true;
            VIEWOFB = false;
            CLEARDEVICE();
            TEXTSTUFF(CHMAIN);
            if (CHMAIN != 'Q') ZIPBY();
        } while (!quitOrEnter(CHMAIN));
        break;
    case '6':
        do {
            SYNCHRONIZE = true;
            VIEWOFB = true;
            CLEARDEVICE();
            TEXTSTUFF2(CHMAIN);
            if (CHMAIN != 'Q') ZIPBY();
            if (CHMAIN != 'Q') CHMAIN = readUpper();
        } while (!quitOrEnter(CHMAIN));
        break;
    case '7':
        do {
            CLEARDEVICE();
            SHRINKIT(CHMAIN);
        } while (!quitOrEnter(CHMAIN));
        break;
    case '8':
        NEWCOMMONSENSE(CHMAIN);
        CLEARVIEWPORT();
        break;
    case '9':
        LORENZ(CHMAIN);
        CLEARVIEWPORT();
        break;
    case 'D':
        DILATION(CHMAIN);
        CLEARVIEWPORT();
        break;
    case 'C':
        COPYWRITE();
        break;
    case 'Q':
        quitProgram();
    default:
        break;
    }
}

void entryMenu() {
    for (;;) {
        SETCOLOR(textColour());
        CLEARDEVICE();
        SETTEXTJUSTIFY(0, 2);
        CH1 = kBlank;
        CHMAIN = kBlank;
        traceHeapNow();
        topMenuShown();
        showEntryMenu();
        CH1 = menuKey();
        runEntry();
        CLRSCR();
        char key = CH1;
        CH2 = kBlank;
        if (key == 'A' || key == 'B' || key == kBlank) secondMenu();
        CH1 = kBlank;
        CLEARVIEWPORT();
        RELEASE(HEAPMARKPTR);
    }
}

} // namespace

void FLOXENLI() {
    INITIALIZE(XDIM1, YDIM1, XLOC1, YLOC1, X1LINE);
    drawingColourAndStyle();
    FIRSTIMAGE = true;
    COPYWRITE();
    entryMenu();
}
