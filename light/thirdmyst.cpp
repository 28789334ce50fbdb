// The third mystery and the research notes.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "wave.h"

#include <span>
#include <string>
#include <string_view>

namespace {

// The six research pages: 23 lines of 35 characters each, so every page gets one window.
const char *const RESEARCHPAGES[6][23] = {
    {"                                   ", "Although the EPR paradox generally ",
     "is treated very abstractly, a      ", "magazine discussion explains why   ",
     "doubts about the quantum ideas     ", "remain. For the general reader:    ",
     "The Quantum Theory and Reality,    ", "Bernard d'Espagnat, Scientific     ",
     "American, vol. 241, no. 5,         ", "November 1979.                     ",
     "Is the Moon There When Nobody      ", "Looks? Reality and the Quantum     ",
     "Theory, N. David Mermin, Physics   ", "Today, vol. 38, no. 4, April 1985. ",
     "Sophisticated quantum articles:    ", "Can Quantum-Mechanical Description ",
     "of Physical Reality Be Considered  ", "Complete? A. Einstein, B. Podolsky,",
     "N. Rosen, Physical Review, vol. 47,", "pp. 777-780, May 15, 1935.         ",
     "On the Einstein Podolsky Rosen     ", "Paradox, J. S. Bell, Physics,      ",
     "vol. 1, pp. 195-200, 1964.         "},
    {"Although the simple imaginary ex-  ", "periment with the moving counter   ",
     "cannot be performed, experiments on", "the photon that is there and not   ",
     "there have been done.              ", "                                   ",
     "Mirrors can send the two halves of ", "one photon far apart, even many    ",
     "meters. Returned by mirrors to one ", "place, they still reinforce or     ",
     "cancel, as if each half knew what  ", "the other one met on its way.      ",
     "                                   ", "So the photon is not simply in one ",
     "path or the other until it is      ", "counted. Today's experiments use   ",
     "polarized light, mirrors and photon", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   "},
    {"detectors. They are described in   ", "the references below. The paradox  ",
     "is called EPR after Einstein,      ", "Podolsky and Rosen, the three      ",
     "physicists who first challenged the", "quantum theory with it in 1935.    ",
     "                                   ", "The first reference is for the     ",
     "layman, the second for physicists: ", "                                   ",
     "The Quantum Theory and Reality,    ", "Bernard d'Espagnat, Scientific     ",
     "American, vol. 241, no. 5,         ", "November 1979.                     ",
     "                                   ", "Experimental Realization of        ",
     "Einstein-Podolsky-Rosen-Bohm       ", "Gedankenexperiment: A New Violation",
     "of Bell's Inequalities, A. Aspect, ", "P. Grangier, G. Roger, Physical    ",
     "Review Letters, vol. 49, p. 91,    ", "July 1982.                         ",
     "                                   "},
    {"For non physicists:                ", "The Feynman Lectures on Physics,   ",
     "vol. III, chapter 1, Quantum       ", "Behavior, R. P. Feynman, R. B.     ",
     "Leighton, M. Sands, Addison-Wesley,", "1965.                              ",
     "QED: The Strange Theory of Light   ", "and Matter, Richard P. Feynman,    ",
     "Princeton University Press, 1985.  ", "The Quantum Theory and Reality,    ",
     "Bernard d'Espagnat, Scientific     ", "American, November 1979.           ",
     "Is the Moon There When Nobody      ", "Looks? N. David Mermin, Physics    ",
     "Today, April 1985.                 ", "For physicists:                    ",
     "Experimental Test of Bell's        ", "Inequalities Using Time-Varying    ",
     "Analyzers, A. Aspect, J. Dalibard, ", "G. Roger, Physical Review Letters, ",
     "vol. 49, p. 1804, December 1982.   ", "                                   ",
     "                                   "},
    {"For general interest in FSC        ", "(alpha, about 1/137): A Mathemati- ",
     "cian's Version of the Fine-Struc-  ", "ture Constant, G. B. Lubkin, Phy-  ",
     "sics Today, vol. 24, no. 8, 1971.  ", "For advanced mathematicians, two   ",
     "notes deriving alpha = 9/(8 pi^4)  ", "times (pi^5/1920)^(1/4):           ",
     "L'espace symetrique du groupe des  ", "equations de Maxwell, A. Wyler, C. ",
     "R. Acad. Sci. Paris 269 A, p. 743- ", "745, 1969.                         ",
     "Les groupes des potentiels de Cou- ", "lomb et de Yukawa, A. Wyler, C. R. ",
     "Acad. Sci. Paris 271 A, p. 186-188,", "1971. Two papers discussing it:    ",
     "Scaling of Wyler's Expression for  ", "alpha, R. Gilmore, Phys. Rev. Lett.",
     "vol. 28, p. 462-464, 1972.         ", "Theories of the Fine Structure Con-",
     "stant, S. L. Adler, Fermilab report", "Pub-72/059-T, 1972.                ",
     "                                   "},
    {"More references for advanced mathe-", "maticians: a paper that finds the  ",
     "derivation of the expression wrong:", "Wyler's Expression for the Fine-   ",
     "Structure Constant, B. Robertson,  ", "Phys. Rev. Lett. vol. 27, p. 1545- ",
     "1547, 1971.                        ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   ", "                                   ",
     "                                   "},
};

STRARRAYTYPE RESEARCHPAGE; // the notes' own page buffer

} // namespace

void RESEARCH(int PAGENO) {
    if (PAGENO < 1 || PAGENO > 6) return;
    CLEARPAGE(RESEARCHPAGE);
    const char *const *lines = RESEARCHPAGES[PAGENO - 1];
    // On 200 lines a full page of notes reaches the prompt below it: a blank first line is left
    // out there (it goes to the end), so that the text moves up a line.
    int skip = D == 1 && std::string_view(lines[0]).find_first_not_of(' ') == std::string::npos;
    for (int i = 1; i <= 23; ++i) RESEARCHPAGE[i] = lines[(i - 1 + skip) % 23];
    // The notes share the wave pages' window variables; zero corners centre the window.
    using MAKEWAVU::XDIM1, MAKEWAVU::YDIM1, MAKEWAVU::XLOC1, MAKEWAVU::YLOC1;
    XDIM1 = 0;
    YDIM1 = 0;
    LESSONTEXTSTYLE();
    MAKEWAVU::FINAL = true;
    MAKEWAVU::WIND = true;
    SCREENWRAP(RESEARCHPAGE, XDIM1, YDIM1, XLOC1, YLOC1, MAKEWAVU::WIND, MAKEWAVU::FINAL);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    OUTTEXTXY(NEAREST(GETMAXX() / 319.0 * 20), NEAREST(GETMAXY() / 199.0 * 189),
              PAGENO % 2 == 1 ? "ENTER TO CONTINUE, or Q)UIT"
                              : "PRESS SPACE TO CONTINUE, or Q)UIT");
}

namespace {

// The lesson's fourteen pages, 35 characters a line.
const char *const PAGE1[] = {
    "    THE THIRD MYSTERY OF LIGHT     ", "                                   ",
    "The first mystery of light is that ", "its speed is the same for every ob-",
    "server, however fast he moves. The ", "answer was a new common sense: the ",
    "relativity theory.                 ", "                                   ",
    "The second mystery is the single   ", "photon that goes through both holes",
    "and still adds to or cancels itself", "on the plate, as only a wave can.  ",
    "Both were shown in earlier lessons.", "                                   ",
    "The third mystery is a number. One ", "of the most famous physicists of   ",
    "our century, Richard Feynman, who  ", "shared the Nobel prize for the     ",
    "quantum theory of light and elec-  ", "trons, called the third one the    ",
};
const char *const PAGE2[] = {
    "most mysterious of all. In fact, to", "him it was one of the greatest damn",
    "mysteries of physics: a magic num- ", "ber that comes to us with no under-",
    "standing by man. Every good theo-  ", "retical physicist puts it up on his",
    "wall and worries about it.         ", "                                   ",
    "To see where this number comes from", "we must look at how modern physics ",
    "calculates the chance that an elec-", "tron moves from a point A to a     ",
    "point B.                           ", "                                   ",
    "Press R on this and on many later  ", "screens to see references where you",
    "can read more about the mystery.   ", "                                   ",
    "                                   ", "                                   ",
};
const char *const PAGE3[] = {
    "To demonstrate the way modern sci- ", "ence calculates, the screen above  ",
    "shows one possible path of an elec-", "tron from A to B, a straight one.  ",
    "Move the arrow along it with the   ", "right arrow key until it reaches B.",
    "The arrow stops now and then: press", "the right arrow key again.         ",
};
const char *const PAGE4[] = {
    "The arrow represents the movement  ", "of the electron on the straight    ",
    "path. Quantum electrodynamics, QED,", "assumes that the electron takes in-",
    "finitely many paths at once. One of", "them goes through a point C, where ",
    "the electron absorbs a photon.     ", "                                   ",
    "In QED the forces between electric ", "charges are caused by photons that ",
    "the charges emit and absorb. Now   ", "watch the electron move on the path",
    "from A to C: press the Enter key,  ", "then the right arrow to go on.     ",
};
const char *const PAGE5[] = {
    "Now show a photon coming up from   ",
    "below with the up arrow key. It    ",
    "reaches C at the same time as the  ",
    "electron and is absorbed there.    ",
};
const char *const PAGE6[] = {
    "After the photon is absorbed, the  ", "electron recoils towards B. This is",
    "only one of the infinitely many    ", "paths from A to B.                 ",
    "                                   ", "QED gives every path an amplitude, ",
    "a small arrow with a length and a  ", "direction. The amplitudes of all   ",
    "paths are added, and the square of ", "the length of the sum is the prob- ",
    "ability that the electron goes from", "A to B. The amplitude of the path  ",
    "through C is the amplitude for the ", "electron's move-                   ",
};
const char *const PAGE7[] = {
    "ment to C times the amplitude for  ", "absorbing the photon at C, times   ",
    "the amplitude for the move from C  ", "to B.                              ",
    "                                   ", "The amplitudes for moving are well ",
    "understood. The mystery is the am- ", "plitude for absorbing or emitting  ",
    "a photon: it is the square root of ", "a pure number, a number without    ",
    "units, which is:                   ",
};
const char *const PAGE8[] = {
    "where PI is the ratio of the diam- ", "eter of a circle to its circumfer- ",
    "ence, inverted: 3.14159...; E is   ", "the charge of the electron, h is   ",
    "Planck's constant and C is the ve- ", "locity of light.                   ",
};
const char *const PAGE9[] = {
    "This arrangement of fundamental na-", "tural constants is called the FINE ",
    "STRUCTURE CONSTANT, FSC. Its value ", "is close to 1/137.036. It was first",
    "found in the fine structure of the ", "lines in the spectrum of hydrogen. ",
    "                                   ", "Each constant in it has units:     ",
    "charge, energy times time, speed.  ", "Yet they combine into a pure num-  ",
    "ber, the same in every system of   ", "units. No theory tells why it has  ",
    "the value it has. It is measured,  ", "not derived.                       ",
    "                                   ", "If someone could derive Planck's   ",
    "constant h from the other constants", "of the FSC, the laws of physics    ",
    "would change: h would no longer be ", "a separate constant of nature. R   ",
    "gives references to some attempts. ", "The next screens may give you      ",
};
const char *const PAGE10[] = {
    "some insight as to why so much at- ", "tention is paid to this number.    ",
    "                                   ", "Here is a first try at deriving    ",
    "Planck's constant. Write the FSC a ", "little differently, as a fraction  ",
    "of fractions:                      ", "                                   ",
};
const char *const PAGE11[] = {
    "Both parts of the bigger fraction  ", "are an energy times a time. The    ",
    "energy needed to put the charge E  ", "on a sphere of radius R is:        ",
    "                                   ", "                                   ",
};
const char *const PAGE12[] = {
    "The Mp and Me are the masses of the", "proton and of the electron: the    ",
    "proton is about 1836 times heavier.", "Put in the measured values of E, C ",
    "and the two masses and this h comes", "out about 6 % larger than the mea- ",
    "sured Planck constant.             ", "                                   ",
    "That is close, but not equal: the  ", "idea does not give the right value ",
    "of h.                              ",
};
const char *const PAGE13[] = {
    "This new h is of interest because  ", "it would describe a fictitious pro-",
    "ton, about 6 % lighter than ours.  ", "It uses only electricity and rela- ",
    "tivity: the energy of a charge, the", "speed of light and the masses. No  ",
    "quantum theory went into it.       ", "                                   ",
    "If this h is put back into the FSC,", "the FSC becomes                    ",
    "                                   ", "       4 x PI x Me / Mp            ",
    "                                   ", "which is about 1/146, not 1/137.   ",
    "So an attempt that looked good from", "electricity and relativity alone   ",
    "misses by about 6 %. Many clever   ", "people have tried similar tricks.  ",
    "None has explained the number.     ", "Note that this FSC is written with ",
    "the constants E                    ",
};
const char *const PAGE14[] = {
    ",h,and C missing entirely.         ", "                                   ",
    "The idea fails. It is shown here   ", "only to let you feel why the fine  ",
    "structure constant is so myste-    ", "rious: it ties together electric-  ",
    "ity, relativity and the quantum in ", "one pure number, and no one knows  ",
    "why that number is what it is.     ", "                                   ",
    "If you want to go further, follow  ", "the references: press R to see     ",
    "them. They show how far serious    ", "physicists have gone with this     ",
    "number, and where they failed.     ", "                                   ",
    "Or you can shun the greatest mys-  ", "tery of light, as most physicists  ",
    "do, and simply use the measured    ", "value. It works.                   ",
};

struct THIRDPAGE {
    std::span<const char *const> lines;
    int y0;     // top edge, design y
    bool frame; // framed window
};

const THIRDPAGE THIRDPAGES[14] = {
    {PAGE1, 10, true},   {PAGE2, 10, true},   {PAGE3, 77, true},    {PAGE4, 64, true},
    {PAGE5, 92, true},   {PAGE6, 69, false},  {PAGE7, 10, false},   {PAGE8, 120, false},
    {PAGE9, 10, false},  {PAGE10, 10, false}, {PAGE11, 120, false}, {PAGE12, 84, false},
    {PAGE13, 10, false}, {PAGE14, 10, false},
};

constexpr char ENTER = 13;

// One run of the lesson, step by step. Every step returns true when the user quit.
class THIRDRUN {
  public:
    explicit THIRDRUN(STRARRAYTYPE &page) : S(page) {}
    ~THIRDRUN() { FREEMEM(TIPIMG); } // the arrowhead picture goes with the lesson, on every path
    void RUN();

