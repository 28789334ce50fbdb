// ELECTRON: the turning tetrahedron with its image cache file, and the lepton lesson.
//
// The lesson is laid out in pixels of the 640 by 480 screen, mixed with positions scaled from
// the screen size. On a smaller screen the fixed pixels, radii and text sizes shrink with it,
// and pages too wide for it are wrapped again; on 640 by 480 none of that changes a pixel.

#include "electron.h"
#include "formulas.h"
#include "pictures.h"
#include "rewrap.h"

#include "../framework/cachefolder.h"
#include "../framework/crt.h"
#include "../framework/files.h"
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/heap.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The lesson module's page buffer and window arguments.
STRARRAYTYPE ST;
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0;
bool WIND = false, FINAL = true;
// The image cache file's folder for this showing of the model ("" for the current directory).
std::string imageFolder;

std::string imageFile() {
    return imageFolder + kImageFileName;
}
std::string imageTemp() {
    return imageFolder + kImageTempName;
}

// The top of the last page shown when it moved up to fit a short screen, else past the bottom.
int movedPageTop = 1 << 30;

// The band below y is cleared for the next page; a page moved up above y goes with it.
void clearBandFrom(int y) {
    clearRect(0, std::min(y, movedPageTop), GETMAXX(), GETMAXY());
    movedPageTop = 1 << 30;
}

double scaleX() {
    return GETMAXX() / 639.0;
}
double scaleY() {
    return GETMAXY() / 479.0;
}
// A radius of the 640 by 480 layout, scaled across so that circles stay round.
int pr(double r) {
    return grid640X(r);
}
// The Small font at the size that takes the room a size took on 480 lines, but never so small
// that its letters and digits run together (M as W, 4 as "+", 6 as 8): at least size 5 on 350
// lines and 4 on 200.
void smallFont(int size) {
    SETTEXTSTYLE(2,
                 0,
                 GETMAXY() >= 479   ? size
                 : GETMAXY() >= 349 ? std::max(size - 2, 5)
                                    : std::max(size - 3, 4));
}

// A page laid out for 640 pixels that would not fit across the screen is wrapped again to the
// cells there are, without its blank spacing lines.
std::vector<std::string> fitAcross(std::initializer_list<const char *> lines, int x) {
    std::vector<std::string> page(lines.begin(), lines.end());
    int cell = std::max(8, TEXTWIDTH(page[0].substr(0, 1)));
    int cols = (GETMAXX() - x) / cell - 2;
    if (int(page[0].size()) <= cols || cols < 8) return page;
    return rewrapLines(page, cols, false);
}

