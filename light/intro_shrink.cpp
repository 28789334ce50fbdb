// The introduction, the light-speed test device and the shrinking picture.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace INTRO_SHRINK {

// The module's page, its window corners and flags, and the light-speed geometry.
STRARRAYTYPE S;                                 // the text page handed to the page writer
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0; // the page window's size and corner
bool WIND = false, FINAL = true; // page writer flags: frame the page; it is the last of its run
unsigned SIZE = 0;               // bytes of the last picture captured
int GAMMAX = 0, YADJUST1 = 0, YADJUST2 = 0, YADJUST3 = 0, COLORIT = 0;
int SWAVE = 0, X = 0; // the wave being drawn: height of its dot at x position X (in half pixels)
void *GAMMAP2 = nullptr, *GAMMAP3 = nullptr;

namespace {

const char *const kEnterPrompt = "PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT";

char readUpper() {
    return readWaitKey();
}

// Every page goes through the writer with the module's corners and flags.
void showPage(bool framed) {
    FINAL = true;
    lessonTextStyle();
    WIND = framed;
    SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
}

int firstCharWidth() {
    return TEXTWIDTH(S[1].str().substr(0, 1));
}

void introPage1() {
    clearPage(S);
    S[1] = "DAVOZIVUDUZ DEMONSTRATES THREE ";
    S[2] = "                               ";
    S[3] = "WAYS IN WHICH LIGHT BEHAVES IN ";
    S[4] = "                               ";
    S[5] = "A PECULIAR MANNER. TWO OF THEM ";
    S[6] = "                               ";
    S[7] = "GO AGAINST ALL COMMON SENSE.   ";
    S[8] = "                               ";
    S[9] = "THE THIRD ONE BOTHERS ONLY THE ";
    S[10] = "                              ";
    S[11] = "THEORETICAL PHYSICISTS, WHO   ";
    S[12] = "                              ";
    S[13] = "STILL ARGUE ABOUT WHAT IT     ";
    S[14] = "                              ";
    S[15] = "MEANS.                        ";
}

void introPage2() {
    clearPage(S);
    S[1] = "The strangest and spookiest property ";
    S[2] = "of light is that its velocity is the ";
    S[3] = "same, 300 million meters per second, ";
    S[4] = "whether you move toward its source or";
    S[5] = "back away from it. That is as absurd ";
    S[6] = "as a car that always passes you at   ";
    S[7] = "the same speed, whether you drive to-";
    S[8] = "ward it, away from it or stand still.";
    S[9] = "The animations that follow show this ";
    S[10] = "absurdity and then the explanation   ";
    S[11] = "that physicists accept today.        ";
    S[12] = "Light has another spooky property:   ";
    S[13] = "it acts both like a stream of parti- ";
    S[14] = "cles and like a wave, and it can     ";
    S[15] = "change suddenly from one to the      ";
    S[16] = "other. This too will be shown later, ";
    S[17] = "first as a mystery and at the end    ";
    S[18] = "with a final \"explanation\".          ";
    S[19] = "                                     ";
    S[20] = "                                     ";
    S[21] = "                                     ";
}

} // namespace

void LITEVELOCITY(char &CHMAIN);

void INTRODUCTION(char &CHMAIN) {
    const int W = GETMAXX(), H = GETMAXY();
    CLEARDEVICE();
    XDIM1 = 0;
    YDIM1 = 0;
    introPage1();
    showPage(true);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(nearest(0.4375 * W), designY(180), "PRESS ENTER OR Q(UIT)");
    }
    if (readUpper() == 'Q') {
        CHMAIN = 'Q';
        return;
    }
    CLEARDEVICE();
    XDIM1 = 0;
    YDIM1 = 0;
    introPage2();
    showPage(true);
    int h = TEXTHEIGHT(S[1].str());
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(nearest(0.4375 * W),
                  nearest(H * 180.0 / 199 - h * (1 + 0.5 * (D - 1))),
                  "PRESS ENTER  Q(UIT)");
    }
    if (readUpper() == 'Q') {
        CHMAIN = 'Q';
        return;
    }
    CLEARDEVICE();
    CHMAIN = ' ';
    LITEVELOCITY(CHMAIN);
    CLEARDEVICE();
}

