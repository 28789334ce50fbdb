// One tutorial with its search and result page, the tutorial summary, the muon afterword and
// the appendix.

#include "lessons.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/startup.h"

#include <initializer_list>

namespace {

void pageOf(std::initializer_list<const char *> lines) {
    clearPage(ST);
    int i = 1;
    for (const char *l : lines)
        if (i <= 24) ST[i++] = std::string(l);
}

// A page of the text window writer, then Enter.
void showPage(int xdim, int ydim, int xloc, int yloc) {
    XDIM1 = xdim;
    YDIM1 = ydim;
    XLOC1 = xloc;
    YLOC1 = yloc;
    WIND = false;
    FINAL = true;
    massPage();
    waitFor("\r");
    CLEARVIEWPORT();
}

void lambdaSteps() {
    bool *steps[] = {&Y1, &Y2, &Y3, &Y4, &Y5};
    for (int s = 0; s < 5; ++s) {
        Y1 = Y2 = Y3 = Y4 = Y5 = false;
        *steps[s] = true;
        LAMBDA(INLAMBDA);
        if (CH == 'Q') return;
        if (s < 4) {
            FINDDISPLAY("LAMDA AT 1115.5", INPION, INMUON, INETA, INLAMBDA);
            if (CH == 'Q') return;
        }
    }
    Y1 = true;
    Y2 = Y3 = Y4 = Y5 = false;
}

} // namespace

void CASEMENU() {
    if (D == 2)
        massText(0);
    else
        SETTEXTSTYLE(0, 0, 1);
    SETCOLOR(15);
    // One tutorial: its lesson, its search and result page, then what follows it.
    static const struct {
        char digit, letter;
        void (*lesson)();
        const char *particle;
        void (*after)();
    } tutors[] = {
        {'1', 'O', [] { OMEGA(); }, "OMEGA AT 1672.5", nullptr},
        {'2', 'X', [] { XI(); }, "XI  AT  1314.9", nullptr},
        {'3', 'S', [] { SIGMA(); }, "SIGMA   1197.47", nullptr},
        {'5', 'E', [] { ETA(INETA); }, "ETA  AT  548.8 ", nullptr},
        {'6', 'P', [] { PION(INPION); }, "PION AT 139.58", [] { INPION = false; }},
        {'7', 'K', [] { KAON(); }, "KAON AT 497.75", [] { INKAON = false; }},
        {'8',
         'M',
         [] { MUON(INMUON); },
         "MUON AT 105.66",
         [] {
             INMUON = false;
             TUTORPROMPT();
         }},
    };
    if (CH1 == '4' || CH1 == 'Y') {
        lambdaSteps();
        return;
    }
    if (CH1 == 'T' || CH1 == 'Z') {
        showSummary();
        return;
    }
    for (const auto &t : tutors) {
        if (CH1 != t.digit && CH1 != t.letter) continue;
        t.lesson();
        if (CH == 'Q') return;
        FINDDISPLAY(t.particle, INPION, INMUON, INETA, INLAMBDA);
        if (CH == 'Q') return;
        if (t.after) t.after();
        return;
    }
    // A letter that names no tutorial does nothing.
}

