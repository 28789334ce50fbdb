// The third mystery and the research notes.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/reading.h"
#include "../framework/startup.h"
#include "formulas.h"
#include "lessons.h"
#include "pictures.h"
#include "wave.h"

#include <numbers>
#include <span>
#include <string>
#include <string_view>

namespace {

// The six research pages: 23 lines of 35 characters each, so every page gets one window.
// clang-format off
const char *const kResearchPages[6][23] = {
    {"                                   ",
     "Although the EPR paradox generally ",
     "is treated very abstractly, a      ",
     "magazine discussion explains why   ",
     "doubts about the quantum ideas     ",
     "remain. For the general reader:    ",
     "The Quantum Theory and Reality,    ",
     "Bernard d'Espagnat, Scientific     ",
     "American, vol. 241, no. 5,         ",
     "November 1979.                     ",
     "Is the Moon There When Nobody      ",
     "Looks? Reality and the Quantum     ",
     "Theory, N. David Mermin, Physics   ",
     "Today, vol. 38, no. 4, April 1985. ",
     "Sophisticated quantum articles:    ",
     "Can Quantum-Mechanical Description ",
     "of Physical Reality Be Considered  ",
     "Complete? A. Einstein, B. Podolsky,",
     "N. Rosen, Physical Review, vol. 47,",
     "pp. 777-780, May 15, 1935.         ",
     "On the Einstein Podolsky Rosen     ",
     "Paradox, J. S. Bell, Physics,      ",
     "vol. 1, pp. 195-200, 1964.         "},
    {"Although the simple imaginary ex-  ",
     "periment with the moving counter   ",
     "cannot be performed, experiments on",
     "the photon that is there and not   ",
     "there have been done.              ",
     "                                   ",
     "Mirrors can send the two halves of ",
     "one photon far apart, even many    ",
     "meters. Returned by mirrors to one ",
     "place, they still reinforce or     ",
     "cancel, as if each half knew what  ",
     "the other one met on its way.      ",
     "                                   ",
     "So the photon is not simply in one ",
     "path or the other until it is      ",
     "counted. Today's experiments use   ",
     "polarized light, mirrors and photon",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   "},
    {"detectors. They are described in   ",
     "the references below. The paradox  ",
     "is called EPR after Einstein,      ",
     "Podolsky and Rosen, the three      ",
     "physicists who first challenged the",
     "quantum theory with it in 1935.    ",
     "                                   ",
     "The first reference is for the     ",
     "layman, the second for physicists: ",
     "                                   ",
     "The Quantum Theory and Reality,    ",
     "Bernard d'Espagnat, Scientific     ",
     "American, vol. 241, no. 5,         ",
     "November 1979.                     ",
     "                                   ",
     "Experimental Realization of        ",
     "Einstein-Podolsky-Rosen-Bohm       ",
     "Gedankenexperiment: A New Violation",
     "of Bell's Inequalities, A. Aspect, ",
     "P. Grangier, G. Roger, Physical    ",
     "Review Letters, vol. 49, p. 91,    ",
     "July 1982.                         ",
     "                                   "},
    {"For non physicists:                ",
     "The Feynman Lectures on Physics,   ",
     "vol. III, chapter 1, Quantum       ",
     "Behavior, R. P. Feynman, R. B.     ",
     "Leighton, M. Sands, Addison-Wesley,",
     "1965.                              ",
     "QED: The Strange Theory of Light   ",
     "and Matter, Richard P. Feynman,    ",
     "Princeton University Press, 1985.  ",
     "The Quantum Theory and Reality,    ",
     "Bernard d'Espagnat, Scientific     ",
     "American, November 1979.           ",
     "Is the Moon There When Nobody      ",
     "Looks? N. David Mermin, Physics    ",
     "Today, April 1985.                 ",
     "For physicists:                    ",
     "Experimental Test of Bell's        ",
     "Inequalities Using Time-Varying    ",
     "Analyzers, A. Aspect, J. Dalibard, ",
     "G. Roger, Physical Review Letters, ",
     "vol. 49, p. 1804, December 1982.   ",
     "                                   ",
     "                                   "},
    {"For general interest in FSC        ",
     "(alpha, about 1/137): A Mathemati- ",
     "cian's Version of the Fine-Struc-  ",
     "ture Constant, G. B. Lubkin, Phy-  ",
     "sics Today, vol. 24, no. 8, 1971.  ",
     "For advanced mathematicians, two   ",
     "notes deriving alpha = 9/(8 pi^4)  ",
     "times (pi^5/1920)^(1/4):           ",
     "L'espace symetrique du groupe des  ",
     "equations de Maxwell, A. Wyler, C. ",
     "R. Acad. Sci. Paris 269 A, p. 743- ",
     "745, 1969.                         ",
     "Les groupes des potentiels de Cou- ",
     "lomb et de Yukawa, A. Wyler, C. R. ",
     "Acad. Sci. Paris 271 A, p. 186-188,",
     "1971. Two papers discussing it:    ",
     "Scaling of Wyler's Expression for  ",
     "alpha, R. Gilmore, Phys. Rev. Lett.",
     "vol. 28, p. 462-464, 1972.         ",
     "Theories of the Fine Structure Con-",
     "stant, S. L. Adler, Fermilab report",
     "Pub-72/059-T, 1972.                ",
     "                                   "},
    {"More references for advanced mathe-",
     "maticians: a paper that finds the  ",
     "derivation of the expression wrong:",
     "Wyler's Expression for the Fine-   ",
     "Structure Constant, B. Robertson,  ",
     "Phys. Rev. Lett. vol. 27, p. 1545- ",
     "1547, 1971.                        ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   ",
     "                                   "},
};
// clang-format on

STRARRAYTYPE researchPage; // the notes' own page buffer

} // namespace

void RESEARCH(int PAGENO) {
    if (PAGENO < 1 || PAGENO > 6) return;
    clearPage(researchPage);
    const char *const *lines = kResearchPages[PAGENO - 1];
    // On 200 lines a full page of notes reaches the prompt below it: a blank first line is left
    // out there, and so is the last line, blank on every page, so that the text moves up a
    // line and the window, a line shorter, ends above the prompt.
    int skip = D == 1 && std::string_view(lines[0]).find_first_not_of(' ') == std::string::npos;
    for (int i = 1; i <= (D == 1 ? 22 : 23); ++i) researchPage[i] = lines[(i - 1 + skip) % 23];
    // The notes share the wave pages' window variables: the window is centred, and moved up
    // where it would reach its prompt.
    using MAKEWAVU::XDIM1, MAKEWAVU::YDIM1, MAKEWAVU::XLOC1, MAKEWAVU::YLOC1;
    lessonTextStyle();
    const int promptY = nearest(GETMAXY() / 199.0 * 189);
    centredPageAbove(researchPage, promptY - 3, XDIM1, YDIM1);
    MAKEWAVU::FINAL = true;
    MAKEWAVU::WIND = true;
    SCREENWRAP(researchPage, XDIM1, YDIM1, XLOC1, YLOC1, MAKEWAVU::WIND, MAKEWAVU::FINAL);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(designX(20),
                  promptY,
                  PAGENO % 2 == 1 ? "ENTER TO CONTINUE, or Q)UIT"
                                  : "PRESS SPACE TO CONTINUE, or Q)UIT");
    }
}

