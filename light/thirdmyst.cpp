// The third mystery and the research notes.
#include "../framework/graph.h"
#include "../framework/startup.h"
#include "lessons.h"
#include "wave.h"

#include <string>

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
    {"For general interest in FSC        ", "the fine structure constant, alpha,",
     "about 1/137, sets the strength with", "which light and electrons act on   ",
     "each other. No one knows why it has", "this value. Feynman calls it one of",
     "the greatest mysteries of physics  ", "in:                                ",
     "QED: The Strange Theory of Light   ", "and Matter, Richard P. Feynman,    ",
     "Princeton University Press, 1985.  ", "                                   ",
     "For advanced mathematicians: a     ", "closed expression, alpha = 9/(8    ",
     "pi^4) times (pi^5/1920)^(1/4) =    ", "1/137.036, was derived from        ",
     "symmetric spaces in a short note by", "A. Wyler, Comptes Rendus de        ",
     "l'Academie des Sciences, Paris,    ", "vol. 269, p. 743, 1969.            ",
     "                                   ", "                                   ",
     "                                   "},
    {"More references for advanced mathe-", "maticians: the closed expression   ",
     "agrees with the measured value to  ", "about one part in a million, but   ",
     "many physicists hold it to be a    ", "numerical coincidence with no      ",
     "physical derivation behind it.     ", "                                   ",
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
    for (int i = 1; i <= 23; ++i) RESEARCHPAGE[i] = RESEARCHPAGES[PAGENO - 1][i - 1];
    // The notes share the wave pages' window variables; zero corners centre the window.
    using MAKEWAVU::XDIM1, MAKEWAVU::YDIM1, MAKEWAVU::XLOC1, MAKEWAVU::YLOC1;
    XDIM1 = 0;
    YDIM1 = 0;
    if (D == 2) {
        SETTEXTSTYLE(0, 0, 2);
        SETUSERCHARSIZE(2, 1, 1, 1);
    } else {
        SETTEXTSTYLE(0, 0, 1);
    }
    MAKEWAVU::FINAL = true;
    MAKEWAVU::WIND = true;
    SCREENWRAP(RESEARCHPAGE, XDIM1, YDIM1, XLOC1, YLOC1, MAKEWAVU::WIND, MAKEWAVU::FINAL);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    OUTTEXTXY(NEAREST(GETMAXX() / 319.0 * 20), NEAREST(GETMAXY() / 199.0 * 189),
              PAGENO % 2 == 1 ? "ENTER TO CONTINUE, or Q)UIT"
                              : "PRESS SPACE TO CONTINUE, or Q)UIT");
}

void THIRDMYST(STRARRAYTYPE &s) {
    (void)s;
}
