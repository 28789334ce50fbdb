// The particle tutorials: a few screens of text under the plan view, then the program marks the
// spheres of the particle's space itself.

#include "lessons.h"
#include "pictures.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// The three indices S.at takes for one sphere, in that order. markAll stores them as XNUMB, YNUMB
// and ZNUMB, and the search looks the sphere's centre up by them again. An mm of 0 stands for no
// sphere: TOUCH ends the search when it meets one.
struct Mark {
    int mm, n, p;
};

// INITIALIZE2 empties the four mark records and clears INKAON, INMUON, INPION and INETA, so a
// lesson has to set its own particle flag after this call, not before. The quit label stands
// between the two strips CLEARTEXT wipes, so it outlasts page changes until CLEARQUIT removes it.
void lessonStart() {
    INITIALIZE2();
    massText(0);
    CLEARTEXT();
    quitLabel();
}

// A text screen: the strips cleared, then the lines at x = 20 from 480-grid y `top` down.
void screen(int top, std::initializer_list<const char *> lines) {
    CLEARTEXT();
    int y = top;
    for (const char *l : lines) {
        OUTTEXTXY(20, grid480Y(y), l);
        // Five lines from 380 stand at 380, 400, 420, 440 and 460. A sixth would start at 480,
        // below the grid, so longer texts need another page.
        y += 20;
    }
}

// Any key goes on; Q ends the lesson.
bool waitEnter() {
    // getKey returns capitals, so a small q ends the lesson too, and it returns 0 for an extended
    // key, which counts as going on. The key stays in CH, where the shell's loops look for Q.
    CH = getKey();
    return CH != 'Q';
}
// Unlike waitEnter, this ignores every key but the space bar and Q.
bool waitSpace() {
    CH = waitFor(" Q");
    return CH != 'Q';
}

// The program marks the spheres itself, then they become the marks of the search.
void markAll(std::initializer_list<Mark> marks) {
    // Zero-filled, because MOVNMARK takes four marks whatever their number: a lesson with two
    // passes six zeros for the rest.
    Mark m[4] = {};
    int n = 0;
    for (const Mark &k : marks)
        if (n < 4) m[n++] = k;
    // The flags are read from the globals at this moment, so a lesson has to set its flag before
    // it calls markAll.
    MOVNMARK(m[0].mm,
             m[0].n,
             m[0].p,
             m[1].mm,
             m[1].n,
             m[1].p,
             m[2].mm,
             m[2].n,
             m[2].p,
             m[3].mm,
             m[3].n,
             m[3].p,
             INMUON,
             INKAON,
             INETA);
    // The mark records count from 1, so m[0] goes into record 1. Only the indices are written
    // here, not TOUCHED or MINB.
    for (int i = 0; i < n; ++i) {
        LISTRECORD &r = LISTSPHERES[size_t(i + 1)];
        r.XNUMB = int16_t(m[i].mm);
        r.YNUMB = int16_t(m[i].n);
        r.ZNUMB = int16_t(m[i].p);
    }
    // PROCESS sweeps this many marks and AVLOCATION averages as many centres. A lesson left with Q
    // does not get here and LISTEND keeps its former value, so CH has to be tested before a search
    // is started, as FINDDISPLAY does.
    LISTEND = n;
}

// The short lessons: one screen asking the program to mark, then the marking.
bool findScreen(const char *first) {
    OUTTEXTXY(20, grid480Y(420), first);
    const char *touches = "THE SPHERES IT TOUCHES.", *prompt = "                         PRESS "
                                                               "ENTER or Q to quit";
    OUTTEXTXY(20, grid480Y(440), touches);
    // The prompt's blanks step past the line before it; in the Small font they fall short of
    // it, so the prompt moves right to begin a blank after it.
    int shift = TEXTWIDTH(std::string(touches) + " ") - TEXTWIDTH(std::string(25, ' '));
    // With equal cells the 23 characters and a blank take 24 cells against 25 blanks, a shift of
    // minus one cell, which becomes 0 and leaves the prompt at x = 20.
    OUTTEXTXY(20 + std::max(shift, 0), grid480Y(440), prompt);
    return waitEnter();
}

} // namespace

