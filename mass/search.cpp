// The tangent-sphere search: from a start point between the marks, radius sweeps grow the
// candidate until it touches the nearest mark and position sweeps move it toward the marks
// still farthest away, until every mark is in contact or the user presses a key.

#include "lessons.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double RX = 0, RY = 0, RZ = 0;                // the centre of the sphere being grown
double R = 1;                                 // its radius
double RD = 0.001;                            // a gap this small counts as touching
double MINA = 0;                              // the gap between it and the marked sphere looked at
double SNX = 0, SNY = 0, SNZ = 0;             // the centre of that marked sphere
double OLDMINAMIN = 2000, OLDMINAMAX = -2000; // the smallest and largest gap of this scan
double K = 0, M = 0; // slopes of the line from the centre to the marked sphere (USEK, USEM)
int SCANREG = 1, NOMAXSPH = 0, SPHEREMAXNO = 0, RIP = 0;
long TIMEINPROCESS = 0;
bool FIRSTSCAN = true, SECONDSCAN = false, TOUCHIT = false, ALLTOUCHED = false;
bool USEK = false, USEM = false;
bool INKAON = false, INMUON = false, INPION = false, INETA = false, INLAMBDA = false;
std::array<int, 11> MAXIMUMS{};
REALARRAY CARRAY{};
std::array<REALARRAY, 9> cArrays{};

