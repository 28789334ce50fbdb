// The two-hole scenery, the wave animation and the second mystery's pages.
#include "wave.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/reading.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// Plays a lesson on light passing through two holes: a beam runs to a barrier, and two waves leave
// it for a plate or, when SHOWCOUNTER is set, a photon counter. MAKEWAVE starts a WaveRun, whose
// run shows pages, waits for keys and repeats pass; pass sends the beam, then calls frame until
// the waves arrive, and dialogue prepares the state for the next pass. Layout lives in globals, so
// order matters: MAKEWAVEARRAY before a run, LASER before anything placed by LOCPHOTX or LOCPHOTY,
// and WAVETEXT before a DRAWHOLES that is given YLOC1.
bool SHOWCOUNTER = false;

// Beam heights in pixels, filled by MAKEWAVEARRAY and read through beamAt. One cycle takes 40 * D
// entries, and since the beam code asks for entry 2 * BACK, a cycle covers 20 * D pixels on the
// screen.
WAVEARRAYTYPE WAVEARRAY{};
double AMPLITUDE = 0;
// Heights of the GAMMAP3 packet by sample; MAKEPHOTON writes entries 2 to 84 and leaves the others
// at 0.
WAVETYPE5 WAVEPHOARRAY{};
void *GAMMAP3 = nullptr;
void *DOUBLE = nullptr;
// LASER derives all six from X1LINE and the screen size; they are 0 until it has run.
int WAVELENGTH = 0, LOCPHOTX = 0, LOCPHOTY = 0, SPEED0 = 0, LASERLENGTH = 0, GUNX = 0;

namespace MAKEWAVU {
unsigned COLORIT = 14;
unsigned SIZE = 0;                              // bytes of the last picture captured
STRARRAYTYPE S;                                 // the text page handed to the page writer
// Still 0 before the first WAVETEXT. Each later call clears the old window by these values before
// it stores them again.
int XDIM1 = 0, YDIM1 = 0, XLOC1 = 0, YLOC1 = 0; // the page window's size and corner
bool WIND = true, FINAL = true; // page writer flags: frame the page; it is the last of its run
} // namespace MAKEWAVU

using MAKEWAVU::COLORIT;
using MAKEWAVU::SIZE;

namespace {

// DRAWCOUNTER captures it, MOVECOUNTER moves it by XOR and the WaveRun destructor frees it. There
// is one for the whole program, so two runs must not be alive together.
void *COUNTIMG = nullptr; // the counter box of the current counter run

} // namespace

// Path of the upper converging wave, read at s + 2; the third mystery's photon wave has its
// shape too.
const std::array<int, 165> WAVE553ARRAY = {
    0,  0,  40,  38,  36,  34, 32, 30, 28, 27, 27, 30, 34, 39, 43, 48, 52,  53,  51,  48,  45,
    43, 40, 37,  35,  33,  35, 39, 43, 48, 52, 57, 61, 62, 60, 57, 54, 52,  49,  46,  44,  42,
    42, 45, 49,  54,  58,  63, 67, 68, 66, 63, 60, 58, 55, 52, 50, 48, 48,  51,  55,  60,  64,
    69, 73, 74,  72,  69,  66, 64, 61, 59, 57, 57, 59, 63, 67, 71, 75, 79,  80,  81,  79,  76,
    73, 71, 68,  65,  63,  61, 63, 67, 71, 76, 80, 85, 89, 90, 88, 85, 82,  80,  77,  74,  72,
    70, 70, 73,  77,  82,  86, 91, 95, 96, 94, 91, 88, 86, 83, 80, 78, 76,  76,  79,  83,  88,
    92, 97, 101, 102, 100, 97, 94, 92, 89, 87, 85, 85, 87, 91, 95, 99, 103, 107, 108, 109,
};