namespace {

// The light-speed test device: drawn with its labels, then the light wave runs through it
// while the stopwatch ticks; R runs it again. Its members are the original's locals.
class VelocityRun {
  public:
    explicit VelocityRun(char &chMain) : CHMAIN(chMain) {}
    void run();

  private:
    void drawDevice();
    void captureWave();
    void drawBench();
    void showInstructions();
    void runWave();
    void tick();
    void hand(int ticks);
    void initialize();
    void put(int x) { PUTIMAGE(x, YADJUST2, GAMMAP2, XORPUT); }

    char &CHMAIN;
    const int W = GETMAXX(), H = GETMAXY();
    const int CIRCLEX = nearest(W / 2.0), CIRCLEY = nearest(H / 3.0);
    const int CIRCLERAD = nearest(H / 10.0);
    const int post1 = nearest(0.3 * W), post2 = nearest(0.7 * W);
    int cw = 0, lh = 0; // the first letter's width and the height of the last label
    int XASP = 0, YASP = 0;
    int pcw = 0, plh = 0; // the page's first letter's width and its line height
    char CH = 0;
    int GAMMAXO = 0, tickCount = 0;
    bool FIRST = true, STOPCLOCK = false;
};

void VelocityRun::run() {
    drawDevice();
    captureWave();
    drawBench();
    showInstructions();
    runWave();
    CHMAIN = CH;
}

void VelocityRun::drawDevice() {
    // Drawn in copy mode with thin solid lines, whatever the lesson before left set: in XOR
    // mode the joints of the device would be drawn twice and vanish.
    SETWRITEMODE(COPYPUT);
    SETLINESTYLE(0, 0, 1);
    lessonTextStyle();
    SETTEXTJUSTIFY(0, 1);
    LINE(post1, CIRCLEY, CIRCLEX - CIRCLERAD, CIRCLEY);
    LINE(post2, CIRCLEY, CIRCLEX + CIRCLERAD, CIRCLEY);

    auto label = [this](const std::string &s) {
        cw = TEXTWIDTH(s.substr(0, 1));
        lh = TEXTHEIGHT(s);
    };
    std::string STR1 = "FIRST DETECTOR";
    label(STR1);
    OUTTEXTXY(post1 - TEXTWIDTH(STR1) + 4 * cw, CIRCLEY - 2 * lh, STR1);
    STR1 = "SECOND DETECTOR";
    label(STR1);
    OUTTEXTXY(nearest(0.7 * W - (D == 1 ? 4 : 3) * cw), CIRCLEY - 2 * lh, STR1);
    ARC(CIRCLEX, CIRCLEY, 0, 360, nearest(H / 10.0));
    GETASPECTRATIO(XASP, YASP);
    STR1 = "STOPWATCH";
    label(STR1);
    OUTTEXTXY(CIRCLEX - TEXTWIDTH(STR1) / 2, CIRCLEY - 4 * lh, STR1);
    STR1 = "THIS DEVICE MEASURES LIGHT VELOCITY";
    label(STR1);
    OUTTEXTXY((W - TEXTWIDTH(STR1)) / 2, 2 * lh, STR1);
}

// The light wave, drawn and kept as a picture.
void VelocityRun::captureWave() {
    YADJUST1 = designY(110);
    YADJUST2 = designY(95);
    YADJUST3 = designY(125);
    SETLINESTYLE(0, 0, 1);
    COLORIT = lightColour();
    // A little more than one wavelength of 80 * D pixels, 15 pixels high on every adapter.
    for (int k = 0; k <= 21; ++k) {
        X = 4 * D * k;
        SWAVE = nearest(15 * std::sin(2 * std::numbers::pi * (double(X) / D) / 80));
        PUTPIXEL(X, YADJUST1 + SWAVE, COLORIT);
    }
    SIZE = IMAGESIZE(0, YADJUST2, 88 * D, YADJUST3);
    GAMMAP2 = GETMEM(SIZE);
    GETIMAGE(0, YADJUST2, 88 * D, YADJUST3, GAMMAP2);
}

void VelocityRun::drawBench() {
    const int benchY = nearest(2.0 * H / 3);
    LINE(nearest(0.1 * W), benchY, nearest(0.9 * W), benchY);
    LINE(post1, nearest(H / 3.0), post1, benchY);
    LINE(post2, nearest(H / 3.0), post2, benchY);
}

void VelocityRun::showInstructions() {
    clearPage(S);
    S[1] = "When the light wave hits the first ";
    S[2] = "detector the stop watch will start.";
    S[3] = "It will stop when it hits the last ";
    S[4] = "detector. The watch shows speed C. ";
    S[5] = "Hit Enter to continue,R)epeat,Q)uit";
    S[6] = "                                   ";
    lessonTextStyle();
    const std::string &line1 = S[1].str();
    pcw = firstCharWidth();
    plh = TEXTHEIGHT(line1);
    XDIM1 = D == 1 ? pcw : nearest((W - TEXTWIDTH(line1)) / 2.0 - pcw);
    YDIM1 = H - 8 * plh;
    showPage(false);
    describe(pictured::kTestDevice);
    CH = readUpper();
}

void VelocityRun::hand(int ticks) {
    const double a = double(XASP) / YASP;
    double t = (2 - ticks) * std::numbers::pi / 4;
    LINE(CIRCLEX,
         CIRCLEY,
         CIRCLEX + nearest(std::cos(t) * CIRCLERAD),
         CIRCLEY - nearest(std::sin(t) * CIRCLERAD * a));
}

void VelocityRun::initialize() {
    GAMMAX = 0;
    GAMMAXO = post1 - 88 * D; // the first detector
    tickCount = 0;            // the hand points at 12 o'clock first
    FIRST = true;
    STOPCLOCK = false;
}

// The run. The wave is a saved picture put in XOR mode, shown as two copies a pixel apart.
void VelocityRun::runWave() {
    const int firstDetector = post1 - 88 * D, tickEvery = nearest(0.05 * W);
    initialize();
    put(GAMMAX + 1);
    for (;;) {
        put(GAMMAX);
        put(GAMMAX + 1);
        GAMMAX += 4 * D;
        put(GAMMAX);
        put(GAMMAX + 1);
        if (GAMMAX >= firstDetector && !STOPCLOCK && GAMMAX - GAMMAXO >= tickEvery) tick();
        if (GAMMAX < W - 88 * D && CH != 'Q') continue;
        if (CH != 'R') break;
        // A new run from the left: the wave that ran out is taken off the right edge and the
        // start is set up as for the first run, so no stray copy is left anywhere.
        put(GAMMAX);
        put(GAMMAX + 1);
        initialize();
        put(GAMMAX);
        put(GAMMAX + 1);
    }
}

// A tick of the stopwatch: its hand one eighth of a turn on, and the tick heard.
void VelocityRun::tick() {
    SETWRITEMODE(1);
    if (!FIRST) hand(tickCount - 1);
    hand(tickCount);
    FIRST = false;
    GAMMAXO = GAMMAX;
    ++tickCount;
    SOUND(1000);
    DELAY(20);
    NOSOUND();
    // The eighth tick leaves the hand at 10:30, pointing at the mark C. The mark of a squashed
    // dial lies lower, level with "FIRST DETECTOR": the letter stands no lower than it does on
    // square pixels, 10/16 of a line above that label's middle.
    if (tickCount == 8) {
        const double a = double(XASP) / YASP;
        int markY = CIRCLEY - nearest(std::sqrt(2.0) * CIRCLERAD * a / 2) - plh / 2;
        int aboveLabel = CIRCLEY - 2 * lh - nearest(lh * 10 / 16.0);
        {
            ReadAsLabel label;
            OUTTEXTXY(CIRCLEX - nearest(std::sqrt(2.0) * CIRCLERAD / 2) - pcw,
                      std::min(markY, aboveLabel),
                      "C");
        }
        describe(deviceStopped(tickCount));
        CH = readUpper();
        STOPCLOCK = true;
        if (CH == 'R') hand(tickCount - 1);
    }
}

} // namespace

