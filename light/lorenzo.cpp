// Relativity: a new common sense, the reference screens, the Lorentz equations and time dilation.
#include "lorenzo.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/keys.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "formulas.h"
#include "lessons.h"
#include "pictures.h"

#include <initializer_list>
#include <string>

// The module's own state lives here, so that its page buffer, key and corner variables do not
// meet the shell's globals of the same names.
namespace LORENZO {

STRARRAYTYPE S;                  // the text page handed to the page writer
int XLOC1 = 0, YLOC1 = 0;        // the page window's corner
bool WIND = false, FINAL = true; // page writer flags: frame the page; it is the last of its run
char CH = ' ';                   // the last key a lesson of the module read

void *ROOTPTR = nullptr, *TB1PTR = nullptr, *TBEQUATION = nullptr;
unsigned SIZE4 = 0, SIZE5 = 0, SIZE7 = 0;

namespace {

// Every page of the module is 35 characters wide.
constexpr size_t kPageWidth = 35;

void textAt(double x, double y, const std::string &text) {
    OUTTEXTXY(designX(x), designY(y), text);
}
void lineAt(double x1, double y1, double x2, double y2) {
    LINE(designX(x1), designY(y1), designX(x2), designY(y2));
}

void defaultFont() {
    SETTEXTSTYLE(0, 0, D == 2 ? 2 : 1);
}

void clearDesign(double x1, double y1, double x2, double y2) {
    clearRect(designX(x1), designY(y1), designX(x2), designY(y2));
}

void buildPage(std::initializer_list<const char *> lines) {
    clearPage(S);
    int i = 1;
    for (const char *l : lines) {
        std::string s(l);
        if (s.size() < kPageWidth) s.append(kPageWidth - s.size(), ' ');
        S[i++] = s;
    }
}

void showPage(int xdim, int ydim, bool wind) {
    WIND = wind;
    FINAL = true;
    SCREENWRAP(S, xdim, ydim, XLOC1, YLOC1, WIND, FINAL);
}

// A centred page with its prompt at design row 187 under it: on 200 lines it has no room for its
// blank last line, which is left out of the window, and it moves up so that its frame ends two
// rows above the prompt.
void showPromptedPage() {
    if (D == 1) {
        int last = 24;
        while (last > 1 && S[last].str().find_first_not_of(' ') == std::string::npos) --last;
        for (int i = last + 1; i <= 24; ++i) S[i] = std::string(56, ' ');
    }
    int xdim = 0, ydim = 0;
    centredPageAbove(S, designY(187) - 3, xdim, ydim);
    showPage(xdim, ydim, true);
}

void *capture(int x1, int y1, int x2, int y2, unsigned &size) {
    size = IMAGESIZE(x1, y1, x2, y2);
    void *p = GETMEM(size);
    GETIMAGE(x1, y1, x2, y2, p);
    return p;
}

void release(void *&picture) {
    FREEMEM(picture);
    picture = nullptr;
}

// Every moving picture goes through here: XOR, and one trace line naming where it went (a
// picture that is not built yet is still reported, and draws nothing).
void put(const char *name, const void *picture, int x, int y) {
    if (tracing())
        trace(std::string("put ") + name + " " + std::to_string(x) + " " + std::to_string(y));
    PUTIMAGE(x, y, picture, XORPUT);
}

} // namespace

// --- the shared prompt answer and the reference screens ---

void REFERENCE(int page, char CHMAIN);

// Reads one key for an Enter/R/Q prompt. Q is handed back in CHMAIN; R shows reference page 1.
// Returns the key read, upper-cased.
char RESPONSE(char &CHMAIN) {
    CH = readWaitKey();
    char key = CH;
    if (key == 'Q')
        CHMAIN = 'Q';
    else if (key == 'R')
        REFERENCE(1, CHMAIN);
    return key;
}

namespace {

void referencePage(int page) {
    if (page == 1) {
        buildPage({"         REFERENCE SCREEN",
                   "There are four more equations that",
                   "describe the systems A and B. You",
                   "will find them in most texts on",
                   "relativity. Good books to read:",
                   "For non-scientists, simply told:",
                   " Mr Tompkins in Wonderland, by",
                   " George Gamow, Cambridge U. Press.",
                   "Simply told, with the history:",
                   " The Evolution of Physics, by A.",
                   " Einstein and L. Infeld, Simon and",
                   " Schuster.",
                   "Advanced high school or college:",
                   " Spacetime Physics, E. F. Taylor",
                   " and J. A. Wheeler, W. H. Freeman.",
                   "By the founder of the theory:",
                   " Relativity: The Special and the",
                   " General Theory, Einstein, Methuen.",
                   "",
                   "Ask a library for these and other",
                   "good books on relativity.",
                   ""});
    } else if (page == 2) {
        // clang-format off
        buildPage({"         REFERENCE SCREEN",
                   "You must realize that if B stood",
                   "still and A moved, B would find",
                   "that A's clocks run slow, by the",
                   "very same factor Z. For many years",
                   "this seemed so silly that many a",
                   "physicist thought the dilation of",
                   "time could not be real. Some would",
                   "accept that lengths shorten along",
                   "the motion, squeezed by the ether",
                   "they thought filled all of space,",
                   "but not that clocks slow down.",
                   "When no ether could be found, and",
                   "test after test of moving clocks,",
                   "such as fast unstable particles",
                   "that live longer than slow ones,",
                   "agreed with the equations, the",
                   "tests were accepted as conclusive.",
                   "If nature is to be the same for A",
                   "and B, and light the same for both,",
                   "then the lorenz equations rule!",
                   ""});
        // clang-format on
    }
}

} // namespace

// Saves the whole screen, shows reference page `page` and puts the screen back exactly. R on the
// page opens page 1 over it; closing that one comes back here for another key.
void REFERENCE(int page, char CHMAIN) {
    fullViewport();
    unsigned SIZE = IMAGESIZE(0, 0, GETMAXX(), GETMAXY());
    void *REFSAVE = GETMEM(SIZE);
    GETIMAGE(0, 0, GETMAXX(), GETMAXY(), REFSAVE);
    CLEARVIEWPORT();
    referencePage(page);
    lessonTextStyle();
    SETTEXTJUSTIFY(0, 2); // the prompt that opened it may have left its lines centred
    showPromptedPage();
    SETTEXTJUSTIFY(1, 2);
    {
        ReadAsPrompt prompt;
        textAt(160, 187, "ENTER TO CONTINUE  OR Q)UIT");
    }
    char own = CHMAIN; // Q here closes only this screen
    while (RESPONSE(own) == 'R') {
        // the inner screen has put this one back: it waits for its own key
    }
    CLEARVIEWPORT();
    PUTIMAGE(0, 0, REFSAVE, XORPUT); // onto the cleared screen: exactly what was there
    FREEMEM(REFSAVE);
}

// --- a new common sense ---

namespace {

// The title, its last line blinking until a key; false when the user quits.
bool commonSenseTitle(char &CHMAIN) {
    fullViewport();
    CLEARVIEWPORT();
    SETWRITEMODE(0);
    int titleSize = D == 1 ? 3 : 5;
    // The title block goes down twice, as it always has; the second pass changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        SETCOLOR(D == 1 ? 1 : 10);
        SETTEXTSTYLE(3, 0, titleSize);
        SETTEXTJUSTIFY(1, 1);
        textAt(160, 20, "WHAT CAN YOU DO");
        textAt(160, 50, "WHEN YOUR COMMON");
        textAt(160, 80, "SENSE FAILS??");
        SETCOLOR(lightColour());
        defaultFont();
        SETTEXTJUSTIFY(1, 2);
        {
            ReadAsPrompt prompt;
            textAt(160, 180, "ENTER TO CONTINUE, R)EFERENCE, Q)UIT");
        }
        SETTEXTSTYLE(3, 0, titleSize);
    }
    describe(pictured::kGetANewOne);
    do {
        textAt(160, 110, "GET A NEW ONE!");
        DELAY(500);
        SETCOLOR(0);
        textAt(160, 110, "GET A NEW ONE!");
        SETCOLOR(lightColour());
    } while (!KEYPRESSED());
    defaultFont();
    SETTEXTJUSTIFY(0, 2);
    return RESPONSE(CHMAIN) != 'Q';
}

// The principle that replaces common sense; false when the user quits.
bool relativityPrinciple(char &CHMAIN) {
    CLEARVIEWPORT();
    // clang-format off
    buildPage({"Your common sense must be replaced",
               "by a principle that seems simple:",
               "the laws of nature have the same",
               "form for the traveller B as they",
               "have for the observer A. Said more",
               "correctly, the laws of nature have",
               "the same form in all systems that",
               "are not accelerated, however fast",
               "they may move past one another.",
               "If that is so, then light, which",
               "the laws of electricity and mag-",
               "netism describe, must have one and",
               "the same velocity, C, in every one",
               "of those systems. B measures C and",
               "so does A, whatever the speed of B",
               "in A. Nature cannot depend on who",
               "happens to be A and who is B. No",
               "unaccelerated system is better",
               "than another; none is at rest in",
               "some absolute sense.",
               "There is no special place in space.",
               ""});
    // clang-format on
    defaultFont();
    showPromptedPage();
    fullViewport();
    SETTEXTJUSTIFY(1, 2);
    {
        ReadAsPrompt prompt;
        textAt(160, 187, "ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    }
    return RESPONSE(CHMAIN) != 'Q';
}

// Einstein's theory, and what it asks of distances and times.
void relativityTheory(char &CHMAIN) {
    CLEARVIEWPORT();
    // clang-format off
    buildPage({"This principle is called a relativ-",
               "ity principle. It was put forward",
               "at the turn of the century, and in",
               "1905 Einstein made it the basis of",
               "his special theory of relativity.",
               "When the laws of electricity and",
               "magnetism are made to keep their",
               "form in two systems that move past",
               "each other, the velocity of light",
               "comes out the same in both. Before",
               "that can hold, the distances and",
               "the times of the two systems must",
               "be related in one specific way.",
               "Common sense expects the relation",
               "to be simple. If B moves to the",
               "left at speed V, as it did on the",
               "earlier screens, a point fixed in",
               "B would be found in A at",
               "      x(A) = x(B) - V*t(A)",
               "where x(A) is distance in A, t(A)",
               "is time in A.  x is + to the right.",
               ""});
    // clang-format on
    showPromptedPage();
    fullViewport();
    SETTEXTJUSTIFY(1, 2);
    {
        ReadAsPrompt prompt;
        textAt(160, 187, "ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    }
    RESPONSE(CHMAIN);
}

} // namespace

void NEWCOMMONSENSE(char &CHMAIN) {
    if (commonSenseTitle(CHMAIN) && relativityPrinciple(CHMAIN)) relativityTheory(CHMAIN);
}

// --- the Lorentz equations ---

namespace {

// The space and time rows of the transformation and the root factor, in the default font at
// size D (the layout counts on cells 8 * D pixels wide), capturing the three pictures the
// time-dilation lesson moves about. `paced` keeps the pauses of the equation screen itself.
void drawEquations(bool paced) {
    defaultFont();
    SETTEXTJUSTIFY(0, 2);
    SETWRITEMODE(0);
    SETLINESTYLE(0, 0, 1);
    {
        ReadAsFormula root(spoken::kRootZ, "Z");
        lineAt(262, 158, 272, 177);
        lineAt(272, 177, 272, 156);
        lineAt(272, 156, 318, 156);
        textAt(246, 161, "Z=");
        textAt(278, 168, "1-");
        textAt(302, 162, "V");
        textAt(310, 159, "2");
        lineAt(302, 171, 310, 171);
        textAt(302, 175, "C");
        textAt(310, 172, "2");
    }
    ROOTPTR = capture(designX(245), designY(149), designX(319), designY(185), SIZE4);

    textAt(14, 170, "V is velocity of B in A.");
    textAt(14, 179, "X + to right. V + to left.");

    {
        ReadAsFormula xa(spoken::kLorentzXA, "XA");
        textAt(14, 112, "    XB1-V TB1      XB2-V TB2");
        if (paced) DELAY(100);
        textAt(14, 116, "XA1=");
        textAt(132, 116, "XA2=");
        lineAt(48, 120, 120, 120);
        lineAt(168, 120, 240, 120);
        textAt(204, 122, "Z");
        textAt(84, 122, "Z");
    }
    {
        ReadAsFormula tb(spoken::kLorentzTB, "TB");
        textAt(14, 132, "        V XA1          V XA2");
        lineAt(76, 140, 120, 140);
        lineAt(198, 140, 238, 140);
        textAt(96, 146, "C");
        textAt(104, 142, "2");
        textAt(218, 146, "C");
        textAt(226, 142, "2");
    }
    // The times signs, the space rows' first: each belongs to its row's formula.
    static const int kTimes[4][2] = {{86, 111}, {206, 111}, {86, 131}, {206, 131}};
    for (const auto &t : kTimes) {
        bool space = t[1] == 111;
        ReadAsFormula f(space ? spoken::kLorentzXA : spoken::kLorentzTB, space ? "XA" : "TB");
        textAt(t[0], t[1], "x");
    }
    ReadAsFormula tb(spoken::kLorentzTB, "TB");
    lineAt(48, 155, 120, 155);
    lineAt(168, 155, 240, 155);
    textAt(204, 157, "Z");
    textAt(84, 157, "Z");

    textAt(14, 152, "TB1=");
    TB1PTR = capture(designX(14), designY(152), designX(38), designY(158), SIZE5);
    textAt(132, 152, "TB2=");
    textAt(44, 136, "TA1+");
    textAt(166, 136, "TA2+");
    TBEQUATION = capture(designX(14), designY(132), designX(240), designY(167), SIZE7);
    if (paced) DELAY(1000);
}

void releaseEquations() {
    release(ROOTPTR);
    release(TB1PTR);
    release(TBEQUATION);
}

} // namespace

void DILATION(char &CHMAIN);

void LORENZ(char &CHMAIN) {
    CLEARVIEWPORT();
    drawEquations(true);
    buildPage({"The relationship between distances",
               "and times in two systems that move",
               "past each other is not the one com-",
               "mon sense dictates. The true rela-",
               "tionship, the Lorentz transforma-",
               "tion for the systems A and B, is",
               "partly shown below. The distance",
               "XA1 to an event in A is related to",
               "its distance XB1 and its time TB1",
               "in B. How time in B, as A sees it,",
               "relates to A's time is also shown.",
               "Event 1 is on the left in the rows",
               "below, Event 2 is on the right."});
    defaultFont();
    showPage(10, 0, false);
    SETTEXTJUSTIFY(1, 2);
    {
        ReadAsPrompt prompt;
        textAt(160, 191, "ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    }
    describe(pictured::kLorentzScreen);
    if (RESPONSE(CHMAIN) != 'Q') DILATION(CHMAIN);
    CLEARVIEWPORT();
    releaseEquations();
}

// --- time dilation ---

// The cursor step: acts only on an extended key's zero byte, whose scan code it then reads.
void ARROWRIGHT(int &NEWEQUAT, char &key) {
    if (key != 0) return;
    key = READKEY();
    if (key == kScanRight) NEWEQUAT += 4 * D;
}
void ARROWLEFT(int &NEWEQUAT, char &key) {
    if (key != 0) return;
    key = READKEY();
    if (key == kScanLeft) NEWEQUAT -= 4 * D;
}

namespace {

enum Row { kTimeRow, kXaRow, kBottomRow };

// One run of the lesson.
struct DilationRun {
    explicit DilationRun(char &chMain) : CHMAIN(chMain) {}
    char &CHMAIN;
    int XDIM1 = 0, YDIM1 = 0;
    int NEWEQUAT = 0;
    Row row = kTimeRow;
    std::string prompt;
    void *TB2PTR = nullptr, *XA22 = nullptr;
    unsigned SIZE2 = 0, SIZE3 = 0;
    int GAMMAX = 0; // how far B's shortened device has slid in
    // What the next movement loop pushes, from where to where: each press is said.
    const char *pushed = nullptr;
    int pushFrom = 0, pushTo = 0;
    void aim(const char *what, int to) {
        pushed = what;
        pushFrom = NEWEQUAT;
        pushTo = to;
    }
    void describePush(bool right) const {
        const int step = 4 * D, total = (std::abs(pushTo - pushFrom) + step - 1) / step;
        describe(pushedSteps(pushed,
                             std::abs(NEWEQUAT - pushFrom) / step,
                             total,
                             right ? "to the right" : "to the left"));
    }

    // The square cursor, an XOR outline. It keeps one colour of its own, so that drawing it
    // again always takes it off whatever colour the prompts and pages left.
    void cursor(bool draw) {
        static const int top[] = {140, 122, 179}, bottom[] = {145, 127, 184};
        int x1 = 20 * D + NEWEQUAT, x2 = 25 * D + NEWEQUAT;
        int y1 = designY(top[row]), y2 = designY(bottom[row]);
        if (draw && tracing())
            trace("cursor " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                  std::to_string(x2) + " " + std::to_string(y2));
        int colour = GETCOLOR();
        SETCOLOR(lightColour());
        RECTANGLE(x1, y1, x2, y2);
        SETCOLOR(colour);
    }

    void firstPrompt(const std::string &p) {
        {
            ReadAsPrompt read;
            textAt(160, 191, p);
        }
        prompt = p;
    }
    void changePrompt(const std::string &p) {
        SETCOLOR(0);
        textAt(160, 191, prompt);
        SETCOLOR(lightColour());
        firstPrompt(p);
    }

    void page(int n, std::initializer_list<const char *> lines) {
        buildPage(lines);
        defaultFont();
        if (n <= 4) {
            XDIM1 = 10;
            YDIM1 = 0;
        } else {
            XDIM1 = 10 * D;
            YDIM1 = designY(72);
        }
        WIND = false;
        FINAL = true;
        SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
    }

    int lineHeight() { return TEXTHEIGHT(S[1].str()); }
    void clearTop() { clearRect(0, 0, GETMAXX(), 14 * lineHeight()); }
    void clearMiddle(int rows) {
        clearRect(0, designY(72), GETMAXX(), designY(72) + rows * lineHeight());
    }

    // Reads keys until one of `keys` (upper-cased), or a zero byte when `zero`. Q quits (true);
    // R shows reference page `refPage` and the lesson goes on.
    bool waitKeys(const std::string &keys, bool zero = false, int refPage = 1) {
        for (;;) {
            CH = readWaitKey();
            if (CH == 0 ? zero : keys.find(CH) != std::string::npos) break;
        }
        if (CH == 'Q') {
            CHMAIN = 'Q';
            return true;
        }
        if (CH == 'R') REFERENCE(refPage, CHMAIN);
        return false;
    }

    // A movement loop: each key byte read erases what moves, steps the cursor with one arrow
    // and draws both again, until `done` holds or a stop key comes. The picture (if any) stands
    // at x = NEWEQUAT + dx; `eraseFirst` is false when its old place is already clear. True on Q.
    template <class Done>
    bool move(bool right, Done done, const char *name = nullptr, const void *pic = nullptr,
              int dx = 0, int y = 0, bool eraseFirst = true, const std::string &stops = "") {
        bool first = true;
        do {
            CH = readWaitKey(false);
            if (name && (eraseFirst || !first)) put(name, pic, NEWEQUAT + dx, y);
            cursor(false);
            const int before = NEWEQUAT;
            if (right)
                ARROWRIGHT(NEWEQUAT, CH);
            else
                ARROWLEFT(NEWEQUAT, CH);
            cursor(true);
            if (name) put(name, pic, NEWEQUAT + dx, y);
            if (pushed && NEWEQUAT != before) describePush(right);
            CH = UPCASE(CH);
            first = false;
        } while (!done() && CH != 'Q' && stops.find(CH) == std::string::npos);
        pushed = nullptr;
        if (CH == 'Q') {
            CHMAIN = 'Q';
            return true;
        }
        return false;
    }

    void moveRow(Row to) {
        cursor(false);
        row = to;
        cursor(true);
    }

    // B's shortened device slides in from the right until `GAMMAX` reaches `end`.
    void slide(int end) {
        int x0 = nearest(0.6 * GETMAXX());
        bool first = true;
        do {
            if (!first) put("SHRINK", SHRINK, x0 - GAMMAX, 0);
            GAMMAX += 2 * D;
            put("SHRINK", SHRINK, x0 - GAMMAX, 0);
            first = false;
        } while (GAMMAX < end);
    }

    void run();
    bool moveEquation();
    bool moveTB1Back();
    bool cursorToTB2();
    bool carryTB2Back();
    bool firstEvent();
    bool secondEvent();
    bool dropXaTerms();
    bool consolidate();
    bool usualForm();
};

// The lesson, step by step; a step returns false when the user quits in it.
void DilationRun::run() {
    using Step = bool (DilationRun::*)();
    const Step steps[] = {
        &DilationRun::moveEquation,
        &DilationRun::moveTB1Back,
        &DilationRun::cursorToTB2,
        &DilationRun::carryTB2Back,
        &DilationRun::firstEvent,
        &DilationRun::secondEvent,
        &DilationRun::dropXaTerms,
        &DilationRun::consolidate,
        &DilationRun::usualForm,
    };
    for (Step step : steps)
        if (!(this->*step)()) return;
}

// Page 1: the equations moved right, as far as they go.
bool DilationRun::moveEquation() {
    CLEARVIEWPORT();
    page(1,
         {"On this screen you will help work",
          "out what is called the dilation of",
          "time. The equations below give the",
          "times TB1 and TB2 of two events in",
          "B from their times and places in",
          "A. The times of events on B, as A",
          "sees them, are not the times that",
          "A's own clocks show for the same",
          "events: seen from A, a clock that",
          "B carries runs more slowly. There",
          "is a square cursor above TB1. Use",
          "the RIGHT ARROW to move the equa-",
          "tion as far to the right as you can"});
    SETTEXTJUSTIFY(1, 2);
    put("TBEQUATION", TBEQUATION, designX(14), designY(132));
    SETWRITEMODE(1);
    NEWEQUAT = 0;
    firstPrompt("RIGHT ARROW TO MOVE EQUATION,Q)UIT");
    cursor(true);

    describe(pictured::kDilationStart);
    if (waitKeys("Q", true)) return false;
    aim("The equations", 40 * D);
    if (move(
            true,
            [&] { return NEWEQUAT >= 40 * D; },
            "TBEQUATION",
            TBEQUATION,
            designX(14),
            designY(132),
            true,
            " \r"))
        return false;

    clearRect(designX(160), designY(191), GETMAXX(), GETMAXY());
    clearTop();
    changePrompt("SPACE TO CONTINUE,R)EFERENCE, Q)UIT");
    describe(pictured::kDilationShifted);
    if (waitKeys(" QR")) return false;
    return true;
}

// Page 2: the cursor and TB1 back to the left.
bool DilationRun::moveTB1Back() {
    page(2,
         {"Now you will move the square cursor",
          "and the letters TB1 back to the",
          "left with the LEFT ARROW key. This",
          "makes ready for TB2 to be taken",
          "away from TB1: TB1 - TB2 measures",
          "the time between the two events in",
          "system B. The equations will show",
          "that this time, which A works out",
          "for B, is greater than the time",
          "between the very same events that",
          "the clock of A, present at both of",
          "them, measures. Be sure to follow",
          "the instructions you receive."});
    changePrompt("LEFT ARROW TO MOVE TB1 OR  Q)UIT");
    formulaNowReads("TB", spoken::kDilationTB1Apart); // the words once TB1 stands apart
    if (waitKeys("QR", true)) return false;
    aim("TB1", 0);
    if (move(
            false, [&] { return NEWEQUAT <= 0; }, "TB1PTR", TB1PTR, designX(14), designY(152)))
        return false;
    describe(pictured::kDilationTB1Back);
    return true;
}

// Page 3: the cursor right, until it stands above TB2.
bool DilationRun::cursorToTB2() {
    clearRect(designX(160), designY(191), GETMAXX(), GETMAXY());
    clearTop();
    changePrompt("RIGHT ARROW TO MOVE TO TB2,Q)UIT");
    page(3,
         {"Now you will move the square cursor",
          "to the right until it stands above",
          "TB2. Then TB2 will be carried back",
          "to the left, next to TB1, and a",
          "minus sign will be put between the",
          "two of them. This gets the equa-",
          "tion ready for what is called the",
          "dilation of time: the time between",
          "two events is not the same in the",
          "systems A and B. Press the RIGHT",
          "ARROW key to move the cursor, and",
          "be sure to read carefully and to",
          "follow the instructions below."});
    aim("The cursor", designX(156));
    if (move(true, [&] { return NEWEQUAT >= designX(156); })) return false;
    describe(pictured::kDilationAtTB2);
    return true;
}

// Page 4: TB2 carried back to the left, after the minus sign.
bool DilationRun::carryTB2Back() {
    clearTop();
    changePrompt("LEFT ARROW TO MOVE TB2 OR  Q)UIT");
    page(4,
         {"Now you will move the square cursor",
          "and TB2 to the left with the LEFT",
          "ARROW key until TB2 stands just",
          "after the minus sign. That shows",
          "the equation for the time between",
          "the two events in B, TB1 - TB2. On",
          "the next screen a test device of B",
          "comes in from the right, shortened",
          "because it moves. It goes on until",
          "its first light detector lines up",
          "with the first light detector of",
          "the light-speed test device, that",
          "of A, which is standing still."});
    TB2PTR = capture(6 * D + NEWEQUAT, designY(147), 39 * D + NEWEQUAT, designY(170), SIZE2);
    clearRect(4 * D + NEWEQUAT, designY(150), 48 * D + NEWEQUAT, designY(172));
    {
        ReadAsFormula difference(spoken::kDilationDifference, "TB");
        OUTTEXTXY(28 * D + NEWEQUAT, designY(152), "-");
        textAt(44, 152, "-");
    }
    aim("TB2", designX(36));
    if (move(
            false,
            [&] { return NEWEQUAT <= designX(36); },
            "TB2PTR",
            TB2PTR,
            6 * D,
            designY(147),
            false))
        return false;

    changePrompt("ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    describe(pictured::kDilationTB2Back);
    if (waitKeys("QR\r")) return false;
    clearTop();
    return true;
}

// The first event: B's first detector meets A's.
bool DilationRun::firstEvent() {
    const int SYNCHROX = nearest(0.287 * GETMAXX());
    put("SPEEDTESTA", SPEEDTESTA, SYNCHROX, nearest(0.18 * GETMAXY()));
    GAMMAX = 0;
    slide(nearest(0.255 * GETMAXX()));

    page(5,
         {"You see B come in from the right.",
          "Its first light detector now lines",
          "up with the first detector of A.",
          "This is the first event. Its XA1,",
          "TA1, XB1, TB1 can be set to zero."});
    changePrompt("SPACE TO CONTINUE,R)EFERENCE, Q)UIT");
    describe(pictured::kDilationFirstEvent);
    if (waitKeys(" QR")) return false;
    clearMiddle(6);
    return true;
}

// The second event: B's second detector meets A's first.
bool DilationRun::secondEvent() {
    put("SHRINK", SHRINK, nearest(0.6 * GETMAXX()) - GAMMAX, 0);
    slide(nearest(0.35 * GETMAXX()));

    page(6,
         {"Now the second event takes place.",
          "B's second detector lines up with",
          "the first detector of A. This event",
          "is described by XA2, TA2, XB2",
          "and TB2. XA2 and XA1 are both zero."});
    changePrompt("ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    describe(pictured::kDilationSecondEvent);
    if (waitKeys("QR\r")) return false;
    clearMiddle(6);
    return true;
}

// Page 7: XA1 and XA2, equal and zero, leave the equation.
bool DilationRun::dropXaTerms() {
    page(7,
         {"Since the second event took place",
          "at the same spot in A as the first",
          "one, XA1 and XA2 are equal and both",
          "are zero. They can leave the equa-",
          "tion. Follow directions to do this."});
    changePrompt("RIGHT ARROW, TO XA1 TERM, OR  Q)UIT");
    aim("The cursor", designX(112));
    if (move(true, [&] { return NEWEQUAT >= designX(112); })) return false;

    moveRow(kXaRow);
    clearDesign(108, 132, 164, 153);
    formulaNowReads("TB", spoken::kDilationNoXA1); // XA1 is zero: its term goes
    changePrompt("RIGHT ARROW, TO XA2 TERM, OR  Q)UIT");
    describe(pictured::kDilationAtXA1);
    if (RESPONSE(CHMAIN) == 'Q') return false;
    aim("The cursor", designX(234));
    if (move(true, [&] { return NEWEQUAT >= designX(234); })) return false;

    clearDesign(231, 132, 282, 153);
    formulaNowReads("TB", spoken::kDilationNoXA2); // and XA2's
    changePrompt("PRESS ENTER TO CONTINUE , OR  Q)UIT");
    describe(pictured::kDilationNoXA2);
    if (waitKeys("\rQ")) return false;
    return true;
}

// Page 8: TA2 moved next to TA1 puts the equation back in one piece.
bool DilationRun::consolidate() {
    moveRow(kBottomRow);
    clearMiddle(6);
    page(8,
         {"You now can use the square cursor",
          "to put the broken equation back in",
          "one piece: move TA2 to the left,",
          "next to TA1, with the LEFT ARROW.",
          "The extra Z is gone. The result is",
          "how time dilation is usually shown"});
    changePrompt("LEFT ARROW TO CONSOLIDATE,  Q)UIT");
    clearDesign(147, 154.5, 306, 165); // from the top row of the old minus sign on the right
    XA22 = capture(designX(200), designY(132), designX(239), designY(148), SIZE3);
    describe(pictured::kDilationConsolidate);
    aim("TA2", designX(148));
    if (move(
            false,
            [&] { return NEWEQUAT <= designX(148); },
            "XA22",
            XA22,
            designX(200) - 236 * D,
            designY(132)))
        return false;

    {
        ReadAsFormula result(spoken::kDilationResult, "TB");
        textAt(112, 136, "-");
        clearDesign(80, 136, 152, 146);
        textAt(120, 144, "TA1 - TA2");
    }
    clearDesign(175, 144, 215, 184);
    put("ROOTPTR", ROOTPTR, designX(176), designY(144));

    changePrompt("ENTER TO CONTINUE,R)EFERENCE, Q)UIT");
    describe(pictured::kDilationUsual);
    if (waitKeys("QR\r")) return false;
    clearMiddle(7);
    return true;
}

// Page 9: the equation in its usual form, with TA1 and TB1 kept.
bool DilationRun::usualForm() {
    page(9,
         {"Even though TA1 and TB1 could be",
          "set to zero for the two events, we",
          "have kept them. Written with them,",
          "the equation has its usual form,",
          "in which time dilation is shown."});
    changePrompt("SPACE TO CONTINUE,R)EFERENCE, Q)UIT");
    waitKeys(" QR", false, 2);
    return true;
}

} // namespace

void DILATION(char &CHMAIN) {
    // Run alone (the menu's hidden key) the equation pictures are gone with the lesson memory:
    // make them as the equation screen does, and give them back at the end.
    bool own = TBEQUATION == nullptr;
    if (own) {
        CLEARVIEWPORT();
        drawEquations(false);
        SETTEXTJUSTIFY(1, 2);
    }
    DilationRun lesson(CHMAIN);
    lesson.run();
    release(lesson.TB2PTR);
    release(lesson.XA22);
    if (own) releaseEquations();
}

} // namespace LORENZO

void NEWCOMMONSENSE(char &lastKey) {
    LORENZO::NEWCOMMONSENSE(lastKey);
}
void LORENZ(char &lastKey) {
    LORENZO::LORENZ(lastKey);
}
void DILATION(char &lastKey) {
    LORENZO::DILATION(lastKey);
}