  private:
    bool INTRO();
    bool ATOB();
    bool ATOC();
    bool PHOTON();
    void DRAWPHOTONWAVE();
    void DRAWRECOIL();
    bool AMPLITUDES();
    bool FINESTRUCTURE();
    bool SPHERE();
    bool PLANCK();
    bool ENDING();

    int PX(double x) const { return NEAREST(gx * x); }
    int PY(double y) const { return NEAREST(gy * y); }
    void TEXT(double x, double y, const char *t) const { OUTTEXTXY(PX(x), PY(y), t); }
    void BAR(double x1, double y1, double x2, double y2) const {
        LINE(PX(x1), PY(y1), PX(x2), PY(y2));
    }
    static int INK() { return D == 1 ? 15 : 14; }
    // On CGA page 7 takes 8 of the 199 design lines a line, not the 6.6 it takes on 480 lines, so
    // its last line reaches the formula laid out below it: the formula moves down a line.
    static int FORMULADROP() { return D == 1 ? 8 : 0; }
    void SHOWPAGE(int n);
    void PROMPT(const char *t, double y = 187) const { TEXT(20, y, t); }
    void REPROMPT(const char *old, const char *now) const;
    char KEY();
    bool WAIT(std::string_view keys, bool right, int research);
    bool REFERENCE(int page);