void LITEVELOCITY(char &CHMAIN) {
    VelocityRun(CHMAIN).run();
}

void TEXTSTUFF(char &CHMAIN) {
    const int W = GETMAXX(), H = GETMAXY();
    clearPage(S);
    S[1] = "This screen shows a combination of ";
    S[2] = "the two earlier screens. Observer A";
    S[3] = "has been placed at the spot where B";
    S[4] = "first detects the light. The top   ";
    S[5] = "display shows B measuring the speed";
    S[6] = "C+, as common sense would have it, ";
    S[7] = "while A, at rest, would measure C. ";
    S[8] = "Here the light stops at every tick ";
    S[9] = "of the clocks. Push it across the  ";
    S[10] = "screen with the Enter key: press it";
    S[11] = "to start the light and again at    ";
    S[12] = "every stop. Keep on pressing the   ";
    S[13] = "key until C shows on the stop watch";
    S[14] = "                                   ";
    SETTEXTSTYLE(0, 0, D == 2 ? 2 : 1);
    FINAL = true;
    WIND = false;
    const std::string &line1 = S[1].str();
    XDIM1 = nearest((W - TEXTWIDTH(line1)) / 2.0) - firstCharWidth();
    YDIM1 = D == 1 ? nearest(0.36 * H) + TEXTHEIGHT(line1) : H - 19 * TEXTHEIGHT(line1);
    // On 200 lines the 15 rows (lines 1 to 14 and the blank last one) end one pixel past the
    // bottom: the page moves up to stay on the screen.
    if (D == 1) YDIM1 = std::min(YDIM1, H - 15 * TEXTHEIGHT(line1));
    SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(0, designY(190), kEnterPrompt);
    }
    char c = readUpper();
    DELAY(100);
    if (c == 'Q') CHMAIN = 'Q';
}

