#include "graph.h"

#include "fontdata.h"
#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const DrawingWatch *drawingWatch = nullptr; // who hears of the texts drawn (watchDrawing)

constexpr uint32_t kEgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The four fixed CGA palettes of 320x200 mode: entries 1 to 3 as EGA colour numbers.
constexpr int kCgaPalettes[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

// Line style patterns, first pixel in the top bit.
constexpr unsigned kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Stroked-font scale at size 4 (the fonts' normal size), pixels per font unit, calibrated to the
// programs' layouts: Small size 7 writes lines 17 pixels high that fit 20 apart, with capitals 8
// to 12 pixels wide, so that 52-character pages fit across 640 pixels; SansSerif size 5 fits the
// title box.
struct StrokeScale {
    double x, y;
};
constexpr StrokeScale kStrokeScale[4] = {{0.9, 0.9}, {0.25, 0.3}, {0.8, 0.8}, {0.9, 0.9}};
// Size 1 to 10 relative to size 4.
constexpr double kSizeFactor[11] = {1.0,     0.6, 2.0 / 3, 0.75, 1.0, 4.0 / 3,
                                    5.0 / 3, 2.0, 2.5,     3.0,  4.0};
constexpr int kFontTop = -12;   // font units: top of the capitals
constexpr int kFontBottom = 16; // font units: bottom of the descenders
constexpr int kFontHeight = kFontBottom - kFontTop;
// Clearing writes whole bytes of eight pixels at a time, so it costs an eighth of plotting.
constexpr uint64_t kFillBytePixels = 8;

const char *const kImageNames[] = {"CGA",    "EGA/VGA",   "Herc",  "AT&T",   "PC 3270",
                                   "Gothic", "SansSerif", "Small", "Triplex"};

struct State {
    std::string adapter = "vga";
    std::string failing;
    bool open = false;
    int driver = 0, mode = 0;
    int width = 0, height = 0, maxcolour = 15, bpp = 4;
    int cgapalette = -1; // 0..3 in the 4-colour CGA modes
    std::vector<uint8_t> fb;
    FrameView frame;
    int result = GROK;
    int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
    bool clip = true;
    int colour = 15, bkcolour = 0;
    int linestyle = 0, thickness = 1;
    unsigned pattern = 0xFFFF;
    int writemode = 0;
    int font = 0, direction = 0, size = 1;
    bool usersize = false;
    double userx = 1, usery = 1;
    int hjust = 0, vjust = 2;
};

State g;

int reduce(int colour) {
    return colour & g.maxcolour;
}

void updatePalette() {
    ++g.frame.paletteChanges;
    for (int i = 0; i < 16; ++i) g.frame.rgb[i] = 0;
    g.frame.rgb[0] = kEgaPalette[g.bkcolour & 15];
    if (g.maxcolour == 15) {
        for (int i = 1; i < 16; ++i) g.frame.rgb[i] = kEgaPalette[i];
    } else if (g.maxcolour == 3) {
        for (int i = 1; i < 4; ++i) g.frame.rgb[i] = kEgaPalette[kCgaPalettes[g.cgapalette][i - 1]];
    } else {
        g.frame.rgb[1] = kEgaPalette[15];
    }
}

bool onScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < g.width && y < g.height;
}

// Absolute pixel inside the clip region?
bool visible(int ax, int ay) {
    if (!onScreen(ax, ay)) return false;
    if (g.clip) return ax >= g.vx1 && ax <= g.vx2 && ay >= g.vy1 && ay <= g.vy2;
    return true;
}

// Writes one pixel at viewport-relative (x, y) in the given write mode.
void plot(int x, int y, int colour, bool xorMode) {
    int ax = x + g.vx1, ay = y + g.vy1;
    if (!visible(ax, ay)) return;
    uint8_t &p = g.fb[size_t(ay) * g.width + ax];
    p = xorMode ? uint8_t((p ^ colour) & g.maxcolour) : uint8_t(colour);
    ++drawn.pixels;
}

// Pixels of one primitive, gathered so that an XOR primitive touches each pixel only once.
struct Batch {
    std::vector<std::pair<int, int>> pts;
    void add(int x, int y) { pts.emplace_back(x, y); }
    void flush(int colour, bool xorMode) {
        if (xorMode) {
            std::sort(pts.begin(), pts.end());
            pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        }
        for (auto [x, y] : pts) plot(x, y, colour, xorMode);
        pts.clear();
    }
};

// Bresenham line, honouring the line pattern; `step` keeps the pattern position.
void rasterLine(Batch &b, int x1, int y1, int x2, int y2, unsigned pattern, int offset) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    bool steep = dy > dx;
    int err = dx - dy;
    int x = x1, y = y1, i = 0;
    for (;;) {
        if ((pattern >> (15 - (i & 15))) & 1) {
            if (offset == 0)
                b.add(x, y);
            else if (steep)
                b.add(x + offset, y);
            else
                b.add(x, y + offset);
        }
        ++i;
        if (x == x2 && y == y2) break;
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void styledLine(Batch &b, int x1, int y1, int x2, int y2) {
    if (g.thickness == 3) {
        for (int o = -1; o <= 1; ++o) rasterLine(b, x1, y1, x2, y2, g.pattern, o);
    } else {
        rasterLine(b, x1, y1, x2, y2, g.pattern, 0);
    }
}

// Points of an axis-aligned ellipse about (0, 0) (midpoint algorithm).
void ellipsePoints(int rx, int ry, std::vector<std::pair<int, int>> &out) {
    auto four = [&](int x, int y) {
        out.emplace_back(x, y);
        out.emplace_back(-x, y);
        out.emplace_back(x, -y);
        out.emplace_back(-x, -y);
    };
    if (rx <= 0 || ry <= 0) {
        // Degenerate: a line or a point.
        for (int x = -rx; x <= rx; ++x) out.emplace_back(x, 0);
        for (int y = -ry; y <= ry; ++y) out.emplace_back(0, y);
        return;
    }
    double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    int x = 0, y = ry;
    double px = 0, py = 2 * rx2 * y;
    double p = ry2 - rx2 * ry + 0.25 * rx2;
    while (px < py) {
        four(x, y);
        ++x;
        px += 2 * ry2;
        if (p < 0) {
            p += ry2 + px;
        } else {
            --y;
            py -= 2 * rx2;
            p += ry2 + px - py;
        }
    }
    p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
    while (y >= 0) {
        four(x, y);
        --y;
        py -= 2 * rx2;
        if (p > 0) {
            p += rx2 - py;
        } else {
            ++x;
            px += 2 * ry2;
            p += rx2 - py + px;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int aspectX() {
    // Pixel width over pixel height on a 4:3 screen, times 10000.
    return int(std::lround(10000.0 * (4.0 / g.width) / (3.0 / g.height)));
}

int yRadius(int r) {
    int xa, ya;
    GETASPECTRATIO(xa, ya);
    return int(std::lround(double(r) * xa / ya));
}

void drawEllipseArc(int cx, int cy, int r, double a0, double a1, bool full) {
    Batch b;
    int rmin = g.thickness == 3 ? r - 1 : r, rmax = g.thickness == 3 ? r + 1 : r;
    for (int rr = std::max(0, rmin); rr <= rmax; ++rr) {
        std::vector<std::pair<int, int>> pts;
        int ry = yRadius(rr);
        ellipsePoints(rr, ry, pts);
        for (auto [x, y] : pts) {
            if (!full) {
                double ang = std::atan2(-double(y) * (ry > 0 ? double(rr) / ry : 1.0), double(x));
                double deg = ang * 180.0 / M_PI;
                if (deg < 0) deg += 360.0;
                bool in = (deg >= a0 && deg <= a1) || (deg + 360.0 >= a0 && deg + 360.0 <= a1);
                if (!in) continue;
            }
            b.add(cx + x, cy + y);
        }
    }
    b.flush(g.colour, false);
}

// --- text ---

double strokeScaleX() {
    double f = g.usersize ? g.userx : kSizeFactor[g.size];
    return kStrokeScale[g.font - 1].x * f;
}
double strokeScaleY() {
    double f = g.usersize ? g.usery : kSizeFactor[g.size];
    return kStrokeScale[g.font - 1].y * f;
}

const StrokeGlyph &strokeGlyph(unsigned char c) {
    const StrokeFont &f = kStrokeFonts[g.font - 1];
    if (c < 32 || c > 126) c = '?';
    return (strokeScaleX() < kNarrowScale ? f.narrow : f.glyphs)[c - 32];
}

// Pen offsets of each character along the text, in pixels; the last entry is the full width.
std::vector<int> penOffsets(const std::string &s) {
    std::vector<int> pen(s.size() + 1, 0);
    if (g.font == 0) {
        for (size_t i = 0; i <= s.size(); ++i) pen[i] = int(i) * 8 * g.size;
        return pen;
    }
    double sx = strokeScaleX(), acc = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        pen[i] = int(std::lround(acc * sx));
        const StrokeGlyph &gl = strokeGlyph(static_cast<unsigned char>(s[i]));
        acc += gl.right - gl.left;
    }
    pen[s.size()] = int(std::lround(acc * sx));
    return pen;
}

// On EGA's 350 lines the default font from size 2 on is drawn three quarters as tall, so that
// its letters keep the shape they have on VGA's 480 lines and pages laid out for 480 lines fit.
bool squatDefaultFont() {
    return g.font == 0 && g.size >= 2 && g.height == 350;
}

int textHeightPx() {
    if (squatDefaultFont()) return 6 * g.size;
    if (g.font == 0) return 8 * g.size;
    return int(std::lround(kFontHeight * strokeScaleY()));
}

// Maps text-space (u along the text, v down across it) to viewport coordinates.
struct TextFrame {
    int ox, oy; // origin of the text box's top-left in text space
    bool vertical;
    void map(double u, double v, int &x, int &y) const {
        if (!vertical) {
            x = int(std::lround(ox + u));
            y = int(std::lround(oy + v));
        } else {
            // Rotated a quarter turn anticlockwise: the text reads upwards.
            x = int(std::lround(ox + v));
            y = int(std::lround(oy - u));
        }
    }
};

// Where a text written at (x, y) stands, by the current font, size, direction and justification.
TextFrame textFrame(int x, int y, int w, int h) {
    TextFrame tf;
    tf.vertical = g.direction == 1;
    int du = g.hjust == 0 ? 0 : g.hjust == 1 ? -w / 2 : -w;
    int dv = g.vjust == 2 ? 0 : g.vjust == 1 ? -h / 2 : -h;
    if (!tf.vertical) {
        tf.ox = x + du;
        tf.oy = y + dv;
    } else {
        // The text box spans y .. y + w when left-justified; its glyph tops face left.
        tf.ox = x + dv;
        tf.oy = y + w + du;
    }
    return tf;
}

// The letters of a text written at (x, y), blanks left out, each with the screen rectangle it
// covers; a text written downwards is one piece.
std::vector<TextPiece> textPieces(int x, int y, const std::string &s) {
    std::vector<TextPiece> out;
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    if (first == std::string::npos) return out;
    std::vector<int> pen = penOffsets(s);
    int h = textHeightPx();
    TextFrame tf = textFrame(x, y, pen.back(), h);
    if (tf.vertical) {
        int y1 = tf.oy - 1 - (pen[last + 1] - 1), y2 = tf.oy - 1 - pen[first];
        out.push_back({s.substr(first, last + 1 - first), g.vx1 + tf.ox, g.vy1 + y1,
                       g.vx1 + tf.ox + h - 1, g.vy1 + y2});
        return out;
    }
    for (size_t i = first; i <= last; ++i) {
        if (s[i] == ' ') continue;
        int x1 = g.vx1 + tf.ox + pen[i], y1 = g.vy1 + tf.oy;
        out.push_back({std::string(1, s[i]), x1, y1, g.vx1 + tf.ox + pen[i + 1] - 1, y1 + h - 1});
    }
    return out;
}

// With --trace-text-boxes: the screen rectangle that the letters of a text cover, the blanks at
// its ends left out (they show nothing); nothing for a blank text.
void traceTextBox(const std::vector<TextPiece> &letters) {
    if (letters.empty()) return;
    int x1 = letters.front().x1, y1 = letters.front().y1, x2 = x1, y2 = y1;
    for (const auto &l : letters) {
        x1 = std::min(x1, l.x1);
        y1 = std::min(y1, l.y1);
        x2 = std::max(x2, l.x2);
        y2 = std::max(y2, l.y2);
    }
    trace("textbox " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
          " " + std::to_string(y2));
}

void drawText(int x, int y, const std::string &s) {
    if (!g.open) return;
    std::vector<int> pen = penOffsets(s);
    int w = pen.back(), h = textHeightPx();
    TextFrame tf = textFrame(x, y, w, h);
    Batch b;
    if (g.font == 0) {
        int sz = g.size;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            const unsigned char *rows = kFont8x8[c < 128 ? c : '?'];
            // Each of the h pixel rows shows the glyph row it falls in.
            for (int v = 0; v < h; ++v) {
                int r = v * 8 / h;
                for (int col = 0; col < 8; ++col) {
                    if (!((rows[r] >> (7 - col)) & 1)) continue;
                    for (int a = 0; a < sz; ++a) {
                        int px, py;
                        tf.map(pen[i] + col * sz + a, v, px, py);
                        if (tf.vertical) --py; // pixel cells, not points, are rotated
                        b.add(px, py);
                    }
                }
            }
        }
    } else {
        double sx = strokeScaleX(), sy = strokeScaleY();
        const StrokeFont &f = kStrokeFonts[g.font - 1];
        for (size_t i = 0; i < s.size(); ++i) {
            const StrokeGlyph &gl = strokeGlyph(static_cast<unsigned char>(s[i]));
            bool down = false;
            int lx = 0, ly = 0;
            for (int k = 0; k < gl.count; ++k) {
                int vx = f.verts[2 * (gl.first + k)], vy = f.verts[2 * (gl.first + k) + 1];
                if (vx == -128) {
                    down = false;
                    continue;
                }
                int px, py;
                tf.map(pen[i] + (vx - gl.left) * sx, (vy - kFontTop) * sy, px, py);
                if (down) rasterLine(b, lx, ly, px, py, 0xFFFF, 0);
                lx = px;
                ly = py;
                down = true;
            }
        }
    }
    b.flush(g.colour, false);
}

void resetDefaults() {
    g.vx1 = 0;
    g.vy1 = 0;
    g.vx2 = g.width - 1;
    g.vy2 = g.height - 1;
    g.clip = true;
    g.colour = g.maxcolour;
    g.bkcolour = 0;
    g.linestyle = 0;
    g.pattern = 0xFFFF;
    g.thickness = 1;
    g.writemode = 0;
    g.font = 0;
    g.direction = 0;
    g.size = 1;
    g.usersize = false;
    g.hjust = 0;
    g.vjust = 2;
}

void setMode(int w, int h, int maxcolour, int bpp, int cgapalette) {
    g.width = w;
    g.height = h;
    g.maxcolour = maxcolour;
    g.bpp = bpp;
    g.cgapalette = cgapalette;
    g.fb.assign(size_t(w) * h, 0);
    if (drawingWatch) drawingWatch->clear();
    resetDefaults();
    g.frame.width = w;
    g.frame.height = h;
    g.frame.pixels = g.fb.data();
    g.frame.written = &drawn.pixels;
    g.frame.graphics = true;
    updatePalette();
}

unsigned rowBytes(int w) {
    return unsigned((w * g.bpp + 7) / 8);
}

} // namespace

void setAdapter(const std::string &name) {
    g.adapter = name;
}
void setFailingRegistration(const std::string &name) {
    g.failing = name;
}
bool isRegistrationName(const std::string &name) {
    for (const char *n : kImageNames)
        if (name == n) return true;
    return false;
}
const FrameView &currentFrame() {
    return g.frame;
}
bool graphicsOpen() {
    return g.open;
}

int REGISTERBGIDRIVER(BGIIMAGE driver) {
    if (driver > PC3270DRIVERPROC || g.failing == kImageNames[driver]) {
        g.result = GRINVALIDDRIVER;
        return GRINVALIDDRIVER;
    }
    static const int numbers[] = {CGA, EGA, HERCMONO, 6, 10};
    return numbers[driver];
}

int REGISTERBGIFONT(BGIIMAGE font) {
    if (font < GOTHICFONTPROC || g.failing == kImageNames[font]) {
        g.result = GRINVALIDFONT;
        return GRINVALIDFONT;
    }
    static const int numbers[] = {4, 3, 2, 1};
    return numbers[font - GOTHICFONTPROC];
}

void DETECTGRAPH(int &driver, int &mode) {
    if (g.adapter == "cga") {
        driver = CGA;
        mode = 4; // the highest-resolution mode, as detection reports
    } else if (g.adapter == "ega") {
        driver = EGA;
        mode = 1;
    } else if (g.adapter == "herc") {
        driver = HERCMONO;
        mode = 0;
    } else {
        driver = VGA;
        mode = 2;
    }
}

void INITGRAPH(int &driver, int &mode, const char *path) {
    (void)path; // the drivers are in the program image
    g.open = false;
    if (driver == CGA && mode >= 0 && mode <= 3) {
        setMode(320, 200, 3, 2, mode);
    } else if (driver == CGA && mode == 4) {
        setMode(640, 200, 1, 1, -1);
    } else if ((driver == EGA && mode >= 0 && mode <= 2) ||
               (driver == VGA && mode >= 0 && mode <= 2)) {
        int h = mode == 0 ? 200 : (mode == 1 || driver == EGA) ? 350 : 480;
        setMode(640, h, 15, 4, -1);
    } else {
        g.result =
            (driver == CGA || driver == EGA || driver == VGA) ? GRINVALIDMODE : GRNOTDETECTED;
        driver = g.result;
        return;
    }
    g.open = true;
    g.result = GROK;
    g.driver = driver;
    g.mode = mode;
    if (tracing())
        trace("start " + g.adapter + " " + std::to_string(g.width - 1) + " " +
              std::to_string(g.height - 1));
    paceSync();
    activePlatform().show(g.frame, false);
}

int GRAPHRESULT() {
    int r = g.result;
    g.result = GROK;
    return r;
}

std::string GRAPHERRORMSG(int code) {
    switch (code) {
    case GROK:
        return "No error";
    case GRNOINITGRAPH:
        return "Graphics not initialized (use INITGRAPH)";
    case GRNOTDETECTED:
        return "Graphics hardware not detected";
    case GRFILENOTFOUND:
        return "Device driver file not found";
    case GRINVALIDDRIVER:
        return "Invalid device driver file";
    case GRINVALIDMODE:
        return "Invalid graphics mode for selected driver";
    case GRERROR:
        return "Graphics error";
    case GRINVALIDFONT:
        return "Invalid font file";
    default:
        return "Graphics error (" + std::to_string(code) + ")";
    }
}

void CLOSEGRAPH() {
    if (!g.open) return;
    g.open = false;
    g.frame.graphics = false;
    paceSync();
    activePlatform().show(g.frame, false);
}

int GETMAXX() {
    return g.width - 1;
}
int GETMAXY() {
    return g.height - 1;
}
int GETMAXCOLOR() {
    return g.maxcolour;
}

void GETASPECTRATIO(int &xasp, int &yasp) {
    xasp = g.width > 0 ? aspectX() : 10000;
    yasp = 10000;
}

void SETVIEWPORT(int x1, int y1, int x2, int y2, int clip) {
    if (x1 < 0 || y1 < 0 || x2 >= g.width || y2 >= g.height || x1 > x2 || y1 > y2) {
        g.result = GRERROR;
        return;
    }
    g.vx1 = x1;
    g.vy1 = y1;
    g.vx2 = x2;
    g.vy2 = y2;
    g.clip = clip != 0;
}

void CLEARVIEWPORT() {
    if (!g.open) return;
    for (int y = g.vy1; y <= g.vy2; ++y)
        std::memset(&g.fb[size_t(y) * g.width + g.vx1], 0, size_t(g.vx2 - g.vx1 + 1));
    drawn.pixels += uint64_t(g.vx2 - g.vx1 + 1) * (g.vy2 - g.vy1 + 1) / kFillBytePixels;
    if (drawingWatch) drawingWatch->cleared(g.vx1, g.vy1, g.vx2, g.vy2);
}

void CLEARDEVICE() {
    if (!g.open) return;
    std::fill(g.fb.begin(), g.fb.end(), 0);
    drawn.pixels += g.fb.size() / kFillBytePixels;
    if (drawingWatch) drawingWatch->clear();
}

void fullViewport() {
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
}

void clearRect(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, GETMAXX());
    y2 = std::min(y2, GETMAXY());
    if (x1 <= x2 && y1 <= y2) {
        SETVIEWPORT(x1, y1, x2, y2, 1);
        CLEARVIEWPORT();
    }
    fullViewport();
}

void SETCOLOR(int colour) {
    g.colour = reduce(colour);
}
int GETCOLOR() {
    return g.colour;
}

void SETBKCOLOR(int colour) {
    g.bkcolour = colour & 15;
    updatePalette();
}
int GETBKCOLOR() {
    return g.bkcolour;
}

void SETLINESTYLE(int style, unsigned pattern, int thickness) {
    if (style < 0 || style > 4 || (thickness != 1 && thickness != 3)) {
        g.result = GRERROR;
        return;
    }
    g.linestyle = style;
    g.pattern = style == 4 ? (pattern & 0xFFFF) : kLinePatterns[style];
    g.thickness = thickness;
}

void SETWRITEMODE(int mode) {
    g.writemode = mode & 1;
}

void LINE(int x1, int y1, int x2, int y2) {
    if (!g.open) return;
    Batch b;
    styledLine(b, x1, y1, x2, y2);
    b.flush(g.colour, g.writemode == 1);
}

void RECTANGLE(int x1, int y1, int x2, int y2) {
    if (!g.open) return;
    Batch b;
    styledLine(b, x1, y1, x2, y1);
    styledLine(b, x2, y1, x2, y2);
    styledLine(b, x2, y2, x1, y2);
    styledLine(b, x1, y2, x1, y1);
    b.flush(g.colour, g.writemode == 1);
}

void CIRCLE(int x, int y, int radius) {
    if (!g.open || radius < 0) return;
    drawEllipseArc(x, y, radius, 0, 360, true);
}

void ARC(int x, int y, int startAngle, int endAngle, int radius) {
    if (!g.open || radius < 0) return;
    double a0 = ((startAngle % 360) + 360) % 360, a1 = ((endAngle % 360) + 360) % 360;
    if (a1 <= a0 && endAngle != startAngle) a1 += 360;
    if (endAngle - startAngle >= 360) {
        drawEllipseArc(x, y, radius, 0, 360, true);
        return;
    }
    drawEllipseArc(x, y, radius, a0, a1, false);
}

void PUTPIXEL(int x, int y, int colour) {
    if (!g.open) return;
    plot(x, y, reduce(colour), false);
    if (g.bpp == 2) ++drawn.cgaPoints;
}

int GETPIXEL(int x, int y) {
    if (!g.open) return 0;
    int ax = x + g.vx1, ay = y + g.vy1;
    return onScreen(ax, ay) ? g.fb[size_t(ay) * g.width + ax] : 0;
}

void SETTEXTSTYLE(int font, int direction, int size) {
    if (font < 0 || font > 4) {
        g.result = GRINVALIDFONT;
        font = 0;
    }
    g.font = font;
    g.direction = direction == 1 ? 1 : 0;
    if (size == 0 && font != 0) {
        g.usersize = true; // keeps the factors of SETUSERCHARSIZE
        return;
    }
    g.usersize = false;
    g.size = std::clamp(size, 1, 10);
}

void SETUSERCHARSIZE(int multx, int divx, int multy, int divy) {
    if (divx == 0 || divy == 0) return;
    g.userx = double(multx) / divx;
    g.usery = double(multy) / divy;
    // Only the stroked fonts take a free scale; the default font keeps its cell size.
    if (g.font != 0) g.usersize = true;
}

void SETTEXTJUSTIFY(int horiz, int vert) {
    if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
        g.result = GRERROR;
        return;
    }
    g.hjust = horiz;
    g.vjust = vert;
}