    STRARRAYTYPE &S;
    double gx = GETMAXX() / 319.0, gy = GETMAXY() / 199.0;
    bool GORIGHT = false;
    int ARROWX = 0;   // offset of the A-to-B arrow's head
    int PATHSTEP = 0; // step along the A-to-C path, then along the recoil
    void *TIPIMG = nullptr;
};

void THIRDRUN::SHOWPAGE(int n) {
    namespace W = MAKEWAVU;
    const THIRDPAGE &p = THIRDPAGES[n - 1];
    CLEARPAGE(S);
    for (size_t i = 0; i < p.lines.size(); ++i) S[int(i) + 1] = p.lines[i];
    // On 640-pixel screens the photon's page stands lower, clear of the wave that rises to C;
    // below the formula of page 7 page 8 stands as much lower as the formula.
    int y0 = n == 5 && GETMAXX() == 639 ? 102 : p.y0;
    if (n == 8) y0 += FORMULADROP();
    W::XDIM1 = PX(12);
    W::YDIM1 = PY(y0);
    LESSONTEXTSTYLE();
    W::FINAL = true;
    W::WIND = p.frame;
    SCREENWRAP(S, W::XDIM1, W::YDIM1, W::XLOC1, W::YLOC1, W::WIND, W::FINAL);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
}

void THIRDRUN::REPROMPT(const char *old, const char *now) const {
    SETCOLOR(0);
    PROMPT(old);
    SETCOLOR(INK());
    PROMPT(now);
}

char THIRDRUN::KEY() {
    CH = readWaitKey();
    ARROWMOVE(GORIGHT, CH);
    return CH;
}

// Reads keys until one of `keys` comes, or the right arrow when `right`. Q quits; R, where
// `research` names a page, shows that research page over everything and reads one key.
bool THIRDRUN::WAIT(std::string_view keys, bool right, int research) {
    if (right) GORIGHT = false;
    do KEY();
    while (!(right && GORIGHT) && keys.find(CH) == std::string_view::npos);
    if (CH == 'Q') return true;
    if (CH == 'R' && research > 0) return REFERENCE(research);
    return false;
}

// The lesson goes on after a research page without drawing again what it covered. Its prompt
// offers Q, and Q there ends the lesson as everywhere else.
bool THIRDRUN::REFERENCE(int page) {
    CLEARDEVICE();
    RESEARCH(page);
    KEY();
    if (CH != 'Q' && CH != 'R') CH = ENTER;
    return CH == 'Q';
}

void THIRDRUN::RUN() {
    // A run before this one left lines in XOR mode; every run draws as the first one did.
    SETWRITEMODE(0);
    CLEARDEVICE();
    if (INTRO() || ATOB() || ATOC() || PHOTON() || AMPLITUDES() || FINESTRUCTURE() || SPHERE() ||
        PLANCK())
        return;
    ENDING();
}

// Steps 1 and 2: the title page and Feynman's magic number.
bool THIRDRUN::INTRO() {
    SHOWPAGE(1);
    PROMPT("PRESS ENTER TO CONTINUE, OR Q)UIT");
    KEY();
    if (CH == 'Q') return true;
    if (CH == 'R' && REFERENCE(1)) return true;
    CLEARDEVICE();
    SHOWPAGE(2);
    PROMPT("PRESS SPACE TO CONTINUE, OR Q)UIT");
    return WAIT(" QR", false, 1);
}

// Step 3: the straight path from A to B, pushed along with the right arrow.
bool THIRDRUN::ATOB() {
    CLEARDEVICE();
    SHOWPAGE(3);
    PROMPT("PRESS RIGHT ARROW  OR Q)UIT)");
    TEXT(15, 16, "A . >");
    TEXT(280, 16, ". B");
    if (WAIT("QR", true, 1)) return true;
    ARROWX = 6;
    SETCOLOR(0);
    TEXT(15, 16, "A . >");
    SETCOLOR(INK());
    TEXT(15, 16, "A .");
    do {
        SETCOLOR(0);
        OUTTEXTXY(NEAREST(gx * 47 + ARROWX), PY(18), ">");
        ARROWX += NEAREST(gx);
        SETCOLOR(INK());
        OUTTEXTXY(NEAREST(gx * 47 + ARROWX), PY(18), ">");
        OUTTEXTXY(NEAREST(gx * 39 + ARROWX), PY(15), "_"); // the underscores trail the head
        if (ARROWX % (60 * D) == 0 && WAIT("\rQ", true, 0)) return true;
    } while (ARROWX < NEAREST(gx * 230));
    SETCOLOR(INK());
    return false;
}

// Step 4: another path, through C, drawn by a moving arrowhead.
bool THIRDRUN::ATOC() {
    namespace W = MAKEWAVU;
    // The previous page and its prompt go; the drawing above them stays.
    CLEARRECT(0, W::YDIM1 - 10 * D, GETMAXX(), GETMAXY());
    SHOWPAGE(4);
    PROMPT("PRESS ENTER  OR Q)UIT)");
    if (WAIT("\rQR", false, 1)) return true;
    BAR(37, 27, 43, 26);
    BAR(43, 26, 40, 21);
    int x1 = PX(36), y1 = PY(21), x2 = PX(43), y2 = PY(27);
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
    } while (PATHSTEP < PX(54));
    tip(); // it stays at C
    LINE(PX(35), PY(21), 2 * PATHSTEP + PX(42), PATHSTEP / 2 + PY(25));
    OUTTEXTXY(NEAREST(gx * 43 + 2 * PATHSTEP) - 3 * D, NEAREST(gy * 21 + PATHSTEP / 2), ".");
    OUTTEXTXY(5 * D + 2 * PATHSTEP + PX(43), NEAREST(gy * 28 + PATHSTEP / 2), "C");
    REPROMPT("PRESS ENTER  OR Q)UIT)", "PRESS RIGHT ARROW  OR Q)UIT)");
    return WAIT("QR", true, 5);
}

// Step 5: a photon comes up to C and the electron recoils towards B.
bool THIRDRUN::PHOTON() {
    namespace W = MAKEWAVU;
    CLEARRECT(0, W::YDIM1 - 2 * D, GETMAXX(), PY(199));
    SHOWPAGE(5);
    PROMPT("PRESS UP ARROW  OR Q)UIT)");
    if (WAIT("HQR", false, 6)) return true;
    DRAWPHOTONWAVE();
    REPROMPT("PRESS UP ARROW  OR Q)UIT)", "PRESS RIGHT ARROW  OR Q)UIT)");
    if (WAIT("QR", true, 5)) return true;
    DRAWRECOIL();
    return false;
}

// The wave rises from lower left towards its front, which moves right one step a frame. Each
// wave stays for two frames and is then cleared; the last one stays.
void THIRDRUN::DRAWPHOTONWAVE() {
    namespace W = MAKEWAVU;
    int PHOTONCOLOR = D == 1 ? 3 : 14;
    int WAVEX0 = PX(40), WAVEXSTEP = NEAREST(gx), WAVEBASE = W::YDIM1 - 35 * D;
    int CLEARTOP = W::YDIM1 - NEAREST(gy * (11 * D + 32));
    if (D == 2 && GETMAXY() != 479) {
        // On 480 lines the wave hangs 70 pixels and the rectangle cleared behind it 10 below the
        // end of the path to C, so that the wave's front rises to just below C. On 350 lines
        // those pixels are shorter: taken at the height of 480 lines from the photon's page the
        // wave rose past C and above the rectangle, which took the path to C away.
        int cEnd = PY(21) + PX(54) / 2;
        WAVEBASE = cEnd + NEAREST(70 * GETMAXY() / 479.0);
        CLEARTOP = cEnd + NEAREST(10 * GETMAXY() / 479.0);
    }
    int FRONT = 0, BACK = 0, CYCLE = 0, CYCLETICK = 0;
    do {
        while (FRONT > BACK) {
            PUTPIXEL((FRONT - BACK) * WAVEXSTEP + WAVEX0,
                     WAVEBASE + NEAREST((WAVE553ARRAY[size_t(BACK + 2)] - 2 * CYCLE) * gy * 0.3),
                     PHOTONCOLOR);
            // A 320-pixel screen draws every fourth point, so both adapters keep a like pace.
            BACK += D == 1 ? 4 : 1;
        }
        if (FRONT % 2 == 1 && FRONT <= 110)
            CLEARRECT(0, CLEARTOP, WAVEXSTEP * FRONT + WAVEX0, W::YDIM1 - 5 * D);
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
void THIRDRUN::DRAWRECOIL() {
    int XASP = 0, YASP = 1;
    GETASPECTRATIO(XASP, YASP);
    double slope = double(XASP) / YASP * ((2.0 - D) / 20 + 1);
    auto rise = [&](int s) { return NEAREST(slope * (s / 4)); };
    PATHSTEP = 0;
    do {
        SETCOLOR(0);
        OUTTEXTXY(NEAREST(gx * 160 + PATHSTEP), PY(45) - rise(PATHSTEP), ">");
        PATHSTEP += PX(3);
        SETCOLOR(INK());
        if (PATHSTEP < PX(90))
            OUTTEXTXY(NEAREST(gx * 160 + PATHSTEP), PY(45) - rise(PATHSTEP), ">");
        if (D == 2) DELAY(10);
    } while (PATHSTEP < PX(120));
    SETWRITEMODE(1);
    LINE(2 * PX(54) + PX(42), PX(54) / 2 + PY(26), NEAREST(gx * 160 + PATHSTEP),
         PY(46) - rise(PATHSTEP));
    // The moving electron may have rubbed out the head of the A-to-B arrow.
    OUTTEXTXY(NEAREST(gx * 47 + ARROWX), PY(18), ">");
}

// Steps 6 and 7: amplitudes, and the one for absorbing a photon.
bool THIRDRUN::AMPLITUDES() {
    namespace W = MAKEWAVU;
    CLEARRECT(0, W::YDIM1 - 2 * D, GETMAXX(), PY(199));
    SHOWPAGE(6);
    PROMPT("PRESS ENTER OR Q)UIT)");
    if (WAIT("\rQR", false, 6)) return true;
    CLEARDEVICE();
    SHOWPAGE(7);
    PROMPT("PRESS SPACE TO CONTINUE, OR Q)UIT");
    // 2 PI E squared over h C.
    int dy = FORMULADROP();
    TEXT(132, 101 + dy, "2PI x E");
    BAR(132, 111 + dy, 192, 111 + dy);
    TEXT(190, 94 + dy, "2");
    TEXT(140, 114 + dy, "h x C");
    SHOWPAGE(8);
    return WAIT(" QR", false, 5);
}

// Steps 8 and 9: the fine structure constant, and the same number as a fraction of fractions.
bool THIRDRUN::FINESTRUCTURE() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARDEVICE();
    SHOWPAGE(9);
    PROMPT("PRESS ENTER OR R)EFERENCE, OR Q)UIT", 190);
    if (WAIT("\rQR", false, 5)) return true;
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARDEVICE();
    SHOWPAGE(10);
    PROMPT("PRESS SPACE R)EFERENCE OR Q)UIT");
    // 2 PI E squared over C, all over h.
    TEXT(132, 90, "2PI x E");
    BAR(132, 98, 192, 98);
    TEXT(190, 85, "2");
    TEXT(162, 101, "C");
    BAR(127, 109, 197, 109);
    TEXT(164, 113, "h");
    SHOWPAGE(11);
    return WAIT(" QR", false, 6);
}

// Step 10: the energy of a charged sphere that grows at the speed of light; the user cancels
// the time T.
bool THIRDRUN::SPHERE() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARVIEWPORT();
    TEXT(156, 20, "E");
    BAR(140, 30, 188, 30);
    TEXT(166, 15, "2");
    TEXT(140, 35, "2 X R");
    TEXT(12, 47, "IF THIS SPHERE WERE TO GROW AT THE ");
    TEXT(12, 57, "VELOCITY OF LIGHT, A RESTRICTION OF");
    TEXT(12, 67, "THE RELATIVITY THEORY, THEN R IS:");
    TEXT(123, 80, "R =");
    TEXT(156, 80, "C x T");
    TEXT(112, 102, "AND THEREFOR");
    TEXT(156, 122, "E");
    BAR(140, 132, 228, 132);
    TEXT(166, 117, "2");
    TEXT(140, 137, "2 x C x T");
    TEXT(228, 127, " x T");
    TEXT(12, 149, "IS THE ENERGY TO PUT THE ELECTRONIC");
    TEXT(12, 159, "CHARGE ON RADIUS, R, TIMES THE TIME");
    TEXT(12, 169, "TAKEN TO DO IT.  SO YOU CAN CANCEL T");
    TEXT(12, 179, "CANCEL T BY PRESSING C.");
    // The two T's blink for twenty seconds; keys pressed meanwhile wait for the C.
    for (int i = 0; i < 10; ++i) {
        SETCOLOR(INK());
        TEXT(228, 127, " x T");
        TEXT(140, 137, "2 x C x T");
        SETCOLOR(0);
        DELAY(1000);
        TEXT(228, 127, "   T");
        TEXT(140, 137, "        T");
        DELAY(1000);
    }
    SETCOLOR(0);
    CH = ' ';
    if (WAIT("CQ", false, 0)) {
        SETCOLOR(INK()); // the menu that follows draws in the current colour
        return true;
    }
    // The multiplication signs go, and the fraction bar shrinks to the denominator 2 x C.
    TEXT(228, 127, " x  ");
    TEXT(140, 137, "      x  ");
    CLEARRECT(PX(190), PY(131), PX(229), PY(133));
    TEXT(12, 179, "CANCEL T BY PRESSING C.");
    SETCOLOR(INK());
    TEXT(12, 179, "NOW PRESS ENTER, OR, OR Q)UIT");
    return WAIT("\rQ", false, 0);
}

// Step 11: the fraction times the proton's mass in electron masses, set equal to h.
bool THIRDRUN::PLANCK() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARVIEWPORT();
    TEXT(12, 10, "NOW MULTIPLY THIS LAST FRACTION BY ");
    TEXT(12, 20, "THE NUMBER OF ELECTRONIC MASSES IN ");
    TEXT(12, 30, "THE MASS OF THE PROTON. THEN EQUATE");
    TEXT(12, 40, "THIS TO h, THE PLANCK CONSTANT.    ");
    TEXT(108, 67, "h = ");
    TEXT(156, 60, "E");
    BAR(140, 70, 188, 70);
    TEXT(166, 55, "2");
    TEXT(140, 74, "2 x C");
    TEXT(196, 67, "x --");
    TEXT(216, 67, "-");
    TEXT(212, 60, "Mp");
    TEXT(212, 74, "Me");
    SHOWPAGE(12);
    PROMPT("PRESS SPACE, OR Q)UIT");
    return WAIT(" QR", false, 5);
}

// Steps 12 and 13: what the new h means, and why the idea fails.
bool THIRDRUN::ENDING() {
    CLEARDEVICE();
    SHOWPAGE(13);
    PROMPT("PRESS ENTER OR R)EFERENCE, OR Q)UIT");
    if (WAIT("\rQR", false, 6)) return true;
    CLEARDEVICE();
    SHOWPAGE(14);
    PROMPT("PRESS SPACE OR R)EFEREMCE, OR Q)UIT");
    return WAIT(" QR", false, 5);
}

} // namespace

// The keys read stay in CH; the lesson hands none back.
void THIRDMYST(STRARRAYTYPE &page) {
    THIRDRUN(page).RUN();
}
