// The program's shell: start-up, the introductory page, the first menu, the game and the main
// loop that runs one activity after another.

#include "electron.h"
#include "lessons.h"
#include "pictures.h"
#include "rewrap.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../framework/title.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

char CHQ = ' '; // the first menu's choice
char CH = ' ';  // the last key a lesson read
char YN = ' ';  // the last answer to a yes/no (or Q) question
char CH1 = ' '; // the tutorial's part, '1' to '9', as it runs them in turn
bool VERYFIRST = true, TUTORMENU = false;
// Which of the lambda lesson's five steps runs next: exactly one of them is true.
bool Y1 = true, Y2 = false, Y3 = false, Y4 = false, Y5 = false;
bool BAD = false; // the search would start on a marked sphere's centre: it is not run
double DIAX = 4000, DIAY = 0;
STRARRAYTYPE ST;                                // the text page handed to the page writer
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0; // the page window's size and corner
bool WIND = false, FINAL = true; // page writer flags: frame the page; it is the last of its run

void CLEARTEXT() {
    clearRect(0, grid480Y(380), GETMAXX(), GETMAXY());
    clearRect(0, 0, GETMAXX(), grid480Y(65));
}

void quitLabel() {
    int x = grid640X(540);
    // Beside the kaon's cluster the label's place lies in its lower sphere (on the shorter
    // screens) or under it, touching it (on VGA): there the label stands at the screen's right
    // edge, below the cluster.
    if (INKAON) x = GETMAXX() + 1 - std::max(TEXTWIDTH("enter Q"), TEXTWIDTH("to Quit"));
    ReadAsPrompt prompt; // read after the page it stands beside, not in its sentences
    OUTTEXTXY(x, grid480Y(340), "enter Q");
    OUTTEXTXY(x, grid480Y(360), "to Quit");
}

namespace {

// The page's lines up to its last one that shows something, wrapped again to `cols` cells.
std::vector<std::string> wrapPage(const STRARRAYTYPE &page, int cols) {
    int last = 24;
    while (last > 1 && page[last].str().find_first_not_of(' ') == std::string::npos) --last;
    std::vector<std::string> lines;
    for (int i = 1; i <= last; ++i) lines.push_back(page[i].str());
    return rewrapLines(lines, cols, true);
}

} // namespace

