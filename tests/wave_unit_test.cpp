// The wave module called directly: the wave table, the photon pictures, the barrier and the
// arrow-key decoder, on both adapters.
#include "support/harness.h"

#include "../light/lessons.h"
#include "../light/wave.h"

#include "../backends/headless.h"

#include "../framework/crt.h"
#include "../framework/heap.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

void startGraphics(const std::string &adapter, const std::string &keys = "") {
    Options o;
    o.headless = true;
    o.keys = keys;
    std::string error;
    setPlatform(makeHeadlessPlatform(o, error));
    setAdapter(adapter);
    int xdim1, ydim1, xloc1, yloc1;
    INITIALIZE(xdim1, ydim1, xloc1, yloc1, X1LINE);
}

std::vector<uint8_t> screen() {
    const FrameView &f = currentFrame();
    return std::vector<uint8_t>(f.pixels, f.pixels + size_t(f.width) * f.height);
}

class WaveModule : public ::testing::TestWithParam<const char *> {};

TEST_P(WaveModule, WaveTableHoldsOnePeriodEveryFortyDesignColumnsAndZerosElsewhere) {
    startGraphics(GetParam());
    WAVEARRAY.fill(77); // whatever an earlier opening of the menu left
    MAKEWAVEARRAY();
    // Worked by hand: the amplitude is 3.75 rows of the 200-row design, so 3.75 on CGA
    // (GETMAXY 199) and 479 / 199 * 3.75 = 9.02638... on VGA (GETMAXY 479). Entry X holds the
    // amplitude times sin(4 pi (X / D) / 80), rounded: one period every 40 design columns, so
    // 5 design columns in is an eighth of a period (sin = 0.7071: 2.65 -> 3 on CGA, 6.38 -> 6
    // on VGA), 10 a quarter (the peak: 4 and 9), 20 a half (0), 30 three quarters (-4 and -9),
    // and the last entry, 450, is 450 design columns in on CGA (11.25 periods: the peak, 4) and
    // 225 on VGA (5.625 periods: sin = -0.7071, -6).
    const bool cga = D == 1;
    EXPECT_NEAR(AMPLITUDE, cga ? 3.75 : 9.0263819, 1e-6);
    const struct {
        int designColumn, cga, vga;
    } samples[] = {{5, 3, 6}, {10, 4, 9}, {20, 0, 0}, {30, -4, -9}, {35, -3, -6}, {40, 0, 0}};
    for (const auto &s : samples) {
        const int x = s.designColumn * D;
        EXPECT_EQ(WAVEARRAY[size_t(x)], cga ? s.cga : s.vga) << "entry " << x;
    }
    EXPECT_EQ(WAVEARRAY[450], cga ? 4 : -6);
    // Every entry the lessons read repeats 40 design columns on; the others hold 0.
    for (int x = 0; x <= 450; ++x) {
        bool written = x > 0 && x % D == 0;
        if (!written) {
            EXPECT_EQ(WAVEARRAY[size_t(x)], 0) << "unread entry " << x;
        } else if (x + 40 * D <= 450) {
            EXPECT_EQ(WAVEARRAY[size_t(x)], WAVEARRAY[size_t(x + 40 * D)]) << x;
        }
    }
}

