// The graphics layer: BGI-style free functions over one palette-indexed framebuffer.
// Coordinates are pixels relative to the current viewport, y growing downwards; colours are
// palette indices, reduced to the mode's range; index 0 shows the background colour.
#pragma once

#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

// Driver numbers as DETECTGRAPH reports them.
enum { CGA = 1, EGA = 3, HERCMONO = 7, VGA = 9 };

// Result codes of GRAPHRESULT.
enum {
    GROK = 0,
    GRNOINITGRAPH = -1,
    GRNOTDETECTED = -2,
    GRFILENOTFOUND = -3,
    GRINVALIDDRIVER = -4,
    GRERROR = -11,
    GRINVALIDMODE = -10,
    GRINVALIDFONT = -13,
};

// Driver and font images held in the program, for REGISTERBGIDRIVER and REGISTERBGIFONT.
enum BGIIMAGE {
    CGADRIVERPROC,
    EGAVGADRIVERPROC,
    HERCDRIVERPROC,
    ATTDRIVERPROC,
    PC3270DRIVERPROC,
    GOTHICFONTPROC,
    SANSSERIFFONTPROC,
    SMALLFONTPROC,
    TRIPLEXFONTPROC,
};

enum { COPYPUT = 0, XORPUT = 1, ORPUT = 2, ANDPUT = 3, NOTPUT = 4 };

int REGISTERBGIDRIVER(BGIIMAGE driver);
int REGISTERBGIFONT(BGIIMAGE font);
void DETECTGRAPH(int &driver, int &mode);
void INITGRAPH(int &driver, int &mode, const char *path);
int GRAPHRESULT();
std::string GRAPHERRORMSG(int code);
void CLOSEGRAPH();
bool graphicsOpen();

int GETMAXX();
int GETMAXY();
int GETMAXCOLOR();
void GETASPECTRATIO(int &xasp, int &yasp);

void SETVIEWPORT(int x1, int y1, int x2, int y2, int clip);
void CLEARVIEWPORT();
void CLEARDEVICE();

void SETCOLOR(int colour);
int GETCOLOR();
void SETBKCOLOR(int colour);
int GETBKCOLOR();
void SETLINESTYLE(int style, unsigned pattern, int thickness);
void SETWRITEMODE(int mode);

void LINE(int x1, int y1, int x2, int y2);
void RECTANGLE(int x1, int y1, int x2, int y2);
void CIRCLE(int x, int y, int radius);
void ARC(int x, int y, int startAngle, int endAngle, int radius);
void PUTPIXEL(int x, int y, int colour);
int GETPIXEL(int x, int y);

void SETTEXTSTYLE(int font, int direction, int size);
void SETUSERCHARSIZE(int multx, int divx, int multy, int divy);
void SETTEXTJUSTIFY(int horiz, int vert);
void OUTTEXTXY(int x, int y, const std::string &text);
int TEXTWIDTH(const std::string &text);
int TEXTHEIGHT(const std::string &text);

unsigned IMAGESIZE(int x1, int y1, int x2, int y2);
void GETIMAGE(int x1, int y1, int x2, int y2, void *buffer);
void PUTIMAGE(int x, int y, const void *buffer, int op);

// Layer services beyond the BGI set.
// The whole screen as the viewport, with clipping.
void fullViewport();
// Clears a rectangle of the screen (corners in either order, cut to the screen) through a
// clipping viewport, then gives the whole screen back as the viewport.
void clearRect(int x1, int y1, int x2, int y2);
// A point of the current viewport in screen pixels.
void toScreen(int &x, int &y);
// Draws text like OUTTEXTXY without a trace line (the page writer reports whole pages).
void drawTextXY(int x, int y, const std::string &text);
// Sets what DETECTGRAPH reports: "vga", "ega", "cga" or "herc".
void setAdapter(const std::string &name);
// Makes one registration fail with the given name ("CGA", "Gothic", ...), for tests.
void setFailingRegistration(const std::string &name);
// True when `name` is the name of a driver or font that setFailingRegistration can fail.
bool isRegistrationName(const std::string &name);
// The frame the backends show.
const FrameView &currentFrame();
// The nearest integer, halves away from zero.
int nearest(double v);

// One letter of a text written at a position and the screen box it covers (a text written
// downwards is one piece: its letters do not stand in a row).
struct TextPiece {
    std::string text;
    int x1, y1, x2, y2; // screen pixels, inclusive
};
// What the layer tells the watcher of the screen's texts (the text watch, framework/watch.cpp,
// registers itself): the layer sits below it and calls it only through these.
struct DrawingWatch {
    // A text written at a position: its letters (blanks left out), the width of a blank in its
    // font, and whether it was drawn in the background colour (then it rubs out what it covers).
    void (*text)(const std::vector<TextPiece> &letters, int blankWidth, bool background,
                 bool downwards);
    // A rectangle of the screen cleared to the background: the texts whose middle it covers go.
    void (*cleared)(int x1, int y1, int x2, int y2);
    // A picture of a rectangle of the screen saved into `picture`: it keeps the texts whose
    // middle lies in it.
    void (*saved)(const void *picture, int x1, int y1, int x2, int y2);
    // That picture put back with its corner at (x, y), by PUTIMAGE's operation `op`: a copy
    // covers what was there, an XOR takes away the same texts where they stand or adds them.
    void (*put)(const void *picture, int x, int y, int op);
    // The whole screen cleared.
    void (*clear)();
};
// Registers the watcher; null for none (then the drawing tells no one).
void watchDrawing(const DrawingWatch *watch);
