// The relativity module called directly: every picture it takes is given back on every way
// out of its lessons, and a reference screen restores any picture exactly.
#include "support/harness.h"

#include "../light/lessons.h"
#include "../light/lorenzo.h"

#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/platform.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// The two pictures the module borrows from the light-speed lessons are made here, before the
// baseline, as the title screen makes them.

namespace {

void *boxPicture(int w, int h) {
    CLEARDEVICE();
    SETWRITEMODE(0);
    SETCOLOR(GETMAXCOLOR());
    RECTANGLE(0, 0, w, h);
    LINE(0, 0, w, h);
    void *p = GETMEM(IMAGESIZE(0, 0, w, h));
    GETIMAGE(0, 0, w, h, p);
    CLEARDEVICE();
    return p;
}

void startGraphics(const char *adapter) {
    useHeadlessPlatform("");
    setAdapter(adapter);
    int xdim, ydim, xloc, yloc, x1line;
    INITIALIZE(xdim, ydim, xloc, yloc, x1line);
    FREEMEM(SPEEDTESTA);
    FREEMEM(SHRINK);
    SPEEDTESTA = boxPicture(nearest(0.4 * GETMAXX()), nearest(0.17 * GETMAXY()));
    SHRINK = boxPicture(nearest(0.2 * GETMAXX()), nearest(0.25 * GETMAXY()));
}

std::vector<uint8_t> screen() {
    const FrameView &f = currentFrame();
    return std::vector<uint8_t>(f.pixels, f.pixels + size_t(f.width) * size_t(f.height));
}

// The keys of a whole time-dilation lesson, one key to an element.
std::vector<std::string> dilationKeys() {
    std::vector<std::string> k;
    auto add = [&](const char *key, int n) {
        for (int i = 0; i < n; ++i) k.push_back(key);
    };
    add("<Right>", 11);
    add("<Space>", 1);
    add("<Left>", 11);
    add("<Right>", 39);
    add("<Left>", 30);
    add("<Enter>", 1);
    add("<Space>", 1);
    add("<Enter>", 1);
    add("<Right>", 19);
    add("<Space>", 1);
    add("<Right>", 31);
    add("<Enter>", 1);
    add("<Left>", 22);
    add("<Enter>", 1);
    add("<Space>", 1);
    return k;
}

class Module : public ::testing::TestWithParam<const char *> {
  protected:
    void SetUp() override { startGraphics(GetParam()); }
};

// Q after any number of keys, from the equation screen and from the lesson run alone: the
// lesson returns Q at once and leaves the heap as it found it, pictures and all.
TEST_P(Module, EveryWayOutGivesBackItsPictures) {
    std::vector<std::string> lesson = dilationKeys();
    struct Entry {
        const char *name;
        void (*run)(char &);
        std::vector<std::string> keys;
    };
    std::vector<std::string> lorenz = {"<Enter>"};
    lorenz.insert(lorenz.end(), lesson.begin(), lesson.end());
    const Entry entries[] = {{"LORENZ", ::LORENZ, lorenz}, {"DILATION", ::DILATION, lesson}};
    for (const Entry &e : entries) {
        for (size_t k = 0; k <= e.keys.size(); ++k) {
            SCOPED_TRACE(std::string(e.name) + " quits after key " + std::to_string(k));
            std::string script;
            for (size_t i = 0; i < k; ++i) script += e.keys[i];
            useHeadlessPlatform(script + "Q");
            CLEARDEVICE();
            size_t used = heapUsed(), blocks = heapBlocks();
            char ch = ' ';
            e.run(ch);
            EXPECT_EQ(ch, k < e.keys.size() ? 'Q' : ' ');
            EXPECT_EQ(heapUsed(), used);
            EXPECT_EQ(heapBlocks(), blocks);
            EXPECT_EQ(LORENZO::TBEQUATION, nullptr);
            EXPECT_EQ(LORENZO::TB1PTR, nullptr);
            EXPECT_EQ(LORENZO::ROOTPTR, nullptr);
        }
    }
}

// The common-sense lesson and its reference screen: memory back on every way out.
TEST_P(Module, CommonSenseGivesBackTheSavedScreen) {
    for (const char *keys : {"<wait:600>Q", "<wait:600>R<Enter>Q", "<wait:600>RR<Enter>Q<Enter>Q",
                             "<wait:600><Enter>R<Enter>Q", "<wait:600><Enter><Enter><Enter>"}) {
        SCOPED_TRACE(keys);
        useHeadlessPlatform(keys);
        size_t used = heapUsed(), blocks = heapBlocks();
        char ch = ' ';
        ::NEWCOMMONSENSE(ch);
        EXPECT_EQ(heapUsed(), used);
        EXPECT_EQ(heapBlocks(), blocks);
    }
}

// Any picture, every colour of the mode, comes back pixel for pixel: closed with Enter, with
// Q, and after another reference screen was opened over it.
TEST_P(Module, ReferenceRestoresAnyScreenExactly) {
    std::mt19937 rng(7);
    struct Case {
        int page;
        const char *keys;
    };
    for (Case c : {Case{1, "<Enter>"}, Case{2, "Q"}, Case{1, "R<Enter><Enter>"},
                   Case{2, "RRQ<Enter><Enter>"}}) {
        SCOPED_TRACE(c.keys);
        for (int y = 0; y <= GETMAXY(); ++y)
            for (int x = 0; x <= GETMAXX(); ++x)
                PUTPIXEL(x, y, int(rng() % unsigned(GETMAXCOLOR() + 1)));
        SETVIEWPORT(10, 10, 100, 100, 1); // the screen is saved whatever the viewport
        std::vector<uint8_t> before = screen();
        useHeadlessPlatform(c.keys);
        size_t used = heapUsed();
        LORENZO::REFERENCE(c.page, ' ');
        EXPECT_EQ(frameDifference(before, screen(), GETMAXX() + 1), "");
        EXPECT_EQ(heapUsed(), used);
    }
}

// The two events: B's device slides past A's and leaves no trail. Taking both devices off
// where they stopped leaves the top of the screen empty.
TEST_P(Module, TestDeviceLeavesNoTrail) {
    std::vector<std::string> keys = dilationKeys();
    std::string script;
    for (size_t i = 0; i < 11 + 1 + 11 + 39 + 30 + 1 + 1; ++i) script += keys[i];
    useHeadlessPlatform(script + "Q"); // Q at the prompt after the second event
    CLEARDEVICE();
    char ch = ' ';
    ::DILATION(ch);
    ASSERT_EQ(ch, 'Q');
    PUTIMAGE(nearest(0.6 * GETMAXX()) - 112 * D, 0, SHRINK, XORPUT);
    PUTIMAGE(nearest(0.287 * GETMAXX()), nearest(0.18 * GETMAXY()), SPEEDTESTA, XORPUT);
    const FrameView &f = currentFrame();
    int lit = 0;
    for (int y = 0; y < designY(72); ++y)
        for (int x = 0; x < f.width; ++x)
            lit += f.pixels[size_t(y) * size_t(f.width) + size_t(x)] != 0;
    EXPECT_EQ(lit, 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, Module, ::testing::Values("cga", "vga"),
                         [](const auto &test) { return std::string(test.param); });

} // namespace