// A page through the writer, top-left corner given; the writer works out the other corner.
// A page that would run off the bottom of the screen moves up until it fits.
void showPage(std::initializer_list<const char *> lines, int x, int y) {
    // On CGA the program's pages take the default font, whose 8-pixel letters fill the cells
    // the page writer lays out there (the Small font's stand apart in them, their lines
    // touching); the lesson's own texts keep the Small font.
    const bool cga = GETMAXY() < 349;
    if (cga) SETTEXTSTYLE(0, 0, 1);
    std::vector<std::string> page = fitAcross(lines, x);
    clearPage(ST);
    int i = 1;
    for (const std::string &l : page)
        if (i <= 24) ST[i++] = l;
    int rows = std::min(int(page.size()), 24) + 1;
    int fitted = std::max(1, std::min(y, GETMAXY() - rows * TEXTHEIGHT(page[0])));
    movedPageTop = fitted < y ? fitted : 1 << 30;
    y = fitted;
    XDIM1 = x;
    YDIM1 = y;
    XLOC1 = 639;
    YLOC1 = 479;
    WIND = false;
    FINAL = true;
    SCREENWRAP(ST, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
    if (cga) smallFont(7);
}

// A block of lines, read in the order written whatever stands beside it.
void writeLines(int x, std::initializer_list<int> ys, std::initializer_list<const char *> lines) {
    ReadAsText block;
    auto y = ys.begin();
    for (const char *l : lines) OUTTEXTXY(x, *y++, l);
}

// Fractions of the screen, and H/2 + k in real arithmetic (k in pixels of 480 lines).
int fx(double f) {
    return nearest(f * GETMAXX());
}
int fy(double f) {
    return nearest(f * GETMAXY());
}
int halfH(double k) {
    return nearest(GETMAXY() / 2.0 + k * scaleY());
}

// ---------------------------------------------------------------------------------------------
// The turning tetrahedron

constexpr int UNITSPH = 500;
constexpr double CON1 = 1.8;
constexpr double LAG = 0.9553166126; // between the two turning spheres
constexpr int kFrames = 12;
constexpr int DEL = 1;                // ms between replayed frames
constexpr double kLastAngle = 1.8944; // generation stops once the next angle reaches it

// The model on 480 lines: the axis spheres' centres (257, 130) and (359, 130), the turning
// spheres' column 308, their radii, and the frame rectangle (247, 35) to (369, 275).
constexpr double kLeftX = (4000 - 1.33 * UNITSPH) / 13, kRightX = (4000 + 1.33 * UNITSPH) / 13;
int X1() {
    return grid640X(kLeftX);
}
int X3() {
    return grid640X(kRightX);
}
int Y1() {
    return grid480Y(130);
}
int X2() {
    return grid640X(308);
}
int axisRad() {
    return pr(50);
}
int RAD2() {
    return pr(50);
}
int RAD4() {
    return pr(48);
}
int fx1() {
    return grid640X(kLeftX - 10);
}
int fy1() {
    return grid480Y(130 - 95);
}
int fx2() {
    return grid640X(kRightX + 10);
}
int fy2() {
    return grid480Y(130 + 145);
}

// Blanks a disk with concentric circles, every other radius on the full-size screen.
void blankDisk(int x, int y, int from, int to) {
    SETCOLOR(0);
    for (int r = pr(from); r <= pr(to); r += scaleX() >= 1 ? 2 : 1) CIRCLE(x, y, r);
}

// The twelve frame pictures. A record's two spare bytes at its end (the size counts 6 bytes
// beyond the pixels, the picture header takes 4) carry the screen's last line number, so that
// a file written in another mode of the same record size is not taken for this mode's.
struct FrameSet {
    std::array<void *, kFrames + 1> POINTARRAY{}; // 1 to 12
    size_t SIZE = 0;

    void release() {
        for (void *&p : POINTARRAY) {
            FREEMEM(p);
            p = nullptr;
        }
    }
    void stamp(uint8_t *p) const {
        p[SIZE - 2] = uint8_t(GETMAXY() & 0xFF);
        p[SIZE - 1] = uint8_t(GETMAXY() >> 8);
    }
    // A record as this mode writes it: the frame rectangle's width - 1 and height - 1, and
    // the stamp of this mode.
    bool valid(const uint8_t *p) const {
        auto word = [p](size_t at) { return unsigned(p[at]) | unsigned(p[at + 1]) << 8; };
        return word(0) == unsigned(fx2() - fx1()) && word(2) == unsigned(fy2() - fy1()) &&
               word(SIZE - 2) == unsigned(GETMAXY());
    }
};

size_t frameSize() {
    return IMAGESIZE(fx1(), fy1(), fx2(), fy2());
}

int frontRow(double insy) {
    return grid480Y((1000 + insy) / 9.5 + 10);
}
int backRow(double insy) {
    return grid480Y((1000 + insy) / 9.5 + 25);
}

void axisOutlines() {
    CIRCLE(X1(), Y1(), axisRad());
    CIRCLE(X3(), Y1(), axisRad());
}

void moveBackSphere(int Y4O, int Y4) {
    SETCOLOR(0);
    CIRCLE(X2(), Y4O, RAD4());
    SETCOLOR(15);
    CIRCLE(X2(), Y4, RAD4());
}

// Draws the frames on the visible screen and captures each one.
void drawFrames(FrameSet &F) {
    bool FIRST = true;
    double INSY2O = 0, INSY4O = 0;
    // The angle is counted in whole degrees so that frame 9 falls on 90 degrees exactly.
    int degrees = 0;
    for (int k = 1; k <= kFrames; ++k) {
        double phi = degrees * std::numbers::pi / 180;
        if (phi >= kLastAngle) break;
        double INSY2 = UNITSPH * CON1 * std::cos(phi);
        double INSY4 = UNITSPH * CON1 * std::cos(phi - LAG);
        int Y2 = frontRow(INSY2), Y4 = backRow(INSY4);
        int Y2O = frontRow(INSY2O), Y4O = backRow(INSY4O);
        if (phi < LAG) {
            moveBackSphere(Y4O, Y4);
            blankDisk(X1(), Y1(), 15, 49);
            blankDisk(X3(), Y1(), 15, 49);
        }
        SETCOLOR(15);
        axisOutlines();
        SETCOLOR(0);
        if (!FIRST) CIRCLE(X2(), Y2O, RAD2());
        if (phi >= LAG) moveBackSphere(Y4O, Y4);
        blankDisk(X2(), Y4, 1, 45);
        if (degrees < 90) {
            SETCOLOR(15); // the axis spheres cover the back sphere until it turns past them
            axisOutlines();
        }
        blankDisk(X2(), Y2, 1, 47);
        SETCOLOR(15);
        CIRCLE(X2(), Y2, RAD2());
        INSY2O = INSY2;
        INSY4O = INSY4;
        degrees += k <= 7 ? 12 : 6;
        FIRST = false;
        // Zeroed first: the record's bytes beyond the picture go to the file as well.
        auto *p = static_cast<uint8_t *>(GETMEM(F.SIZE));
        std::memset(p, 0, F.SIZE);
        GETIMAGE(fx1(), fy1(), fx2(), fy2(), p);
        F.stamp(p);
        F.POINTARRAY[size_t(k)] = p;
    }
}

// Reads the file, keeping it only when it is exactly twelve records of this mode.
bool loadFrames(FrameSet &F) {
    FILEVAR STKFILE;
    ASSIGN(STKFILE, imageFile());
    if (!RESET(STKFILE)) {
        IORESULT();
        return false;
    }
    bool ok = FILESIZE(STKFILE) == long(kFrames * F.SIZE);
    for (int k = 1; ok && k <= kFrames; ++k) {
        auto *p = static_cast<uint8_t *>(GETMEM(F.SIZE));
        F.POINTARRAY[size_t(k)] = p;
        size_t RESULT = BLOCKREAD(STKFILE, p, F.SIZE);
        ok = RESULT == F.SIZE && F.valid(p);
    }
    uint8_t extra;
    if (ok) ok = BLOCKREAD(STKFILE, &extra, 1) == 0 && IORESULT() == 0; // and nothing after
    CLOSE(STKFILE);
    IORESULT();
    if (!ok) F.release();
    return ok;
}

// Writes the frames under the temporary name and renames the complete file into place, so
// that an interrupted run never leaves a file that a later run would replay.
bool saveFrames(const FrameSet &F) {
    FILEVAR STKFILE;
    ASSIGN(STKFILE, imageTemp());
    if (!createNewFile(STKFILE)) {
        IORESULT();
        return false;
    }
    bool ok = true;
    for (int k = 1; ok && k <= kFrames; ++k)
        ok = BLOCKWRITE(STKFILE, F.POINTARRAY[size_t(k)], F.SIZE) == F.SIZE;
    ok = CLOSE(STKFILE) && ok;
    if (ok) ok = RENAMEFILE(STKFILE.name, imageFile()); // the name this run made
    if (!ok) ERASEFILE(STKFILE.name); // only ever the file made here, never through a link
    IORESULT();
    return ok;
}

void loadingPage() {
    clearBandFrom(grid480Y(340));
    showPage({"WAIT A SHORT TIME FOR AN IMAGE FILE TO ENTER THE ",
              "MEMORY..........................................."},
             grid640X(10),
             grid480Y(340));
}

// How long the message about the missing or unusable file stays up after the frames are drawn,
// unless a key is pressed first: its six lines, about fifty words, at a learner's pace.
constexpr int kMessageReadMs = 15000;

// Holds the screen until a key is pressed (the key is taken) or `ms` have passed.
void holdForReading(int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (KEYPRESSED()) {
            readKeyPress();
            return;
        }
        DELAY(100);
    }
}

