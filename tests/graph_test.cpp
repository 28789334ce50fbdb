// The graphics layer against exact pixels and sizes.
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

struct ModeCase {
    const char *adapter;
    int driver, mode;
    int maxx, maxy, maxcolour, xasp;
};

void openMode(const ModeCase &m) {
    useHeadlessPlatform();
    setAdapter(m.adapter);
    int d = m.driver, md = m.mode;
    INITGRAPH(d, md, "");
    ASSERT_EQ(GRAPHRESULT(), 0);
}

void openVga() {
    openMode({"vga", VGA, 2, 639, 479, 15, 10000});
}
void openCga() {
    openMode({"cga", CGA, 0, 319, 199, 3, 8333});
}

std::vector<uint8_t> screen() {
    const FrameView &f = currentFrame();
    return std::vector<uint8_t>(f.pixels, f.pixels + size_t(f.width) * f.height);
}

// Absolute coordinates of every pixel of colour `c`.
std::set<std::pair<int, int>> pixelsOf(int c) {
    std::set<std::pair<int, int>> out;
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    for (int y = 0; y <= GETMAXY(); ++y)
        for (int x = 0; x <= GETMAXX(); ++x)
            if (GETPIXEL(x, y) == c) out.insert({x, y});
    return out;
}

void scribble(unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 4000; ++i)
        PUTPIXEL(int(rng() % unsigned(GETMAXX() + 1)), int(rng() % unsigned(GETMAXY() + 1)),
                 int(rng() % 16));
}

class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, ReportTheirGeometryColoursAndAspect) {
    const ModeCase &m = GetParam();
    openMode(m);
    EXPECT_EQ(GETMAXX(), m.maxx);
    EXPECT_EQ(GETMAXY(), m.maxy);
    EXPECT_EQ(GETMAXCOLOR(), m.maxcolour);
    int xa, ya;
    GETASPECTRATIO(xa, ya);
    EXPECT_EQ(xa, m.xasp);
    EXPECT_EQ(ya, 10000);
    // Colour numbers beyond the mode's range are reduced to it.
    SETCOLOR(14);
    EXPECT_EQ(GETCOLOR(), 14 & m.maxcolour);
    PUTPIXEL(3, 4, 15);
    EXPECT_EQ(GETPIXEL(3, 4), 15 & m.maxcolour);
    // Index 0 shows the background colour.
    SETBKCOLOR(1);
    EXPECT_EQ(currentFrame().rgb[0], 0x0000AAu);
}

TEST_P(Modes, PictureTwiceInXorRestoresTheScreen) {
    openMode(GetParam());
    scribble(7);
    std::vector<uint8_t> before = screen();
    unsigned size = IMAGESIZE(10, 10, 90, 60);
    void *pic = GETMEM(size);
    GETIMAGE(10, 10, 90, 60, pic);
    for (int x : {0, 37, GETMAXX() - 40}) { // the last one runs off the right edge
        PUTIMAGE(x, 25, pic, XORPUT);
        EXPECT_NE(screen(), before);
        PUTIMAGE(x, 25, pic, XORPUT);
        EXPECT_EQ(frameDifference(before, screen(), GETMAXX() + 1), "") << "at x " << x;
    }
    FREEMEM(pic);
}