namespace {

// Path of the lower converging wave, read at s + 2.
const std::array<int, 165> WAVE552ARRAY = {
    35, 60, 85, 82, 78, 75, 71, 69, 69, 71, 73, 76, 79, 81, 84, 87, 89, 88, 84, 79, 75,
    70, 66, 63, 63, 65, 67, 69, 71, 74, 76, 78, 80, 79, 75, 70, 66, 61, 57, 54, 54, 56,
    58, 61, 64, 66, 69, 72, 74, 73, 69, 64, 60, 55, 51, 50, 50, 52, 55, 58, 60, 63, 66,
    68, 68, 64, 60, 56, 52, 48, 44, 43, 43, 45, 47, 49, 51, 53, 55, 57, 57, 56, 52, 47,
    43, 38, 34, 31, 31, 33, 35, 37, 39, 42, 44, 46, 48, 47, 43, 38, 34, 29, 25, 22, 22,
    24, 26, 29, 32, 34, 37, 40, 42, 41, 37, 32, 28, 23, 19, 18, 18, 20, 23, 26, 28, 31,
    34, 36, 36, 32, 28, 24, 20, 16, 12, 11, 11, 13, 15, 17, 19, 21, 23, 25, 24,
};
// Path of the faster (lower) angled wave, read at s + 5.
const std::array<int, 120> WAVE554ARRAY = {
    0,  0,  39, 36, 33, 31, 28, 26, 24, 24, 26, 30, 34, 38, 42, 46, 50, 50, 46, 43, 39, 36,
    33, 29, 28, 27, 29, 33, 37, 41, 45, 49, 53, 53, 49, 46, 42, 39, 36, 32, 30, 30, 32, 36,
    40, 44, 48, 52, 56, 56, 52, 49, 45, 42, 39, 35, 33, 33, 35, 39, 43, 47, 51, 55, 59, 59,
    55, 52, 48, 45, 42, 38, 36, 36, 38, 42, 45, 48, 52, 55, 59, 59, 56, 53, 50,
};
// Path of the slower (upper) angled wave, read at s + 5; the unread tail holds 1.
const std::array<int, 120> WAVE555ARRAY = {
    22, 31, 40, 39, 37, 36, 34, 33, 31, 30, 30, 33, 37, 42, 46, 51, 55, 56, 54, 52, 50, 47, 45, 43,
    41, 39, 39, 42, 48, 54, 60, 66, 66, 64, 62, 61, 59, 57, 56, 54, 52, 51, 51, 54, 60, 65, 70, 76,
    77, 75, 73, 71, 68, 66, 64, 62, 60, 60, 63, 68, 73, 78, 83, 88, 89, 87, 85, 83, 80, 78, 76, 74,
    72, 72, 75, 79, 84, 88, 93, 97, 95, 93, 91, 78, 76, 74, 72, 1,  1,  1,  1,  1,  1,  1,  1,  1,
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
};

// The 27 pages of the second mystery: 12 lines of 16 characters, the page number last.
const char *const kWavePages[27][12] = {
    {"This screen will",
     "show light from ",
     "a laser passing ",
     "to a thin opaque",
     "wall with two   ",
     "small holes. You",
     "will push the   ",
     "waves with the  ",
     "right arrow key ",
     "                ",
     "                ",
     "(more)    PAGE 1"},
    {"through the two ",
     "holes. Keep the ",
     "waves moving by ",
     "pressing, not   ",
     "holding, the    ",
     "arrow key until ",
     "they reach the  ",
     "plate on the    ",
     "right.          ",
     "                ",
     "                ",
     "          PAGE 2"},
    {"These two waves ",
     "reached the     ",
     "plate at the    ",
     "same time, in   ",
     "step, so they   ",
     "add and the     ",
     "plate is bright ",
     "there. Press    ",
     "Enter to see two",
     "more rays.      ",
     "                ",
     "          PAGE 3"},
    {"The waves that  ",
     "leave the holes ",
     "next go out at a",
     "greater angle.  ",
     "Press the space ",
     "bar to show a   ",
     "pair of them,   ",
     "then the right  ",
     "arrow to move   ",
     "them.           ",
     "                ",
     "          PAGE 4"},
    {"The lower wave  ",
     "arrived half a  ",
     "cycle ahead of  ",
     "the upper one,  ",
     "so the two      ",
     "cancel and the  ",
     "plate stays     ",
     "dark. Bright and",
     "weak places     ",
     "alternate along ",
     "the plate.      ",
     "          PAGE 5"},
    {"When the plate  ",
     "is turned to    ",
     "face you, it    ",
     "shows bands of  ",
     "high and low    ",
     "light intensity.",
     "This is called a",
     "diffraction     ",
     "pattern.        ",
     "                ",
     "                ",
     "          PAGE 6"},
    {"This time the   ",
     "reinforcing     ",
     "waves will be   ",
     "detected by a   ",
     "photon counter  ",
     "that stands     ",
     "where the plate ",
     "was.            ",
     "                ",
     "                ",
     "                ",
     "          PAGE 7"},
    {"Push the waves  ",
     "into the        ",
     "counter. Each   ",
     "tick you hear is",
     "a counted       ",
     "photon. The     ",
     "photon cannot be",
     "seen anywhere in",
     "the wave.       ",
     "                ",
     "                ",
     "          PAGE 8"},
    {"Now if you push ",
     "the up arrow    ",
     "key, you can    ",
     "move the counter",
     "down the plate  ",
     "line step by    ",
     "step to show the",
     "diffraction     ",
     "again.          ",
     "                ",
     "                ",
     "          PAGE 9"},
    {"The clicks have ",
     "no tie to any   ",
     "part of the wave",
     "that is shown.  ",
     "The photons now ",
     "dominate what is",
     "measured.       ",
     "                ",
     "                ",
     "                ",
     "                ",
     "         PAGE 10"},
    {"The waves will  ",
     "still reinforce ",
     "at the centre,  ",
     "but light goes  ",
     "out in all      ",
     "directions. As  ",
     "it moves, the   ",
     "counter counts  ",
     "high and low    ",
     "numbers.        ",
     "                ",
     "         PAGE 11"},
    {"By this time you",
     "see the counter ",
     "where the light ",
     "in the pattern  ",
     "is very weak.   ",
     "The plot of the ",
     "counts is real, ",
     "but             ",
     "                ",
     "                ",
     "                ",
     "(more)   PAGE 12"},
    {"the waves shown ",
     "causing the     ",
     "counts are not  ",
     "an accurate     ",
     "picture. The    ",
     "particle nature ",
     "of light brings ",
     "paradoxes, as   ",
     "you will see.   ",
     "                ",
     "                ",
     "         PAGE 13"},
    {"You will now see",
     "the paradoxes   ",
     "that appear when",
     "diffraction must",
     "be explained    ",
     "with photons.   ",
     "The experiments ",
     "are repeated    ",
     "with photons.   ",
     "                ",
     "                ",
     "         PAGE 14"},
    {"When you press  ",
     "the right arrow,",
     "light travels to",
     "the holes and   ",
     "splits, and the ",
     "split photon    ",
     "converges on the",
     "plate.          ",
     "                ",
     "                ",
     "                ",
     "         PAGE 15"},
    {"The one photon  ",
     "has a           ",
     "predictable     ",
     "probability of  ",
     "going through   ",
     "both holes. Its ",
     "two parts add   ",
     "straight ahead  ",
     "at the plate.   ",
     "                ",
     "                ",
     "         PAGE 16"},
    {"Since the two   ",
     "parts arrive in ",
     "phase they give ",
     "one count. The  ",
     "laser power is  ",
     "very low: one   ",
     "photon at a     ",
     "time. Now       ",
     "cancellation is ",
     "shown.          ",
     "                ",
     "         PAGE 17"},
    {"You now see that",
     "where           ",
     "cancellation is ",
     "expected a      ",
     "photon drawn    ",
     "like this will  ",
     "not cancel. Yet ",
     "diffraction does",
     "occur.          ",
     "                ",
     "                ",
     "         PAGE 18"},
    {"So that you can ",
     "see it, one wave",
     "is moved up a   ",
     "little. Only    ",
     "part of it, the ",
     "first half cycle",
     "of the later    ",
     "wave, cancels.  ",
     "Press the up    ",
     "arrow.          ",
     "                ",
     "         PAGE 19"},
    {"One of the laws ",
     "of waves: a wave",
     "train lasting T ",
     "seconds has a   ",
     "frequency known ",
     "no better than  ",
     "1/T. The photon ",
     "picture shows   ",
     "this 1/T.       ",
     "                ",
     "                ",
     "         PAGE 20"},
    {"Use a law called",
     "the uncertainty ",
     "principle: the  ",
     "photon may as   ",
     "well look twice ",
     "as high in      ",
     "frequency. The  ",
     "cancellation    ",
     "stays           ",
     "incomplete.     ",
     "                ",
     "         PAGE 21"},
    {"Cancellation is ",
     "real, though no ",
     "simple picture  ",
     "of the photon   ",
     "allows it. No   ",
     "one can show    ",
     "what a photon   ",
     "looks like.     ",
     "                ",
     "                ",
     "                ",
     "         PAGE 22"},
    {"Now send the two",
     "photons, or two ",
     "halves of one,  ",
     "again. They stop",
     "just after the  ",
     "holes. Then push",
     "the counter up  ",
     "with the up     ",
     "arrow.          ",
     "                ",
     "                ",
     "         PAGE 23"},
    {"As you pressed  ",
     "the key, the    ",
     "counter moved in",
     "front of the    ",
     "lower photon.   ",
     "Theory predicts ",
     "a single count. ",
     "But what about  ",
     "                ",
     "                ",
     "                ",
     "(more)   PAGE 24"},
    {"the upper one?  ",
     "It is said not  ",
     "to be there once",
     "the lower one is",
     "counted: its    ",
     "probability has ",
     "collapsed.      ",
     "                ",
     "                ",
     "                ",
     "                ",
     "         PAGE 25"},
    {"So it seems that",
     "the upper photon",
     "is there until  ",
     "the lower one is",
     "caught, since it",
     "takes two to    ",
     "cancel or to    ",
     "add. But        ",
     "                ",
     "                ",
     "                ",
     "(more)   PAGE 26"},
    {"it ceases to be ",
     "there when one  ",
     "is caught       ",
     "leaving a hole. ",
     "This paradox has",
     "stood for some  ",
     "eighty years.   ",
     "Press R for     ",
     "more.           ",
     "                ",
     "                ",
     "         PAGE 27"},
};

// The ten prompts; each page names its own.
const char *const kWavePrompts[10] = {
    "PRESS THE  ENTER  KEY        ",
    "PRESS THE RIGHT ARROW KEY        ",
    "PRESS SPACE THEN RIGHT ARROW",
    "PRESS SPACE  OR Q)UIT",
    "PRESS RIGHT ARROW KEY  OR Q)UIT",
    "PRESS THE UP ARROW  KEY  OR Q)UIT      ",
    "PRESS THE ENTER KEY THEN RIGHT ARROW      ",
    "PRESS THE ENTER KEY OR  Q)UIT             ",
    "PRESS SPACE OR R)EPEAT OR Q)UIT      ",
    "PRESS UPARROW OR R)ESEARCH OR Q)UIT      ",
};
// Prompt of each page, by page number.
const int kWavePromptOf[27] = {0, 1, 0, 2, 0, 3, 0, 4, 5, 6, 6, 7, 8, 7,
                               4, 6, 6, 7, 5, 7, 5, 7, 5, 7, 5, 7, 9};

// A path height; an index past the table (never reached by the frame rules) reads the fill.
template <size_t N> int pathAt(const std::array<int, N> &t, int i, int fill) {
    return i >= 0 && i < int(N) ? t[size_t(i)] : fill;
}
// The beam's height at a sample; the table ends at 450.
// How many frames apart the counter clicks while `POS` counts its place: faster the brighter
// its slot; 0, silent.
int clickPeriod(int pos) {
    // POS is one ahead of the slot the counter stands in. POS 4 therefore means slot 3, whose top
    // is at 54 design units; the box is 10 high and covers the beam's height of 57.5, straight
    // ahead of the laser, so it clicks on each frame.
    switch (pos) {
    case 2:
        return D == 2 ? 5 : 3;
    case 3:
        return D == 2 ? 3 : 2;
    case 4:
        return 1;
    case 5:
        return D == 2 ? 3 : 2;
    default:
        return 0;
    }
}

int beamAt(int i) {
    // An index outside the table gives 0, the beam's axis, so callers can pass 2 * BACK without a
    // check.
    return i >= 0 && i <= 450 ? WAVEARRAY[size_t(i)] : 0;
}

// The barrier stretch about the beam and its two holes, as the waves leave it.
void redrawBarrier() {
    // The solid line has to come first. XOR with the same colour turns a lit stretch dark, which
    // opens a hole; over a stretch that is already dark it would draw the line back in and close
    // it.
    SETWRITEMODE(0);
    LINE(X1LINE, designY(15), X1LINE, designY(80));
    SETWRITEMODE(1);
    LINE(X1LINE, designY(70), X1LINE, designY(65));
    LINE(X1LINE, designY(50), X1LINE, designY(45));
    SETWRITEMODE(0);
}

// One run of the wave animation: a plate run, or counter runs until the user stops repeating.
class WaveRun {
  public:
    // Keeps a reference, so each key the run reads lands in the caller's variable. The scale
    // fields are filled at construction too, which means the graphics mode must be set by then.
    explicit WaveRun(char &ch) : CH(ch) {}
    // The counter picture is the run's own: it goes back when the lesson ends.
    ~WaveRun() {
        FREEMEM(COUNTIMG);
        COUNTIMG = nullptr;
    }
    // A copy would free COUNTIMG a second time in its destructor.
    WaveRun(const WaveRun &) = delete;
    WaveRun &operator=(const WaveRun &) = delete;
    void run();