// No usable file: the frames are drawn while the user watches, then saved if the directory
// takes them; either way they play.
void generate(FrameSet &F, bool missing) {
    CLEARVIEWPORT(); // the loading page may be there, from a file that was no good
    if (missing)
        writeLines(grid640X(40),
                   {grid480Y(300), grid480Y(320)},
                   {"THERE IS NO FLOXENFILE.BIN IN YOUR CURRENT ",
                    "DIRECTORY. YOUR PROGRAM WILL GENERATE ONE"});
    else
        writeLines(grid640X(40),
                   {grid480Y(300), grid480Y(320)},
                   {"THE FLOXENFILE.BIN IN YOUR CURRENT DIRECTORY",
                    "CANNOT BE USED. YOUR PROGRAM WILL MAKE A NEW ONE"});
    writeLines(grid640X(40),
               {grid480Y(340), grid480Y(360), grid480Y(380), grid480Y(400)},
               {"IN YOUR CURRENT DIRECTORY. IT WILL TAKE A FEW",
                "SECONDS TO DO THIS. YOU ARE WATCHING THOSE",
                "MAGES BEING CREATED. AS LONG AS THAT FILE IS",
                "THERE YOU WILL NEVER NEED TO WAIT AGAIN"});
    drawFrames(F);
    // The frames take well under a tenth of a second: the message would be gone before it
    // could be read.
    holdForReading(kMessageReadMs);
    describe(pictured::kLeptonDrawn);
    CLEARVIEWPORT();
    bool saved = saveFrames(F);
    if (saved)
        writeLines(grid640X(40),
                   {grid480Y(400), grid480Y(420), grid480Y(440), grid480Y(460)},
                   {"THE IMAGE FILE HAS BEEN CREATED IN",
                    "YOUR CURRENT DIRECTORY,(WHERE THE",
                    "FLOXENMA.EXE FILE SHOULD NOW BE.)",
                    "PRESS ENTER "});
    else
        OUTTEXTXY(grid640X(40), grid480Y(400), "THE IMAGE FILE COULD NOT BE SAVED.  PRESS ENTER");
    READLN();
    if (saved) {
        // Played from the file just written, as every later run will play it.
        F.release();
        loadingPage();
        if (!loadFrames(F)) drawFrames(F);
    }
}

void replay(const FrameSet &F) {
    clearBandFrom(grid480Y(340));
    showPage({"SEE THE FOUR UNIT SPHERES TIGHTLY BOUND INTO A   ",
              "TETRAHEDRON, SPINNING ABOUT THE AXIS THROUGH TWO ",
              "OF THEM. IS IT A HELIUM NUCLEUS, A PIECE OF A    ",
              "NEUTRON STAR, OR A SMALL REGION OF THE UNIVERSE  ",
              "OF SPHERES YOU SAW IN THE TUTORIAL? STOP THE     ",
              "ROTATION BY PRESSING ENTER WHEN ONE SPHERE HIDES ",
              "THE OTHER----PRESS ENTER"},
             grid640X(10),
             grid480Y(340));
    SETCOLOR(15);
    axisOutlines();
    describe(pictured::kLeptonTurning);
    // The key is looked at only after a whole swing forwards and back.
    do {
        for (int k = 1; k <= kFrames; ++k) {
            PUTIMAGE(fx1(), fy1(), F.POINTARRAY[size_t(k)], COPYPUT);
            DELAY(DEL);
        }
        for (int k = kFrames; k >= 1; --k) {
            PUTIMAGE(fx1(), fy1(), F.POINTARRAY[size_t(k)], COPYPUT);
            DELAY(DEL);
        }
    } while (!KEYPRESSED());
    READLN();
}

// ---------------------------------------------------------------------------------------------
// The lepton lesson

constexpr int WNO = 7000, K = 510; // the proton's place in model units

struct LessonPictures {
    void *MUONP = nullptr, *SCREENP = nullptr, *SCREENP2 = nullptr;
};

// A Key wait: Q ends the lesson, any other key goes on. An arrow key is one key: its scan
// code is read with it.
bool quitKey(char &CH) {
    KeyPress k = readKeyPress();
    CH = k.extended ? 0 : UPCASE(k.code);
    return CH == 'Q';
}

// The axis spheres are those of the turning model.
int XX1() {
    return X1();
}
int XX3() {
    return X3();
}
int YY1() {
    return Y1();
}
int RAD() {
    return axisRad();
}

void axisSpheres() {
    CIRCLE(XX1(), YY1(), RAD());
    CIRCLE(XX3(), YY1(), RAD());
}

int proX(double units) {
    return grid640X(units / 14.75 / 1.65);
}
int neutronY() {
    return halfH(-41.66666667 + 60);
}
int muonY() {
    return halfH(-114.5833333);
}

void neutronSpheres() {
    CIRCLE(grid640X(236), neutronY(), pr(170));
    CIRCLE(grid640X(575), neutronY(), pr(170));
}

void captionBox() {
    clearRect(0, grid480Y(35), grid640X(255), nearest(GETMAXY() / 439.0 * 135));
}