TEST_P(Modes, CopyPutReproducesTheRectangleAndTheOtherOpsCombine) {
    openMode(GetParam());
    scribble(11);
    std::vector<int> src, dst;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 13; ++x) {
            src.push_back(GETPIXEL(5 + x, 7 + y));
            dst.push_back(GETPIXEL(100 + x, 50 + y));
        }
    std::vector<uint8_t> pic(IMAGESIZE(5, 7, 17, 14));
    GETIMAGE(5, 7, 17, 14, pic.data());
    EXPECT_EQ(pic[0] | pic[1] << 8, 12);
    EXPECT_EQ(pic[2] | pic[3] << 8, 7);
    struct Op {
        int op;
        int (*f)(int s, int d, int max);
    } ops[] = {{ORPUT, [](int s, int d, int) { return s | d; }},
               {ANDPUT, [](int s, int d, int) { return s & d; }},
               {NOTPUT, [](int s, int, int max) { return ~s & max; }},
               {COPYPUT, [](int s, int, int) { return s; }}};
    for (const Op &o : ops) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 13; ++x) PUTPIXEL(100 + x, 50 + y, dst[size_t(y * 13 + x)]);
        PUTIMAGE(100, 50, pic.data(), o.op);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 13; ++x) {
                size_t i = size_t(y * 13 + x);
                ASSERT_EQ(GETPIXEL(100 + x, 50 + y), o.f(src[i], dst[i], GETMAXCOLOR()))
                    << "op " << o.op << " at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, Modes,
                         ::testing::Values(ModeCase{"vga", VGA, 2, 639, 479, 15, 10000},
                                           ModeCase{"ega", EGA, 2, 639, 349, 15, 7292},
                                           ModeCase{"cga", CGA, 0, 319, 199, 3, 8333}),
                         [](const auto &test) { return std::string(test.param.adapter); });

TEST(ImageSize, CountsAsTheDriversDo) {
    openVga();
    EXPECT_EQ(IMAGESIZE(247, 35, 369, 275), 15430u); // 123 x 241: 4 planes of 16 bytes a row
    EXPECT_EQ(IMAGESIZE(369, 275, 247, 35), 15430u); // corners in either order
    EXPECT_EQ(IMAGESIZE(0, 0, 639, 479), 6u + 4 * 80 * 480);
    EXPECT_EQ(IMAGESIZE(0, 0, 0, 0), 6u + 4);
    openCga();
    EXPECT_EQ(IMAGESIZE(0, 0, 319, 199), 6u + 80 * 200); // two bits a pixel
    EXPECT_EQ(IMAGESIZE(0, 0, 4, 0), 6u + 2);
}

TEST(Image, WholeVgaScreenRoundTrips) {
    openVga();
    scribble(3);
    std::vector<uint8_t> before = screen();
    void *pic = GETMEM(IMAGESIZE(0, 0, GETMAXX(), GETMAXY()));
    GETIMAGE(0, 0, GETMAXX(), GETMAXY(), pic);
    CLEARDEVICE();
    PUTIMAGE(0, 0, pic, COPYPUT);
    EXPECT_EQ(frameDifference(before, screen(), GETMAXX() + 1), "");
    FREEMEM(pic);
}

TEST(Viewport, DrawingIsRelativeAndClipped) {
    openVga();
    SETCOLOR(5);
    SETVIEWPORT(10, 20, 30, 40, 1);
    LINE(-50, 5, 100, 5);
    std::set<std::pair<int, int>> want;
    for (int x = 10; x <= 30; ++x) want.insert({x, 25});
    EXPECT_EQ(pixelsOf(5), want);

    SETVIEWPORT(10, 20, 30, 40, 0); // clipping off: the screen's edge still holds
    LINE(-50, 6, 1000, 6);
    EXPECT_EQ(pixelsOf(5).size(), want.size() + 640);
}

TEST(Viewport, ClearingFillsOnlyTheViewportWithTheBackground) {
    openVga();
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    scribble(5);
    for (int y = 0; y <= GETMAXY(); ++y) PUTPIXEL(0, y, 9);
    SETVIEWPORT(100, 100, 200, 150, 1);
    CLEARVIEWPORT();
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), 1);
    for (int y = 100; y <= 150; ++y)
        for (int x = 100; x <= 200; ++x) ASSERT_EQ(GETPIXEL(x, y), 0);
    EXPECT_EQ(GETPIXEL(0, 120), 9);
    // A viewport outside the screen is refused and the old one stays.
    SETVIEWPORT(10, 10, 700, 20, 1);
    EXPECT_EQ(GRAPHRESULT(), GRERROR);
    PUTPIXEL(0, 0, 4);
    EXPECT_EQ(GETPIXEL(0, 0), 4);
}