namespace {

// The lesson's fourteen pages, 35 characters a line.
// clang-format off
const char *const kPage1[] = {
    "    THE THIRD MYSTERY OF LIGHT     ",
    "                                   ",
    "The first mystery of light is that ",
    "its speed is the same for every ob-",
    "server, however fast he moves. The ",
    "answer was a new common sense: the ",
    "relativity theory.                 ",
    "                                   ",
    "The second mystery is the single   ",
    "photon that goes through both holes",
    "and still adds to or cancels itself",
    "on the plate, as only a wave can.  ",
    "Both were shown in earlier lessons.",
    "                                   ",
    "The third mystery is a number. One ",
    "of the most famous physicists of   ",
    "our century, Richard Feynman, who  ",
    "shared the Nobel prize for the     ",
    "quantum theory of light and elec-  ",
    "trons, called the third one the    ",
};
const char *const kPage2[] = {
    "most mysterious of all. In fact, to",
    "him it was one of the greatest damn",
    "mysteries of physics: a magic num- ",
    "ber that comes to us with no under-",
    "standing by man. Every good theo-  ",
    "retical physicist puts it up on his",
    "wall and worries about it.         ",
    "                                   ",
    "To see where this number comes from",
    "we must look at how modern physics ",
    "calculates the chance that an elec-",
    "tron moves from a point A to a     ",
    "point B.                           ",
    "                                   ",
    "Press R on this and on many later  ",
    "screens to see references where you",
    "can read more about the mystery.   ",
    "                                   ",
    "                                   ",
    "                                   ",
};
const char *const kPage3[] = {
    "To demonstrate the way modern sci- ",
    "ence calculates, the screen above  ",
    "shows one possible path of an elec-",
    "tron from A to B, a straight one.  ",
    "Move the arrow along it with the   ",
    "right arrow key until it reaches B.",
    "The arrow stops now and then: press",
    "the right arrow key again.         ",
};
const char *const kPage4[] = {
    "The arrow represents the movement  ",
    "of the electron on the straight    ",
    "path. Quantum electrodynamics, QED,",
    "assumes that the electron takes in-",
    "finitely many paths at once. One of",
    "them goes through a point C, where ",
    "the electron absorbs a photon.     ",
    "                                   ",
    "In QED the forces between electric ",
    "charges are caused by photons that ",
    "the charges emit and absorb. Now   ",
    "watch the electron move on the path",
    "from A to C: press the Enter key,  ",
    "then the right arrow to go on.     ",
};
const char *const kPage5[] = {
    "Now show a photon coming up from   ",
    "below with the up arrow key. It    ",
    "reaches C at the same time as the  ",
    "electron and is absorbed there.    ",
};
const char *const kPage6[] = {
    "After the photon is absorbed, the  ",
    "electron recoils towards B. This is",
    "only one of the infinitely many    ",
    "paths from A to B.                 ",
    "                                   ",
    "QED gives every path an amplitude, ",
    "a small arrow with a length and a  ",
    "direction. The amplitudes of all   ",
    "paths are added, and the square of ",
    "the length of the sum is the prob- ",
    "ability that the electron goes from",
    "A to B. The amplitude of the path  ",
    "through C is the amplitude for the ",
    "electron's move-                   ",
};
const char *const kPage7[] = {
    "ment to C times the amplitude for  ",
    "absorbing the photon at C, times   ",
    "the amplitude for the move from C  ",
    "to B.                              ",
    "                                   ",
    "The amplitudes for moving are well ",
    "understood. The mystery is the am- ",
    "plitude for absorbing or emitting  ",
    "a photon: it is the square root of ",
    "a pure number, a number without    ",
    "units, which is:                   ",
};
const char *const kPage8[] = {
    "where PI is the ratio of the diam- ",
    "eter of a circle to its circumfer- ",
    "ence, inverted: 3.14159...; E is   ",
    "the charge of the electron, h is   ",
    "Planck's constant and C is the ve- ",
    "locity of light.                   ",
};
const char *const kPage9[] = {
    "This arrangement of fundamental na-",
    "tural constants is called the FINE ",
    "STRUCTURE CONSTANT, FSC. Its value ",
    "is close to 1/137.036. It was first",
    "found in the fine structure of the ",
    "lines in the spectrum of hydrogen. ",
    "                                   ",
    "Each constant in it has units:     ",
    "charge, energy times time, speed.  ",
    "Yet they combine into a pure num-  ",
    "ber, the same in every system of   ",
    "units. No theory tells why it has  ",
    "the value it has. It is measured,  ",
    "not derived.                       ",
    "                                   ",
    "If someone could derive Planck's   ",
    "constant h from the other constants",
    "of the FSC, the laws of physics    ",
    "would change: h would no longer be ",
    "a separate constant of nature. R   ",
    "gives references to some attempts. ",
    "The next screens may give you      ",
};
const char *const kPage10[] = {
    "some insight as to why so much at- ",
    "tention is paid to this number.    ",
    "                                   ",
    "Here is a first try at deriving    ",
    "Planck's constant. Write the FSC a ",
    "little differently, as a fraction  ",
    "of fractions:                      ",
    "                                   ",
};
const char *const kPage11[] = {
    "Both parts of the bigger fraction  ",
    "are an energy times a time. The    ",
    "energy needed to put the charge E  ",
    "on a sphere of radius R is:        ",
    "                                   ",
    "                                   ",
};
const char *const kPage12[] = {
    "The Mp and Me are the masses of the",
    "proton and of the electron: the    ",
    "proton is about 1836 times heavier.",
    "Put in the measured values of E, C ",
    "and the two masses and this h comes",
    "out about 6 % larger than the mea- ",
    "sured Planck constant.             ",
    "                                   ",
    "That is close, but not equal: the  ",
    "idea does not give the right value ",
    "of h.                              ",
};
const char *const kPage13[] = {
    "This new h is of interest because  ",
    "it would describe a fictitious pro-",
    "ton, about 6 % lighter than ours.  ",
    "It uses only electricity and rela- ",
    "tivity: the energy of a charge, the",
    "speed of light and the masses. No  ",
    "quantum theory went into it.       ",
    "                                   ",
    "If this h is put back into the FSC,",
    "the FSC becomes                    ",
    "                                   ",
    "       4 x PI x Me / Mp            ",
    "                                   ",
    "which is about 1/146, not 1/137.   ",
    "So an attempt that looked good from",
    "electricity and relativity alone   ",
    "misses by about 6 %. Many clever   ",
    "people have tried similar tricks.  ",
    "None has explained the number.     ",
    "Note that this FSC is written with ",
    "the constants E                    ",
};
const char *const kPage14[] = {
    ",h,and C missing entirely.         ",
    "                                   ",
    "The idea fails. It is shown here   ",
    "only to let you feel why the fine  ",
    "structure constant is so myste-    ",
    "rious: it ties together electric-  ",
    "ity, relativity and the quantum in ",
    "one pure number, and no one knows  ",
    "why that number is what it is.     ",
    "                                   ",
    "If you want to go further, follow  ",
    "the references: press R to see     ",
    "them. They show how far serious    ",
    "physicists have gone with this     ",
    "number, and where they failed.     ",
    "                                   ",
    "Or you can shun the greatest mys-  ",
    "tery of light, as most physicists  ",
    "do, and simply use the measured    ",
    "value. It works.                   ",
};
// clang-format on

struct ThirdPage {
    std::span<const char *const> lines;
    int y0;     // top edge, design y
    bool frame; // framed window
};

const ThirdPage kThirdPages[14] = {
    {kPage1, 10, true},
    {kPage2, 10, true},
    {kPage3, 77, true},
    {kPage4, 64, true},
    {kPage5, 92, true},
    {kPage6, 69, false},
    {kPage7, 10, false},
    {kPage8, 120, false},
    {kPage9, 10, false},
    {kPage10, 10, false},
    {kPage11, 120, false},
    {kPage12, 84, false},
    {kPage13, 10, false},
    {kPage14, 10, false},
};

constexpr char kEnter = 13;

// One run of the lesson, step by step. Every step returns true when the user quit.
class ThirdRun {
  public:
    explicit ThirdRun(STRARRAYTYPE &page) : S(page) {}
    ~ThirdRun() { FREEMEM(TIPIMG); } // the arrowhead picture goes with the lesson, on every path
    void run();

