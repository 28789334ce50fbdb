// Measuring the speed of light: the animation engine that also builds the light-speed pictures.
#include "lessons.h"

bool FIRSTIMAGE = false, READPROMPT = false, SYNCHRONIZE = false, VIEWOFB = false, SWOOSH = false,
     COPYDONE = false;
int TESTMOVE = 0;
void *SPEEDTEST = nullptr, *SPEEDTESTA = nullptr, *SPEEDTESTB = nullptr, *GAMMAP = nullptr,
     *SHRINK = nullptr, *SHRINKC = nullptr, *SPEED2TEST = nullptr;

void MEASUREC(int testMove, bool swoosh, char &chMain) {
    (void)testMove;
    (void)swoosh;
    chMain = 13; // not built yet: go on
}