void TEXTSTUFF2(char &CHMAIN) {
    const int W = GETMAXX(), H = GETMAXY();
    clearPage(S);
    S[1] = "This screen shows that B will sure-";
    S[2] = "ly measure the velocity of light as";
    S[3] = "C. B has again been stopped at the ";
    S[4] = "place where the light strikes his  ";
    S[5] = "first detector, so that you can    ";
    S[6] = "push the light through his device  ";
    S[7] = "with the Enter key, as before. But ";
    S[8] = "the top picture is not what A sees ";
    S[9] = "of B's measurement. What A really  ";
    S[10] = "sees, and what he measures, is not ";
    S[11] = "what common sense expects. That    ";
    S[12] = "will be shown on the next screen.  ";
    SETTEXTSTYLE(0, 0, D == 2 ? 2 : 1);
    FINAL = true;
    WIND = true;
    const std::string &line1 = S[1].str();
    XDIM1 = nearest((W - TEXTWIDTH(line1)) / 2.0) - firstCharWidth();
    YDIM1 = nearest(0.36 * H) + (D == 1 ? TEXTHEIGHT(line1) : 0);
    // On 480 lines the frame's outer line fell on the row of A's bench, which is put over the
    // page in XOR and turned it red there: the page stands three rows lower.
    if (H == 479) YDIM1 += 3;
    SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(0, designY(190), kEnterPrompt);
    }
    if (readUpper() == 'Q') CHMAIN = 'Q';
}

