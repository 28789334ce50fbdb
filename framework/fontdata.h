// Font data carried in the program image (generated at build time by tools/mkfonts.cpp).
#pragma once

struct StrokeGlyph {
    signed char left, right; // horizontal extent: the advance is right - left
    unsigned short first;    // index of the first vertex in the font's vertex list
    unsigned short count;    // vertices; (-128, -128) lifts the pen
};

struct StrokeFont {
    const StrokeGlyph *glyphs; // ASCII 32..126
    const StrokeGlyph *narrow; // the same, a few digits drawn so that their strokes stay apart,
                               // for scales under kNarrowScale
    const signed char *verts;  // x, y pairs; y grows downwards, the baseline is at 9
};

// Pixels per font unit across below which the narrow forms are drawn: the Small font at size 4
// and below, where the Hershey 4 turns into a "+" and the 6 into a "0".
constexpr double kNarrowScale = 0.3;

// ASCII 0..127; rows top to bottom, bit 7 is the leftmost pixel.
extern const unsigned char kFont8x8[128][8];
// 0 Triplex, 1 Small, 2 SansSerif, 3 Gothic (font numbers 1 to 4).
extern const StrokeFont kStrokeFonts[4];
