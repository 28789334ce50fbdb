#include "graphwrf.h"

#include "graph.h"
#include "reading.h"
#include "runtime.h"

#include <algorithm>
#include <vector>

int D = 0; // the display factor: 1 on CGA, 2 on EGA and VGA, 0 before start-up

namespace {

const std::string kBlanks56(56, ' ');

bool emptyLine(const STR56 &s) {
    return s.str() == kBlanks56;
}

// The cells of a page in the current text style: the first line's width, a cell's width and
// height, the frame's step and the number of lines the window holds (the last with text and a
// blank one).
struct PageCells {
    int L = 0, TW = 0, CW = 0, H = 0, E = 0, N = 0;
    explicit PageCells(const STRARRAYTYPE &S) {
        const std::string &first = S[1].str();
        L = int(first.size());
        TW = TEXTWIDTH(first);
        CW = TEXTWIDTH(L > 0 ? first.substr(0, 1) : std::string(" "));
        // The cell grid and the letter spacing step need a first character at least 8 pixels
        // wide; a narrower one (a stroked 'I') would crowd the page and leave no step, so the
        // cells are never narrower than that.
        if (CW < 8) CW = 8;
        H = TEXTHEIGHT(first);
        E = CW / 8;
        int K = 1;
        for (int i = 24; i >= 2; --i)
            if (!emptyLine(S[i])) {
                K = i;
                break;
            }
        N = K + 1;
    }
};

} // namespace

void clearPage(STRARRAYTYPE &S) {
    for (int i = 1; i <= 24; ++i) S[i] = kBlanks56;
}

void centredPageAbove(const STRARRAYTYPE &S, int bottom, int &XDIM, int &YDIM) {
    const PageCells c(S);
    XDIM = 0;
    YDIM = 0;
    int centredTop = nearest((GETMAXY() - c.H * (c.N - 1)) / 2.0);
    if (GETMAXY() - centredTop + c.H + c.E <= bottom) return;
    XDIM = nearest((GETMAXX() - c.TW) / 2.0) - c.CW;
    YDIM = std::max(c.E, bottom - c.E - c.H * c.N);
}

void GRAPHWINDWRITE(const STRARRAYTYPE &S, int &XDIM, int &YDIM, int &LOCX, int &LOCY, bool WIND,
                    bool FINAL) {
    (void)FINAL; // has no effect on the page
    const PageCells c(S);
    const int L = c.L, TW = c.TW, CW = c.CW, H = c.H, E = c.E, H2 = H / 2, N = c.N;

    if (XDIM == 0 && YDIM == 0) {
        XDIM = nearest((GETMAXX() - TW) / 2.0) - CW;
        YDIM = nearest((GETMAXY() - H * (N - 1)) / 2.0);
        LOCX = GETMAXX() - XDIM;
        LOCY = GETMAXY() - YDIM + H;
    } else {
        LOCX = XDIM + TW + 2 * CW;
        LOCY = YDIM + H * N;
    }

    if (tracing()) {
        std::string ev = "page " + std::to_string(XDIM) + " " + std::to_string(YDIM) + " " +
                         std::to_string(LOCX) + " " + std::to_string(LOCY);
        for (int i = 1; i <= N; ++i) {
            ev += ' ';
            ev += traceQuote(S[i].str());
        }
        trace(ev);
    }
    std::vector<std::string> lines;
    for (int i = 1; i <= N; ++i) lines.push_back(S[i].str());
    int left = XDIM, top = YDIM, right = LOCX, bottom = LOCY;
    toScreen(left, top);
    toScreen(right, bottom);
    transcribePage(lines, top + H2, H, left, top, right, bottom);

    SETBKCOLOR(1);
    SETCOLOR(14);
    if (WIND) {
        // With the default font's 8-pixel cells (CGA) the frame steps one row down, and the two
        // lines at top and bottom ran into one thick line: there the inner one stands a row
        // further in, clear of the text, so that the frame reads double all round.
        const int inset = E < 2 ? 1 : 0;
        RECTANGLE(XDIM, YDIM + inset, LOCX, LOCY - inset);
        RECTANGLE(XDIM - 2 * E, YDIM - E, LOCX + 2 * E, LOCY + E);
    }

    int X0 = XDIM + CW;
    for (int i = 1; i <= N; ++i) {
        const std::string &line = S[i].str();
        auto cell = [&](int k) { return k <= int(line.size()) ? line[size_t(k - 1)] : ' '; };
        int T = 0;
        for (int k = L; k >= 1 && cell(k) == ' '; --k) ++T;
        if (T >= 35) continue;
        int y = YDIM + (i - 1) * H + H2;
        int NS = (T >= 1 && T <= 4) ? (T * CW) / E : 0;
        for (int k = 1; k <= L; ++k) {
            int x = X0 + (k - 1) * CW;
            if (NS > 0 && k >= 2) x += (k <= NS ? k : NS) * E;
            drawTextXY(x, y, std::string(1, cell(k)));
        }
    }
}

void SCREENWRAP(const STRARRAYTYPE &S, int &XDIM1, int &YDIM1, int &XLOC1, int &YLOC1, bool &WIND,
                bool &FINAL) {
    GRAPHWINDWRITE(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
}

void TEXTIT(const STRARRAYTYPE &S, bool WIND, bool FINAL, int &XDIM1, int &YDIM1, int &XLOC1,
            int &YLOC1) {
    SETTEXTSTYLE(0, 0, D == 2 ? 2 : 1);
    const std::string &first = S[1].str();
    XDIM1 = nearest((GETMAXX() - TEXTWIDTH(first)) / 2.0) - TEXTWIDTH(first.substr(0, 1));
    YDIM1 = nearest(GETMAXY() * 0.36);
    if (D != 1) YDIM1 += TEXTHEIGHT(first);
    SCREENWRAP(S, XDIM1, YDIM1, XLOC1, YLOC1, WIND, FINAL);
}