// Covers the label's two lines at 340 and 360 and stops just above 380, where the lower text strip
// begins.
void CLEARQUIT() {
    clearRect(grid640X(540), grid480Y(340), grid640X(638), grid480Y(379));
}

void WAITPROMPT() {
    massText(0);
    CLEARTEXT();
    ReadAsPrompt prompt; // read after the marks it is drawn over
    OUTTEXTXY(50, grid480Y(420), "WAIT FOR YOUR PROGRAM TO SOLVE THE");
    OUTTEXTXY(50, grid480Y(440), "THREE DIMENSIONAL PROBLEM--PRESS ENTER");
    OUTTEXTXY(50, grid480Y(460), "BE PATIENT--IT TAKES A WHILE FOR SOME CALCULATIONS          ");
}

void OMEGA() {
    lessonStart();
    screen(380,
           {"COULD EMPTY SPACE BE GRANULAR, A DENSE PACKING OF",
            "SPHERES LIKE A SEA OF OCCUPIED ENERGY LEVELS? SUCH",
            "A SEA WOULD CAUSE THE VACUUM FLUCTUATIONS OF",
            "QUANTUM ELECTRODYNAMICS. AND COULD MASS DEPEND ON",
            "GEOMETRY? IS SPACE GRANULAR?       --PRESS SPACE"});
    if (!waitSpace()) return;
    screen(380,
           {"IT COULD BE SPHERES PACKED AT VERY HIGH DENSITY.",
            "ABOVE YOU SEE SUCH A SPACE FROM THE TOP: UNIT",
            "SPHERES OF RADIUS 1000, PACKED AS CLOSE AS THEY",
            "CAN BE, WITH THE LEVELS IN COLOURS AND A",
            "V-SHAPED TRENCH THROUGH FOUR LAYERS.--PRESS ENTER"});
    // Only Enter or Q is taken here, where waitEnter would let any key turn the page.
    CH = waitFor("\rQ");
    if (CH == 'Q') return;
    screen(380,
           {"AT THE BOTTOM OF THE TRENCH THE HORIZONTAL ROWS ",
            "OF THE LOWEST LEVEL FACE EACH OTHER. EACH HIGHER",
            "LEVEL STANDS FURTHER OUT, SO THE WALLS SLOPE. WE",
            "SHALL FIND THE SPACES OF THE EARLY UNSTABLE",
            "PARTICLES IN THIS TRENCH AND NEARBY.--PRESS SPACE"});
    if (!waitSpace()) return;
    // Q still ends the lesson on the page that follows, though its label is gone.
    CLEARQUIT();
    screen(380,
           {"THE PROGRAM FINDS THESE PARTICLES BY THE SIZE OF",
            "THE SPHERE THAT FITS EXACTLY WITHIN THE SPHERES IT",
            "MARKS, TOUCHING EVERY ONE OF THEM. NOW LET IT",
            "FIND THE OMEGA PARTICLE. BUT FIRST LET THE",
            "PROGRAM MARK THE SPHERES IT TOUCHES---PRESS ENTER"});
    if (!waitEnter()) return;
    WAITPROMPT();
    // Two indices mm that differ by 10 name spheres on opposite sides of the trench. With two
    // marks AVLOCATION starts the search halfway between their centres.
    markAll({{4, 1, 4}, {14, 1, 4}});
}

void XI() {
    lessonStart();
    if (!findScreen("FIND THE XI PARTICLE BY LETTING THE PROGRAM MARK")) return;
    CLEARQUIT();
    WAITPROMPT();
    // With four marks AVLOCATION first looks for mirror pairs and counts each from both ends. One
    // pair gives 2 and a start raised above it; two separate pairs give 4, and the start is the
    // plain mean.
    markAll({{2, 1, 3}, {12, 1, 3}, {3, 1, 3}, {13, 1, 3}});
}

void SIGMA() {
    lessonStart();
    // Four lines start at 400 rather than 380, so the last one falls at 460 as on the five-line
    // pages.
    screen(400,
           {"FIND THE SIGMA PARTICLE BY LETTING THE PROGRAM MARK",
            "THE SPHERES IT TOUCHES.",
            "HIDDEN LINES WILL ACTUALLY SHOW THROUGH THE TOP",
            "SPHERE                  PRESS ENTER or Q to quit"});
    if (!waitEnter()) return;
    CLEARQUIT();
    WAITPROMPT();
    markAll({{2, 1, 3}, {13, 1, 1}});
}

