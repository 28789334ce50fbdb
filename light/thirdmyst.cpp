// The third mystery and the research notes.
#include "lessons.h"

void RESEARCH(int pageNo) {
    (void)pageNo;
}
void THIRDMYST(STRARRAYTYPE &s) {
    (void)s;
}