void ZIPBY() {
    const int W = GETMAXX(), H = GETMAXY();
    TESTMOVE = 1;
    SWOOSH = true;
    READPROMPT = false;
    // A's device: its dial is the second stopwatch of the measuring run.
    int SYNCHROX = nearest(0.311 * W);
    PUTIMAGE(SYNCHROX, nearest(0.18 * H), SPEEDTESTA, XORPUT);
    MEASUREC(TESTMOVE, SWOOSH, CHMAIN);
}

namespace {

void shrinkPage(int n) {
    clearPage(S);
    switch (n) {
    case 1:
        S[1] = "This screen shows that A is placed ";
        S[2] = "where the light reaches the first  ";
        S[3] = "detector of both systems. B is     ";
        S[4] = "drawn as A sees him: shortened in  ";
        S[5] = "the direction of his motion. B has ";
        S[6] = "been stopped here, so that you can ";
        S[7] = "move him along with the keys. A    ";
        S[8] = "could find out that B is smaller by";
        S[9] = "timing how long B's two detectors  ";
        S[10] = "take to pass him, since he knows   ";
        S[11] = "how fast B moves and the time they ";
        S[12] = "pass.                              ";
        break;
    case 2:
        S[1] = "Now you have moved the light to a  ";
        S[2] = "new place. B's light seems to move ";
        S[3] = "slower than A's, but it needs less ";
        S[4] = "speed, because B's second detector ";
        S[5] = "is coming to meet it. The speed of ";
        S[6] = "light must come out the same, C, in";
        S[7] = "both systems. B's light also has a ";
        S[8] = "higher frequency than A's: this is ";
        S[9] = "the Doppler effect, which raises   ";
        S[10] = "the pitch of a car horn as the car ";
        S[11] = "comes toward you and lowers it as  ";
        S[12] = "the car drives away.               ";
        break;
    case 3:
        S[1] = "Now you have moved the light to a  ";
        S[2] = "point where B's light has reached  ";
        S[3] = "B's second detector, and B's stop  ";
        S[4] = "watch reads C. To A, B's clock     ";
        S[5] = "seems to run slow and B's lengths  ";
        S[6] = "seem shorter. B sees exactly the   ";
        S[7] = "reverse: A's clock runs slow and   ";
        S[8] = "A's lengths are short, when they   ";
        S[9] = "are measured by B, and so they ap- ";
        S[10] = "pear to B, This is not an illusion.";
        break;
    default:
        S[1] = "This second event, the arrival of  ";
        S[2] = "B's second detector at the place   ";
        S[3] = "where the light was first stopped, ";
        S[4] = "will be used again later, when the ";
        S[5] = "transformation equations of rela-  ";
        S[6] = "tivity are demonstrated. These     ";
        S[7] = "equations locate two events in time";
        S[8] = "and in distance, both for A and for";
        S[9] = "B. Here A can use the time between ";
        S[10] = "the two events to estimate what is ";
        S[11] = "the short length between B timers. ";
        break;
    }
}

// Draws the old prompt again in colour 0 and the new one in colour 3.
void swapPrompt(const char *oldPrompt, const char *newPrompt) {
    int y = designY(190);
    SETCOLOR(0);
    OUTTEXTXY(0, y, oldPrompt);
    SETCOLOR(3);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(0, y, newPrompt);
    }
}

char waitFor(const char *keys) {
    for (;;) {
        char c = readUpper();
        for (const char *k = keys; *k; ++k)
            if (c == *k) return c;
    }
}

// One run of the shrinking picture: A's light meets B's squeezed device, then B's own light
// runs from its first detector to its second while A's light runs four times as far. Its
// members are the original's locals.
class ShrinkRun {
  public:
    explicit ShrinkRun(char &chMain) : CHMAIN(chMain) {}
    void run();

