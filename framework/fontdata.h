// Font data carried in the program image (generated at build time by tools/mkfonts.cpp).
#pragma once

struct StrokeGlyph {
    signed char left, right; // horizontal extent: the advance is right - left
    unsigned short first;    // index of the first vertex in the font's vertex list
    unsigned short count;    // vertices; (-128, -128) lifts the pen
};

struct StrokeFont {
    const StrokeGlyph *glyphs; // ASCII 32..126
    const signed char *verts;  // x, y pairs; y grows downwards, the baseline is at 9
};

// ASCII 0..127; rows top to bottom, bit 7 is the leftmost pixel.
extern const unsigned char kFont8x8[128][8];
// 0 Triplex, 1 Small, 2 SansSerif, 3 Gothic (font numbers 1 to 4).
extern const StrokeFont kStrokeFonts[4];