namespace {

// The table of the tutorial summary on a 320-pixel screen, where its 49 columns of 8 pixels do
// not fit: 40 columns from the left edge, the header on two lines, the lambda's searches on lines
// of their own, the note wrapped; 8-pixel lines, all above the page that follows at y 120.
void cgaSummaryTable() {
    static const char *const table[] = {
        "         ACTUAL FLOXENMASS PERCENTAGE",
        "PARTICLE  MASS               ERROR",
        "",
        "OMEGA  1672 MEV 1627.348 -2.67  too low",
        "XI     1314.9   1292.297 -1.7   too low",
        "SIGMA  1197.4   1193.597 - .32  too low",
        "LAMBDA 1115.5",
        "  (1)     \"     1084.898 -2.74  too low",
        "  (2)     \"     1118.599 + .275 too high",
        "  (3)     \"     1131.96  +1.48  too high",
        "  (4)     \"     1118.599 + .275 too high",
        "ETA     548.8    542.449 -1.15  too low",
        "KAON    497.75   495.636 - .42  too low",
        "PION    139.58   145.348 +4.13  too high",
        "MUON    105.66*  105.871 + .2   too high",
    };
    static const char *const note[] = {"*NOTE  THE MUON REQUIRED THE SUSPICIOUS",
                                       "FACTOR,2. WHEN YOU RUN L, LEPTONS, FROM",
                                       "THE MENU THIS MAY NOT BE SO SUSPICIOUS--",
                                       "THE ELECTRON ALSO NEEDED THE 2. THE",
                                       "ELECTRON IS ALSO A LEPTON-PRESS ENTER"};
    int y = 0;
    for (const char *l : table) {
        if (*l) OUTTEXTXY(0, y, l);
        y += 8;
    }
    for (const char *l : note) {
        OUTTEXTXY(0, y + 4, l);
        y += 8;
    }
}

// The table of the tutorials' masses against the measured ones, on EGA and VGA.
void summaryTable() {
    // On 350 lines the program's size leaves the figures' points a dot too small to see
    // ("1314.9" as "13149"); the rows have room for one size more.
    if (GETMAXY() < 479) SETTEXTSTYLE(2, 0, 6);
    const std::string header = "PARTICLE ACTUAL MASS  FLOXENMASS PERCENTAGE ERROR";
    OUTTEXTXY(50, grid480Y(30), header);
    // Each row was one string spaced for letters of one width; in the program's font its
    // columns wandered ("1314.9" started left of "1672"). Each figure stands in its column
    // with its point (or its end) under the others', a place after its heading's first letter
    // as the rows had it.
    auto headingX = [&](const char *heading) {
        return 50 + TEXTWIDTH(header.substr(0, header.find(heading)));
    };
    const int actualPoint = headingX("ACTUAL") + TEXTWIDTH(" 1672");
    const int floxenPoint = headingX("FLOXENMASS") + TEXTWIDTH("  1627");
    const int errorPoint = headingX("PERCENTAGE") + TEXTWIDTH(" -2");
    const int verdictX = errorPoint + TEXTWIDTH(".275  ");
    auto atPoint = [](int point, int y, const std::string &figure) {
        OUTTEXTXY(point - TEXTWIDTH(figure.substr(0, figure.find('.'))), y, figure);
    };
    struct Row {
        const char *name, *actual, *search, *floxen, *error, *verdict;
    };
    static const Row rows[] = {
        {"OMEGA", "1672", "", "1627.348", "-2.67", "too low"},
        {"XI", "1314.9", "", "1292.297", "-1.7", "too low"},
        {"SIGMA", "1197.4", "", "1193.597", "- .32", "too low"},
        {"LAMBDA", "1115.5", "(1)", "1084.898", "-2.74", "too low"},
        {"", "\"", "(2)", "1118.599", "+ .275", "too high"},
        {"", "\"", "(3)", "1131.96", "+1.48", "too high"},
        {"", "\"", "(4)", "1118.599", "+ .275", "too high"},
        {"ETA", "548.8", "", "542.449", "-1.15", "too low"},
        {"KAON", "497.75", "", "495.636", "- .42", "too low"},
        {"PION", "139.58", "", "145.348", "+4.13", "too high"},
        {"MUON", "105.66*", "", "105.871", "+ .2", "too high"},
    };
    for (int i = 0; i < 11; ++i) {
        const Row &r = rows[i];
        const int y = grid480Y(70 + 20 * i);
        if (*r.name) OUTTEXTXY(50, y, r.name);
        if (*r.actual == '"')
            OUTTEXTXY(actualPoint - TEXTWIDTH("1") - TEXTWIDTH("\"") / 2, y, r.actual);
        else
            atPoint(actualPoint, y, r.actual);
        if (i == 0) OUTTEXTXY(actualPoint + TEXTWIDTH("   "), y, "MEV");
        atPoint(floxenPoint, y, r.floxen);
        if (*r.search) {
            const std::string floxen = r.floxen;
            OUTTEXTXY(floxenPoint - TEXTWIDTH(floxen.substr(0, floxen.find('.'))) -
                          TEXTWIDTH(r.search),
                      y,
                      r.search);
        }
        atPoint(errorPoint, y, r.error);
        OUTTEXTXY(verdictX, y, r.verdict);
    }
    OUTTEXTXY(10, grid480Y(300), "*NOTE  THE MUON REQUIRED THE SUSPICIOUS FACTOR,2.");
    OUTTEXTXY(10, grid480Y(320), " WHEN YOU RUN L, LEPTONS, FROM THE MENU THIS MAY");
    OUTTEXTXY(10, grid480Y(340), " NOT BE SO SUSPICIOUS--THE ELECTRON ALSO NEEDED");
    OUTTEXTXY(10, grid480Y(360), " THE 2. THE ELECTRON IS ALSO A LEPTON-PRESS ENTER");
    massText(0);
}

// What the table shows, and what the scheme fails to explain.
void summaryPages() {
    clearRect(0, grid480Y(290), GETMAXX(), GETMAXY());
    pageOf({"THE TABLE ABOVE SHOWS EACH AMOUNT   ",
            "FOUND AND HOW FAR IT LIES FROM THE  ",
            "MEASURED MASS. TAKE THE AVERAGE OF  ",
            "THE FOUR LAMBDAS AS THE LAMBDA: THEN",
            "EVERY PARTICLE FOUND IN THE TRENCH  ",
            "AND IN ITS WALLS COMES OUT TOO SMALL",
            "BY A FEW PERCENT AT MOST.           ",
            "                      PRESS ENTER   "});
    showPage(100, grid480Y(290), 639, 479);
    pageOf({"THE MOST NOTABLE FAILURE OF THIS SCHEME IS THAT ONLY",
            "THE XI FITS THE SPACE BETWEEN FOUR UNIT SPHERES OF  ",
            "ONE LEVEL. THERE ARE MANY SUCH FOUR-SPHERE SPACES IN",
            "THE TRENCH, YET NO OTHER EARLY PARTICLE IS FOUND IN ",
            "THEM. WITH THE GAME YOU CAN FIND AN EVEN BETTER XI  ",
            "THAN THE TUTORIAL'S, AT \"MASS 1296.139 MEV\", CLOSER ",
            "TO THE MEASURED 1314.9 MEV.                         ",
            "                                                    ",
            "PERHAPS A CONTACT WITH FOUR SPHERES OF ONE LEVEL IS ",
            "UNSTABLE UNLESS IT IS HELPED BY A SPHERE FROM       ",
            "ANOTHER LEVEL, AS IN THE LAMBDAS THAT TOUCH LEVELS 2",
            "AND 3. THE REMAINING FOUR-SPHERE SPACES MIGHT THEN  ",
            "BE FILLED BY OTHER PARTICLES OF THE \"EIGHT-FOLD WAY\"",
            "THE SCHEME THAT GROUPS THE BARYONS AND THE MESONS IN",
            "FAMILIES OF EIGHT OR TEN BY THEIR                   ",
            "CHARGE AND THEIR STRANGENESS.                       ",
            "                                                    ",
            "THIS PROGRAM DOES NOT CLAIM TO EXPLAIN THE MASSES: A",
            "FEW PERCENT IS A LARGE ERROR IN PARTICLE PHYSICS,   ",
            "AND THE MUON AND THE ELECTRON NEED A FACTOR OF TWO. ",
            "BUT SO MANY NEAR FITS ARE HARD TO IGNORE. THEY LEND ",
            "SOME WEIGHT, AT LEAST AS A GAME, TO THE SIMPLE      ",
            "CONCEPT THAT GEOMETRY IS IMPORTANT.  PRESS ENTER.  "});
    showPage(0, grid480Y(20), 639, 479);
}

} // namespace

