#include "crt.h"

#include "graph.h"
#include "runtime.h"

char READKEY() {
    PACESYNC();
    Platform &p = PLATFORM();
    p.show(CURRENTFRAME(), true);
    uint8_t c = p.readKey();
    if (TRACING()) TRACE("key " + std::to_string(int(c)));
    return char(c);
}

bool KEYPRESSED() {
    PACESYNC();
    Platform &p = PLATFORM();
    p.sleepUs(KEYPOLLUS);
    return p.keyPending();
}

std::string READLN() {
    std::string line;
    for (;;) {
        char c = READKEY();
        if (c == 13) return line;
        if (c == 8) {
            if (!line.empty()) line.pop_back();
        } else if (c != 0) {
            line += c;
        } else {
            READKEY(); // an extended key's scan code is not part of the line
        }
    }
}

void DELAY(int ms) {
    PACESYNC();
    if (ms > 0) PLATFORM().sleepUs(uint64_t(ms) * 1000);
}

void SOUND(int hz) {
    if (TRACING()) TRACE("sound " + std::to_string(hz));
    PLATFORM().tone(hz);
}

void NOSOUND() {
    if (TRACING()) TRACE("nosound");
    PLATFORM().tone(0);
}

void CLRSCR() {}
void GOTOXY(int x, int y) {
    (void)x;
    (void)y;
}

char UPCASE(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