  private:
    void drawBLight();
    bool lightMeetsB();
    bool bLightStarts();
    bool bLightArrives();
    void bDetectorPassesA();
    void finish();
    void stage1Pictures();
    void clearPageArea();
    void pictures();
    void clearUnderPictures();
    void stepUntil(int limit);
    void markC();

    char &CHMAIN;
    const int W = GETMAXX(), H = GETMAXY();
    char CH = ' ';
    int XASP = 0, YASP = 0;
    int LOCATELIGHT = 0, SYNCHROX = 0, GAMMAX2 = 0, SPEEDUP2 = 0, SPEEDUP4 = 0;
    int REPEATGAMMAX = 0, REPEAT2GAMMAX = 0, REPEAT2GAMMAX2 = 0, REPEAT3GAMMAX = 0,
        REPEAT3GAMMAX2 = 0;
    bool FIRST = true, FIRST2 = true;
    const int bx = nearest(0.6 * W);
    int aY = 0, bY = 0;      // the heights of A's light and of B's
    void *bDevice = nullptr; // B's device as it is drawn now: without or with its mark C
};

const char *const kSpacePrompt = "PRESS SPACE TO CONTINUE, OR Q)UIT";
const char *const kSpacePrompt2 = "PRESS SPACE TO CONTINUE, Q)UIT";

void ShrinkRun::run() {
    COLORIT = lightColour();
    drawBLight();
    if (lightMeetsB() && bLightStarts() && bLightArrives()) bDetectorPassesA();
    finish();
}

void ShrinkRun::finish() {
    CHMAIN = CH;
    CLEARVIEWPORT();
}

// B's light: the half-size wave at twice its frequency, drawn as connected dots, in copy mode
// and thin solid lines (in XOR mode the segments' joints would vanish).
void ShrinkRun::drawBLight() {
    SETWRITEMODE(COPYPUT);
    SETLINESTYLE(0, 0, 1);
    const int SPEEDWAVE = nearest(0.8 * W), SPEEDWAVEY = nearest(0.8 * H);
    int OLDX = 0, OLDSWAVE = 0;
    X = 0;
    SWAVE = 0;
    do {
        LINE(SPEEDWAVE + nearest(X / 2.0),
             SPEEDWAVEY + SWAVE,
             SPEEDWAVE + nearest(OLDX / 2.0),
             SPEEDWAVEY + OLDSWAVE);
        OLDX = X;
        OLDSWAVE = SWAVE;
        PUTPIXEL(SPEEDWAVE + nearest(X / 2.0), SPEEDWAVEY + SWAVE, COLORIT);
        X += 4 * D;
        SWAVE =
            nearest((H * 15.0) / 199 / 2 * std::sin(4 * std::numbers::pi * (double(X) / D) / 80));
    } while (X < 85 * D);
    const int wy = SPEEDWAVEY - nearest(0.04 * H);
    SIZE = IMAGESIZE(
        SPEEDWAVE, wy, SPEEDWAVE + nearest(88.0 * D / 2), SPEEDWAVEY + nearest(H * 30.0 / 199));
    GAMMAP3 = GETMEM(SIZE);
    GETIMAGE(SPEEDWAVE,
             wy,
             SPEEDWAVE + nearest(88.0 * D / 2),
             SPEEDWAVEY + nearest(H * 30.0 / 199),
             GAMMAP3);
    PUTIMAGE(SPEEDWAVE, wy, GAMMAP3, XORPUT);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(0, designY(190), kEnterPrompt);
    }
}

void ShrinkRun::stage1Pictures() {
    PUTIMAGE(GAMMAX, LOCATELIGHT, GAMMAP, XORPUT);
    PUTIMAGE(GAMMAX + 1, LOCATELIGHT, GAMMAP, XORPUT);
    PUTIMAGE(bx - GAMMAX, 0, SHRINK, XORPUT);
}