  private:
    bool intro();
    bool aToB();
    bool aToC();
    bool photon();
    void drawPhotonWave();
    void drawRecoil();
    bool amplitudes();
    bool fineStructure();
    bool sphere();
    bool planck();
    bool ending();

    void text(double x, double y, const char *t) const { OUTTEXTXY(designX(x), designY(y), t); }
    void bar(double x1, double y1, double x2, double y2) const {
        LINE(designX(x1), designY(y1), designX(x2), designY(y2));
    }
    // On CGA page 7 takes 8 of the 199 design lines a line, not the 6.6 it takes on 480 lines, so
    // its last line reaches the formula laid out below it: the formula moves down a line.
    static int formulaDrop() { return D == 1 ? 8 : 0; }
    void showPage(int n);
    void prompt(const char *t, double y = 187) const {
        ReadAsPrompt p;
        text(20, y, t);
    }
    void reprompt(const char *old, const char *now) const;
    char readKey();
    bool waitFor(std::string_view keys, bool right, int research);
    bool showResearch(int page);

    STRARRAYTYPE &S;
    double gx = designScaleX(), gy = designScaleY();
    bool GORIGHT = false;
    int ARROWX = 0;   // offset of the A-to-B arrow's head
    int PATHSTEP = 0; // step along the A-to-C path, then along the recoil
    void *TIPIMG = nullptr;
};

void ThirdRun::showPage(int n) {
    namespace W = MAKEWAVU;
    const ThirdPage &p = kThirdPages[n - 1];
    clearPage(S);
    for (size_t i = 0; i < p.lines.size(); ++i) S[int(i) + 1] = p.lines[i];
    // On 640-pixel screens the photon's page stands lower, clear of the wave that rises to C;
    // below the formula of page 7 page 8 stands as much lower as the formula.
    int y0 = n == 5 && GETMAXX() == 639 ? 102 : p.y0;
    if (n == 8) y0 += formulaDrop();
    // The path to C drops its pixels whatever the screen's height: on 350 lines its "C" reaches
    // design row 66, and page 4 stands lower there, so that neither its frame nor the clear
    // above the next page cuts the letter.
    if (n == 4 && D == 2 && GETMAXY() != 479) y0 = 70;
    // Page 9's 22 lines of 8 pixels end right above its prompt on 200 lines: the page stands
    // higher there, so that a gap sets the prompt apart.
    if (n == 9 && D == 1) y0 = 5;
    W::XDIM1 = designX(12);
    W::YDIM1 = designY(y0);
    lessonTextStyle();
    W::FINAL = true;
    W::WIND = p.frame;
    SCREENWRAP(S, W::XDIM1, W::YDIM1, W::XLOC1, W::YLOC1, W::WIND, W::FINAL);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
}

void ThirdRun::reprompt(const char *old, const char *now) const {
    SETCOLOR(0);
    prompt(old);
    SETCOLOR(textColour());
    prompt(now);
}

char ThirdRun::readKey() {
    CH = readWaitKey();
    ARROWMOVE(GORIGHT, CH);
    return CH;
}

// Reads keys until one of `keys` comes, or the right arrow when `right`. Q quits; R, where
// `research` names a page, shows that research page over everything and reads one key.
bool ThirdRun::waitFor(std::string_view keys, bool right, int research) {
    if (right) GORIGHT = false;
    do readKey();
    while (!(right && GORIGHT) && keys.find(CH) == std::string_view::npos);
    if (CH == 'Q') return true;
    if (CH == 'R' && research > 0) return showResearch(research);
    return false;
}

// The lesson goes on after a research page without drawing again what it covered. Its prompt
// offers Q, and Q there ends the lesson as everywhere else.
bool ThirdRun::showResearch(int page) {
    CLEARDEVICE();
    RESEARCH(page);
    readKey();
    if (CH != 'Q' && CH != 'R') CH = kEnter;
    return CH == 'Q';
}

void ThirdRun::run() {
    // A run before this one left lines in XOR mode; every run draws as the first one did.
    SETWRITEMODE(0);
    CLEARDEVICE();
    if (intro() || aToB() || aToC() || photon() || amplitudes() || fineStructure() || sphere() ||
        planck())
        return;
    ending();
}

// Steps 1 and 2: the title page and Feynman's magic number.
bool ThirdRun::intro() {
    showPage(1);
    prompt("PRESS ENTER TO CONTINUE, OR Q)UIT");
    readKey();
    if (CH == 'Q') return true;
    if (CH == 'R' && showResearch(1)) return true;
    CLEARDEVICE();
    showPage(2);
    prompt("PRESS SPACE TO CONTINUE, OR Q)UIT");
    return waitFor(" QR", false, 1);
}

// Step 3: the straight path from A to B, pushed along with the right arrow.
bool ThirdRun::aToB() {
    CLEARDEVICE();
    showPage(3);
    prompt("PRESS RIGHT ARROW  OR Q)UIT)");
    {
        ReadAsLabel a("A");
        text(15, 16, "A . >");
    }
    {
        ReadAsLabel b("B");
        text(280, 16, ". B");
    }
    describe(pictured::kThirdAandB);
    if (waitFor("QR", true, 1)) return true;
    ARROWX = 6;
    SETCOLOR(0);
    text(15, 16, "A . >");
    SETCOLOR(textColour());
    {
        ReadAsLabel a("A");
        text(15, 16, "A .");
    }
    do {
        {
            ReadAsPicture arrow; // its place is said in words
            SETCOLOR(0);
            OUTTEXTXY(nearest(gx * 47 + ARROWX), designY(18), ">");
            ARROWX += nearest(gx);
            SETCOLOR(textColour());
            OUTTEXTXY(nearest(gx * 47 + ARROWX), designY(18), ">");
            OUTTEXTXY(
                nearest(gx * 39 + ARROWX), designY(15), "_"); // the underscores trail the head
        }
        if (ARROWX % (60 * D) == 0) {
            describe(onItsWay("The electron's arrow", "A", "B", ARROWX, nearest(gx * 230)));
            if (waitFor("\rQ", true, 0)) return true;
        }
    } while (ARROWX < nearest(gx * 230));
    SETCOLOR(textColour());
    describe(pictured::kThirdAtB);
    return false;
}

// Step 4: another path, through C, drawn by a moving arrowhead.
bool ThirdRun::aToC() {
    namespace W = MAKEWAVU;
    // The previous page and its prompt go; the drawing above them stays.
    clearRect(0, W::YDIM1 - 10 * D, GETMAXX(), GETMAXY());
    showPage(4);
    prompt("PRESS ENTER  OR Q)UIT)");
    if (waitFor("\rQR", false, 1)) return true;
    bar(37, 27, 43, 26);
    bar(43, 26, 40, 21);
    int x1 = designX(36), y1 = designY(21), x2 = designX(43), y2 = designY(27);
    MAKEWAVU::SIZE = IMAGESIZE(x1, y1, x2, y2);
    TIPIMG = GETMEM(MAKEWAVU::SIZE);
    GETIMAGE(x1, y1, x2, y2, TIPIMG);
    PUTIMAGE(x1, y1, TIPIMG, XORPUT);
    PATHSTEP = 0;
    auto tip = [&] { PUTIMAGE(2 * PATHSTEP + x1, PATHSTEP / 2 + y1, TIPIMG, XORPUT); };
    do {
        tip();
        DELAY(10 * D);
        tip();
        PATHSTEP += D;
    } while (PATHSTEP < designX(54));
    tip(); // it stays at C
    LINE(designX(35), designY(21), 2 * PATHSTEP + designX(42), PATHSTEP / 2 + designY(25));
    {
        ReadAsLabel c("C");
        OUTTEXTXY(nearest(gx * 43 + 2 * PATHSTEP) - 3 * D, nearest(gy * 21 + PATHSTEP / 2), ".");
        OUTTEXTXY(5 * D + 2 * PATHSTEP + designX(43), nearest(gy * 28 + PATHSTEP / 2), "C");
    }
    reprompt("PRESS ENTER  OR Q)UIT)", "PRESS RIGHT ARROW  OR Q)UIT)");
    describe(pictured::kThirdAtC);
    return waitFor("QR", true, 5);
}

// Step 5: a photon comes up to C and the electron recoils towards B.
bool ThirdRun::photon() {
    namespace W = MAKEWAVU;
    clearRect(0, W::YDIM1 - 2 * D, GETMAXX(), designY(199));
    showPage(5);
    prompt("PRESS UP ARROW  OR Q)UIT)");
    if (waitFor("HQR", false, 6)) return true;
    drawPhotonWave();
    describe(pictured::kThirdPhoton);
    reprompt("PRESS UP ARROW  OR Q)UIT)", "PRESS RIGHT ARROW  OR Q)UIT)");
    if (waitFor("QR", true, 5)) return true;
    drawRecoil();
    describe(pictured::kThirdRecoil);
    return false;
}

// The wave rises from lower left towards its front, which moves right one step a frame. Each
// wave stays for two frames and is then cleared; the last one stays.
void ThirdRun::drawPhotonWave() {
    namespace W = MAKEWAVU;
    int PHOTONCOLOR = lightColour();
    int WAVEX0 = designX(40), WAVEXSTEP = nearest(gx), WAVEBASE = W::YDIM1 - 35 * D;
    int clearTop = W::YDIM1 - nearest(gy * (11 * D + 32));
    if (D == 2 && GETMAXY() != 479) {
        // On 480 lines the wave hangs 70 pixels and the rectangle cleared behind it 10 below the
        // end of the path to C, so that the wave's front rises to just below C. On 350 lines
        // those pixels are shorter: taken at the height of 480 lines from the photon's page the
        // wave rose past C and above the rectangle, which took the path to C away.
        int cEnd = designY(21) + designX(54) / 2;
        WAVEBASE = cEnd + nearest(70 * GETMAXY() / 479.0);
        clearTop = cEnd + nearest(10 * GETMAXY() / 479.0);
    }
    int FRONT = 0, BACK = 0, CYCLE = 0, CYCLETICK = 0;
    do {
        while (FRONT > BACK) {
            PUTPIXEL((FRONT - BACK) * WAVEXSTEP + WAVEX0,
                     WAVEBASE + nearest((WAVE553ARRAY[size_t(BACK + 2)] - 2 * CYCLE) * gy * 0.3),
                     PHOTONCOLOR);
            // A 320-pixel screen draws every fourth point, so both adapters keep a like pace.
            BACK += D == 1 ? 4 : 1;
        }
        if (FRONT % 2 == 1 && FRONT <= 110)
            clearRect(0, clearTop, WAVEXSTEP * FRONT + WAVEX0, W::YDIM1 - 5 * D);
        SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
        BACK = 1;
        if (++CYCLETICK == (D == 1 ? 4 : 2)) {
            CYCLETICK = 0;
            ++CYCLE;
        }
        ++FRONT;
    } while (FRONT < 112);
}

// The electron leaves C right and up and vanishes two thirds of the way; the line of its path
// is aimed at B.
void ThirdRun::drawRecoil() {
    int XASP = 0, YASP = 1;
    GETASPECTRATIO(XASP, YASP);
    double slope = double(XASP) / YASP * ((2.0 - D) / 20 + 1);
    auto rise = [&](int s) { return nearest(slope * (s / 4)); };
    PATHSTEP = 0;
    ReadAsPicture electron; // the arrowhead of the recoiling electron, and A's arrow's head
    do {
        SETCOLOR(0);
        OUTTEXTXY(nearest(gx * 160 + PATHSTEP), designY(45) - rise(PATHSTEP), ">");
        PATHSTEP += designX(3);
        SETCOLOR(textColour());
        if (PATHSTEP < designX(90))
            OUTTEXTXY(nearest(gx * 160 + PATHSTEP), designY(45) - rise(PATHSTEP), ">");
        if (D == 2) DELAY(10);
    } while (PATHSTEP < designX(120));
    SETWRITEMODE(1);
    LINE(2 * designX(54) + designX(42),
         designX(54) / 2 + designY(26),
         nearest(gx * 160 + PATHSTEP),
         designY(46) - rise(PATHSTEP));
    // The moving electron may have rubbed out the head of the A-to-B arrow.
    OUTTEXTXY(nearest(gx * 47 + ARROWX), designY(18), ">");
}

// Steps 6 and 7: amplitudes, and the one for absorbing a photon.
bool ThirdRun::amplitudes() {
    namespace W = MAKEWAVU;
    clearRect(0, W::YDIM1 - 2 * D, GETMAXX(), designY(199));
    showPage(6);
    prompt("PRESS ENTER OR Q)UIT)");
    if (waitFor("\rQR", false, 6)) return true;
    CLEARDEVICE();
    showPage(7);
    prompt("PRESS SPACE TO CONTINUE, OR Q)UIT");
    // 2 std::numbers::pi E squared over h C.
    int dy = formulaDrop();
    {
        ReadAsFormula f(spoken::kFineStructure);
        text(132, 101 + dy, "2PI x E");
        bar(132, 111 + dy, 192, 111 + dy);
        text(190, 94 + dy, "2");
        text(140, 114 + dy, "h x C");
    }
    showPage(8);
    return waitFor(" QR", false, 5);
}

// Steps 8 and 9: the fine structure constant, and the same number as a fraction of fractions.
bool ThirdRun::fineStructure() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARDEVICE();
    showPage(9);
    prompt("PRESS ENTER OR R)EFERENCE, OR Q)UIT", 190);
    if (waitFor("\rQR", false, 5)) return true;
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARDEVICE();
    showPage(10);
    prompt("PRESS SPACE R)EFERENCE OR Q)UIT");
    // 2 std::numbers::pi E squared over C, all over h.
    {
        ReadAsFormula f(spoken::kFineStructureOverH);
        text(132, 90, "2PI x E");
        bar(132, 98, 192, 98);
        text(190, 85, "2");
        text(162, 101, "C");
        bar(127, 109, 197, 109);
        text(164, 113, "h");
    }
    showPage(11);
    return waitFor(" QR", false, 6);
}