void showSummary() {
    CLEARVIEWPORT();
    if (D == 1)
        cgaSummaryTable();
    else
        summaryTable();
    waitFor("\r");
    summaryPages();
}

void TUTORPROMPT() {
    massText(0);
    CLEARDEVICE();
    static const char *const lines[] = {"A STRANGE THING OCCURED HERE. THE EARLY DISCOVERED",
                                        "UNSTABLE PARTICLES ALL FITTED OBVIOUS SPACES OF THE",
                                        "TRENCH WHEN THE UNIT SPHERE WAS TAKEN AS THE NEUTRON.",
                                        "BUT THE SPHERE IN THE CENTRE OF THE CLUSTER OF FOUR",
                                        "SPHERES HAS A RADIUS WHOSE MASS IS ALMOST EXACTLY",
                                        "TWICE THE MASS OF THE MUON. THE MUON IS A LEPTON, NOT",
                                        "A MESON OR A BARYON. PERHAPS A LEPTON IS ONE STRING",
                                        "WHILE THE MESONS AND THE BARYONS ARE TWO: THAT WOULD",
                                        "EXPLAIN THE FACTOR OF TWO. THE ELECTRON, THE LIGHTEST",
                                        "LEPTON, NEEDS THE SAME FACTOR OF TWO. TO SEE IT,",
                                        "CHOOSE L, LEPTONS, IN THE FIRST MENU.",
                                        "",
                                        "YOU CAN SEARCH FOR MORE PARTICLES ON YOUR OWN. BUT",
                                        "THE GAME COMES LATER !.  PRESS ENTER or Q to quit"};
    for (int i = 0; i < 14; ++i) OUTTEXTXY(20, grid480Y(120 + 20 * i), lines[i]);
    CH = getKey();
}

