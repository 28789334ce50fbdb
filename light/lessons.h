// The light tutor's lessons as the shell calls them, and the state they share with it.
#pragma once

#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/heap.h"
#include "../framework/startup.h"

#include <algorithm>

// Main program (the shell).
extern char CHMAIN; // last key of a light-speed or relativity lesson: 'Q' quit, 13 go on
extern char CH;     // last key of a second-menu lesson
extern HeapMark HEAPMARKPTR;
extern int XDIM1, YDIM1, XLOC1, YLOC1, X1LINE; // second-mystery geometry
extern STRARRAYTYPE S;                         // page buffer handed to the third mystery

// Flags of the light-speed lessons, set by the shell before each lesson.
extern bool FIRSTIMAGE, READPROMPT, SYNCHRONIZE, VIEWOFB, SWOOSH, COPYDONE;
extern int TESTMOVE;
// Wave module.
extern bool SHOWCOUNTER;

// The main program: start-up, the title and the entry menu; ends the program itself.
void FLOXENLI();
// Title screen.
void COPYWRITE();
// Introduction and the light-speed test device; the shrinking picture.
void INTRODUCTION(char &lastKey);
void LITEVELOCITY(char &lastKey);
void TEXTSTUFF(char &lastKey);
void TEXTSTUFF2(char &lastKey);
void SHRINKIT(char &lastKey);
void ZIPBY();
// Measuring the speed of light.
void MEASUREC(int testMove, bool swoosh, char &lastKey);
// Relativity.
void DILATION(char &lastKey);
void LORENZ(char &lastKey);
void NEWCOMMONSENSE(char &lastKey);
// Second mystery.
void MAKEWAVEARRAY();
void LASER();
void MAKEPHOTON();
void DRAWHOLES(int X1LINE, int YLOC1);
void MAKEWAVE(char &CH);
void PHOTOPLATE(int XDIM1, int YDIM1, int X1LINE, int XLOC1, int YLOC1, char &CH);
void PHOTONONLY(char &CH);
void MYSTERY(void *gammap3, void *twice);
// Third mystery and the research notes.
void RESEARCH(int PAGENO);
void THIRDMYST(STRARRAYTYPE &page);

// Pictures of the light-speed lessons (heap blocks made with GETIMAGE). The title screen builds
// them (SPEEDTEST, SPEEDTESTA, SPEEDTESTB and GAMMAP through MEASUREC) and they live for the
// whole run; null until built.
extern void *SPEEDTEST, *SPEEDTESTA, *SPEEDTESTB, *GAMMAP, *SHRINK, *SHRINKC, *SPEED2TEST;

// The lessons' text style: the default font, at size 1 on CGA and at size 2 drawn twice as wide
// elsewhere.
inline void lessonTextStyle() {
    if (D == 2) {
        SETTEXTSTYLE(0, 0, 2);
        SETUSERCHARSIZE(2, 1, 1, 1);
    } else {
        SETTEXTSTYLE(0, 0, 1);
    }
}

// The height of the dial's centre, and so of the arm line, of A's device put with its picture's
// top at 0.18 of the screen's height: the picture's dial stands a twentieth of the height,
// squashed by the pixels' aspect, below its top.
inline int placedDialY() {
    int xasp = 0, yasp = 0;
    GETASPECTRATIO(xasp, yasp);
    const int H = GETMAXY();
    return nearest(0.18 * H) + nearest(double(xasp) / yasp * H / 10 / 2);
}

// The top of a mark "C" meant at `designTop` over an arm line at `armY`: a row clear of the line
// at least (on CGA the design leaves less than a letter's height), and on the screen.
inline int markTopOver(int armY, int designTop) {
    return std::max(0, std::min(designTop, armY - TEXTHEIGHT("C") - 1));
}

// The light's colour: yellow on every adapter (colour 3 is yellow in CGA's palette 0, the one
// the programs choose; 14 on EGA and VGA).
inline int lightColour() {
    return D == 1 ? 3 : 14;
}
// The colour of the lessons' text: yellow on every adapter too (CGA's four colours take 15 as
// 3), the same as the light's.
inline int textColour() {
    return D == 1 ? 15 : 14;
}
