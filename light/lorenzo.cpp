// Relativity: time dilation, the Lorentz equations, a new common sense and reference screens.
#include "lessons.h"

void DILATION(char &chMain) {
    chMain = 13;
}
void LORENZ(char &chMain) {
    chMain = 13;
}
void NEWCOMMONSENSE(char &chMain) {
    chMain = 13;
}