void captions(std::initializer_list<const char *> lines) {
    writeLines(grid640X(5),
               {grid480Y(35), grid480Y(55), grid480Y(75), grid480Y(95), grid480Y(115)},
               lines);
}

void prompt2(const char *a, const char *b) {
    writeLines(grid640X(80), {grid480Y(440), grid480Y(460)}, {a, b});
}

// On 200 lines the three prompt lines at the foot of the diagram, 7 rows apart, are as tall as
// their letters: there they stand 8 rows apart from row 176, and from the left edge, so that the
// ownership notice on the rows of the second and third keeps a clear gap from them.
bool cgaPrompts() {
    return GETMAXY() < 349;
}
int promptY(int line) {
    static const int ys[3] = {428, 445, 462};
    return cgaPrompts() ? 176 + 8 * line : grid480Y(ys[line]);
}

void prompt3(const char *a, const char *b, const char *c) {
    writeLines(cgaPrompts() ? 2 : grid640X(50), {promptY(0), promptY(1), promptY(2)}, {a, b, c});
}

void ownershipNotice() {
    // A line that would pass the screen's right edge ends at it instead, clear of the prompt
    // lines to its left.
    auto at = [](const char *line) { return std::min(fx(0.8), GETMAXX() + 1 - TEXTWIDTH(line)); };
    ReadAsLabel label;
    OUTTEXTXY(at("COPYRIGHT"), cgaPrompts() ? promptY(1) : fy(0.92), "COPYRIGHT");
    OUTTEXTXY(at("FLOXEN PROGRAMS"), cgaPrompts() ? promptY(2) : fy(0.96), "FLOXEN PROGRAMS");
}

// The band of the prompt lines is cleared from the top of the first line, so that no tops of
// the letters before them stay.
int promptTop() {
    return promptY(0);
}

void chartText(std::initializer_list<const char *> lines) {
    writeLines(grid640X(50), {fy(0.76), fy(0.80), fy(0.84), fy(0.88), fy(0.92), fy(0.96)}, lines);
}

void multipletChart() {
    // The grid's x positions were worked out from the height of the 480-line screen; they
    // scale with the width like every other fixed pixel. Its five columns hold the multiplet,
    // A, R, n and the electron's share, each figure inside its own cell.
    const double h = 479;
    const int xs[] = {grid640X(0.0375 * h + 7.272727273),
                      grid640X(0.1625 * h + 212.1212121),
                      grid640X(0.0875 * h + 360.6060606),
                      grid640X(0.0875 * h + 427.8787879),
                      grid640X(0.05 * h + 492.1212121),
                      grid640X(0.0375 * h + 590.9090909)};
    smallFont(6);
    // The rows' lines; each row's figures stand a pixel below the line above them. On 200
    // lines a row of the layout is 8 pixels, as tall as its figures with no row free above or
    // below: there the rows are 10 pixels, the grid and its header start 5 and 6 rows higher,
    // and the figures stand in the middle of their rows.
    const bool cga = GETMAXY() < 349;
    auto lineY = [cga](int k) {
        if (cga) return 98 + 10 * (k - 1);
        return nearest((45.0 * k - 45) * 10.3 / 24 * scaleY() + GETMAXY() / 1.93);
    };
    const int pad = grid640X(6), below = cga ? 2 : 1;
    auto row = [&](int y, std::initializer_list<const char *> cells) {
        int col = 0;
        for (const char *c : cells) OUTTEXTXY(xs[col++] + pad, y, c);
    };
    row(cga ? 90 : fy(0.48), {"MULTIPLET", "A", "R(MEV)", "n", "ELECTRON"});
    row(lineY(1) + below, {"N (939.55 ) P (938.256)", "2.0404", "1.0202", "2", ".51012"});
    row(lineY(2) + below, {"PI+(139.579) PI(134.975)", "7.2602", "3.6301", "7", ".51511"});
    row(lineY(3) + below, {"K0(497.75  ) K+(493.83 )", "6.1730", "3.0865", "6", ".51441"});
    row(lineY(4) + below, {"SIG-(1197.41)SIG+(1189.47)", "12.5066", "6.2533", "12", ".52111"});
    row(lineY(5) + below, {"XI-(1321.3)   XI0(1314.9)", "10.0846", "5.0423", "10", ".50423"});
    for (int x : xs) LINE(x, cga ? lineY(1) : halfH(8), x, cga ? lineY(6) : halfH(104.2875));
    for (int k = 1; k <= 6; ++k)
        LINE(grid640X(0.0375 * h + 7.272727273),
             lineY(k),
             grid640X(0.0375 * h + 592.1212121),
             lineY(k));
}

// The script, step by step; a step returns false when the user quits at its Key wait.
class LeptonLessonRun {
  public:
    LeptonLessonRun(char &ch, LessonPictures &pictures) : CH(ch), P(pictures) {}
    void run();

  private:
    bool openingPage();
    bool turningModel();
    bool modelStopped();
    bool muonInLowerNotch();
    bool muonRollsToTop();
    bool blowUpPrompt();
    bool enlargedDiagram();
    bool lineOfSymmetry();
    bool reducedProton();
    bool protonRadiusNote();
    bool electronAndItsNumbers();
    bool leptonFactor();
    bool protonNumbers();
    bool outOfScaleNote();
    bool coincidencePrompt();
    bool multipletChartPage();
    bool heavierMemberPage();
    bool integerMultiplesPage();
    bool backToMenu();

    char &CH;
    LessonPictures &P;
    // Places worked out in one step and drawn at again in later ones.
    int muonX = 0, muonY0 = 0, yN = 0, yM = 0, proXc = 0;
};

