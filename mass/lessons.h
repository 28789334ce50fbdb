// FLOXENMA, the sphere-mass program: the records of the sphere space, the program's globals and
// its procedures. Everything lives for the whole run, as in the program's single main loop.
#pragma once

#include "../framework/graph.h"
#include "../framework/graphwrf.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// --- the sphere space ---

constexpr double UNITSPH = 1000;

struct SPHERREC {
    int16_t NUM = 0;
    double SMX = 0, SMY = 0, SMZ = 0;
};

// The lattice, indexed [MM 1..20, N 1..12, P 1..4]. An index outside those ranges reads a
// zero record (a mark that designates no sphere has MM 0) and never touches memory around it.
struct SPHERARRAY {
    SPHERREC &at(int mm, int n, int p);
    std::array<SPHERREC, 21 * 13 * 5> cells{};
    SPHERREC spare{};
};

struct LISTRECORD {
    int16_t XNUMB = 0, YNUMB = 0, ZNUMB = 0;
    double MINB = 0;
    bool BACKOFF = false, TOUCHED = false;
};
// Marks 1..4 (index 0 unused).
using LISTARRAY = std::array<LISTRECORD, 5>;

struct MMNPREC {
    uint8_t MM = 0, N = 0, P = 0;
};
// The cell table [column 1..12][row 1..5] (index 0 unused).
using MMNPRECT = std::array<std::array<MMNPREC, 6>, 13>;
// A direction record, fields 1..8 (index 0 unused).
using REALARRAY = std::array<double, 9>;
// Screen x or y of each mark 1..4.
using POSITION = std::array<int16_t, 5>;
using PARTNAME = std::string;

extern SPHERARRAY S;
extern MMNPRECT MMNPARR;
extern LISTARRAY LISTSPHERES;
extern int LISTEND;
extern int MM, N, P;

// Plan-view mapping: fixed pixel scales laid out for 640 by 480.
int planX(double x);
int planY(double y);
int planR(double r);
// The plan view's fixed pixel lengths on this screen: laid out for 640 by 480, they scale with
// the screen's width and height as its circles do, so that spheres drawn round still touch.
double planFx();
double planFy();
int planLx(double px);
int planLy(double py);

void GETLAYER(SPHERARRAY &S1);
void MARKTABLE(MMNPRECT &table);
void GRAPHALL(SPHERARRAY &S);

// --- the shell ---

extern char CHQ, CH, YN, CH1;
extern bool VERYFIRST, TUTORMENU, Y1, Y2, Y3, Y4, Y5, BAD;
extern double DIAX, DIAY;
extern STRARRAYTYPE ST;
extern int XDIM1, YDIM1, XLOC1, YLOC1;
extern bool WIND, FINAL;

void CLEARTEXT();
// One key for a question: upper-cased; an extended key (arrows, function keys) comes back as
// 0 with its scan code read, so that it never answers as the letter its code happens to be.
char getKey();
// True when `c` is one of `keys` (never for the 0 of an extended key).
bool oneOf(char c, const char *keys);
// Reads keys until one of `keys` arrives and returns it.
char waitFor(const char *keys);
// Writes the text lines of a screen at x, each at its 480-grid y.
void writeLines(int x, const int *ys, const char *const *lines, int count);

// The program's text style: the Small font, size 7 on a 480-line screen and smaller where the
// lines stand closer.
void massText(int direction);
// Writes the page in ST at the window corners with the text window writer.
void massPage();
// "enter Q" / "to Quit" beside the plan view.
void quitLabel();

void INITSETTINGS(SPHERARRAY &SA, char &choice);
void FLOXENMA();

// --- marking ---

extern POSITION XARRAY, YARRAY;
extern int XIND, MARKX, MARKY, GOXMARK, GOYMARK;
extern bool MISMARK;

// What the cursor at (x, y) designates, as MARKSPHERE reads the cell table: the column (x in
// thousands), the row (y in hundreds, one arrow press; below the middle line positive), the
// level whose band the row lies in (0 off the table), whether the place is refused, and the
// sphere taken there (`mm` 0: none). It reads the global MM, as the marking does.
struct CursorCell {
    int column = 0, row = 0, band = 0;
    bool refused = false;
    int mm = 0, n = 0, p = 0;
};
CursorCell cursorCell(double cursorX, double cursorY);

void cursorBox();
void BLINKIT();
void MOVECURSOR(POSITION &ys, POSITION &xs, double &cursorX, double &cursorY, char &lastKey);
void MARKSPHERE(POSITION &ys, POSITION &xs, double cursorX, double cursorY, char &lastKey,
                bool &misMarked);
void WHATSPHERE(LISTARRAY &marks, int &END, char &ANSWER, double &cursorX, double &cursorY,
                bool &misMarked);
void MOVNMARK(int MMM1, int NN1, int PP1, int MMM2, int NN2, int PP2, int MMM3, int NN3, int PP3,
              int MMM4, int NN4, int PP4, bool &INMUON, bool &INKAON, bool &INETA);
void READXYZ(double &X, double &Y, double &Z, char &ANSWER);
// The signed three-decimal value text of READXYZ.
std::string xyzText(double v);

// --- the search ---

extern double RX, RY, RZ, R, RD, MINA, SNX, SNY, SNZ, OLDMINAMIN, OLDMINAMAX, K, M;
extern int SCANREG, NOMAXSPH, SPHEREMAXNO, RIP;
extern long TIMEINPROCESS;
extern bool FIRSTSCAN, SECONDSCAN, TOUCHIT, ALLTOUCHED, USEK, USEM;
extern bool INKAON, INMUON, INPION, INETA, INLAMBDA;
extern std::array<int, 11> MAXIMUMS;
extern REALARRAY CARRAY;
extern std::array<REALARRAY, 9> cArrays; // CARRAY1 .. CARRAY8

void INITIALIZE2();
void AVLOCATION(double &RX, double &RY, double &RZ);
void PROCESS(bool inPion, bool inMuon, bool inEta, LISTARRAY &marks, REALARRAY &record);
void FINDDISPLAY(const PARTNAME &PARTICLE, bool INPION, bool INMUON, bool INETA, bool INLAMBDA);

// --- results ---

// The number text of the result pages: integer part cut to four characters, a point and three
// truncated decimals.
std::string numText(double v);
void DISPLAYIT(const PARTNAME &PARTICLE);
void GAMPRM2();

// --- tutorials ---

void OMEGA();
void XI();
void SIGMA();
void LAMBDA(bool INLAMBDA);
void ETA(bool &INETA);
void PION(bool &INPION);
void KAON();
// Moves four spheres of the wall into the kaon's cluster.
void moveKaonSpheres();
void MUON(bool &INMUON);
void GRAPHKAON();
void WAITPROMPT();
void CLEARQUIT();
void CASEMENU();
void TUTORPROMPT();
void APPENDIX();
void showSummary();

// Light red, the colour of the marked spheres: 12 on EGA and VGA; on CGA, where 12 would be the
// background, the palette's own red (2).
inline int markedColour() {
    return GETMAXCOLOR() == 3 ? 2 : 12;
}

// The colour of the plan view's level 1 to 4. CGA has three colours besides the background:
// yellow is kept for the sphere the search finds, so level 2 (12 would be the background) takes
// green and level 3 red, and levels 1 and 4, which share them, are drawn with thin lines.
inline int planLevelColour(int level) {
    static const int colour[5] = {0, 3, 12, 14, 15}, cga[5] = {0, 1, 1, 2, 2};
    return (GETMAXCOLOR() == 3 ? cga : colour)[level];
}