  private:
    void setUpPasses();
    void countsPerSecond();
    bool pass();  // one pass; true when the user quit
    bool frame(); // one frame of the two-wave phase; true when the user quit
    void advanceWaves();
    void sendBeam();
    void atPlate();
    void clearBehindWaves();
    void counterClicks();
    bool dialogue(); // the end-of-pass pages; true when the user quit
    void drawPair(int s);
    void DRAWCOUNTER();
    void MOVECOUNTER(int p);
    void plotPoint(int J);
    // With xs equal to D the factor is 1 and the right edge is START + BEAMLEN - D. BEAMLEN can
    // slightly exceed the distance to the barrier, so the clear may touch the barrier's column and
    // redrawBarrier has to follow.
    void clearBeam() { clearRect(START, BEAMTOP, START + (xs / D) * BEAMLEN - D, BEAMBOTTOM); }
    // Top of the counter box in slot k, counted from 1: slot 1 is at the top of the screen and
    // each further slot is 27 design units lower.
    int slotY(int k) const { return designY(27) * (k - 1); }
    // Keys of the waits.
    char readKey(bool upper) { return readArrowKey(upper, GORIGHT); }

    char &CH;
    double gx = designScaleX(), gy = designScaleY();
    int xs = 0, START = 0, BEAMTOP = 0, BEAMBOTTOM = 0, Y37 = 0, Y80 = 0, Y81 = 0, Y76 = 0, Y61 = 0;
    static constexpr int SPAN = 80;
    // FRONT serves twice in a pass: first as the head of the beam in pixels, then, from 0 again,
    // as the count of frames the two waves have travelled. BACK and STEP count back from such a
    // head.
    int FRONT = 0, BACK = 1, STEP = 0, BEAMPHASE = 0, BEAMLEN = 0, CYCLE = 0, CYCLETICK = 0;
    // While the counter counts, it stands in slot POS - 1. POS 6 means that the last slot has been
    // reached and ends both the pass and the run's loop of passes.
    int PASTPLATE = 0, POS = 0, PLOTJ = 1, CNTX = 0;
    bool FIRSTPASS = true, CANCEL = false, COUNTING = false, FIRSTTEXT = false, AGAIN = true;
    bool PLOTSTART = false, FIRSTSLOT = true, GORIGHT = false;
};

void WaveRun::run() {
    while (AGAIN) {
        // Cleared at once, so only an R at page 13 brings another round.
        AGAIN = false;
        POS = 0;
        PLOTJ = 1;
        FIRSTSLOT = true;
        WAVETEXT(SHOWCOUNTER ? 7 : 1);
        do CH = readKey(true);
        while (CH != 13 && CH != 'Q');
        if (CH == 'Q') return;
        // YLOC1 is valid here because WAVETEXT has just set it.
        DRAWHOLES(X1LINE, MAKEWAVU::YLOC1);
        LASER();
        // Needs the positions LASER has just worked out.
        if (SHOWCOUNTER) DRAWCOUNTER();
        WAVETEXT(SHOWCOUNTER ? 8 : 2);
        FIRSTTEXT = true;
        GORIGHT = false;
        do CH = readKey(true);
        while (!GORIGHT && CH != 'R' && CH != 'Q');
        if (CH == 'Q') return;

        setUpPasses();
        // Without keys typed ahead, both kinds of run take two passes. The first plate pass leaves
        // FRONT at 0, and the angled one ends with FRONT at 80, past the 0.12 test (77 when
        // GETMAXX is 639). The first counter pass leaves FRONT at 80, short of 160, and the second
        // one ends with POS at 6.
        for (;;) {
            if (pass()) return;
            // A key typed ahead ends the passes; the next lesson reads it.
            if (KEYPRESSED() || (CANCEL && FRONT >= nearest(0.12 * GETMAXX())) ||
                (SHOWCOUNTER && FRONT >= 2 * SPAN) || POS == 6)
                break;
        }
        if (POS == 6) {
            // Shown whichever key closed page 13; AGAIN is looked at only afterwards, and the
            // screen is cleared before the next round draws its own counter.
            countsPerSecond();
            if (AGAIN) {
                CLEARDEVICE();
                DRAWHOLES(X1LINE, MAKEWAVU::YLOC1);
                SHOWCOUNTER = true;
            }
        }
    }
}

// The geometry of the passes and their state at the start.
void WaveRun::setUpPasses() {
    fullViewport();
    xs = nearest(gx);
    // The beam starts a little to the right of the muzzle, at nine tenths of the distance from the
    // barrier.
    START = X1LINE - nearest(0.9 * WAVELENGTH);
    BEAMTOP = LOCPHOTY - nearest(AMPLITUDE);
    BEAMBOTTOM = LOCPHOTY + nearest(AMPLITUDE);
    Y37 = designY(37);
    Y80 = designY(80);
    Y81 = designY(80.5);
    Y76 = designY(75.5);
    Y61 = Y76 - designY(15);
    FIRSTPASS = true;
    CANCEL = false;
    COUNTING = false;
    SETWRITEMODE(0);
    SETLINESTYLE(0, 0, 1);
    FRONT = 0;
}

// The counter's last page: the counts per second beside the plot, until Enter or a space.
void WaveRun::countsPerSecond() {
    int x = CNTX + SPEED0;
    {
        ReadAsLabel label; // the plot's axis, one label of three lines
        OUTTEXTXY(x, LOCPHOTY - nearest(gy * 5), "COUNTS ");
        OUTTEXTXY(x, LOCPHOTY + nearest(gy * 5), " PER  ");
        OUTTEXTXY(x, LOCPHOTY + nearest(gy * 15), "SECOND ");
    }
    int ya = LOCPHOTY - nearest(gy * 12);
    LINE(x, ya, x + nearest(gx * 35), ya);
    {
        ReadAsPicture arrowhead;
        OUTTEXTXY(x + nearest(gx * 33), LOCPHOTY - nearest(gy * 15), ">");
    }
    describe(pictured::kCountsPerSecond);
    do CH = readKey(true);
    while (CH != 13 && CH != ' ');
}

bool WaveRun::pass() {
    // sendBeam clears FIRSTPASS during the first pass, so a plate run's second pass is the angled
    // one, where the waves cancel. A counter run never sets CANCEL.
    if (!SHOWCOUNTER && !FIRSTPASS) CANCEL = true;
    DRAWHOLES(X1LINE, MAKEWAVU::YLOC1);
    // The beam runs from the laser to the barrier, one pixel a frame.
    BACK = 1;
    // The body runs at least once. On the second counter pass FRONT is still 80; with WAVELENGTH
    // 88 the beam is only 79 pixels long, so it is drawn once and does not travel from the laser
    // again.
    do {
        while (FRONT > BACK) {
            // The beam is drawn from its head backwards, so a given sample moves one pixel to the
            // right when FRONT grows by one. That makes the wave travel instead of merely getting
            // longer.
            int x = START + FRONT - BACK, y = LOCPHOTY + beamAt(2 * BACK);
            PUTPIXEL(x, y, COLORIT);
            if (D == 2) {
                PUTPIXEL(x + 1, y, COLORIT);
                DELAY(1);
                BACK += 2;
            } else {
                BACK += 5; // every fifth point keeps the slower adapter's pace
            }
        }
        ++FRONT;
        BACK = 1;
        if (D == 2) DELAY(10);
        if (FRONT > 1 && START + FRONT < X1LINE)
            clearRect(START, BEAMTOP, START + (xs / D) * (FRONT - 1), BEAMBOTTOM);
    } while (START + FRONT < X1LINE);
    // sendBeam carries on from this phase, so the beam does not jump when the waves start.
    BEAMPHASE = FRONT;
    BEAMLEN = FRONT;
    // Takes the last beam off; on the second counter pass the clear also reaches the barrier,
    // which is why the barrier is drawn again next.
    clearRect(START, BEAMTOP, START + FRONT - 1, BEAMBOTTOM);
    redrawBarrier();

    CYCLE = 0;
    FRONT = 0;
    BACK = 1;
    STEP = 0;
    CYCLETICK = 0;
    bool ended;
    do {
        if (frame()) return true;
        // With D at 2 the first plate pass ends at FRONT 88, the angled one at 80 and the first
        // counter pass at 100. The counting pass would end at 160, but POS reaches 6 at frame 140
        // and stops it earlier.
        ended = (!SHOWCOUNTER && !CANCEL && FRONT >= 4 * D + SPAN) ||
                (!SHOWCOUNTER && CANCEL && FRONT >= SPAN) ||
                (SHOWCOUNTER && !COUNTING && FRONT >= nearest(1.5 * SPAN - 20)) ||
                (COUNTING && FRONT >= 2 * SPAN) || POS == 6;
    } while (!ended);
    NOSOUND();
    if (dialogue()) return true;
    // The angled pass needs the beam to run from the laser again. In the other cases FRONT is
    // kept, because run decides by it whether another pass follows.
    if (!SHOWCOUNTER && !CANCEL) FRONT = 0;
    CYCLE = 0;
    BACK = 1;
    STEP = 0;
    CYCLETICK = 0;
    fullViewport();
    return false;
}

void WaveRun::drawPair(int s) {
    // With D at 2 a point is two pixels wide, since neighbouring samples lie xs pixels apart and
    // single pixels would leave gaps.
    auto pair = [](int x, int y, int colour) {
        PUTPIXEL(x, y, colour);
        if (D == 2) PUTPIXEL(x + 1, y, colour);
    };
    // s counts back from the front, so a point lies FRONT - s steps from the barrier. Past the
    // plate a counter run still draws, but only points 1 to SPAN steps out; this also keeps s + 2
    // within the path tables, as s stays below FRONT.
    if ((FRONT < 4 * D + SPAN && !CANCEL) || (SHOWCOUNTER && FRONT - s >= 1 && FRONT - s <= SPAN)) {
        int x = X1LINE + xs * (FRONT - s);
        // CYCLE pulls the upper wave down and the lower one up until they meet. For s = 1 and
        // CYCLE 0 the heights are 60.5 - 0.3 * 38 = 49.1 and 90.5 - 0.3 * 82 = 65.9 design units,
        // each inside its hole. At CYCLE 14 they are 60.5 - 0.3 * 10 and 90.5 - 0.3 * 110, both
        // 57.5, the height of the beam.
        pair(x,
             Y81 - designY(20) - nearest(0.3 * gy * (pathAt(WAVE553ARRAY, s + 2, 0) - 2 * CYCLE)),
             int(COLORIT));
        COLORIT = 15;
        pair(x,
             Y76 + designY(15) - nearest(0.3 * gy * (pathAt(WAVE552ARRAY, s + 2, 0) + 2 * CYCLE)),
             15);
        COLORIT = lightColour();
    } else if (!SHOWCOUNTER && FRONT < SPAN) {
        COLORIT = 15;
        // The lower wave takes 1.1 steps for each one of the upper wave. After 78 steps it is 7.8
        // ahead, nearly half of its path's period of about 16 samples, so the two arrive out of
        // step. FRONT stays below 80 here, so s + 5 is at most 83.
        pair(X1LINE + nearest((FRONT - s) * 1.1 * gx),
             Y81 - nearest(0.3 * gy * (pathAt(WAVE554ARRAY, s + 5, 0) - CYCLE)),
             15);
        COLORIT = 14;
        pair(X1LINE + xs * (FRONT - s),
             Y61 - nearest(0.3 * gy * (pathAt(WAVE555ARRAY, s + 5, 1) - 5 * CYCLE)),
             14);
    }
}

bool WaveRun::frame() {
    advanceWaves();
    sendBeam();
    atPlate();
    // Stops at FRONT 15, 30, 45 and so on until the right arrow is pressed. The stop comes before
    // clearBehindWaves, so the waves stay visible during the wait. A counting pass waits in
    // counterClicks instead.
    if (!COUNTING && FRONT % 15 == 0) {
        describe(onItsWay("The waves' front",
                          "the holes",
                          SHOWCOUNTER ? "the counter" : "the plate",
                          FRONT,
                          CANCEL ? SPAN : 4 * D + SPAN));
        waitRightArrow();
    }
    clearBehindWaves();
    counterClicks();
    return false;
}

// The waves one step further on, drawn from the holes to their front.
void WaveRun::advanceWaves() {
    PASTPLATE = FRONT >= 4 * D + SPAN ? 1 : 0;
    // Draws the whole of both waves anew in each frame. Past the plate the limit rises by 4 * D +
    // SPAN, but drawPair skips each s that is not below FRONT.
    while (STEP < (4 * D + SPAN) * PASTPLATE + FRONT) {
        drawPair(STEP);
        SETCOLOR(14);
        COLORIT = lightColour();
        // Leaves the pen in the text colour for the barrier and plate lines drawn later in the
        // frame.
        SETCOLOR(textColour());
        ++STEP;
    }
    // CYCLE goes up once in six frames; drawPair uses it to shift the paths vertically while the
    // front moves on, so it must restart at 0 together with FRONT.
    if (++CYCLETICK == 6) {
        CYCLETICK = 0;
        ++CYCLE;
    }
    ++FRONT;
    STEP = 1;
    if (COUNTING) NOSOUND(); // the click of the previous frame ends here
}

// The laser keeps sending the same wave into the barrier.
void WaveRun::sendBeam() {
    // In the first frame of a run BACK equals BEAMPHASE and no beam is drawn. From then on the
    // full beam is drawn, with its phase one pixel further each frame.
    BACK = FIRSTPASS ? BEAMPHASE : 1;
    FIRSTPASS = false;
    while (BEAMPHASE > BACK) {
        int x = START + BEAMPHASE - BACK;
        if (x < X1LINE - D) PUTPIXEL(x, LOCPHOTY + beamAt(2 * BACK), COLORIT);
        ++BACK;
    }
    ++BEAMPHASE;
    BACK = 1;
}

// Past the plate each frame sounds; the first time, the page about the plate.
void WaveRun::atPlate() {
    // A plate pass stops at exactly 4 * D + SPAN, so only counter runs get past this test. The
    // counting pass keeps the delay but leaves the sound to counterClicks.
    if (FRONT > 4 * D + SPAN) {
        if (!COUNTING) SOUND(400);
        DELAY(20);
        NOSOUND();
        if (FIRSTTEXT) {
            WAVETEXT(10);
            // Q does not quit here: the page only names Enter.
            do CH = readKey(true);
            while (CH != 13 && CH != 'Q');
            FIRSTTEXT = false;
        }
    }
}

// The old waves rubbed out behind the new ones, the plate and the barrier drawn again.
void WaveRun::clearBehindWaves() {
    // At FRONT 4 * D + SPAN nothing is cleared, so the waves that have reached the plate stay on
    // the screen beside page 3.
    if (!SHOWCOUNTER && FRONT < 4 * D + SPAN) {
        // The lower angled wave goes 1.1 times as far, so the clear has to be that much wider.
        if (FRONT <= 78) {
            if (D == 2) DELAY(10);
            clearRect(X1LINE, Y37, X1LINE + nearest((FRONT - 1) * 1.1 * gx), Y80);
        } else if (!(CANCEL && FRONT == SPAN)) {
            // Keeps the clear short of the plate, about 86 design columns out: at FRONT 87 it ends
            // at 87 - 2 = 85, and in the angled pass at 79 + 4 = 83. The angled pass skips the
            // clear at FRONT 80 so that its last picture stays up for page 5.
            int c = CANCEL ? nearest(gx * 4) : -nearest(gx * 2);
            clearRect(X1LINE + xs, Y37, X1LINE + xs * FRONT + c, Y80);
        }
    }
    if (SHOWCOUNTER) {
        if (D == 2) DELAY(1);
        // Past the plate drawPair goes no further than SPAN steps, so that width is enough. The
        // factors 1.1 and 0.92 together make about 1.01 columns a step.
        int w = PASTPLATE == 1 ? SPAN : FRONT - 1;
        clearRect(X1LINE, Y37, X1LINE + nearest(w * 1.1 * gx * 0.92), Y80);
        // At FRONT 86 the clear is 85 * 1.012, about 86 design columns wide, which is where the
        // plate stands. From then on the plate is drawn again after it.
        if (FRONT >= SPAN + 6) {
            int plate = X1LINE + nearest(0.27 * GETMAXX());
            SETWRITEMODE(0);
            LINE(plate, designY(15), plate, designY(80));
        }
    }
    fullViewport();
    if ((!SHOWCOUNTER && FRONT < 4 * D + SPAN) || (SHOWCOUNTER && FRONT < 2 * SPAN)) {
        if (D == 2) DELAY(4);
        clearBeam();
    }
    fullViewport();
    // Comes last because the clears above start in the barrier's own column.
    redrawBarrier();
}

// While the counter counts: its clicks, and at each step of it a wait and the pointer moved on.
void WaveRun::counterClicks() {
    if (COUNTING && FRONT > 4 * D + SPAN) {
        // Clicks come faster the brighter the counter's slot.
        int period = clickPeriod(POS);
        // Each click lasts its 20 ms: the NOSOUND that ends it waits for the rest.
        if (period > 0 && FRONT % period == 0) click(400, 20);
        // The spacing of the counter's steps. With D at 2 it moves at frames 90, 120, 130 and 140;
        // with D at 1 at 85, 90, 95 and 100. These are the four steps that take POS from 2 to 6.
        int every = D == 2 ? (POS >= 4 ? 10 : 30) : 5;
        if (FRONT % every == 0) {
            // Without this a click would go on sounding for as long as the user takes to press the
            // key.
            NOSOUND();
            waitRightArrow();
            // POS is still the slot to move to. The description uses the click rate of POS + 1
            // because that is the rate heard once POS has been raised.
            MOVECOUNTER(POS);
            describe(counterPlace(POS, clickPeriod(POS + 1), clickPeriod(2)));
            ++POS;
        }
    }
}

bool WaveRun::dialogue() {
    if (!CANCEL) {
        if (!SHOWCOUNTER) {
            WAVETEXT(3);
            do CH = readKey(false);
            while (CH != 13);
        } else if (!COUNTING) {
            WAVETEXT(9);
            do CH = readKey(true);
            while (CH != kScanUp && CH != 'Q');
            if (CH == 'Q') return true;
        } else {
            WAVETEXT(12);
            do CH = readKey(true);
            while (CH != 13 && CH != 'Q');
            if (CH == 'Q') return true;
        }
        // Turns the first counter pass into the counting one. FRONT goes back to SPAN, so run asks
        // for another pass, and the counter goes to slot 1 with POS at 2, which keeps POS one
        // ahead of it.
        if (SHOWCOUNTER && !COUNTING && FRONT > SPAN) {
            COUNTING = true;
            FRONT = SPAN;
            POS = 1;
            MOVECOUNTER(1);
            POS = 2;
        }
        if (!SHOWCOUNTER) {
            WAVETEXT(4);
            do CH = readKey(true);
            while (CH != ' ' && CH != 'Q');
            if (CH == 'Q') return true;
            GORIGHT = false;
            do CH = readKey(true);
            while (!GORIGHT && CH != 'Q');
            // The next branch also runs in the call that has just switched counting on, so page 11
            // follows page 9 without a pass between them.
            if (CH == 'Q') return true;
        } else if (COUNTING && POS < 6) {
            WAVETEXT(11);
            do CH = readKey(false);
            while (CH != 13);
            waitRightArrow();
        } else if (POS >= 6) {
            WAVETEXT(13);
            do CH = readKey(true);
            while (CH != ' ' && CH != 'Q' && CH != 'R');
            if (CH == 'Q') return true;
            // run reads this only after the pass has returned and the counts page has been closed.
            AGAIN = CH == 'R';
        }
        clearBeam();
        // The pass's waves reach the plate: the clear goes up to its column, not the quarter of
        // the screen's width that two speed steps span.
        clearRect(X1LINE, Y37, X1LINE + nearest(0.27 * GETMAXX()) - 1, Y80);
        redrawBarrier(); // the clear took its column, holes and all
        return false;
    }
    // The angled pass: after a right arrow only Enter, Q or the down arrow go on.
    WAVETEXT(5);
    GORIGHT = false;
    do CH = readKey(true);
    while (GORIGHT && CH != 13 && CH != 'Q');
    return CH == 'Q';
}

void WaveRun::DRAWCOUNTER() {
    CNTX = X1LINE + LASERLENGTH + nearest(gx * 9);
    int x0 = CNTX + SPEED0, x1 = x0 + LASERLENGTH;
    int y0 = LOCPHOTY - nearest(gy * 5), y1 = LOCPHOTY + nearest(gy * 5);
    LINE(x0, y0, x1, y0);
    LINE(x0, y1, x1, y1);
    LINE(x0, y0, x0, y1);
    LINE(x1, y0, x1, y1);
    // The image is taken before the label is written, so it holds the bare box. MOVECOUNTER erases
    // the label separately and has to use the same box and label positions as here.
    FREEMEM(COUNTIMG); // a repeated counter run draws the counter anew
    COUNTIMG = GETMEM(IMAGESIZE(x0, y0, x1, y1));
    GETIMAGE(x0, y0, x1, y1, COUNTIMG);
    ReadAsLabel label;
    OUTTEXTXY(x0, LOCPHOTY + nearest(gy * 15), " PHOTO ");
    OUTTEXTXY(x0, LOCPHOTY + nearest(gy * 27), "COUNTER");
}

// Plots the pattern sideways from the axis, 30 points to a slot. J 60 gives full width, 0.85 *
// SPEED0, at 54 design units, the top of slot 3; at J 45 the cosine is 0 and the point lies on the
// axis.
void WaveRun::plotPoint(int J) {
    double s = std::sin(std::numbers::pi * J / 120), c = std::cos(std::numbers::pi * J / 30);
    PUTPIXEL(CNTX + 2 * SPEED0 + nearest(s * s * c * c * SPEED0 * 0.17 * 5),
             nearest(J * gy * 27 / 30),
             COLORIT);
}

// Must be called with p rising by one from 1, because the box is erased at slot p - 1. Putting the
// image over itself in XOR removes it, and putting it on an empty place shows it.
void WaveRun::MOVECOUNTER(int p) {
    int x0 = CNTX + SPEED0;
    if (FIRSTSLOT) {
        PLOTSTART = true;
        PUTIMAGE(x0, LOCPHOTY - nearest(gy * 5), COUNTIMG, XORPUT);
        PUTIMAGE(x0, slotY(p), COUNTIMG, XORPUT);
        // Writing the label again in colour 0 at the same place wipes it off.
        SETCOLOR(0);
        OUTTEXTXY(x0, LOCPHOTY + nearest(gy * 15), " PHOTO ");
        OUTTEXTXY(x0, LOCPHOTY + nearest(gy * 27), "COUNTER");
    }
    SETCOLOR(lightColour());
    if (!FIRSTSLOT) {
        int J = PLOTJ;
        // Calls with p from 2 to 4 extend the plot. The first also draws its beginning: p = 2
        // plots J 0 to 60, p = 3 up to 90 and p = 4 up to 120. Slot 5 adds nothing.
        if (PLOTSTART) {
            for (J = 0; J <= 30; ++J) plotPoint(J);
            J = 30;
            PLOTJ = 30;
            PLOTSTART = false;
        }
        if (p < 5) {
            for (int j = J; j <= PLOTJ + 30; ++j) plotPoint(j);
            J = PLOTJ + 30;
        }
        PLOTJ = J;
        PUTIMAGE(x0, slotY(p - 1), COUNTIMG, XORPUT);
        PUTIMAGE(x0, slotY(p), COUNTIMG, XORPUT);
    }
    FIRSTSLOT = false;
}

} // namespace