void LeptonLessonRun::run() {
    using Step = bool (LeptonLessonRun::*)();
    const Step steps[] = {
        &LeptonLessonRun::openingPage,
        &LeptonLessonRun::turningModel,
        &LeptonLessonRun::modelStopped,
        &LeptonLessonRun::muonInLowerNotch,
        &LeptonLessonRun::muonRollsToTop,
        &LeptonLessonRun::blowUpPrompt,
        &LeptonLessonRun::enlargedDiagram,
        &LeptonLessonRun::lineOfSymmetry,
        &LeptonLessonRun::reducedProton,
        &LeptonLessonRun::protonRadiusNote,
        &LeptonLessonRun::electronAndItsNumbers,
        &LeptonLessonRun::leptonFactor,
        &LeptonLessonRun::protonNumbers,
        &LeptonLessonRun::outOfScaleNote,
        &LeptonLessonRun::coincidencePrompt,
        &LeptonLessonRun::multipletChartPage,
        &LeptonLessonRun::heavierMemberPage,
        &LeptonLessonRun::integerMultiplesPage,
        &LeptonLessonRun::backToMenu,
    };
    for (Step step : steps)
        if (!(this->*step)()) return;
}

// The opening page.
bool LeptonLessonRun::openingPage() {
    clearBandFrom(grid480Y(330));
    SETCOLOR(15);
    smallFont(7);
    const char *gap = "                                                 "; // 49 blanks
    showPage({"THE TUTORIAL SHOWED THAT THE MASSES OF UNSTABLE  ", gap,
              "PARTICLES SEEM TO DEPEND ON A GEOMETRIC PRINCIPLE", gap,
              "THE SIZES OF THE SPACES BETWEEN PACKED SPHERES.  ", gap,
              "COULD THE ELECTRON AND THE PROTON DEPEND ON ONE  ", gap,
              "TOO? THE PROTON IS ABOUT 1836 TIMES AS HEAVY AS  ", gap,
              "THE ELECTRON, AND THIS MASS RATIO HAS LONG BEEN  ", gap,
              "A MYSTERY, AND ITS LATEST PREDICTION USED HIGHLY ", gap,
              "COMPLICATED MATHEMATICS IN A SPACE OF MANY MORE  ", gap,
              "DIMENSIONS THAN OURS (SEE THE APPENDIX). HERE A  ", gap,
              "MUCH SIMPLER USE OF PACKED SPHERES AND OF THE    ", gap,
              "MASSES OF THE NEUTRON AND THE PROTON, BY THEIR   ", gap,
              "RATIO CAN PREDICT THE ELECTRON MASS. PRESS ENTER"},
             grid640X(10),
             grid480Y(2));
    READLN();
    CLEARVIEWPORT();
    return true;
}

// The turning tetrahedron, stopped by the user with Enter.
bool LeptonLessonRun::turningModel() {
    LEPTONS();
    return true;
}

bool LeptonLessonRun::modelStopped() {
    clearBandFrom(grid480Y(330));
    SETCOLOR(15);
    smallFont(7);
    // 45 wide: the short last line must keep fewer than 35 trailing blanks to be drawn.
    showPage({"YOU STOPPED THE MODEL WITH ONE TURNING SPHERE",
              "HIDING THE OTHER. THE BOTTOM SPHERE CAN NOW  ",
              "BE REMOVED TO REVEAL THE MUON, THE CAVITY OF ",
              "THE TUTORIAL. THEN THE PICTURE IS TURNED AND ",
              "BLOWN UP, SO THAT THE MUON COMES TO THE TOP. ",
              "PRESS ENTER"},
             grid640X(10),
             grid480Y(340));
    describe(pictured::kLeptonStopped);
    return !quitKey(CH);
}

// The muon in the lower notch.
bool LeptonLessonRun::muonInLowerNotch() {
    SETCOLOR(15);
    clearRect(XX1() - RAD(), YY1() - RAD(), XX3() + RAD(), YY1() + 3 * RAD());
    muonX = grid640X(289);
    muonY0 = grid480Y(130 + 50) - grid480Y(30);
    PUTIMAGE(muonX, muonY0, P.MUONP, XORPUT);
    axisSpheres();
    describe(pictured::kLeptonMuonRevealed);
    READLN();
    return true;
}

// The muon rolls to the upper notch, right after the page is written.
bool LeptonLessonRun::muonRollsToTop() {
    clearBandFrom(grid480Y(330));
    showPage({"HERE IS THE MUON IN THE LOWER NOTCH BETWEEN ",
              "THE AXIS SPHERES. NOW IT CAN BE ROLLED TO   ",
              "THE TOP. IN THE TUTORIAL ITS MASS CAME OUT  ",
              "RIGHT ONLY WITH A FACTOR OF 2, EXCUSED AS   ",
              "THE MUON IS A LEPTON, A HEAVY COUSIN OF THE ",
              "ELECTRON THAT BEHAVES LIKE IT IN MANY OTHER ",
              "WAYS. GET READY TO MOVE THINGS. PRESS ENTER "},
             grid640X(50),
             grid480Y(340));
    int INT1 = 0;
    // The muon put in the notch is erased where its picture drew it: the circle's place in the
    // picture (drawn at x 20, y 450, captured from x 1, y 435) from the put's corner, so that
    // rounding on a smaller screen leaves no arc of it behind.
    SETCOLOR(0);
    CIRCLE(muonX + grid640X(20) - 1, muonY0 + grid480Y(450) - grid480Y(435), pr(11));
    SETCOLOR(15);
    axisSpheres();
    const int step = std::max(1, grid480Y(4)), top = grid480Y(2 * (50 - 15));
    do {
        PUTIMAGE(muonX, muonY0 - INT1, P.MUONP, XORPUT);
        DELAY(200);
        PUTIMAGE(muonX, muonY0 - INT1, P.MUONP, XORPUT);
        INT1 += step;
    } while (INT1 < top);
    PUTIMAGE(muonX, muonY0 - INT1, P.MUONP, XORPUT);
    axisSpheres();
    describe(pictured::kLeptonMuonAtTop);
    return !quitKey(CH);
}