void toScreen(int &x, int &y) {
    x += g.vx1;
    y += g.vy1;
}

void drawTextXY(int x, int y, const std::string &text) {
    drawText(x, y, text);
}

void OUTTEXTXY(int x, int y, const std::string &text) {
    if (!g.open) {
        // Without a graphics mode the text goes to the text screen: standard output.
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    if (tracing())
        trace("text " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(g.colour) + " " + traceQuote(text));
    std::vector<TextPiece> letters = textPieces(x, y, text);
    if (tracing() && runtimeOptions().traceTextBoxes) traceTextBox(letters);
    if (drawingWatch)
        drawingWatch->text(letters, penOffsets(" ").back(), g.colour == 0, g.direction == 1);
    drawText(x, y, text);
}

int TEXTWIDTH(const std::string &text) {
    return penOffsets(text).back();
}

int TEXTHEIGHT(const std::string &text) {
    (void)text;
    return textHeightPx();
}

unsigned IMAGESIZE(int x1, int y1, int x2, int y2) {
    unsigned w = unsigned(std::abs(x2 - x1) + 1), h = unsigned(std::abs(y2 - y1) + 1);
    // As the EGA/VGA and CGA drivers count: every plane's row in whole bytes, plus 6.
    if (g.bpp == 4) return 6 + 4 * ((w + 7) / 8) * h;
    return 6 + ((w * unsigned(g.bpp) + 7) / 8) * h;
}

// Picture layout: width - 1 and height - 1 as 16-bit little-endian words, then the rows, each
// packed to the mode's bits per pixel (first pixel in the high bits). That is no larger than
// IMAGESIZE reports.
void GETIMAGE(int x1, int y1, int x2, int y2, void *buffer) {
    if (!buffer) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (drawingWatch) drawingWatch->saved(buffer, x1 + g.vx1, y1 + g.vy1, x2 + g.vx1, y2 + g.vy1);
    auto *p = static_cast<uint8_t *>(buffer);
    p[0] = uint8_t((w - 1) & 0xFF);
    p[1] = uint8_t((w - 1) >> 8);
    p[2] = uint8_t((h - 1) & 0xFF);
    p[3] = uint8_t((h - 1) >> 8);
    unsigned rb = rowBytes(w);
    uint8_t *row = p + 4;
    int per = 8 / g.bpp;
    for (int y = 0; y < h; ++y, row += rb) {
        std::memset(row, 0, rb);
        for (int x = 0; x < w; ++x) {
            int v = GETPIXEL(x1 + x, y1 + y);
            int shift = 8 - g.bpp * (x % per + 1);
            row[x / per] |= uint8_t(v << shift);
        }
    }
}

void PUTIMAGE(int x, int y, const void *buffer, int op) {
    if (!g.open || !buffer) return;
    const auto *p = static_cast<const uint8_t *>(buffer);
    int w = (p[0] | (p[1] << 8)) + 1, h = (p[2] | (p[3] << 8)) + 1;
    if (drawingWatch) drawingWatch->put(buffer, x + g.vx1, y + g.vy1, op);
    unsigned rb = rowBytes(w);
    const uint8_t *row = p + 4;
    int per = 8 / g.bpp, mask = (1 << g.bpp) - 1;
    for (int yy = 0; yy < h; ++yy, row += rb) {
        int ay = y + yy + g.vy1;
        for (int xx = 0; xx < w; ++xx) {
            int ax = x + xx + g.vx1;
            if (!visible(ax, ay)) continue;
            int v = (row[xx / per] >> (8 - g.bpp * (xx % per + 1))) & mask;
            uint8_t &d = g.fb[size_t(ay) * g.width + ax];
            switch (op) {
            case XORPUT:
                d = uint8_t(d ^ v);
                break;
            case ORPUT:
                d = uint8_t(d | v);
                break;
            case ANDPUT:
                d = uint8_t(d & v);
                break;
            case NOTPUT:
                d = uint8_t(~v & g.maxcolour);
                break;
            default:
                d = uint8_t(v);
                break;
            }
            ++drawn.pixels;
        }
    }
}

void watchDrawing(const DrawingWatch *watch) {
    drawingWatch = watch;
}

int nearest(double v) {
    return int(std::lround(v));
}
