// The introduction, the light-speed test device and the shrinking picture.
#include "lessons.h"

void INTRODUCTION(char &chMain) {
    chMain = 13;
}
void LITEVELOCITY(char &chMain) {
    chMain = 13;
}
void TEXTSTUFF(char &chMain) {
    chMain = 13;
}
void TEXTSTUFF2(char &chMain) {
    chMain = 13;
}
void SHRINKIT(char &chMain) {
    chMain = 13;
}
void ZIPBY() {
    MEASUREC(TESTMOVE, SWOOSH, CHMAIN);
}