bool LeptonLessonRun::blowUpPrompt() {
    clearBandFrom(grid480Y(330));
    showPage({"NOW BLOW UP THE IMAGE FOR A BETTER LOOK-----",
              "AFTER ALL, YOU WILL NOW FIND THE ELECTRON,",
              "A PARTICLE THAT HAS A RADIUS OF .512 MEV.",
              "PRESS ENTER"},
             grid640X(50),
             grid480Y(340));
    return !quitKey(CH);
}

// The enlarged diagram.
bool LeptonLessonRun::enlargedDiagram() {
    CLEARVIEWPORT();
    yN = neutronY();
    yM = muonY();
    neutronSpheres();
    CIRCLE(grid640X(407), yM, pr(50 * 0.224745 * 4));
    LINE(grid640X(236), yN, grid640X(407), yM);
    {
        ReadAsLabel label;
        OUTTEXTXY(grid640X(320), grid480Y(220), "B");
    }
    LINE(grid640X(236), yN, grid640X(413), halfH(18.33333333));
    smallFont(6);
    OUTTEXTXY(grid640X(10), grid480Y(10), "THE ANGLE B IS 35.26438965 DEGREES");
    prompt2("ANGLE B IS FORMED IN THE PLANE CONTAINING CENTERS",
            "OF THE THREE SPHERES. ADD DETAILS. PRESS ENTER.  ");
    describe(pictured::kLeptonDiagram);
    return !quitKey(CH);
}

// The line of symmetry.
bool LeptonLessonRun::lineOfSymmetry() {
    SETLINESTYLE(2, 0, 1);
    const int arrowTip = halfH(166.6666667);
    LINE(grid640X(407), yM, grid640X(407), arrowTip);
    SETLINESTYLE(0, 0, 1);
    LINE(grid640X(403), halfH(162.5), grid640X(407), arrowTip);
    LINE(grid640X(411), halfH(162.5), grid640X(407), arrowTip);
    {
        ReadAsLabel label;
        OUTTEXTXY(grid640X(387), halfH(-136.25), "muon?");
    }
    {
        ReadAsLabel label;
        OUTTEXTXY(grid640X(549), yN, "neutron");
    }
    captionBox();
    captions({"THE ARROW INDICATES A",
              "LINE OF SYMMETRY, OR OF",
              "CENTRIFUGAL FORCE IF THE",
              "MODEL ROTATES AS IT DID AT",
              "THE START OF THE LESSON."});
    clearBandFrom(grid480Y(440));
    prompt2("NOW PLACE A REDUCED IMAGE OF THE PROTON TOUCHING",
            "THE MUON? AND INSIDE THE NEUTON.  PRESS ENTER   ");
    describe(pictured::kLeptonSymmetry);
    return !quitKey(CH);
}

// The reduced proton.
bool LeptonLessonRun::reducedProton() {
    proXc = proX(WNO);
    const int proY = halfH(-K / 24.0);
    CIRCLE(proXc, proY, pr(106));
    LINE(proXc, proY, proXc, halfH(176.6666667));
    LINE(proX(WNO - 100), proY, proX(WNO + 100), proY);
    {
        ReadAsLabel label;
        OUTTEXTXY(fx(0.3375), fy(0.44), "proton");
    }
    captionBox();
    clearBandFrom(grid480Y(440));
    prompt2("THIS PROTON RADIUS IS NOT IN PROPORTION TO THE",
            "OTHER RADII TO IMPROVE THE MODEL.  PRESS ENTER");
    describe(pictured::kLeptonProton);
    return !quitKey(CH);
}

bool LeptonLessonRun::protonRadiusNote() {
    captions({"RADIUS OF THE PROTON WOULD",
              "BE 938.256/939.55 TIMES",
              "1000 OR 998.622. THIS IS",
              "TOO CLOSE TO 1000 TO USE",
              "IN THE DIAGRAM"});
    return !quitKey(CH);
}

// The electron and its numbers.
bool LeptonLessonRun::electronAndItsNumbers() {
    {
        ReadAsLabel label;
        OUTTEXTXY(fx(0.3875), fy(0.74), "electron");
    }
    CIRCLE(proXc, halfH(131.6666667), pr(48));
    {
        ReadAsFormula numbers(spoken::kElectron, "electron");
        OUTTEXTXY(fx(0.2), fy(0.68), "DIAM.=2.1718");
        OUTTEXTXY(fx(0.1875), fy(0.72), "RADIUS=1.0859");
        OUTTEXTXY(fx(0.19625), fy(0.76), "X .93955 - 2");
        // The two dots turn the minus into a division sign: set over and under it by the widths
        // of the letters before it, whatever the font's widths.
        const int dotX =
            fx(0.19625) + TEXTWIDTH("X .93955 ") + (TEXTWIDTH("-") - TEXTWIDTH(".")) / 2;
        OUTTEXTXY(dotX, fy(0.76), ".");
        OUTTEXTXY(dotX, fy(0.744), ".");
        OUTTEXTXY(fx(0.2125), fy(0.8), " =.51012MEV");
    }
    describe(pictured::kLeptonElectron);
    return !quitKey(CH);
}