// Stage 1: A's light meets B's squeezed device; R runs it again.
bool ShrinkRun::lightMeetsB() {
    for (;;) {
        GETASPECTRATIO(XASP, YASP);
        LOCATELIGHT = 2 * nearest(double(XASP) / YASP * H / 10 / 2);
        SPEEDUP2 = 2 * D;
        FIRST = true;
        SYNCHROX = nearest(0.287 * W);
        PUTIMAGE(SYNCHROX, nearest(0.18 * H), SPEEDTESTA, XORPUT);
        GAMMAX = 0;
        do {
            if (!FIRST) stage1Pictures();
            GAMMAX += SPEEDUP2;
            stage1Pictures();
            FIRST = false;
            if (KEYPRESSED()) CH = readUpper();
        } while (GAMMAX < nearest(0.255 * W) && CH != 'Q');
        if (CH == 'Q') return false;
        REPEATGAMMAX = GAMMAX;
        shrinkPage(1);
        TEXTIT(S, D == 2, true, XDIM1, YDIM1, XLOC1, YLOC1);
        describe(pictured::kShrinkMeet);
        CH = waitFor("\rQR");
        if (CH == 'Q') return false;
        if (CH == 13) break;
        stage1Pictures();
        PUTIMAGE(SYNCHROX, nearest(0.18 * H), SPEEDTESTA, XORPUT);
    }
    aY = LOCATELIGHT + nearest(0.185 * H);
    bY = LOCATELIGHT + nearest(0.004 * H);
    bDevice = SHRINK;
    return true;
}

void ShrinkRun::clearPageArea() {
    const std::string &line1 = S[1].str();
    int tw = TEXTWIDTH(line1), cw = TEXTWIDTH(line1.substr(0, 1)), lh = TEXTHEIGHT(line1);
    XDIM1 = nearest((W - tw) / 2.0) - cw;
    YDIM1 = nearest(0.36 * H) + D * lh;
    // Kept on the screen: on a screen shorter than the page area a viewport reaching past its
    // edge would be refused, and the clearing would take the whole screen.
    SETVIEWPORT(std::max(0, XDIM1 - cw),
                std::max(0, YDIM1 - D * lh),
                std::min(W, XDIM1 + tw + 3 * cw),
                std::min(H, YDIM1 + (2 * (D - 1) + 13) * lh),
                1);
    CLEARVIEWPORT();
    SETVIEWPORT(0, 0, W, H, 1);
}

void ShrinkRun::pictures() {
    PUTIMAGE(GAMMAX, aY, GAMMAP, XORPUT);
    if (D == 2) PUTIMAGE(GAMMAX + 1, aY, GAMMAP, XORPUT);
    PUTIMAGE(GAMMAX2, bY, GAMMAP3, XORPUT);
    PUTIMAGE(bx - GAMMAX2, 0, bDevice, XORPUT);
}

// The page area is cleared under the moving pictures: they are taken off first and put back
// whole, so that the next XOR step takes off exactly what is there (a cut-off trough of A's
// light would come back as dots under A's bench).
void ShrinkRun::clearUnderPictures() {
    pictures();
    clearPageArea();
    pictures();
}

// A's light moves four times as fast as B's light and device.
void ShrinkRun::stepUntil(int limit) {
    do {
        if (!FIRST2) pictures();
        GAMMAX += SPEEDUP2;
        GAMMAX2 += SPEEDUP4;
        pictures();
        FIRST2 = false;
    } while (GAMMAX < limit);
}