void massPage() {
    // On a 200-line screen the Small font's cells turn to dashes; the plain font stays legible.
    if (GETMAXY() < 349) SETTEXTSTYLE(0, 0, 1);
    int cell = std::max(8, TEXTWIDTH(ST[1].str().substr(0, 1))), h = TEXTHEIGHT(ST[1].str());
    int cols = std::min(int(ST[1].size()), (GETMAXX() + 1) / cell - 3), n = 2;
    for (int i = 24; i >= 2; --i)
        if (ST[i].str().find_first_not_of(' ') != std::string::npos) {
            n = i + 1;
            break;
        }
    // The corners the writer would take; only the 200-line screen's pages ever pass the edge.
    bool fits = GETMAXY() >= 349 || (XDIM1 + TEXTWIDTH(ST[1].str()) + 2 * cell <= GETMAXX() &&
                                     YDIM1 + n * h <= GETMAXY());
    if (fits || cols < 8 || h <= 0) {
        SCREENWRAP(ST, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
        massText(0);
        return;
    }
    // Past the screen's edge: moved left, wrapped to the cells there are, and shown in parts
    // that fit below the page's top, each but the last ending in its own wait for Enter.
    std::vector<std::string> lines = wrapPage(ST, cols);
    const int top = YDIM1, x = std::min(XDIM1, GETMAXX() - (cols + 2) * cell);
    // A part shows `room` lines above the writer's blank last one; a part that goes on keeps one
    // of them for its prompt.
    const int room = std::min(23, (GETMAXY() - top) / h - 1), rows = std::max(2, room - 1);
    for (size_t from = 0; from < lines.size();) {
        if (lines[from].find_first_not_of(' ') == std::string::npos) {
            ++from; // a part does not begin with its paragraph break
            continue;
        }
        size_t part = lines.size() - from;
        if (part > size_t(std::max(room, 2))) part = size_t(rows);
        bool more = from + part < lines.size();
        clearPage(ST);
        for (size_t i = 0; i < part; ++i) ST[int(i) + 1] = lines[from + i];
        if (more) ST[int(part) + 1] = std::string(size_t(cols) - 11, ' ') + "PRESS ENTER";
        XDIM1 = std::max(x, 0);
        YDIM1 = top;
        SCREENWRAP(ST, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
        from += part;
        if (more) {
            waitFor("\r");
            CLEARVIEWPORT();
        }
    }
    massText(0);
}

void massText(int direction) {
    SETTEXTSTYLE(2, direction, GETMAXY() >= 479 ? 7 : GETMAXY() >= 349 ? 5 : 4);
}

char getKey() {
    KeyPress k = readKeyPress();
    return k.extended ? 0 : UPCASE(k.code);
}

bool oneOf(char c, const char *keys) {
    return c != 0 && std::strchr(keys, c) != nullptr;
}

char waitFor(const char *keys) {
    for (;;) {
        char c = getKey();
        if (oneOf(c, keys)) return c;
    }
}

void writeLines(int x, const int *ys, const char *const *lines, int count) {
    for (int i = 0; i < count; ++i) OUTTEXTXY(x, grid480Y(ys[i]), lines[i]);
}

namespace {

void COPYWRITE() {
    titleBox("  FLOXENMASS!");
    // Any key goes on, Q included: the menu offers the way out. A run started at a lesson goes
    // on at once, and past the introductory page too: the lesson is what its link promised.
    if (!lessonKeysPending()) getKey();
    fullViewport();
    CLEARVIEWPORT();
}

void setPage(const char *const *lines, int count) {
    clearPage(ST);
    for (int i = 0; i < count && i < 24; ++i) ST[i + 1] = std::string(lines[i]);
}

void INTRODUCTION() {
    static const char *const page[] = {
        "MODERN PARTICLE PHYSICISTS ARE FRANTICALLY TRYING TO",
        "PREDICT THE MASSES OF THE PARTICLES THEY FIND. THE  ",
        "THEORIES TELL HOW THE PARTICLES INTERACT AND DECAY, ",
        "BUT NOT YET WHY A PROTON, A PION OR A MUON HAS THE  ",
        "MASS IT HAS: THE MASSES ARE MEASURED AND THEN PUT   ",
        "INTO THE THEORY BY HAND.                            ",
        "                                                    ",
        "THIS GRAPHIC GAME HINTS AT A SIMPLE GEOMETRIC       ",
        "EXPLANATION OF THE MASS SPECTRUM. IT PICTURES SPACE ",
        "AS A DENSE PACKING OF EQUAL SPHERES WITH A V-SHAPED ",
        "TRENCH IN IT. CALL ONE SPHERE THE NEUTRON. A NEW    ",
        "SPHERE THAT FITS EXACTLY BETWEEN SOME OF THE PACKED ",
        "SPHERES THEN HAS A SIZE, AND ITS SIZE GIVES A MASS  ",
        "THAT CAN BE COMPARED WITH A KNOWN PARTICLE.         ",
        "                                                    ",
        "FIRST GO THROUGH THE TUTORIAL (T IN THE MENU): IT   ",
        "SHOWS HOW THE SPHERES ARE MARKED AND FINDS THE EARLY",
        "UNSTABLE PARTICLES. THEN RUN THE LEPTONS (L), AND   ",
        "THEN PLAY THE GAME (G) TO SEARCH THE SPACES ON YOUR ",
        "OWN. COMPARE THE MASSES YOU FIND WITH THE PARTICLES ",
        "LISTED IN THE APPENDIX (A).                         ",
        "                                                    ",
        "GOOD HUNTING!                           PRESS ENTER ",
    };
    setPage(page, 23);
    XDIM1 = 0;
    YDIM1 = grid480Y(20);
    XLOC1 = 639;
    YLOC1 = 479;
    WIND = false;
    FINAL = true;
    if (!lessonKeysPending()) {
        massPage();
        READLN();
    }
    CLEARVIEWPORT();
}

void GAMEPROMPT() {
    CLEARTEXT();
    static const int ys[] = {380, 400, 420, 440, 460};
    static const char *const lines[] = {"YOUR PROGRAM IS CALCULATING A SPHERE THAT TOUCHES THE",
                                        " SPHERES YOU MARKED AND IT MAY NOT EXIST. IF FOUR",
                                        "MARKS ARE USED, THERE MAY BE NO SPHERE. IF THE PRO-",
                                        "GRAM TAKES TOO MUCH TIME, PRESS THE SPACE KEY FOR A",
                                        "SPEED UP RESULT. MARK THE SPHERES CAREFULLY.    "};
    ReadAsText block;
    for (int i = 0; i < 5; ++i) OUTTEXTXY(grid640X(0), grid480Y(ys[i]), lines[i]);
}

void GAMPRM3() {
    CLEARTEXT();
    OUTTEXTXY(grid640X(0), grid480Y(10), "YOU HAVE MARKED LESS THAN 2 OR MORE THAN 4 SPHERES");
    OUTTEXTXY(grid640X(0), grid480Y(420), "OR YOU HAVE MARKED SPHERES FOR WHICH THERE IS NO  ");
    OUTTEXTXY(
        grid640X(0), grid480Y(440), "TANGENT SPHERE-DO A BETTER JOB OF MARKING AND--PRESS ENTER");
    describe(pictured::kNoSearch);
    waitFor("\r");
}

// The game's instructions, with the cursor shown where it starts, until Enter.
void gameInstructions() {
    CLEARTEXT();
    SETCOLOR(15);
    massText(0);
    static const int ys[] = {5, 25, 45, 380, 400, 420, 440, 460};
    static const char *const lines[] = {"WITH ARROW KEYS, MOVE THE CURSOR, NOW SHOWING",
                                        "AS A SMALL BOX ON THE MIDDLE LINE, ONTO EACH SPHERE",
                                        "THE SEARCHED PARTICLE SHOULD TOUCH (AT MOST FOUR).",
                                        "PUT IT IN THE PART OF EACH SPHERE NEAREST THE",
                                        "SCREEN'S MIDDLE LINE, AS IN THE TUTORIAL: WHERE IT",
                                        "PEEKS OUT FROM UNDER THE SPHERES ABOVE IT (BOTTOM",
                                        "OF SPHERES IN THE UPPER SCREEN, TOP OF SPHERES IN THE",
                                        "LOWER SCREEN).  PRESS ENTER"};
    writeLines(20, ys, lines, 8);
    SETCOLOR(15);
    cursorBox();
    describe(pictured::kGameCursorBox);
    waitFor("\r");
    SETCOLOR(0);
    cursorBox();
    SETCOLOR(15);
}

// The search's start point, the marked spheres' average; BAD when it lies on a marked centre.
void checkStartPoint() {
    if (LISTEND <= 4) {
        RX = RY = RZ = 0;
        AVLOCATION(RX, RY, RZ);
        // A start point on a marked centre gives the search no direction to go.
        for (int i = 1; i <= LISTEND; ++i) {
            const LISTRECORD &l = LISTSPHERES[size_t(i)];
            const SPHERREC &c = S.at(l.XNUMB, l.YNUMB, l.ZNUMB);
            if (std::fabs(c.SMX - RX) < 10 && std::fabs(c.SMY - RY) < 10) BAD = true;
        }
    }
}

void playGame() {
    DIAX = 4000;
    DIAY = 0;
    gameInstructions();
    ALLTOUCHED = false;
    BAD = false;
    massText(1);
    OUTTEXTXY(grid640X(600), grid480Y(66), "(C) FLOXEN PROGRAMS.");
    massText(0);
    R = 1;
    WHATSPHERE(LISTSPHERES, LISTEND, YN, DIAX, DIAY, MISMARK);
    if (CH != 'Q' && YN != 'Q') {
        checkStartPoint();
        VERYFIRST = false;
        GAMEPROMPT();
        if (LISTEND <= 1 || LISTEND == 5 || BAD) {
            GAMPRM3();
        } else {
            SCANREG = 1;
            PROCESS(INPION, INMUON, INETA, LISTSPHERES, CARRAY);
            GAMPRM2();
        }
        CLEARTEXT();
        {
            ReadAsPrompt prompt;
            OUTTEXTXY(grid640X(60), grid480Y(460), "     DO YOU WANT TO REPEAT THE GAME? Y/N ");
        }
        YN = waitFor("NRY");
        if (YN == 'R') READXYZ(RX, RY, RZ, YN);
        if (YN == 'Y') CLEARDEVICE();
    }
    if (CH == 'Q') {
        CH = ' ';
        CLEARDEVICE();
        SETWRITEMODE(COPYPUT);
    }
}

// The tutorials one by one or all in order, each followed by the repeat question.
void tutorialLoop() {
    TUTORMENU = true;
    do {
        if (!VERYFIRST) INITSETTINGS(S, CHQ);
        if (CHQ == 'Q' || YN == 'Q') {
            CLOSEGRAPH();
            HALT(0);
        }
        R = 1;
        if (CHQ == 'T') {
            CH1 = '1';
            while (CH1 != '9' && YN != 'Q' && CH != 'Q') {
                CASEMENU();
                if (CH != 'Q') {
                    GRAPHALL(S);
                    ++CH1;
                }
            }
        } else {
            CH1 = CHQ;
            CASEMENU();
        }
        if (YN == 'Q') CH = 'Q';
        if (CH == 'Q') CLEARDEVICE();
        if (CH != 'Q') {
            CLEARTEXT();
            massText(0);
            {
                ReadAsPrompt prompt;
                OUTTEXTXY(nearest(GETMAXX() / 479.0 * 40),
                          grid480Y(410),
                          "      DO YOU WANT TO REPEAT TUTOR OR PARTS? Y/N ");
            }
            YN = waitFor("NY");
        }
        if (YN == 'Y') {
            CHQ = ' ';
            CLEARDEVICE();
            VERYFIRST = false;
        } else {
            TUTORMENU = false;
        }
    } while (CHQ != 'Q' && CH != 'Q' && YN != 'N');
    if (oneOf(CHQ, "AEGKLMOPSXYZ")) CH = ' ';
}

} // namespace

void INITSETTINGS(SPHERARRAY &SA, char &choice) {
    if (VERYFIRST || TUTORMENU) {
        MARKTABLE(MMNPARR);
        INITIALIZE2();
        SETCOLOR(15);
        static const struct {
            int x, y;
            const char *text;
        } menu[] = {{40, 10, "FIRST MENU"},
                    {40, 50, "A TRIP INTO A SPACE OF SPHERES"},
                    {60, 70, "PRESS ONE LETTER"},
                    {60, 110, "T     TUTORIAL"},
                    {60, 130, "O     OMEGA"},
                    {60, 150, "X     XI"},
                    {60, 170, "S     SIGMA"},
                    {60, 190, "Y     LAMBDA"},
                    {60, 210, "E     ETA"},
                    {60, 230, "K     KAON"},
                    {60, 250, "P     PION"},
                    {60, 270, "M     MUON"},
                    {60, 290, "Z     TUTORIAL SUMMARY"},
                    {60, 310, "L     LEPTONS"},
                    {60, 330, "G     GAME TIME"},
                    {60, 350, "Q     QUIT"},
                    {60, 370, "A     APPENDIX"}};
        traceHeapNow();
        topMenuShown();
        for (const auto &e : menu) OUTTEXTXY(grid640X(e.x), grid480Y(e.y), e.text);
        choice = takeLessonKey();
        if (!choice) choice = waitFor("AEGKLMOPQSTXYZ");
        YN = ' ';
        CLEARDEVICE();
        RD = 0.001;
    }
    if (!oneOf(choice, "LQZA")) GRAPHALL(SA);
}

void FLOXENMA() {
    INITIALIZE();
    MARKTABLE(MMNPARR);
    INITIALIZE2();
    COPYWRITE();
    massText(0);
    SETTEXTJUSTIFY(0, 2);
    CLEARDEVICE();
    SETBKCOLOR(1);
    fullViewport();
    CH = CHQ = ' ';
    TUTORMENU = false;
    Y1 = true;
    Y2 = Y3 = Y4 = Y5 = false;
    INTRODUCTION();
    do {
        INITIALIZE2();
        CH = YN = ' ';
        VERYFIRST = true;
        INITSETTINGS(S, CHQ);
        if (CHQ == 'G') playGame();
        if (oneOf(CHQ, "EKMOPSTXYZ")) tutorialLoop();
        if (CHQ == 'L') {
            ROTATE();
            CHQ = ' ';
            VERYFIRST = true;
            CLEARVIEWPORT();
        }
        if (CHQ == 'A') {
            CLEARDEVICE();
            APPENDIX();
            CLEARDEVICE();
        }
        VERYFIRST = true;
        if (YN == 'N') CLEARDEVICE();
    } while (CHQ != 'Q');
    CLOSEGRAPH();
    HALT(0);
}