// An arrow key arrives as a 0 followed by its scan code. This fetches the second half, so the
// caller gets the scan code in key; right sets the flag, down clears it and other keys leave it as
// it was.
void ARROWMOVE(bool &GORIGHT, char &key) {
    if (key != 0) return;
    key = READKEY();
    if (key == kScanRight) GORIGHT = true;
    if (key == kScanDown) GORIGHT = false;
}

char readArrowKey(bool upper, bool &GORIGHT) {
    char c = readWaitKey(upper);
    ARROWMOVE(GORIGHT, c);
    return c;
}

// Other keys are read and dropped. The flag is local, so a run's own GORIGHT is left alone.
void waitRightArrow() {
    bool right = false;
    while (!right) readArrowKey(false, right);
}

void WAVETEXT(int TEXTNO) {
    namespace W = MAKEWAVU;
    // A page number out of range leaves the screen and the window's corners untouched; within
    // range, TEXTNO - 1 is a valid row of the page and prompt tables.
    if (TEXTNO < 1 || TEXTNO > 27) return;
    clearRect(W::XDIM1, W::YDIM1, W::XLOC1, W::YLOC1);
    clearRect(0, designY(190), GETMAXX(), GETMAXY());
    fullViewport();
    // The text array counts from 1. All 25 lines are blanked first so that nothing from an earlier
    // text follows the 12 lines of this page.
    for (int i = 1; i <= 25; ++i) W::S[i] = std::string(56, ' ');
    for (int i = 1; i <= 12; ++i) W::S[i] = kWavePages[TEXTNO - 1][i - 1];
    lessonTextStyle();
    W::XDIM1 = nearest(GETMAXX() * 5 / 319.0);
    W::YDIM1 = designY(83);
    W::XLOC1 = nearest(designScaleX() * 180);
    W::YLOC1 = designY(160);
    W::FINAL = true;
    W::WIND = true;
    SCREENWRAP(W::S, W::XDIM1, W::YDIM1, W::XLOC1, W::YLOC1, W::WIND, W::FINAL);
    fullViewport();
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(
            10 * D, nearest(GETMAXY() * 190 / 199.0), kWavePrompts[kWavePromptOf[TEXTNO - 1]]);
    }
    // Indexed by the page number itself, unlike the page and prompt tables, which start at page 1.
    describe(pictured::kWavePagePictures[TEXTNO]);
}