TEST_P(WaveModule, PhotonPicturesAreSavedAndTakenOffTheScreen) {
    startGraphics(GetParam());
    HeapMark mark = MARK();
    size_t blocks = heapBlocks(), used = heapUsed();
    LASER();
    std::vector<uint8_t> before = screen();
    MAKEPHOTON();
    int hb = D == 1 ? 8 : 18;
    unsigned size = IMAGESIZE(LOCPHOTX + D, LOCPHOTY - hb, LOCPHOTX + 80, LOCPHOTY + hb);
    EXPECT_EQ(heapBlocks(), blocks + 2);
    EXPECT_EQ(heapUsed(), used + 2 * size);
    ASSERT_NE(GAMMAP3, nullptr);
    ASSERT_NE(DOUBLE, nullptr);
    // On a wide screen the box starts two columns right of the muzzle and ends 80 columns from it:
    // the single packet's first sample and its last three stay.
    std::vector<uint8_t> after = screen();
    int w = GETMAXX() + 1;
    for (size_t i = 0; i < after.size(); ++i) {
        int x = int(i) % w;
        bool tail = D == 2 && (x == LOCPHOTX + 1 || (x >= LOCPHOTX + 81 && x <= LOCPHOTX + 83));
        if (!tail) {
            ASSERT_EQ(after[i], before[i]) << "pixel " << x << "," << int(i) / w;
        }
    }
    EXPECT_EQ(WAVEPHOARRAY[0], 0);
    EXPECT_EQ(WAVEPHOARRAY[1], 0);
    int top = 0;
    for (int v : WAVEPHOARRAY) top = std::max(top, std::abs(v));
    EXPECT_GE(top, hb - 2);
    EXPECT_LE(top, hb);
    // Put back where they were made, the pictures show the packet in front of the muzzle.
    PUTIMAGE(LOCPHOTX + D, LOCPHOTY - hb, GAMMAP3, XORPUT);
    EXPECT_NE(GETPIXEL(LOCPHOTX + (D == 1 ? 1 : 2), LOCPHOTY), 0);
    RELEASE(mark);
    EXPECT_EQ(heapBlocks(), blocks);
    EXPECT_EQ(heapUsed(), used);
}

TEST_P(WaveModule, DrawingTheBarrierTwiceLeavesTheSamePicture) {
    startGraphics(GetParam());
    DRAWHOLES(X1LINE, designY(170));
    std::vector<uint8_t> once = screen();
    DRAWHOLES(X1LINE, designY(170));
    EXPECT_EQ(frameDifference(once, screen(), GETMAXX() + 1), "");
    EXPECT_EQ(GETPIXEL(X1LINE, designY(47.5)), 0);
    EXPECT_EQ(GETPIXEL(X1LINE, designY(67.5)), 0);
    EXPECT_NE(GETPIXEL(X1LINE, designY(57.5)), 0);
}

TEST_P(WaveModule, ArrowMoveSetsTheFlagOnlyForExtendedKeys) {
    startGraphics(GetParam(), "M P <Right> x <Up> <Down>");
    struct {
        bool start;
        char ch;
        bool right;
    } steps[] = {{false, 'M', false}, {true, 'P', true}, {false, 'M', true},
                 {true, 'x', true},   {true, 'H', true}, {true, 'P', false}};
    for (auto &s : steps) {
        bool gor = s.start;
        char c = READKEY();
        ARROWMOVE(gor, c);
        EXPECT_EQ(c, s.ch);
        EXPECT_EQ(gor, s.right) << "key " << s.ch;
    }
}

TEST_P(WaveModule, EachPageClearsTheLastOneAndItsPrompt) {
    startGraphics(GetParam());
    SETTEXTJUSTIFY(0, 2);
    WAVETEXT(2);
    std::vector<uint8_t> alone = screen();
    CLEARDEVICE();
    WAVETEXT(13); // a longer prompt than page 2's
    WAVETEXT(2);
    EXPECT_EQ(frameDifference(alone, screen(), GETMAXX() + 1), "");
    // The window stands below the laser and left of the barrier.
    EXPECT_EQ(MAKEWAVU::XDIM1, D == 1 ? 5 : 10);
    EXPECT_EQ(MAKEWAVU::XLOC1, D == 1 ? 149 : 298);
    EXPECT_LT(MAKEWAVU::XLOC1 + 4 * D, X1LINE);
}

INSTANTIATE_TEST_SUITE_P(Adapters, WaveModule, ::testing::Values("vga", "cga"),
                         [](const auto &test) { return std::string(test.param); });

} // namespace