struct StyleCase {
    int style;
    std::vector<int> xs; // pixels set among x 0..15 of a horizontal line
};

class LineStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(LineStyles, FollowTheirPatterns) {
    openVga();
    SETCOLOR(7);
    SETLINESTYLE(GetParam().style, 0, 1);
    LINE(0, 10, 15, 10);
    std::set<std::pair<int, int>> want;
    for (int x : GetParam().xs) want.insert({x, 10});
    EXPECT_EQ(pixelsOf(7), want);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, LineStyles,
    ::testing::Values(StyleCase{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                      StyleCase{1, {0, 1, 4, 5, 8, 9, 12, 13}},
                      StyleCase{2, {0, 1, 2, 3, 4, 5, 9, 10, 11, 12}},
                      StyleCase{3, {0, 1, 2, 3, 4, 8, 9, 10, 11, 12}}),
    [](const auto &test) { return "style" + std::to_string(test.param.style); });

TEST(Lines, ThickLinesAreThreePixelsAcross) {
    openVga();
    SETCOLOR(2);
    SETLINESTYLE(0, 0, 3);
    LINE(10, 10, 20, 10); // mostly horizontal: rows above and below
    LINE(50, 10, 50, 20); // mostly vertical: columns left and right
    auto px = pixelsOf(2);
    EXPECT_EQ(px.size(), 33u + 33u);
    for (int y : {9, 10, 11}) EXPECT_TRUE(px.count({15, y})) << "(15, " << y << ")";
    for (int x : {49, 50, 51}) EXPECT_TRUE(px.count({x, 15})) << "(" << x << ", 15)";
}

TEST(Lines, XorLinesAndRectanglesDrawnTwiceVanish) {
    for (auto open : {openVga, openCga}) {
        open();
        scribble(9);
        std::vector<uint8_t> before = screen();
        SETWRITEMODE(1);
        SETCOLOR(3);
        for (int thick : {1, 3}) {
            SETLINESTYLE(0, 0, thick);
            for (int pass = 0; pass < 2; ++pass) {
                LINE(5, 5, 150, 90);
                RECTANGLE(20, 30, 120, 80);
            }
            EXPECT_EQ(frameDifference(before, screen(), GETMAXX() + 1), "")
                << "thickness " << thick;
        }
        // One XOR rectangle sets every pixel of its outline once, corners included.
        CLEARDEVICE();
        SETLINESTYLE(0, 0, 1);
        RECTANGLE(10, 10, 14, 13);
        EXPECT_EQ(pixelsOf(3).size(), 14u);
        SETWRITEMODE(0);
    }
}

TEST(Circles, AreRoundUnderTheAspectRatio) {
    openVga();
    SETCOLOR(4);
    CIRCLE(100, 100, 10);
    auto px = pixelsOf(4);
    for (auto p : {std::pair{110, 100}, {90, 100}, {100, 90}, {100, 110}})
        EXPECT_TRUE(px.count(p)) << "(" << p.first << ", " << p.second << ")";
    for (auto [x, y] : px) EXPECT_NEAR(std::hypot(x - 100, y - 100), 10.0, 0.75);

    openCga(); // pixels taller than wide: the y radius is 10 x 0.8333
    SETCOLOR(1);
    CIRCLE(100, 100, 10);
    px = pixelsOf(1);
    EXPECT_TRUE(px.count({110, 100}));
    EXPECT_TRUE(px.count({100, 92}));
    EXPECT_TRUE(px.count({100, 108}));
    EXPECT_FALSE(px.count({100, 90}));
}

TEST(Circles, ArcsRunAnticlockwiseFromThreeOClock) {
    openVga();
    SETCOLOR(6);
    ARC(100, 100, 0, 90, 20);
    auto px = pixelsOf(6);
    EXPECT_TRUE(px.count({120, 100}));
    EXPECT_TRUE(px.count({100, 80}));
    for (auto [x, y] : px) {
        EXPECT_GE(x, 100);
        EXPECT_LE(y, 100);
    }
    CLEARDEVICE();
    ARC(100, 100, 270, 90, 20); // through 0 degrees
    px = pixelsOf(6);
    EXPECT_TRUE(px.count({120, 100}));
    for (auto [x, y] : px) EXPECT_GE(x, 100);
}

TEST(Text, DefaultFontCellsAreEightPixelsTimesTheSize) {
    openVga();
    for (int size : {1, 2, 3}) {
        SETTEXTSTYLE(0, 0, size);
        EXPECT_EQ(TEXTWIDTH("ABC"), 24 * size);
        EXPECT_EQ(TEXTHEIGHT("ABC"), 8 * size);
    }
    SETTEXTSTYLE(0, 0, 2);
    SETUSERCHARSIZE(2, 1, 1, 1); // the default font keeps its cell size
    EXPECT_EQ(TEXTWIDTH("A"), 16);
    EXPECT_EQ(TEXTHEIGHT("A"), 16);
}

TEST(Text, StrokedFontsScaleWithSizeAndUserSize) {
    openVga();
    SETTEXTSTYLE(2, 0, 7);
    int w7 = TEXTWIDTH("WAVE"), h7 = TEXTHEIGHT("WAVE");
    SETTEXTSTYLE(2, 0, 4);
    EXPECT_NEAR(double(w7) / TEXTWIDTH("WAVE"), 2.0, 0.1);
    SETUSERCHARSIZE(2, 1, 1, 1); // twice the normal width, normal height
    EXPECT_NEAR(double(TEXTWIDTH("WAVE")) / (w7 / 2.0), 2.0, 0.1);
    EXPECT_NEAR(TEXTHEIGHT("WAVE"), h7 / 2.0, 1.0);
    // The sphere-mass pages: Small size 7 lines 20 pixels apart, 52 characters across 640.
    SETTEXTSTYLE(2, 0, 7);
    EXPECT_LE(TEXTHEIGHT("X"), 20);
    EXPECT_LT(TEXTWIDTH(std::string(52, 'N')), 600);
    EXPECT_GE(TEXTWIDTH("W"), 8);
}

TEST(Text, JustificationPlacesTheTextBox) {
    openVga();
    SETCOLOR(15);
    SETTEXTSTYLE(0, 0, 1);
    struct Case {
        int h, v;
        int left, top; // expected top-left of the 24x8 box of "HHH" written at (100, 50)
    } cases[] = {{0, 2, 100, 50}, {1, 2, 88, 50}, {2, 2, 76, 50}, {0, 1, 100, 46}, {1, 0, 88, 42}};
    for (const Case &c : cases) {
        CLEARDEVICE();
        SETTEXTJUSTIFY(c.h, c.v);
        OUTTEXTXY(100, 50, "HHH");
        auto px = pixelsOf(15);
        ASSERT_FALSE(px.empty());
        int minx = 1000, miny = 1000, maxx = -1, maxy = -1;
        for (auto [x, y] : px) {
            minx = std::min(minx, x);
            miny = std::min(miny, y);
            maxx = std::max(maxx, x);
            maxy = std::max(maxy, y);
        }
        EXPECT_GE(minx, c.left);
        EXPECT_LE(maxx, c.left + 23);
        EXPECT_GE(miny, c.top);
        EXPECT_LE(maxy, c.top + 7);
    }
}

TEST(Text, IsClippedToTheViewport) {
    openVga();
    SETCOLOR(12);
    SETTEXTSTYLE(0, 0, 2);
    SETTEXTJUSTIFY(0, 2);
    SETVIEWPORT(100, 100, 120, 140, 1);
    OUTTEXTXY(0, 0, "WWWWWW");
    for (auto [x, y] : pixelsOf(12)) {
        EXPECT_GE(x, 100);
        EXPECT_LE(x, 120);
    }
}

TEST(Text, VerticalTextRunsUpwardsInsideItsBox) {
    openVga();
    SETCOLOR(11);
    SETTEXTSTYLE(2, 1, 7);
    SETTEXTJUSTIFY(0, 2);
    int w = TEXTWIDTH("NOTICE"), h = TEXTHEIGHT("NOTICE");
    OUTTEXTXY(600, 66, "NOTICE");
    auto px = pixelsOf(11);
    ASSERT_FALSE(px.empty());
    for (auto [x, y] : px) {
        EXPECT_GE(y, 66 - 6);
        EXPECT_LE(y, 66 + w + 1);
        EXPECT_GE(x, 600 - 6);
        EXPECT_LE(x, 600 + h + 1);
    }
}

// The stroked fonts at the sizes the CGA screens write them: each digit and sign as the pixels
// it sets, from the pen's place, and as rows of '#' for a failure's message.
struct Glyph {
    std::set<std::pair<int, int>> px;
    std::string picture;
};

Glyph strokedGlyph(int font, int size, char c) {
    CLEARDEVICE();
    SETCOLOR(3);
    SETTEXTSTYLE(font, 0, size);
    SETTEXTJUSTIFY(0, 2);
    OUTTEXTXY(10, 10, std::string(1, c));
    Glyph g;
    int h = TEXTHEIGHT("0"), w = TEXTWIDTH(std::string(1, c));
    for (int y = 0; y < h + 2; ++y) {
        for (int x = 0; x < w + 2; ++x) {
            bool on = GETPIXEL(10 + x, 10 + y) == 3;
            if (on) g.px.insert({x, y});
            g.picture += on ? '#' : '.';
        }
        g.picture += '\n';
    }
    return g;
}

TEST(Text, StrokedDigitsAndSignsStayDistinctAtTheCgaSizes) {
    openCga();
    struct Case {
        int font, size;
        const char *where;
    } cases[] = {{2, 4, "Small size 4: the sphere-mass program's texts and numbers"},
                 {2, 6, "Small size 6: the tutorial summary's table"},
                 {3, 3, "SansSerif size 3: the titles"}};
    const std::string chars = "0123456789+-=/.()*?%";
    for (const Case &k : cases) {
        std::vector<Glyph> glyphs;
        SETTEXTSTYLE(k.font, 0, k.size);
        const size_t least = size_t(TEXTWIDTH("0"));
        for (char c : chars) glyphs.push_back(strokedGlyph(k.font, k.size, c));
        for (size_t i = 0; i < chars.size(); ++i)
            for (size_t j = i + 1; j < chars.size(); ++j) {
                std::vector<std::pair<int, int>> diff;
                std::set_symmetric_difference(glyphs[i].px.begin(), glyphs[i].px.end(),
                                              glyphs[j].px.begin(), glyphs[j].px.end(),
                                              std::back_inserter(diff));
                EXPECT_GE(diff.size(), least)
                    << k.where << ": '" << chars[i] << "' and '" << chars[j] << "' differ in "
                    << diff.size() << " pixels\n"
                    << glyphs[i].picture << "\n"
                    << glyphs[j].picture;
            }
    }
}

TEST(Heap, ReleaseToAMarkKeepsOlderBlocks) {
    size_t base = heapUsed();
    void *old = GETMEM(100);
    HeapMark m = MARK();
    void *a = GETMEM(1000);
    void *b = GETMEM(2000);
    (void)a;
    FREEMEM(b);
    EXPECT_EQ(heapUsed(), base + 1100);
    RELEASE(m);
    EXPECT_EQ(heapUsed(), base + 100);
    static_cast<char *>(old)[99] = 1; // still ours
    RELEASE(m);                       // twice is harmless
    FREEMEM(old);
    FREEMEM(nullptr);
    EXPECT_EQ(heapUsed(), base);
}

} // namespace