namespace {

// Step 1: a first lambda, found as the omega was.
void firstLambda() {
    screen(400,
           {"FIND THE LAMBDA PARTICLE BY LETTING THE PROGRAM MARK",
            "THE SPHERES IT TOUCHES. THERE ARE SEVERAL LAMBDAS:",
            "FIND A FIRST ONE JUST AS YOU DID FOR THE OMEGA.",
            "                         PRESS ENTER or Q to quit"});
    if (!waitEnter()) return;
    CLEARQUIT();
    WAITPROMPT();
    markAll({{2, 1, 3}, {12, 1, 3}});
}

// Step 2: a sphere of level 2 bumps into the space: three spheres.
void lambdaWithLevel2(bool cga) {
    screen(380,
           {"THE FIRST LAMBDA SEEMED TO BE TOO LOW BUT KEEP IN",
            cga ? "MIND THAT THE SPHERES OF LEVEL 2 (GREEN) CAN BUMP"
                : "MIND THAT THE SPHERES OF LEVEL 2 (RED) CAN BUMP",
            "INTO A NEW SPHERE BETWEEN THE SPHERES OF LEVEL 3",
            cga ? "(RED). NOW THE PROGRAM MARKS THREE SPHERES,"
                : "(YELLOW). NOW THE PROGRAM MARKS THREE SPHERES,",
            "INCLUDING THE ONE IN LEVEL 2. PRESS SPACE"});
    if (!waitSpace()) return;
    CLEARQUIT();
    WAITPROMPT();
    markAll({{2, 1, 3}, {12, 1, 3}, {12, 1, 2}});
}

// Step 3: four spheres, two of them of level 2.
void lambdaWithTwoOfLevel2(bool cga) {
    // No waiting prompt here: the marking waits for a further key of its own.
    screen(380,
           {"THE SECOND LAMBDA WAS QUITE CLOSE TO THE",
            "REAL LAMBDA MASS. THE NEW SPHERE CAN ALSO TOUCH",
            cga ? "THE NEXT GREEN SPHERE OF LEVEL 2, SO NOW THE"
                : "THE NEXT RED SPHERE OF LEVEL 2, SO NOW THE",
            "PROGRAM MARKS FOUR SPHERES, WITH",
            "TWO LEVEL 2 SPHERES THIS TIME.--PRESS ENTER."});
    if (!waitEnter()) return;
    markAll({{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {13, 1, 2}});
}

// Step 4: one sphere of level 2 on each side of the trench.
void lambdaAcrossTrench() {
    screen(380,
           {"THIS THIRD LAMBDA IS AGAIN QUITE CLOSE TO",
            "THE REAL ONE. NOW TRY ONE LEVEL 2 SPHERE ON",
            "EACH SIDE OF THE TRENCH INSTEAD OF TWO ON ONE",
            "SIDE. THE SPACE LOOKS ALMOST THE SAME, BUT",
            "IT IS DIFFERENT.  GO FOR FOUR--PRESS SPACE."});
    if (!waitSpace()) return;
    markAll({{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {2, 1, 2}});
}

// Step 5: what four spaces of one particle might mean.
void lambdaSpaces() {
    screen(380,
           {"THIS FOURTH LAMBDA IS VERY CLOSE TO THE REAL",
            "ONE TOO. FOUR SPACES IN THE TRENCH GIVE NEARLY",
            "THE LAMBDA MASS, WHILE THE OTHER PARTICLES FIT",
            "ONLY ONE SPACE EACH. COULD THIS MEAN THERE IS",
            "SOMETING SPECIAL ABOUT LAMBDA?--PRESS ENTER"});
    if (!waitEnter()) return;
    screen(380,
           {"LAMBDA DOES SEEM TO HAVE A LONGER LIFE TIME",
            "THAN THE SIGMAS AND THE OMEGA, AND MANY HEAVIER",
            "PARTICLES DECAY INTO IT. PERHAPS A PARTICLE THAT",
            "FITS SO MANY SPACES IS FAVOURED. IN THE GAME YOU",
            "CAN FIND ONE MORE LAMBDA.--PRESS SPACE"});
    waitSpace();
}

} // namespace

void LAMBDA(bool inLambda) {
    inLambda = true; // the lesson's own copy: nothing reads it
    (void)inLambda;
    lessonStart();
    if (Y1) return firstLambda();
    if (Y2 || Y3 || Y4) {
        CLEARDEVICE();
        GRAPHALL(S);
        CLEARTEXT();
        quitLabel();
    }
    // The levels' colours as the plan view draws them: CGA shows level 2 green, level 3 red.
    const bool cga = GETMAXCOLOR() == 3;
    if (Y2)
        lambdaWithLevel2(cga);
    else if (Y3)
        lambdaWithTwoOfLevel2(cga);
    else if (Y4)
        lambdaAcrossTrench();
    else if (Y5)
        lambdaSpaces();
}

void ETA(bool &inEta) {
    lessonStart();
    // Set after lessonStart, whose reset would clear the global flag. FINDDISPLAY widens the
    // contact tolerance RD from 0.001 to 0.01 for this particle.
    inEta = true;
    if (!findScreen("FIND THE ETA PARTICLE BY LETTING THE PROGRAM MARK")) return;
    CLEARQUIT();
    WAITPROMPT();
    markAll({{2, 1, 2}, {12, 1, 2}});
}

void PION(bool &inPion) {
    lessonStart();
    inPion = true;
    if (!findScreen("FIND THE PION PARTICLE BY LETTING THE PROGRAM MARK")) return;
    CLEARQUIT();
    WAITPROMPT();
    // The second mark lies in row 2, for which PROCESS also sets RD to 0.01.
    markAll({{1, 1, 1}, {1, 2, 1}, {2, 1, 1}});
}

namespace {

// Clears the inside of a circle of `r` pixels across about (cx, cy), as tall as CIRCLE draws it
// on this screen.
void clearDisc(int cx, int cy, int r) {
    int xasp = 1, yasp = 1;
    GETASPECTRATIO(xasp, yasp);
    const int ry = nearest(double(r) * xasp / yasp);
    for (int dy = -ry; dy <= ry; ++dy) {
        const int dx = int(r * std::sqrt(std::max(0.0, 1 - double(dy) * dy / (double(ry) * ry))));
        clearRect(cx - dx, cy + dy, cx + dx, cy + dy);
    }
}

} // namespace

void GRAPHKAON() {
    const int r = nearest(1000 / 14.75 / 1.65 * 0.95 * planFx());
    const double mid = GETMAXY() / 2.0, fx = planFx(), fy = planFy();
    // The lower level's spheres, in level 1's colour (on CGA green, not the found sphere's
    // yellow).
    SETCOLOR(planLevelColour(1));
    for (int mm = 6; mm <= 7; ++mm) {
        const SPHERREC &s = S.at(mm, 1, 1), &m = S.at(mm + 10, 1, 1);
        double a = mm == 6 ? 25 : 20, b = mm == 6 ? 17 : 14;
        CIRCLE(nearest(((s.SMX + 1000) / 14.75 / 1.65 + a) * fx),
               nearest(mid + (s.SMY / 24 - 2) * fy),
               r);
        CIRCLE(nearest(((m.SMX + 267.6492) / 14.75 / 1.65 + b) * fx),
               nearest(mid + (m.SMY + 267.6492) / 24 * fy),
               r);
    }
    CLEARTEXT();
    SETCOLOR(15);
    SETWRITEMODE(COPYPUT);
    OUTTEXTXY(20, grid480Y(380), "FIRST YOU SEE A PART OF THE LOWER LEVEL OF SPHERES ");
    OUTTEXTXY(20, grid480Y(400), "PULLED OUT FROM A SIDE OF THE DITCH AND TOWARD THE");
    OUTTEXTXY(20, grid480Y(420), "VERTICAL CENTER OF THE SCREEN.--PRESS ENTER");
    std::string line = READLN();
    if (!line.empty() && UPCASE(line[0]) == 'Q') {
        CH = 'Q';
        return;
    }
    // The four spheres moved into the wall, outlined and then hollowed out.
    const int cx[4] = {planLx(477), planLx(519), planLx(556), planLx(598)};
    const int cy[4] = {nearest(mid + 13.33333333 * fy),
                       nearest(mid - 54.55837083 * fy),
                       nearest(mid + 60.722925 * fy),
                       nearest(mid - 7.5 * fy)};
    SETCOLOR(markedColour());
    for (int i = 0; i < 4; ++i) CIRCLE(cx[i], cy[i], r);
    SETCOLOR(0);
    for (int rr = 1; rr < 36.03441192; rr += 2)
        for (int i = 0; i < 4; ++i) CIRCLE(cx[i], cy[i], planLx(rr));
    // Rings two pixels apart leave dots of the lower level's arcs between them: the insides
    // are cleared whole, and the outlines, which run through each other's insides, drawn again.
    for (int i = 0; i < 4; ++i) clearDisc(cx[i], cy[i], r - 2);
    SETCOLOR(markedColour());
    for (int i = 0; i < 4; ++i) CIRCLE(cx[i], cy[i], r);
    SETCOLOR(15);
    screen(380,
           {"NOW YOU SEE FOUR UNIT SPHERES PLACED PRECISELY",
            "AGAINST EACH OTHER AS IN A DENSE CLUSTER, THE",
            "LOWER ROW OF THE WALL CONTINUED. THE PROGRAM",
            "MARKS ALL FOUR AND SEARCHES THE SPACE BETWEEN.",
            "NOW A TANGENT SPHERE WILL RESULT--PRESS ENTER."});
    describe(pictured::kKaonPicture);
}

// The four centres share one height and form a rectangle of 2000 by about 2309.4. None mirrors
// another, so AVLOCATION starts at their mean, about 1527.5 from each, where a sphere of radius
// 527.5 touches all four unit spheres of radius 1000.
void moveKaonSpheres() {
    // The next plan view recomputes the lattice and puts them back.
    const struct {
        int mm;
        double x, y;
    } moved[] = {{8, 11000, -154.7005},
                 {9, 12000, 1577.3502},
                 {10, 14000, 422.6497},
                 {11, 13000, -1309.4009}};
    for (const auto &m : moved) {
        // The table's indices have to stay those KAON hands to markAll, or the search would use
        // centres that were not moved.
        SPHERREC &s = S.at(m.mm, 1, 2);
        s.SMX = m.x;
        s.SMY = m.y;
        s.SMZ = 2632.988;
    }
}

void KAON() {
    INITIALIZE2();
    moveKaonSpheres();
    // Set after INITIALIZE2, which clears it, and before quitLabel, which places the label by it
    // on shorter screens. That order is why lessonStart is not used here.
    INKAON = true;
    CLEARTEXT();
    SETWRITEMODE(COPYPUT);
    massText(0);
    quitLabel();
    screen(380,
           {"HIDDEN IN THE WALLS OF THE TRENCH IS THE KAON,",
            "IN THE SAME TYPE OF SPACE AS THE OTHERS BUT NOT",
            "ACROSS THE TRENCH. TO SHOW IT, THE LOWER ROW OF",
            "THE WALL IS EXTENDED INTO ANOTHER DENSE CLUSTER",
            "OF UNIT SPHERES.--PRESS ENTER."});
    if (!waitEnter()) return;
    CLEARQUIT();
    WAITPROMPT();
    GRAPHKAON();
    // GRAPHKAON returns nothing, so CH alone tells that the user quit.
    if (CH == 'Q') return;
    markAll({{8, 1, 2}, {9, 1, 2}, {10, 1, 2}, {11, 1, 2}});
}

void MUON(bool &inMuon) {
    lessonStart();
    if (!findScreen("FIND THE MUON PARTICLE BY LETTING THE PROGRAM MARK")) return;
    screen(380,
           {"FIRST THE THREE SPHERES TOWARD THE LEFT WILL",
            "BE MARKED. THEN A FOURTH SPHERE IS PUT ON TOP,",
            "IN CONTACT WITH ALL THREE. THE SPHERE THAT FITS",
            "IN THE CENTRE OF THE FOUR WILL GIVE A MASS",
            "OFF BY THE FACTOR OF TWO--PRESS ENTER."});
    if (!waitEnter()) return;
    // Set only once both pages are passed, so leaving at either one does not set the flag.
    inMuon = true;
    CLEARQUIT();
    WAITPROMPT();
    // The pion's three marks, with the sphere on top of them as the fourth.
    markAll({{1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {1, 1, 2}});
}
