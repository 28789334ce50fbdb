// The two-hole scenery, the wave animation and the second mystery's pages.
#include "lessons.h"

bool SHOWCOUNTER = false;

void MAKEWAVEARRAY() {}
void LASER() {}
void MAKEPHOTON() {}
void DRAWHOLES(int x1line, int yloc1) {
    (void)x1line;
    (void)yloc1;
}
void MAKEWAVE(char &ch) {
    ch = 13;
}