// Stage 2: B's light sets out from B's first detector.
bool ShrinkRun::bLightStarts() {
    clearPageArea();
    FIRST2 = true;
    PUTIMAGE(GAMMAX, LOCATELIGHT, GAMMAP, XORPUT);
    PUTIMAGE(GAMMAX + 1, LOCATELIGHT, GAMMAP, XORPUT);
    PUTIMAGE(bx - GAMMAX, 0, SHRINK, XORPUT);
    SPEEDUP4 = D == 1 ? 1 : 2;
    SPEEDUP2 = 4 * D;
    GAMMAX = REPEATGAMMAX;
    GAMMAX2 = GAMMAX;
    stepUntil(nearest(0.305 * W));
    REPEAT2GAMMAX = GAMMAX;
    REPEAT2GAMMAX2 = GAMMAX2;
    shrinkPage(2);
    TEXTIT(S, D == 2, true, XDIM1, YDIM1, XLOC1, YLOC1);
    swapPrompt(kEnterPrompt, kSpacePrompt);
    if (KEYPRESSED()) readWaitKey();
    describe(pictured::kShrinkHalfway);
    CH = waitFor(" QR");
    return CH != 'Q';
}

// Over the arm line of A's device, clear of it.
void ShrinkRun::markC() {
    {
        ReadAsLabel label;
        OUTTEXTXY(
            SYNCHROX + nearest(0.15 * W), markTopOver(placedDialY(), nearest(0.185 * H)), "C");
    }
}

// Stage 3: B's light reaches B's second detector; R runs the stage again.
bool ShrinkRun::bLightArrives() {
    clearUnderPictures();
    for (;;) {
        GAMMAX = REPEAT2GAMMAX;
        GAMMAX2 = REPEAT2GAMMAX2;
        stepUntil(nearest(0.45 * W));
        REPEAT3GAMMAX = GAMMAX;
        REPEAT3GAMMAX2 = GAMMAX2;
        PUTIMAGE(bx - GAMMAX2, 0, SHRINK, XORPUT);
        PUTIMAGE(bx - GAMMAX2, 0, SHRINKC, XORPUT);
        bDevice = SHRINKC;
        markC();
        shrinkPage(3);
        TEXTIT(S, D == 2, true, XDIM1, YDIM1, XLOC1, YLOC1);
        swapPrompt(kSpacePrompt, kEnterPrompt);
        describe(pictured::kShrinkBArrives);
        CH = waitFor("\rQR");
        if (CH == 'Q') {
            clearPageArea();
            return false;
        }
        markC();
        if (CH == 13) break;
        // Again from the start of the stage, with the page left on the screen.
        pictures();
        bDevice = SHRINK;
        FIRST2 = true;
    }
    clearUnderPictures();
    return true;
}

// Stage 4: B's second detector arrives where the light was first stopped.
void ShrinkRun::bDetectorPassesA() {
    FIRST2 = false;
    GAMMAX = REPEAT3GAMMAX;
    GAMMAX2 = REPEAT3GAMMAX2;
    stepUntil(nearest(0.65 * W));
    swapPrompt(kEnterPrompt, kSpacePrompt2);
    describe(pictured::kShrinkSecondEvent);
    CH = waitFor(" QR");
    if (CH == 'Q') return;
    shrinkPage(4);
    TEXTIT(S, D == 2, true, XDIM1, YDIM1, XLOC1, YLOC1);
    swapPrompt(kSpacePrompt2, "PRESS ENTER TO CONTINUE, OR Q)UIT");
    CH = waitFor("\rQ");
}

} // namespace

void SHRINKIT(char &CHMAIN) {
    ShrinkRun(CHMAIN).run();
}

} // namespace INTRO_SHRINK

void INTRODUCTION(char &lastKey) {
    INTRO_SHRINK::INTRODUCTION(lastKey);
}
void LITEVELOCITY(char &lastKey) {
    INTRO_SHRINK::LITEVELOCITY(lastKey);
}
void TEXTSTUFF(char &lastKey) {
    INTRO_SHRINK::TEXTSTUFF(lastKey);
}
void TEXTSTUFF2(char &lastKey) {
    INTRO_SHRINK::TEXTSTUFF2(lastKey);
}
void SHRINKIT(char &lastKey) {
    INTRO_SHRINK::SHRINKIT(lastKey);
}
void ZIPBY() {
    INTRO_SHRINK::ZIPBY();
}