// The muon's and the unit sphere's numbers; the lepton factor blinks.
bool LeptonLessonRun::leptonFactor() {
    clearBandFrom(grid480Y(420));
    captionBox();
    captions({"THE ELECTRON IS ALSO OUT",
              "OF PROPORTION, AS MUCH AS",
              "THE PROTON. YET ITS MASS",
              "COMES OUT .51012, CLOSE TO",
              "THE TRUE MASS OF .511 MEV."});
    // On the shorter screens the letters fill their rows: the actual mass goes a row below the
    // line above. On 200 lines that row runs into the right neutron circle's top (row 36):
    // there the muon's four lines stand 8 rows apart from row 2, clear above the circle.
    const bool cga = GETMAXY() < 349;
    auto muonLine = [cga](int line, double f) { return cga ? 2 + 8 * line : fy(f); };
    const int lineY211 = muonLine(2, 0.12);
    {
        ReadAsFormula muon(spoken::kMuon, "muon");
        OUTTEXTXY(fx(0.5625), muonLine(0, 0.04), "224.745=RADIUS");
        OUTTEXTXY(fx(0.5625), muonLine(1, 0.08), "x .93955 = 211.159MEV");
        OUTTEXTXY(fx(0.5), lineY211, "211.159/  = 105.579MEV");
    }
    const int actualY = cga               ? muonLine(3, 0)
                        : GETMAXY() < 479 ? std::max(fy(0.146), fy(0.12) + TEXTHEIGHT("2") + 1)
                                          : fy(0.146);
    OUTTEXTXY(fx(0.6875), actualY, "ACTUAL-105.66MEV");
    {
        ReadAsFormula unit(spoken::kUnitSphere, "unit");
        OUTTEXTXY(fx(0.7375), fy(0.68), "UNITSPHERE");
        OUTTEXTXY(fx(0.7375), fy(0.72), "1000 = RADIUS");
        OUTTEXTXY(fx(0.7375), fy(0.76), "x .93955 = 939.55");
        OUTTEXTXY(fx(0.9), fy(0.8), "MEV");
    }
    clearBandFrom(grid480Y(435));
    prompt3("THE ELECTRON SEEMS TO BE SQUEEZED UP AGAINST",
            "THE PROTON ON THE LINE FROM THE PROTON CENTER.",
            "NOTE THE SPECIAL LEPTON FACTOR 2?  PRESS ENTER.");
    describe(pictured::kLeptonFactor);
    // The blinking divisors: one in the gap after the muon's "/", one over the electron's
    // "2", placed by the widths of the texts they belong to.
    const int twoX1 = fx(0.5) + TEXTWIDTH("211.159/") + (TEXTWIDTH("  ") - TEXTWIDTH("2")) / 2;
    const int twoX2 = fx(0.19625) + TEXTWIDTH("X .93955 - ");
    do {
        for (int colour : {0, 14}) {
            SETCOLOR(colour);
            {
                ReadAsFormula muon(spoken::kMuon, "muon");
                OUTTEXTXY(twoX1, lineY211, "2");
            }
            ReadAsFormula electron(spoken::kElectron, "electron");
            OUTTEXTXY(twoX2, fy(0.76), "2");
            DELAY(200);
        }
    } while (!KEYPRESSED());
    READLN();
    return true;
}

// The proton's numbers.
bool LeptonLessonRun::protonNumbers() {
    {
        ReadAsFormula proton(spoken::kProton, "proton");
        OUTTEXTXY(fx(0.1375), fy(0.52), "998.622=RADIUS");
        OUTTEXTXY(fx(0.15), fy(0.56), "x .93955 = ");
        OUTTEXTXY(fx(0.1625), fy(0.6), "939.256MEV");
    }
    clearBandFrom(promptTop());
    ownershipNotice();
    prompt3("YOU NOW HAVE ALL THE SPHERE SIZES AND CONVERSION",
            "METHODS ON THE SCREEN. USING GEOMETRY OR TRIG, ",
            "YOU CAN CHECK ALL THIS. PRESS ENTER.");
    describe(pictured::kLeptonProtonNumbers);
    return !quitKey(CH);
}

bool LeptonLessonRun::outOfScaleNote() {
    clearBandFrom(promptTop());
    ownershipNotice();
    prompt3("KEEP IN MIND THAT THE PROTON AND ELECTRON ARE",
            "SHOWN MUCH MORE OUT OF SCALE THAN THE OTHERS.",
            "RAN GRAPHICS EARLIER? PRINT THIS. PRESS ENTER.");
    return !quitKey(CH);
}

bool LeptonLessonRun::coincidencePrompt() {
    clearBandFrom(promptTop());
    prompt3("PRESS ENTER AGAIN AND YOU WILL TO SEE THE STRANG-",
            "EST COINCIDENCE OF ALL REGARDING THE MULTIPLETS",
            "NEUCLEON,PION,KAON,SIGMA,AND XI,");
    return !quitKey(CH);
}

// The diagram moves up to make room for the multiplet chart.
bool LeptonLessonRun::multipletChartPage() {
    clearBandFrom(promptTop());
    SETLINESTYLE(2, 0, 3);
    neutronSpheres();
    SETLINESTYLE(1, 0, 1);
    const int bandTop = grid480Y(332), bandBottom = grid480Y(432);
    size_t SIZESCR = IMAGESIZE(0, bandTop, GETMAXX(), bandBottom);
    P.SCREENP = GETMEM(SIZESCR);
    GETIMAGE(0, bandTop, GETMAXX(), bandBottom, P.SCREENP);
    const int shift = grid480Y(100);
    size_t SIZESCR2 = IMAGESIZE(0, bandTop - shift, GETMAXX(), bandTop);
    P.SCREENP2 = GETMEM(SIZESCR2);
    GETIMAGE(0, bandTop - shift, GETMAXX(), bandTop, P.SCREENP2);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 0);
    CLEARVIEWPORT();
    PUTIMAGE(0, 0, P.SCREENP2, XORPUT);
    PUTIMAGE(0, shift, P.SCREENP, XORPUT); // the shared row lands twice on one row: left blank
    LINE(grid640X(288), halfH(-52.41666667), grid640X(370), halfH(-52.41666667));
    LINE(grid640X(288), halfH(-147.5833333), grid640X(370), halfH(-147.5833333));
    LINE(grid640X(288), halfH(-101.0416667), grid640X(259), halfH(-66.66666667));
    {
        ReadAsLabel r("R");
        OUTTEXTXY(fx(0.425), fy(0.32), "R");
    }
    {
        ReadAsLabel a("A");
        OUTTEXTXY(fx(0.5875), fy(0.28), "A");
    }
    LINE(grid640X(364), halfH(-52.41666667), grid640X(364), halfH(-147.5833333));
    multipletChart();
    smallFont(7);
    chartText({"THIS CHART SHOWS THAT THE GAP COMPUTED FOR THE",
               "PROTON-NEUTRON MODEL YIELDS A PECULIAR SPACE",
               "WHEN THE MULTIPLET MASSES ARE USED THE SAME WAY.",
               "MULTIPLETS ARE CLOSE GROUPS OF PARTICLES OF",
               "NEARLY EQUAL MASS. THE SIGMA MASS CHANGES WITH +",
               "OR -.   PRESS ENTER"});
    describe(pictured::kLeptonChart);
    return !quitKey(CH);
}