void APPENDIX() {
    massText(0);
    SETCOLOR(15);
    pageOf({"                      APPENDIX 1                    ",
            "                                                    ",
            "AFTER THE FIRST DOZEN PARTICLES MANY MORE SHORT-    ",
            "LIVED ONES WERE FOUND. SOME ARE LISTED HERE, THE    ",
            "HADRONS (THE HEAVY BARYONS) APART FROM THE MESONS.  ",
            "THE LARGE NEW PARTICLES CANNOT BE PLACED IN THE     ",
            "TRENCH: THEIR SPHERES ARE TOO BIG FOR ITS SPACES.   ",
            "MASSES ARE IN MEV.                                  ",
            "                                                    ",
            "HADRONS.............................................",
            "LAMBDA+c 2285.2    SIGMAc 2453                      ",
            "XIc 2470           OMEGAc 2740                      ",
            "MESONS..............................................",
            "RHO 765    w 783     ETA\" 958   B 1220    f 1260    ",
            "D 1285     A2 1300   f\" 1514    RHOV 1650 K* 890    ",
            "KA 1230    KA 1320   KV 1420    D0 1865   D+ 1869   ",
            "D*0 2007   D*+ 2010  Ds*+ 2110  Ds+ 1969            ",
            "                                                    ",
            "THE MASSES OF THE QUARKS ARE NOT PROVEN, AS NO QUARK",
            "HAS BEEN SEEN ALONE. THE TAU LEPTON, NEAR 1780 MEV, ",
            "IS TOO LARGE FOR THE PRESENT SCREEN.                ",
            "                                                    ",
            "FOR THE SECOND APPENDIX                  PRESS ENTER"});
    showPage(0, grid480Y(20), 639, 479);
    pageOf({"            APPENDIX 2             ",
            " SOME ATTEMPTS AT THE RATIO Mp/Me  ",
            "F. LENZ, THE RATIO OF PROTON AND   ",
            "ELECTRON MASSES, PHYSICAL REVIEW   ",
            "VOL. 82, P. 554 (1951): 6 PI**5.   ",
            "A. WYLER, COMPTES RENDUS DE L'ACAD.",
            "DES SCIENCES, PARIS, VOL. 269 A,   ",
            "P. 743 (1969): AN EXPRESSION FOR   ",
            "THE FINE STRUCTURE CONSTANT.       ",
            "A. WYLER, COMPTES RENDUS DE L'ACAD.",
            "DES SCIENCES, PARIS, VOL. 271 A,   ",
            "P. 186 (1971): THE GROUPS OF THE   ",
            "COULOMB AND YUKAWA POTENTIALS.     ",
            "                      PRESS ENTER  "});
    showPage(60, grid480Y(100), 300, 479);
}