namespace {

constexpr char kPassOn = 'A';
constexpr char kEndSearch = char(255); // a mark that designates no sphere

constexpr double kHalfPi = 1.570796327;

char passKey = kPassOn;

void resetMarks() {
    for (int i = 1; i <= 4; ++i) LISTSPHERES[size_t(i)] = LISTRECORD{};
}

// The direction record of the mark being examined: the slope of the line to it in the form
// that keeps the division away from a small divisor, its horizontal distance and its slope.
void CASEIT() {
    double dx = SNX - RX, dy = SNY - RY, dz = SNZ - RZ;
    USEK = std::fabs(dy) <= std::fabs(dx);
    USEM = !USEK;
    // A candidate straight above or below the centre has no horizontal direction: a zero slope
    // with a zero distance makes the shift's horizontal step vanish instead of dividing 0 by 0.
    K = USEK ? (dx != 0 ? dy / dx : 0) : 0;
    M = USEM ? dx / dy : 0;
    double d = std::sqrt(dx * dx + dy * dy);
    CARRAY[1] = K;
    CARRAY[2] = M;
    CARRAY[3] = d;
    CARRAY[4] = d < 1E-34 ? 1E37 : dz / d;
    CARRAY[5] = USEK ? 1 : 0;
    CARRAY[6] = SNX;
    CARRAY[7] = SNY;
    CARRAY[8] = SNZ;
}

void SCANCASE() {
    CARRAY = cArrays[size_t(SCANREG)];
}
void UNSCANCASE() {
    cArrays[size_t(SCANREG)] = CARRAY;
}
void DISTANTSPHERE() {
    CARRAY = cArrays[size_t(SPHEREMAXNO)];
}

void TOUCH() {
    if (MM == 0) {
        clearRect(0, nearest(GETMAXY() / 470.0 * 370), GETMAXX(), GETMAXY());
        {
            ReadAsPrompt prompt;
            OUTTEXTXY(20, nearest(GETMAXY() / 470.0 * 420), "TRY THAT AGAIN---PRESS ENTER");
        }
        getKey();
        passKey = kEndSearch;
        return;
    }
    const SPHERREC &c = S.at(MM, N, P);
    SNX = c.SMX;
    SNY = c.SMY;
    SNZ = c.SMZ;
    CASEIT();
    double dx = SNX - RX, dy = SNY - RY, dz = SNZ - RZ;
    MINA = std::sqrt(dz * dz + dy * dy + dx * dx) - R - S.at(1, 1, 1).SMX;
    // Up to 10 units of overlap count as contact, a stand-off only up to the tolerance.
    TOUCHIT = MINA <= RD && MINA > -10;
}

// The running minimum (and the far set, at the end of a position sweep).
void MINSANDMAXS(bool buildFarSet) {
    if (MINA <= OLDMINAMIN) OLDMINAMIN = MINA;
    OLDMINAMAX = -2000;
    NOMAXSPH = 0;
    if (!buildFarSet) return;
    for (int i = 1; i <= LISTEND; ++i)
        OLDMINAMAX = std::max(OLDMINAMAX, LISTSPHERES[size_t(i)].MINB);
    for (int i = 1; i <= LISTEND; ++i)
        if (LISTSPHERES[size_t(i)].MINB * 1.1 >= OLDMINAMAX) MAXIMUMS[size_t(++NOMAXSPH)] = i;
}

// Moves the centre half of the averaged step toward the far marks.
void DELTAXYZ() {
    double dx = 0, dy = 0, dz = 0;
    for (int f = 1; f <= NOMAXSPH; ++f) {
        SPHEREMAXNO = MAXIMUMS[size_t(f)];
        DISTANTSPHERE();
        double k = CARRAY[1], m = CARRAY[2], d = CARRAY[3], t = CARRAY[4];
        bool kform = CARRAY[5] != 0;
        double g = LISTSPHERES[size_t(SPHEREMAXNO)].MINB;
        double qx = CARRAY[6], qy = CARRAY[7];
        double cosE = std::cos(std::atan(t)), sinE = std::sin(std::atan(t));
        double s = d - (R + 1000) * cosE;
        if (!(s > 0)) s = d - 1000 * cosE;
        double ux = 0, uy = 0;
        if (RX < qx) {
            if (kform) {
                ux = std::cos(std::atan(std::fabs(k)));
                uy = std::sin(std::atan(k));
            } else {
                double a = kHalfPi - std::atan(std::fabs(m));
                ux = std::cos(a);
                uy = m > 0 ? std::sin(a) : -std::sin(a);
            }
        } else if (RX > qx) {
            if (kform) {
                ux = -std::cos(std::atan(std::fabs(k)));
                uy = -std::sin(std::atan(k));
            } else {
                double a = kHalfPi - std::atan(std::fabs(m));
                ux = -std::cos(a);
                uy = m > 0 ? -std::sin(a) : std::sin(a);
            }
        } else {
            uy = qy > RY ? 1 : qy < RY ? -1 : 0;
        }
        dx += s * ux;
        dy += s * uy;
        dz += g * sinE;
    }
    // After a radius sweep the farthest mark always qualifies; should the set still be empty,
    // the centre stays where it is rather than moving by a division by zero.
    if (NOMAXSPH == 0) return;
    RX += dx / NOMAXSPH / 2;
    RY += dy / NOMAXSPH / 2;
    RZ += dz / NOMAXSPH / 2;
}

void GRAPHIT() {
    SETWRITEMODE(COPYPUT);
    SETCOLOR(15);
    int x = planX(RX), y = planY(RY);
    if (INKAON) {
        x += planLx(24); // the kaon picture sits beside the plan view
        y -= planLy(3);
    }
    CIRCLE(x, y, planR(R));
}

void readout() {
    // The readout holds 16 bits; a larger radius shows the nearest value it can hold.
    double t = std::trunc(R);
    RIP = int(std::clamp(t, -32768.0, 32767.0));
    int y = grid480Y(60), y2 = grid480Y(80);
    clearRect(20, y, 100, y2);
    SETCOLOR(15);
    OUTTEXTXY(20, y, std::to_string(RIP));
}

void allUntouched() {
    for (int i = 1; i <= 4; ++i) LISTSPHERES[size_t(i)].TOUCHED = false;
}

void endRadiusSweep() {
    MINSANDMAXS(false);
    R += OLDMINAMIN;
    FIRSTSCAN = false;
    SECONDSCAN = true;
    OLDMINAMIN = 2000;
    OLDMINAMAX = 0;
    allUntouched();
    SCANREG = 1;
}

void endPositionSweep(bool lastInContact) {
    MINSANDMAXS(true);
    DELTAXYZ();
    OLDMINAMIN = 2000;
    OLDMINAMAX = 0;
    allUntouched();
    if (lastInContact)
        for (int i = 1; i <= 4; ++i) LISTSPHERES[size_t(i)].MINB = 0;
    SCANREG = 1;
    CARRAY = cArrays[1];
    FIRSTSCAN = true;
    SECONDSCAN = false;
}

void endSweep(bool lastInContact) {
    if (SECONDSCAN)
        endPositionSweep(lastInContact);
    else
        endRadiusSweep();
}

} // namespace

