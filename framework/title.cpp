#include "title.h"

#include "graph.h"
#include "graphwrf.h"
#include "reading.h"
#include "startup.h"

void titleBox(const std::string &title) {
    SETVIEWPORT(60 * D, designY(70), 260 * D, designY(130), 1);
    SETBKCOLOR(1);
    SETCOLOR(D == 1 ? 1 : 10);
    SETTEXTJUSTIFY(1, 2);
    SETTEXTSTYLE(3, 0, D == 1 ? 3 : 5);
    OUTTEXTXY(95 * D, designY(5), title);
    SETTEXTSTYLE(0, 0, D == 1 ? 1 : 2);
    OUTTEXTXY(185 * D, designY(D == 1 ? 4 : 5), "TM");
    SETBKCOLOR(1);
    SETCOLOR(D == 1 ? 3 : 14);
    SETTEXTJUSTIFY(1, 2);
    // 19 cells, centred on x 100: the leading C sits in the cell the circle rings. Pixels taller
    // than wide squash the circle: on 350 lines it is a pixel smaller and on 200 a row higher,
    // with the next line a row lower, so that it rings the C clear of "ALL RIGHTS RESERVED".
    const bool tall = GETMAXY() == 479;
    OUTTEXTXY(100 * D, designY(30), "C  FLOXEN PROGRAMS.");
    OUTTEXTXY(100 * D, designY(D == 1 ? 40 : 39), "ALL RIGHTS RESERVED");
    CIRCLE(28 * D, designY(D == 1 ? 32 : 33), D == 1 ? 7 : tall ? 12 : 11);
    SETLINESTYLE(0, 0, 3);
    OUTTEXTXY(100 * D, designY(49), "LICENSED FOR TEACHING");
    SETCOLOR(D == 1 ? 3 : 14);
    RECTANGLE(3 * D, designY(1), 197 * D, designY(59));
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    {
        ReadAsPrompt prompt;
        OUTTEXTXY(162 * D, designY(140), "PRESS ENTER TO CONTINUE,Q)UIT");
    }
}