void MAKEWAVEARRAY() {
    AMPLITUDE = GETMAXY() / 199.0 * 3.75;
    // Entry 0 and, on the wider screens, the odd entries are never read; they hold 0.
    WAVEARRAY.fill(0);
    // With D at 0 the loop below would never advance X and would not end.
    if (D < 1) return; // no graphics mode: nothing to scale to
    // X is raised before the write, so with D at 1 or 2 the first entry written is D and the last
    // is 450; the table needs at least 451 entries.
    int X = 0;
    do {
        X += D;
        WAVEARRAY[size_t(X)] =
            nearest(AMPLITUDE * std::sin(4 * std::numbers::pi * (double(X) / D) / 80));
    } while (X < 450);
}

// Works out the positions from the barrier towards the left: the muzzle is 44 design columns
// before it and the gun's back another 40. X1LINE must be set beforehand. DRAWCOUNTER takes its
// size and place from the same values.
void LASER() {
    double gx = designScaleX(), gy = designScaleY();
    WAVELENGTH = nearest(gx * 88 / 2);
    LOCPHOTX = X1LINE - WAVELENGTH;
    SPEED0 = nearest(GETMAXX() * 0.125);
    fullViewport();
    COLORIT = lightColour();
    LOCPHOTY = nearest(gy * 57.5);
    LASERLENGTH = nearest(gx * 40);
    GUNX = X1LINE - WAVELENGTH - LASERLENGTH;
    SETWRITEMODE(0);
    int h = nearest(gy * 5);
    LINE(GUNX, LOCPHOTY - h, LOCPHOTX, LOCPHOTY - h);
    LINE(GUNX, LOCPHOTY + h, LOCPHOTX, LOCPHOTY + h);
    LINE(GUNX, LOCPHOTY - h, GUNX, LOCPHOTY + h);
    LINE(GUNX + LASERLENGTH, LOCPHOTY - h, GUNX + LASERLENGTH, LOCPHOTY + h);
    {
        ReadAsLabel label;
        OUTTEXTXY(GUNX - nearest(gx * 16), LOCPHOTY + nearest(gy * 15), "LASER GUN");
    }
}

