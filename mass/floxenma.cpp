// FLOXENMA, the sphere-mass program: start-up and title. The first menu, the lattice and the
// search come with the program's lessons.

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../framework/title.h"
#include "electron.h"

namespace {

void COPYWRITE() {
    TITLEBOX("  FLOXENMASS!");
    READKEY();
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    CLEARVIEWPORT();
}

} // namespace

int main(int argc, char **argv) {
    int code = 0;
    if (!STARTRUNTIME(argc, argv, "floxenma", code)) return code;
    INITIALIZE();
    COPYWRITE();
    for (;;) {
        SETCOLOR(15);
        SETTEXTJUSTIFY(0, 2);
        SETTEXTSTYLE(2, 0, 7);
        CLEARDEVICE();
        OUTTEXTXY(20, GRID480Y(20), "FIRST MENU");
        OUTTEXTXY(20, GRID480Y(60), "Q)UIT");
        char key = UPCASE(READKEY());
        if (key == 'Q') {
            CLOSEGRAPH();
            HALT(0);
        }
        if (key == 'L') {
            CLEARDEVICE();
            ROTATE();
        }
    }
}