// Step 10: the energy of a charged sphere that grows at the speed of light; the user cancels
// the time T.
bool ThirdRun::sphere() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARVIEWPORT();
    {
        ReadAsFormula f(spoken::kSphereEnergy);
        text(156, 20, "E");
        bar(140, 30, 188, 30);
        text(166, 15, "2");
        text(140, 35, "2 X R");
    }
    text(12, 47, "IF THIS SPHERE WERE TO GROW AT THE ");
    text(12, 57, "VELOCITY OF LIGHT, A RESTRICTION OF");
    text(12, 67, "THE RELATIVITY THEORY, THEN R IS:");
    {
        ReadAsFormula f(spoken::kSphereRadius);
        text(123, 80, "R =");
        text(156, 80, "C x T");
    }
    text(112, 102, "AND THEREFOR");
    {
        ReadAsFormula f(spoken::kSphereEnergyInTime, "E");
        text(156, 122, "E");
        bar(140, 132, 228, 132);
        text(166, 117, "2");
        text(140, 137, "2 x C x T");
        text(228, 127, " x T");
    }
    text(12, 149, "IS THE ENERGY TO PUT THE ELECTRONIC");
    text(12, 159, "CHARGE ON RADIUS, R, TIMES THE TIME");
    text(12, 169, "TAKEN TO DO IT.  SO YOU CAN CANCEL T");
    text(12, 179, "CANCEL T BY PRESSING C.");
    // The two T's blink for twenty seconds; keys pressed meanwhile wait for the C.
    describe(pictured::kThirdTBlinking);
    for (int i = 0; i < 10; ++i) {
        SETCOLOR(textColour());
        ReadAsFormula f(spoken::kSphereEnergyInTime, "E");
        text(228, 127, " x T");
        text(140, 137, "2 x C x T");
        SETCOLOR(0);
        DELAY(1000);
        text(228, 127, "   T");
        text(140, 137, "        T");
        DELAY(1000);
    }
    SETCOLOR(0);
    CH = ' ';
    if (waitFor("CQ", false, 0)) {
        SETCOLOR(textColour()); // the menu that follows draws in the current colour
        return true;
    }
    // The multiplication signs go, and the fraction bar shrinks to the denominator 2 x C.
    text(228, 127, " x  ");
    text(140, 137, "      x  ");
    clearRect(designX(190), designY(131), designX(229), designY(133));
    formulaNowReads("E", spoken::kSphereEnergyCancelled); // T cancelled
    text(12, 179, "CANCEL T BY PRESSING C.");
    SETCOLOR(textColour());
    {
        ReadAsPrompt prompt;
        text(12, 179, "NOW PRESS ENTER, OR, OR Q)UIT");
    }
    describe(pictured::kThirdTCancelled);
    return waitFor("\rQ", false, 0);
}

