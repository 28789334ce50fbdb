// The light tutor's title screen: the title box, the light-speed pictures and their animation.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../framework/title.h"
#include "lessons.h"
#include "pictures.h"

namespace {

// B's device squeezed to half its length, pixel by pixel.
void squeezeBDevice() {
    const int W = GETMAXX(), H = GETMAXY();
    const int MOVEX = nearest(0.5 * W), ENDY = nearest(0.25 * H), ENDX = nearest(0.401 * W);
    const int STARTX = 0;
    PUTIMAGE(STARTX, 5, SPEEDTESTB, XORPUT);
    for (int DY = 5; DY <= ENDY + 5; ++DY)
        for (int DX = 0; DX <= ENDX; ++DX) {
            int PIXCOLOR = GETPIXEL(DX, DY);
            if (PIXCOLOR != 0) PUTPIXEL(MOVEX + nearest(DX / 2.0), DY, PIXCOLOR);
        }
    PUTIMAGE(STARTX, 5, SPEEDTESTB, XORPUT);
    const int sx2 = MOVEX + nearest(0.201 * W), sy2 = nearest(0.25 * H) + 5;
    unsigned SIZE1 = IMAGESIZE(0, 5, nearest(0.201 * W), sy2);
    SHRINK = GETMEM(SIZE1);
    GETIMAGE(MOVEX, 5, sx2, sy2, SHRINK);
    {
        ReadAsLabel label;
        OUTTEXTXY(MOVEX + nearest(W * 12.0 / 199), 5, "c");
    }
    SHRINKC = GETMEM(SIZE1);
    GETIMAGE(MOVEX, 5, sx2, sy2, SHRINKC);
    PUTIMAGE(MOVEX - nearest(W / 2.0), 5, SHRINKC, XORPUT);
    PUTIMAGE(MOVEX, 5, SHRINKC, XORPUT);
    FIRSTIMAGE = false;
}

// B's device with "C+" beside its dial, as common sense would have him measure.
void commonSenseDevice() {
    const int W = GETMAXX(), H = GETMAXY();
    const int SPEEDX = nearest(W / 3.0), SPEEDY = nearest(3.0 * H / 4);
    PUTIMAGE(SPEEDX, SPEEDY, SPEEDTESTB, XORPUT);
    {
        ReadAsLabel label;
        OUTTEXTXY(SPEEDX + nearest(W / 4.0), SPEEDY + nearest(H / 20.0), "C+");
    }
    const int px2 = SPEEDX + nearest(0.4 * W), py2 = SPEEDY + nearest(0.25 * H);
    SPEED2TEST = GETMEM(IMAGESIZE(SPEEDX, SPEEDY, px2, py2));
    GETIMAGE(SPEEDX, SPEEDY, px2, py2, SPEED2TEST);
    PUTIMAGE(SPEEDX, SPEEDY, SPEED2TEST, XORPUT);
}

// The title's animation, until a key.
void animateTitle() {
    const int W = GETMAXX(), H = GETMAXY();
    // A run started at a lesson has the pictures it needs now: the title does not wait.
    const bool animate = !lessonKeysPending();
    if (animate && KEYPRESSED()) readWaitKey();
    // B's device crosses the top, the unlabelled one the bottom (on CGA; elsewhere it is only
    // toggled at each pass) and the light slides down the left edge. What a pass leaves at its
    // end stays until the next pass puts it there again.
    const int bX = nearest(0.1 * W / 2), aX = nearest(W - 0.5 * W), aY = nearest(0.8 * H);
    const int waveY = nearest(0.2 * H), endX = W - nearest(W * 44.0 / 319);
    const int dy = nearest(2.0 * H / 199);
    if (animate) describe(pictured::kTitle);
    while (animate && !KEYPRESSED()) {
        int COPYX = 0, COPYY = 0;
        auto pictures = [&](bool unlabelled) {
            PUTIMAGE(COPYX + bX, 5, SPEEDTESTB, XORPUT);
            if (unlabelled) PUTIMAGE(aX - COPYX, aY, SPEEDTEST, XORPUT);
            PUTIMAGE(0, COPYY + waveY, GAMMAP, XORPUT);
        };
        pictures(true);
        while (COPYX < endX && !KEYPRESSED()) {
            pictures(D == 1);
            COPYX += 4 * D;
            COPYY += dy;
            pictures(D == 1);
            DELAY(100);
        }
    }
    // The prompt names Q)UIT, but any key goes on to the menu.
    if (animate) readWaitKey();
}

} // namespace

void COPYWRITE() {
    COPYDONE = false;
    // A replay from the menu finds the menu on the screen: the pictures are taken from the
    // screen, so it must be clear first.
    CLEARDEVICE();
    titleBox("  DAVOZIVUDUZ!");
    // A replay builds every picture anew: the previous ones are given back, not left behind.
    for (void **p :
         {&SPEEDTEST, &SPEEDTESTA, &SPEEDTESTB, &GAMMAP, &SHRINK, &SHRINKC, &SPEED2TEST}) {
        FREEMEM(*p);
        *p = nullptr;
    }

    SWOOSH = false;
    FIRSTIMAGE = true;
    MEASUREC(TESTMOVE, SWOOSH, CHMAIN); // builds the pictures only, the screen left as it was
    squeezeBDevice();
    commonSenseDevice();
    animateTitle();
    COPYDONE = true;
    HEAPMARKPTR = MARK();
}
