// The sphere space: lattice centres, the cell table and the plan view of the trench.

#include "lessons.h"
#include "pictures.h"

#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>

SPHERARRAY S; // the packed spheres, by their lattice indices
MMNPRECT MMNPARR;
LISTARRAY LISTSPHERES;
int LISTEND = 0;
int MM = 0, N = 0, P = 0; // the lattice indices of the sphere being laid out

SPHERREC &SPHERARRAY::at(int mm, int n, int p) {
    if (mm < 1 || mm > 20 || n < 1 || n > 12 || p < 1 || p > 4) {
        spare = SPHERREC{};
        return spare;
    }
    return cells[size_t((mm * 13 + n) * 5 + p)];
}

namespace {

// Screen coordinates are kept well inside the integer range: a candidate that wandered far
// off still maps to a pixel off the screen, never to an overflow.
int safePixel(double v) {
    return nearest(std::clamp(v, -30000.0, 30000.0));
}

} // namespace

double planFx() {
    return GETMAXX() / 639.0;
}
double planFy() {
    return GETMAXY() / 479.0;
}
int planLx(double px) {
    return nearest(px * planFx());
}
int planLy(double py) {
    return nearest(py * planFy());
}

int planX(double x) {
    return safePixel(x / 14.75 / 1.65 * planFx());
}
int planY(double y) {
    return safePixel(y / 24 * planFy() + GETMAXY() / 2.0);
}
int planR(double r) {
    return safePixel(r / 14.75 / 1.65 * planFx());
}

void GETLAYER(SPHERARRAY &S1) {
    const double U = UNITSPH;
    for (P = 1; P <= 4; ++P)
        for (N = 1; N <= 3; ++N)
            for (MM = 1; MM <= 10; ++MM) {
                SPHERREC &s = S1.at(MM, N, P);
                // The constants stand as the program has always used them, not as square roots.
                switch (P) {
                case 1:
                    s.SMX = (N % 2 == 1 ? 2 * MM - 1 : 2 * MM) * U;
                    s.SMY = ((N - 1) * 1.7320508 + 1) * U;
                    s.SMZ = U;
                    break;
                case 2:
                    s.SMX = 2 * MM * U;
                    s.SMY = 1.5773502 * U;
                    s.SMZ = 2.632988 * U;
                    break;
                case 3:
                    s.SMX = (2 * MM + 1) * U;
                    s.SMY = 2.1547 * U;
                    s.SMZ = 4.265976 * U;
                    break;
                default:
                    s.SMX = (2 * MM + 2) * U;
                    s.SMY = 2.7320508 * U;
                    s.SMZ = 5.898964 * U;
                    break;
                }
                SPHERREC &m = S1.at(MM + 10, N, P);
                m.SMX = s.SMX;
                m.SMY = -s.SMY;
                m.SMZ = s.SMZ;
            }
    P = 4;
    N = 3;
    MM = 10;
}

void MARKTABLE(MMNPRECT &table) {
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 5; ++j) {
            if ((i % 2 == 1) != (j % 2 == 1)) table[size_t(i)][size_t(j)] = MMNPREC{0, 0, 0};
            if (!(i == 2 && j == 4)) table[size_t(i)][size_t(j)].N = 1;
        }
    auto fill = [&](int i, int j, int mm, int n, int p) {
        table[size_t(i)][size_t(j)] = MMNPREC{uint8_t(mm), uint8_t(n), uint8_t(p)};
    };
    for (int k = 0; k < 5; ++k) {
        fill(1 + 2 * k, 1, k + 1, 1, 1);
        fill(2 + 2 * k, 2, k + 1, 1, 2);
    }
    for (int k = 0; k < 4; ++k) {
        fill(5 + 2 * k, 3, k + 2, 1, 3);
        fill(6 + 2 * k, 4, k + 2, 1, 4);
    }
    fill(2, 4, 1, 2, 1); // the bottom layer's second row lies in the top layer's band
}

namespace {

void planCircle(int mm, int n, int p, int radius) {
    const SPHERREC &s = S.at(mm, n, p);
    CIRCLE(planX(s.SMX), planY(s.SMY), radius);
}

} // namespace

void GRAPHALL(SPHERARRAY &SA) {
    GETLAYER(SA);
    CLEARVIEWPORT();
    const int radius = planLx(40);
    int w = nearest(SA.at(1, 1, 1).SMX / 14.75 / 1.65 * planFx());
    int h = nearest(SA.at(1, 1, 1).SMY / 24 * planFy());
    const int x2 = planLx(2), x10 = planLx(10), y2 = planLy(2), y14 = planLy(14);
    SETWRITEMODE(COPYPUT);
    SETCOLOR(15);
    SETLINESTYLE(0, 0, 3);
    const bool cga = GETMAXCOLOR() == 3;
    for (P = 1; P <= 4; ++P) {
        SETCOLOR(planLevelColour(P));
        if (cga) SETLINESTYLE(0, 0, P == 1 || P == 4 ? 1 : 3);
        int cx = 0, cy = 0, cx2 = 0, cy2 = 0;
        for (MM = 1; MM <= 4; ++MM) {
            const SPHERREC &s = SA.at(MM, 1, P), &m = SA.at(MM + 10, 1, P);
            cx = planX(s.SMX);
            cy = planY(s.SMY);
            cx2 = planX(m.SMX);
            cy2 = planY(m.SMY);
            if (MM > 1) {
                CIRCLE(cx, cy, radius);
                CIRCLE(cx2, cy2, radius);
            }
            if (P == 1 && MM == 1) {
                planCircle(1, 2, 1, radius);
                planCircle(1, 1, 1, radius);
            }
            if (P == 1 && MM == 2) planCircle(2, 1, 1, radius);
        }
        if (P < 4) {
            // Clear what the next layer covers, so lower spheres show only where they peek
            // out toward the middle line.
            clearRect(cx - 4 * w + x2, cy - y14, cx + w + x10, cy + h);
            clearRect(cx2 - 4 * w + x2, cy2 - h - y2, cx2 + w + x10, cy2 + y14);
        }
        fullViewport();
    }
    if (cga) SETLINESTYLE(0, 0, 3);
    MM = 4;
    P = 4;
    SETCOLOR(15);
    describe(planViewDescription());
}
