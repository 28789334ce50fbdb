#include "crt.h"

#include "graph.h"
#include "runtime.h"

#include <algorithm>

namespace {

// An arrow's scan code that readWaitKey has taken from the platform to look at; the next READKEY
// returns it. -1 when there is none.
int heldScanCode = -1;

char takeKey() {
    if (heldScanCode >= 0) {
        char c = char(heldScanCode);
        heldScanCode = -1;
        return c;
    }
    return char(activePlatform().readKey());
}

void traceKey(char c) {
    if (tracing()) trace("key " + std::to_string(int(uint8_t(c))));
}

} // namespace

char READKEY() {
    paceSync();
    if (heldScanCode < 0) activePlatform().show(currentFrame(), true);
    char c = takeKey();
    traceKey(c);
    return c;
}

KeyPress readKeyPress() {
    char c = READKEY();
    if (c != 0) return {c, false};
    return {READKEY(), true};
}

bool isArrowScanCode(char code) {
    return code == 72 || code == 80 || code == 75 || code == 77;
}

char readWaitKey(bool upper) {
    char c = READKEY();
    if (c != 0) return upper ? UPCASE(c) : c;
    char scan = takeKey();
    if (isArrowScanCode(scan))
        heldScanCode = uint8_t(scan);
    else
        traceKey(scan);
    return 0;
}

bool KEYPRESSED() {
    paceSync();
    if (heldScanCode >= 0) return true;
    Platform &p = activePlatform();
    p.sleepUs(kKeyPollUs);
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
    paceSync();
    if (ms > 0) activePlatform().sleepUs(uint64_t(ms) * 1000);
}

namespace {

// When the sounding click may end, in microseconds on the platform's clock; 0 when no click is
// sounding.
uint64_t clickEndsUs = 0;

} // namespace

// A tone starts and stops where the clock stands once the drawing before it is paid for, as
// on the era's machine, where the speaker sounded only after that drawing was done.
void SOUND(int hz) {
    paceSync();
    clickEndsUs = 0;
    if (tracing()) trace("sound " + std::to_string(hz));
    activePlatform().tone(hz);
}

void click(int hz, int ms) {
    SOUND(hz);
    clickEndsUs = activePlatform().nowUs() + uint64_t(std::max(ms, 0)) * 1000;
}

void NOSOUND() {
    paceSync();
    if (clickEndsUs != 0) {
        Platform &p = activePlatform();
        uint64_t now = p.nowUs();
        if (now < clickEndsUs) p.sleepUs(clickEndsUs - now);
        clickEndsUs = 0;
    }
    if (tracing()) trace("nosound");
    activePlatform().tone(0);
}

void CLRSCR() {}
void GOTOXY(int x, int y) {
    (void)x;
    (void)y;
}

char UPCASE(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
