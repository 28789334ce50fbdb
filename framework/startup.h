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

// Light tutor: registers drivers and fonts, enters the mode for the adapter and computes the
// second-mystery geometry. Does not return on failure (exit code 1).
void INITIALIZE(int &XDIM1, int &YDIM1, int &XLOC1, int &YLOC1, int &X1LINE);
// Sphere-mass program: the same start-up, failure messages drawn as text.
void INITIALIZE();
// Reports MSG with the library's message and ends the program (exit code 1).
[[noreturn]] void ABORT(const std::string &MSG);