// Step 11: the fraction times the proton's mass in electron masses, set equal to h.
bool ThirdRun::planck() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARVIEWPORT();
    text(12, 10, "NOW MULTIPLY THIS LAST FRACTION BY ");
    text(12, 20, "THE NUMBER OF ELECTRONIC MASSES IN ");
    text(12, 30, "THE MASS OF THE PROTON. THEN EQUATE");
    text(12, 40, "THIS TO h, THE PLANCK CONSTANT.    ");
    {
        ReadAsFormula f(spoken::kPlanck);
        text(108, 67, "h = ");
        text(156, 60, "E");
        bar(140, 70, 188, 70);
        text(166, 55, "2");
        text(140, 74, "2 x C");
        text(196, 67, "x --");
        text(216, 67, "-");
        text(212, 60, "Mp");
        text(212, 74, "Me");
    }
    showPage(12);
    prompt("PRESS SPACE, OR Q)UIT");
    return waitFor(" QR", false, 5);
}

// Steps 12 and 13: what the new h means, and why the idea fails.
bool ThirdRun::ending() {
    CLEARDEVICE();
    showPage(13);
    prompt("PRESS ENTER OR R)EFERENCE, OR Q)UIT");
    if (waitFor("\rQR", false, 6)) return true;
    CLEARDEVICE();
    showPage(14);
    prompt("PRESS SPACE OR R)EFEREMCE, OR Q)UIT");
    return waitFor(" QR", false, 5);
}

} // namespace

// The keys read stay in CH; the lesson hands none back.
void THIRDMYST(STRARRAYTYPE &page) {
    ThirdRun(page).run();
}
