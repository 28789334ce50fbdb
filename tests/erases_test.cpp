// What the light tutor's erases leave behind: after each, the screen must hold nothing of what
// was taken off, and a lesson must draw the same whatever drawing modes the lesson before left.
#include "support/harness.h"
#include "support/lightscripts.h"

#include "../framework/png.h"

#include <gtest/gtest.h>

namespace {

struct Screen {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    explicit Screen(const std::string &path) { readPng(path, w, h, px); }
    bool ok() const { return w > 0; }
    uint32_t background() const { return px[size_t(h - 1) * size_t(w)]; }
    // The lit pixels of a rectangle, as "(x,y)" for a failure message; "" when there are none.
    std::string litIn(int x1, int y1, int x2, int y2) const {
        std::string out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x] != background())
                    out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        return out;
    }
};

using namespace lightscripts;

RunResult run(const char *adapter, const std::string &keys) {
    return runLight(kLightTitle + keys, {std::string("--adapter=") + adapter});
}

struct Leftover {
    const char *what;
    const char *adapter;
    std::string keys; // the whole script; it shoots "s" where the erased pixels must be gone
    int x1, y1, x2, y2;
};

class Erase : public ::testing::TestWithParam<Leftover> {};

TEST_P(Erase, LeavesNothingBehind) {
    const Leftover &c = GetParam();
    RunResult r = runLight(c.keys, {std::string("--adapter=") + c.adapter});
    ASSERT_FALSE(r.contains("stalled")) << c.what;
    Screen s(r.shot("s"));
    ASSERT_TRUE(s.ok()) << c.what << ": no snapshot " << r.shot("s");
    EXPECT_EQ(s.litIn(c.x1, c.y1, c.x2, c.y2), "")
        << c.what << " on " << c.adapter << ": pixels left in (" << c.x1 << "," << c.y1 << ")-("
        << c.x2 << "," << c.y2 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Erase,
    ::testing::Values(
        // The rows about the pictures' bottom edge (the bench), left half of the title, shot
        // as the key that ends its animation is read.
        Leftover{"title pictures", "ega", "<wait:1000><shot:s><Enter>Q", 0, 86, 319, 89},
        Leftover{"title pictures", "vga", "<wait:1000><shot:s><Enter>Q", 0, 119, 319, 122},
        Leftover{"title pictures", "cga", "<wait:1000><shot:s><Enter>Q", 0, 49, 159, 52},
        // Observer A's run: nothing at the left edge where the wave started.
        Leftover{"observer A's wave", "vga", kLightTitle + "3<Enter><Enter><shot:s>x<Enter>Q", 0, 0,
                 3, 200},
        Leftover{"observer A's wave", "cga", kLightTitle + "3<Enter><Enter><shot:s>x<Enter>Q", 0, 0,
                 1, 90},
        // The photon packet after its slide into the barrier (at x 311).
        Leftover{"photon packet", "vga", kLightTitle + "A4<Enter><Right><Right><shot:s>QQQ", 300,
                 100, 310, 180},
        // Under A's bench (y 170) in the last stage of the shrinking picture.
        Leftover{"shrinking picture", "vga",
                 kLightTitle + "7<Enter><Space><Enter><shot:s><Space><Enter>Q", 300, 171, 325, 179},
        // The first pass's waves just left of the plate line, as the angled pass begins.
        Leftover{"first pass's waves", "vga", kLightTitle + kAngledPass + "<shot:s>Q", 472, 136,
                 483, 150},
        Leftover{"first pass's waves", "ega", kLightTitle + kAngledPass + "<shot:s>Q", 472, 95, 483,
                 110},
        Leftover{"first pass's waves", "cga", kLightTitle + kAngledPass + "<shot:s>Q", 235, 52, 240,
                 65},
        // The old minus sign right of the fraction while the equation is consolidated.
        Leftover{"old minus sign", "vga", kLightTitle + kConsolidate + "<shot:s><Left>Q", 350, 366,
                 385, 376},
        // The row between the copyright circle and "ALL RIGHTS RESERVED".
        Leftover{"copyright circle", "ega", "<wait:1000><shot:s><Enter>Q", 160, 190, 200, 190},
        Leftover{"copyright circle", "cga", "<wait:1000><shot:s><Enter>Q", 78, 109, 100, 109}),
    [](const auto &test) {
        return caseName({test.param.what, test.param.adapter});
    });