void INITIALIZE2() {
    CARRAY = REALARRAY{};
    resetMarks();
    FIRSTSCAN = true;
    SECONDSCAN = false;
    ALLTOUCHED = false;
    OLDMINAMIN = 2000;
    OLDMINAMAX = -2000;
    SCANREG = 1;
    SPHEREMAXNO = 0;
    BAD = false;
    INKAON = INMUON = INPION = INETA = INLAMBDA = false;
}

void AVLOCATION(double &X, double &Y, double &Z) {
    if (CH == 'Q') return;
    const int n = LISTEND;
    if (n < 1 || n > 4) return; // no marks to stand between
    X = Y = Z = 0;
    auto centre = [](int i) -> const SPHERREC & {
        const LISTRECORD &l = LISTSPHERES[size_t(i)];
        return S.at(l.XNUMB, l.YNUMB, l.ZNUMB);
    };
    if (n == 4) {
        int pairs = 0, b = 0;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (i != j && centre(i).SMY == -centre(j).SMY && centre(i).SMX == centre(j).SMX) {
                    ++pairs;
                    b = std::max({b, i, j});
                }
        if (pairs == 2) {
            // One mirror pair: start on the centre plane, above the pair.
            const SPHERREC &cb = centre(b);
            X = cb.SMX;
            Y = 0;
            Z = std::min(centre(4).SMZ, cb.SMZ) +
                std::sqrt(cb.SMY * cb.SMY + (1000.0 + 1000.0) * (1000.0 + 1000.0));
            return;
        }
    }
    for (int i = 1; i <= n; ++i) {
        X += centre(i).SMX;
        Y += centre(i).SMY;
        Z += centre(i).SMZ;
    }
    X /= n;
    Y /= n;
    Z /= n;
}

void PROCESS(bool inPion, bool inMuon, bool inEta, LISTARRAY &marks, REALARRAY &record) {
    (void)inPion; // handed on by the callers; the search is the same for every particle
    (void)inMuon;
    (void)inEta;
    (void)record; // the working record is the global one
    RIP = 0;
    TIMEINPROCESS = 0;
    const int n = std::clamp(LISTEND, 1, 4);
    if (SCANREG < 1 || SCANREG > n) SCANREG = 1;
    do {
        passKey = kPassOn;
        const int k = SCANREG;
        LISTRECORD &mark = marks[size_t(k)];
        MM = mark.XNUMB;
        N = mark.YNUMB;
        P = mark.ZNUMB;
        if (N == 2) RD = 0.01; // the second row sits less exactly against its neighbours
        SCANCASE();
        TOUCH();
        if (passKey != kEndSearch) {
            UNSCANCASE();
            if (TOUCHIT) {
                mark.TOUCHED = true;
                mark.MINB = MINA;
                bool all = true;
                for (int i = 1; i <= n; ++i) all = all && marks[size_t(i)].TOUCHED;
                if (all) {
                    ALLTOUCHED = true;
                } else if (k < n) {
                    mark.MINB = MINA;
                    MINSANDMAXS(false);
                    SCANREG = k + 1;
                } else {
                    endSweep(true);
                }
            } else {
                if (SECONDSCAN) mark.MINB = MINA;
                if (k < n) {
                    MINSANDMAXS(false);
                    SCANREG = k + 1;
                } else {
                    endSweep(false);
                }
            }
            if (ALLTOUCHED) GRAPHIT();
            if (KEYPRESSED()) {
                // An extended key stops the search too; its scan code must not answer the
                // result page's question as a letter.
                KeyPress pressed = readKeyPress();
                passKey = pressed.extended ? 0 : pressed.code;
            }
            ++TIMEINPROCESS;
            if (TIMEINPROCESS % 20 == 0) readout();
        }
    } while (!ALLTOUCHED && (passKey == kPassOn || passKey == 13));
    readout();
}

void FINDDISPLAY(const PARTNAME &PARTICLE, bool inPion, bool inMuon, bool inEta, bool inLambda) {
    (void)inLambda;
    if (CH == 'Q') return;
    AVLOCATION(RX, RY, RZ);
    if (inMuon || INKAON || inPion || inEta) RD = 0.01;
    R = 1;
    PROCESS(inPion, inMuon, inEta, LISTSPHERES, CARRAY);
    DISPLAYIT(PARTICLE);
}
