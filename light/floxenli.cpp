// FLOXENLI, the light tutor: start-up, the entry menu, the Beginning chain, the second menu,
// and the photon lessons of the second mystery.

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "lessons.h"

#include <string>

char CH1 = ' ', CH2 = ' ', CHMAIN = ' ', CH = ' ';
HEAPMARK HEAPMARKPTR = 0;
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0, X1LINE = 0;
STRARRAYTYPE S;

void PHOTOPLATE(int xdim1, int ydim1, int x1line, int xloc1, int yloc1, char &ch) {
    (void)xdim1;
    (void)ydim1;
    (void)x1line;
    (void)xloc1;
    (void)yloc1;
    ch = 13;
}
void PHOTONONLY(char &ch) {
    ch = 13;
}
void MYSTERY() {}

void COPYWRITE() {
    // The title screen comes with the light-speed pictures; until then only its last act.
    COPYDONE = true;
    HEAPMARKPTR = MARK();
}

namespace {

const char BLANK = ' ';

char readUpper() {
    return UPCASE(READKEY());
}

void drawingColourAndStyle() {
    SETCOLOR(D == 1 ? 15 : 14);
    if (D == 2) {
        SETTEXTSTYLE(0, 0, 2);
        SETUSERCHARSIZE(2, 1, 1, 1);
    } else {
        SETTEXTSTYLE(0, 0, 1);
    }
}

void menuTitle() {
    SETTEXTJUSTIFY(0, 2);
    OUTTEXTXY(0, 20, "SELECT THE ENTRY POINT ");
}

void menuLine(int designY, const char *text) {
    OUTTEXTXY(15 * D, DESIGNY(designY), text);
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
    int y = DESIGNY(190);
    SETCOLOR(0);
    OUTTEXTXY(10 * D, y, "PRESS ENTER TO CONTINUE OR Q(UIT)");
    SETCOLOR(14);
    OUTTEXTXY(0, y, "ENTER KEY TO CONTINUE, R(REPEAT, Q(UIT)");
    CH = BLANK;
    CH = readUpper();
}

void beginningChain() {
    INTRODUCTION(CHMAIN);
    CLEARDEVICE();
    if (CHMAIN == 'Q') quitProgram();
    do {
        lightSpeedFlags(true, false, false);
        MEASUREC(0, false, CHMAIN);
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    CHMAIN = BLANK;
    do {
        CLEARDEVICE();
        lightSpeedFlags(true, false, false);
        MEASUREC(1, true, CHMAIN);
        if (CHMAIN == 'Q') quitProgram();
    } while (CHMAIN != 13);
    CHMAIN = BLANK;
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
        ZIPBY();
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
    while (READKEY() != key) {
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
    drawingColourAndStyle();
    do {
        CLEARDEVICE();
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
        CH1 = readUpper();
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
                    MYSTERY();
                }
            }
            break;
        case '2':
            CLEARDEVICE();
            DRAWHOLES(X1LINE, YLOC1);
            SHOWCOUNTER = false;
            MAKEWAVE(CH);
            PHOTOPLATE(XDIM1, YDIM1, X1LINE, XLOC1, YLOC1, CH);
            break;
        case '3':
            PHOTONONLY(CH);
            break;
        case '4':
            SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
            CLEARVIEWPORT();
            DRAWHOLES(X1LINE, YLOC1);
            LASER();
            MYSTERY();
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
        if (CH1 != 'Q') CH1 = CH2;
    } while (CH1 != 'Q');
}

void entryMenu() {
    for (;;) {
        SETCOLOR(D == 1 ? 15 : 14);
        CLEARDEVICE();
        SETTEXTJUSTIFY(0, 2);
        CH1 = BLANK;
        CHMAIN = BLANK;
        TRACEHEAP();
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
        CH1 = readUpper();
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
                CHMAIN = BLANK;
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
        CLRSCR();
        char key = CH1;
        CH2 = BLANK;
        if (key == 'A' || key == 'B' || key == BLANK) secondMenu();
        CH1 = BLANK;
        CLEARVIEWPORT();
        RELEASE(HEAPMARKPTR);
    }
}

} // namespace

int main(int argc, char **argv) {
    int code = 0;
    if (!STARTRUNTIME(argc, argv, "floxenli", code)) return code;
    INITIALIZE(XDIM1, YDIM1, XLOC1, YLOC1, X1LINE);
    drawingColourAndStyle();
    FIRSTIMAGE = true;
    COPYWRITE();
    entryMenu();
}
