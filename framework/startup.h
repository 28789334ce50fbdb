// Graphics start-up, the display factor and the design coordinate system.
#pragma once

#include "graph.h"

#include <string>

extern int G_DRIVER, G_MODE, MODAL;

// A point of the 320 by 200 design grid, and of the 640 by 480 grid, in pixels.
int designX(double x);
int designY(double y);
// Pixels per design unit across and down: designX(x) is nearest(designScaleX() * x).
double designScaleX();
double designScaleY();
int grid640X(double x);
int grid480Y(double y);

// Registers drivers and fonts, enters the mode for the adapter and hands back a text window's
// size and place and a barrier line beside it, in pixels of that mode; failure messages are
// lines on standard output. Does not return on failure (exit code 1).
void INITIALIZE(int &XDIM1, int &YDIM1, int &XLOC1, int &YLOC1, int &X1LINE);
// The same start-up without the geometry, failure messages written with OUTTEXTXY (with no
// graphics mode on, they reach the text screen).
void INITIALIZE();
// Reports MSG with the library's message and ends the program (exit code 1).
[[noreturn]] void ABORT(const std::string &MSG);
