// Console services: keys, time and the tone.
#pragma once

#include <string>

// Waits for one key and returns its byte without echo; an extended key gives 0 first and its
// scan code on the next call (72 up, 80 down, 75 left, 77 right).
char READKEY();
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
// Text-screen services: the programs call them in graphics mode, where they change nothing.
void CLRSCR();
void GOTOXY(int x, int y);
// Upper-cases a - z only, as the programs test their keys.
char UPCASE(char c);
