// The two-hole scenery of the second mystery: the wave table, the laser and photon pictures,
// the barrier, the arrow-key decoder and the text pages, shared by the wave animation, the
// photon lessons and the research notes.
#pragma once

#include "../framework/graphwrf.h"
#include "../framework/keys.h"

#include <array>

using WAVEARRAYTYPE = std::array<int, 451>; // wave height at each pixel along the wave
using WAVETYPE5 = std::array<int, 85>;      // heights of the single photon packet

// Filled when the second menu opens (MAKEWAVEARRAY, LASER, MAKEPHOTON).
extern WAVEARRAYTYPE WAVEARRAY;
extern double AMPLITUDE;
extern WAVETYPE5 WAVEPHOARRAY;
extern void *GAMMAP3; // the single photon picture
extern void *DOUBLE;  // the same packet at twice the frequency
extern int WAVELENGTH, LOCPHOTX, LOCPHOTY, SPEED0, LASERLENGTH, GUNX;

// Heights along the upper converging wave, read at index s + 2 for a point s steps behind its
// front (entries after the last one listed are 0).
extern const std::array<int, 165> WAVE553ARRAY;

// The wave module's own state: the light's colour, the last picture size, the page buffer and
// the text window, which the research notes use too.
namespace MAKEWAVU {
extern unsigned COLORIT; // colour of the light
extern unsigned SIZE;    // byte size of the last photon picture saved
extern STRARRAYTYPE S;
extern int XDIM1, YDIM1, XLOC1, YLOC1;
extern bool WIND, FINAL;
} // namespace MAKEWAVU

// Completes an arrow key: when `key` is 0 the scan code is read into it; the right arrow sets
// GORIGHT, the down arrow clears it.
void ARROWMOVE(bool &GORIGHT, char &key);
// One key of a wait: read, upper-cased when upper, an arrow key completed by ARROWMOVE.
char readArrowKey(bool upper, bool &GORIGHT);
// Waits for the right arrow; no other key ends the wait and nothing is upper-cased.
void waitRightArrow();
// Shows page TEXTNO (1 to 27) of the second mystery and its prompt; reads no key.
void WAVETEXT(int TEXTNO);
