// Console services: keys, time and the tone.
#pragma once

#include <string>

// Waits for one key and returns its byte without echo; an extended key gives 0 first and its
// scan code on the next call (72 up, 80 down, 75 left, 77 right).
char READKEY();
// One whole key press: a plain key's byte, or an extended key's scan code.
struct KeyPress {
    char code = 0;
    bool extended = false;
};
// Waits for one key press and reads all of it: an extended key's 0 byte and its scan code.
KeyPress readKeyPress();
// True for the scan codes of the four arrow keys (72 up, 80 down, 75 left, 77 right).
bool isArrowScanCode(char code);
// Reads one key byte for a wait, upper-cased when `upper`. An extended key other than an arrow
// is read whole and gives 0, so that its scan code never counts as the letter it equals (PgDn's
// 81 is "Q"). An arrow gives its 0 byte alone, as READKEY does, and its scan code comes with
// the next read, where the lessons take it as the arrow.
char readWaitKey(bool upper = true);
// True while a key is waiting. Each poll costs a little time, as on the machines of the era.
bool KEYPRESSED();
// Reads keys until Enter, without echo on the graphics screen; backspace takes back a key.
// Returns the line without the Enter.
std::string READLN();
// Waits the given number of milliseconds.
void DELAY(int ms);
// Starts a tone of the given frequency in hertz; NOSOUND stops it.
void SOUND(int hz);
void NOSOUND();
// A click: SOUND(hz), and the NOSOUND that ends it waits until it has lasted `ms` on the
// program's clock. On the machines of the era a click sounded until the next frame's NOSOUND,
// one frame's drawing later; drawn quickly the frame would cut it to nothing.
void click(int hz, int ms);
// Text-screen services: the programs call them in graphics mode, where they change nothing.
void CLRSCR();
void GOTOXY(int x, int y);
// Upper-cases a - z only, as the programs test their keys.
char UPCASE(char c);