namespace {

// Saves the packet just drawn in front of the muzzle and takes it off the screen.
void *savePhoton(int hb) {
    // The packet has to lie within hb above and below the beam's height, or parts of it would stay
    // on the screen.
    int x1 = LOCPHOTX + D, y1 = LOCPHOTY - hb, x2 = LOCPHOTX + 80, y2 = LOCPHOTY + hb;
    SIZE = IMAGESIZE(x1, y1, x2, y2);
    void *p = GETMEM(SIZE);
    GETIMAGE(x1, y1, x2, y2, p);
    // XOR of the saved image over itself leaves the place dark. The caller takes over the buffer.
    PUTIMAGE(x1, y1, p, XORPUT);
    return p;
}

} // namespace

// Draws two packets under the same envelope, which is 0 at samples 0 and 80 and highest at 40. The
// first has two cycles in it and goes to GAMMAP3; the second has four, twice the frequency, and
// goes to DOUBLE. LASER must have set the muzzle position first.
void MAKEPHOTON() {
    WAVEPHOARRAY.fill(0);
    COLORIT = lightColour();
    double A = (GETMAXY() * 15) / 199.0 / 2;
    int hb = nearest(A);
    // A 320-pixel screen packs two samples into each column.
    bool narrow = GETMAXX() / 319.0 == 1.0;
    auto x = [&](int I) { return LOCPHOTX + (narrow ? nearest(I / 2.0) : I); };
    int Y = 0, I = 1;
    do {
        PUTPIXEL(x(I), LOCPHOTY + Y, COLORIT);
        ++I;
        Y = nearest(A * std::sin(std::numbers::pi * I / 20) * std::sin(std::numbers::pi * I / 80));
        WAVEPHOARRAY[size_t(I)] = Y;
    } while (I < 84);
    GAMMAP3 = savePhoton(hb);
    Y = 0;
    I = 1;
    do {
        PUTPIXEL(x(I), LOCPHOTY + Y, COLORIT);
        ++I;
        Y = nearest(A * std::sin(std::numbers::pi * 8 * I / 80) *
                    std::sin(std::numbers::pi * I / 80));
    } while (I < 84);
    DOUBLE = savePhoton(hb);
}

// The hole stretches must be the same as in redrawBarrier, or the holes would shift when the first
// frame redraws them. The second line is the plate, 0.27 of the screen's width behind the barrier.
void DRAWHOLES(int x1line, int yloc1) {
    SETWRITEMODE(0);
    LINE(x1line, 0, x1line, yloc1);
    int plate = x1line + nearest(GETMAXX() * 0.27);
    LINE(plate, 0, plate, yloc1);
    // Drawing the barrier again in XOR over these stretches opens the two holes.
    SETWRITEMODE(1);
    LINE(x1line, designY(70), x1line, designY(65));
    LINE(x1line, designY(50), x1line, designY(45));
    SETWRITEMODE(0);
}

// On return ch holds the last key the run read, so the caller can tell a Q from another ending.
// The counter image is freed however run ends.
void MAKEWAVE(char &ch) {
    WaveRun lesson(ch);
    lesson.run();
}