bool LeptonLessonRun::heavierMemberPage() {
    clearBandFrom(fy(0.76));
    chartText({"IN EACH ROW THE HEAVIER MEMBER OF THE MULTIPLET",
               "TAKES THE PLACE OF THE NEUTRON AND THE LIGHTER",
               "ONE THE PLACE OF THE PROTON. WITH THE SAME",
               "ANGLE B, TAKEN FROM THE TETRAHEDRON OF FOUR",
               "SPHERES, THE LINE OF SYMMETRY OR OF THE FORCE",
               "OF ROTATION POINTS TO A GAP.    PRESS ENTER"});
    return !quitKey(CH);
}

bool LeptonLessonRun::integerMultiplesPage() {
    clearBandFrom(fy(0.76));
    chartText({"THIS GAP IS NOW A SPACE THAT IS ALMOST AN INTEGER",
               "MULTIPLE n OF THE ELECTRON SPACE, AS THE LAST",
               "COLUMN SHOWS. FOR ALL FIVE MULTIPLETS TO COME",
               "SO CLOSE TO WHOLE MULTIPLES BY CHANCE IS VERY",
               "UNLIKELY, UNLESS THERE IS A GEOMETRIC CAUSE.",
               "PRESS ENTER"});
    return !quitKey(CH);
}

bool LeptonLessonRun::backToMenu() {
    clearBandFrom(fy(0.76));
    writeLines(grid640X(50),
               {fy(0.84), fy(0.88), fy(0.92)},
               {"NOW GO BACK TO THE MAIN MENU AND PLAY THE LITTLE",
                "GAME IN A SPACE OF SPHERES.  ALSO SEE HOW MANY",
                "LAMBDA PARTICLES YOU CAN FIND.   PRESS ENTER"});
    READLN();
    return true;
}

} // namespace

void LEPTONS() {
    SETLINESTYLE(0, 0, 1); // the frames are thin outlines, whatever was drawn before
    SETTEXTJUSTIFY(0, 2);
    smallFont(7);
    fullViewport();
    SETBKCOLOR(1);
    FrameSet F;
    F.SIZE = frameSize();
    CacheFolderChoice folder = chooseCacheFolder();
    if (!folder.refusal.empty()) std::fprintf(stderr, "floxenma: %s\n", folder.refusal.c_str());
    imageFolder = folder.folder;
    // The existence test: a file that will not open counts as missing.
    FILEVAR STKFILE;
    ASSIGN(STKFILE, imageFile());
    int FILEERROR = RESET(STKFILE) ? 0 : IORESULT();
    if (FILEERROR == ELOOP)
        std::fprintf(stderr,
                     "floxenma: '%s' is a link, which is not followed: the model is drawn "
                     "again and saved in its place\n",
                     printable(imageFile()).c_str());
    bool loaded = false;
    if (FILEERROR == 0) {
        CLOSE(STKFILE);
        IORESULT();
        loadingPage();
        loaded = loadFrames(F);
    }
    if (!loaded) generate(F, FILEERROR == ENOENT);
    replay(F);
    F.release();
}

bool playImageFile() {
    imageFolder.clear();
    fullViewport();
    FrameSet F;
    F.SIZE = frameSize();
    if (!loadFrames(F)) return false;
    for (int k = 1; k <= kFrames; ++k) PUTIMAGE(fx1(), fy1(), F.POINTARRAY[size_t(k)], COPYPUT);
    F.release();
    return true;
}

void ROTATE(char &CH) {
    SETCOLOR(15);
    SETWRITEMODE(0);
    SETLINESTYLE(0, 0, 1); // the title box leaves thick lines behind
    fullViewport();
    LessonPictures P;
    // The muon: drawn, captured and put back in XOR mode, which removes it again.
    CIRCLE(grid640X(20), grid480Y(450), pr(11));
    const int mx1 = 1, my1 = grid480Y(435), mx2 = grid640X(35), my2 = GETMAXY() - 1;
    size_t SIZE = IMAGESIZE(mx1, my1, mx2, my2);
    P.MUONP = GETMEM(SIZE);
    GETIMAGE(mx1, my1, mx2, my2, P.MUONP);
    PUTIMAGE(mx1, my1, P.MUONP, XORPUT);

    LeptonLessonRun(CH, P).run();

    FREEMEM(P.MUONP);
    FREEMEM(P.SCREENP);
    FREEMEM(P.SCREENP2);
    CH = 'Q';
    // Solid lines and a clipping full-screen viewport again, for whatever the menu draws next.
    SETLINESTYLE(0, 0, 1);
    fullViewport();
}

void ROTATE() {
    char CH = ' ';
    ROTATE(CH);
}