// Pictures that must stay whole: every pixel of a line lit, some of a text, or none of the colour
// that XOR drawing over a yellow line leaves.
enum class Expect { kAllLit, kSomeLit, kNoRed };

struct WholeCase {
    const char *what;
    const char *adapter;
    std::string keys; // the whole script; it shoots "s"
    int x1, y1, x2, y2;
    Expect expect;
};

class Whole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(Whole, KeepsItsPixels) {
    const WholeCase &c = GetParam();
    RunResult r = runLight(c.keys, {std::string("--adapter=") + c.adapter});
    ASSERT_FALSE(r.contains("stalled")) << c.what;
    Screen s(r.shot("s"));
    ASSERT_TRUE(s.ok()) << c.what << ": no snapshot " << r.shot("s");
    int lit = 0, red = 0, all = 0;
    std::string dark;
    for (int y = c.y1; y <= c.y2; ++y)
        for (int x = c.x1; x <= c.x2; ++x, ++all) {
            uint32_t p = s.px[size_t(y) * size_t(s.w) + size_t(x)];
            if (p != s.background()) ++lit;
            if (p == 0xaa0000 || p == 0xff5555) ++red;
            if (p == s.background() && dark.size() < 60)
                dark += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    const std::string where = std::string(c.what) + " on " + c.adapter + ", (" +
                              std::to_string(c.x1) + "," + std::to_string(c.y1) + ")-(" +
                              std::to_string(c.x2) + "," + std::to_string(c.y2) + ")";
    switch (c.expect) {
    case Expect::kAllLit:
        EXPECT_EQ(lit, all) << where << ": expected every pixel lit, dark: " << dark;
        break;
    case Expect::kSomeLit:
        EXPECT_GT(lit, 0) << where << ": expected some lit pixels, saw none";
        break;
    case Expect::kNoRed:
        EXPECT_EQ(red, 0) << where << ": expected no red pixels, saw " << red;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Whole,
    ::testing::Values(
        // The barrier between and below its holes beside the counts per second.
        WholeCase{"barrier", "vga", kLightTitle + kCountsPerSecond + "<shot:s>Q", 311, 121, 311,
                  155, Expect::kAllLit},
        WholeCase{"barrier", "vga", kLightTitle + kCountsPerSecond + "<shot:s>Q", 311, 169, 311,
                  193, Expect::kAllLit},
        // Page 22's outer frame, left side.
        WholeCase{"page 22's frame", "vga", kLightTitle + kPhotonsTo22 + "<shot:s>Q", 6, 198, 6,
                  410, Expect::kAllLit},
        // The photon catch's prompt right of the barrier: "KEY  OR Q)UIT".
        WholeCase{"photon catch prompt", "vga", kLightTitle + kPhotonsTo22 + "<Enter><Up><shot:s>Q",
                  340, 457, 550, 472, Expect::kSomeLit},
        // The frame's rows under A's bench in "What A might think he would see".
        WholeCase{"page frame under A's bench", "vga", kLightTitle + "6<Enter><shot:s><Enter>Q", 20,
                  168, 620, 176, Expect::kNoRed},
        // The lower half of the "C" at the end of the path to C, as the photon comes.
        WholeCase{"C at the end of the path", "ega", kLightTitle + kThirdPhoton + "<shot:s>Q", 312,
                  108, 328, 113, Expect::kSomeLit}),
    [](const auto &test) {
        return caseName({test.param.what, test.param.adapter, std::to_string(test.index)});
    });

// A lesson after one that leaves XOR mode (observer A's run) looks as it does first thing.
TEST(DrawingModes, ALessonDrawsTheSameAfterAnyOther) {
    for (const char *adapter : {"vga", "cga"}) {
        for (const char *lesson : {"2", "7<Enter>"}) {
            RunResult fresh = run(adapter, std::string(lesson) + "<shot:s>Q");
            RunResult after = run(adapter, std::string("3<Enter><Enter>x") + lesson + "<shot:s>Q");
            std::string a = readFile(fresh.shot("s")), b = readFile(after.shot("s"));
            ASSERT_FALSE(a.empty()) << adapter << " " << lesson;
            EXPECT_TRUE(a == b) << "entry " << lesson << " on " << adapter
                                << " after observer A's run: " << after.shot("s")
                                << " differs from the first showing " << fresh.shot("s");
        }
    }
}

} // namespace
