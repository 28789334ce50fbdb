#include "startup.h"

#include "graph.h"
#include "graphwrf.h"
#include "runtime.h"

#include <cmath>
#include <cstdio>

int G_DRIVER = 0, G_MODE = 0, MODAL = 0;

namespace {

bool drawMessages = false; // failure messages through OUTTEXTXY, not standard output

void report(const std::string &text) {
    if (drawMessages) {
        OUTTEXTXY(0, 0, text); // no graphics mode is on: this reaches the text screen
    } else {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

// One line from standard input; the end of input counts as that line.
void waitForLine() {
    char buf[256];
    while (std::fgets(buf, sizeof buf, stdin)) {
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') break;
    }
}

void startGraphics() {
    static const struct {
        BGIIMAGE image;
        const char *name;
    } drivers[] = {{CGADRIVERPROC, "CGA"},
                   {EGAVGADRIVERPROC, "EGA/VGA"},
                   {HERCDRIVERPROC, "Herc"},
                   {ATTDRIVERPROC, "AT&T"},
                   {PC3270DRIVERPROC, "PC 3270"}},
      fonts[] = {{GOTHICFONTPROC, "Gothic"},
                 {SANSSERIFFONTPROC, "SansSerif"},
                 {SMALLFONTPROC, "Small"},
                 {TRIPLEXFONTPROC, "Triplex"}};
    for (auto &d : drivers)
        if (REGISTERBGIDRIVER(d.image) < 0) ABORT(d.name);
    for (auto &f : fonts)
        if (REGISTERBGIFONT(f.image) < 0) ABORT(f.name);
    DETECTGRAPH(G_DRIVER, G_MODE);
    if (G_DRIVER == CGA) {
        MODAL = 0;
        INITGRAPH(G_DRIVER, MODAL, "");
        SETCOLOR(3);
        SETBKCOLOR(1);
        D = 1;
    }
    if (G_DRIVER == EGA || G_DRIVER == VGA) {
        G_MODE = 2;
        INITGRAPH(G_DRIVER, G_MODE, "");
        SETCOLOR(14);
        SETBKCOLOR(1);
        D = 2;
    }
    int result = GRAPHRESULT(); // read once: the value that decides is the value shown
    if (result != 0) {
        report("GRAPHRESULT  " + std::to_string(result));
        waitForLine();
        HALT(1);
    }
    if (!graphicsOpen()) {
        // No graphics mode for this adapter: nothing could be drawn, so say so and stop.
        report("NO GRAPHICS MODE FOR THIS ADAPTER: CGA, EGA OR VGA GRAPHICS IS NEEDED");
        waitForLine();
        HALT(1);
    }
}

} // namespace

double designScaleX() {
    return GETMAXX() / 319.0;
}
double designScaleY() {
    return GETMAXY() / 199.0;
}
int designX(double x) {
    return nearest(designScaleX() * x);
}
int designY(double y) {
    return nearest(designScaleY() * y);
}
int grid640X(double x) {
    return nearest(GETMAXX() / 639.0 * x);
}
int grid480Y(double y) {
    return nearest(GETMAXY() / 479.0 * y);
}

void ABORT(const std::string &MSG) {
    report(MSG + ": " + GRAPHERRORMSG(GRAPHRESULT()));
    HALT(1);
}

void INITIALIZE(int &XDIM1, int &YDIM1, int &XLOC1, int &YLOC1, int &X1LINE) {
    drawMessages = false;
    startGraphics();
    double w = GETMAXX(), h = GETMAXY();
    XDIM1 = nearest(w * 5 / 319);
    YDIM1 = nearest(h / 199 * 90);
    XLOC1 = nearest(w / 319 * 160);
    YLOC1 = nearest(h / 199 * 170);
    X1LINE = XLOC1 - nearest(w / 319 * 5);
}

void INITIALIZE() {
    drawMessages = true;
    startGraphics();
}
