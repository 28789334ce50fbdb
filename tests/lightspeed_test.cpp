// The light-speed pictures and lessons called directly: where every moving picture stands at
// each clock tick and at each wait, read from the frame, on CGA and on VGA.
#include "support/harness.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/graphwrf.h"
#include "../framework/heap.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../framework/title.h"
#include "../light/lessons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

// The shell's globals that the lessons use.
char CHMAIN = ' ';
HeapMark HEAPMARKPTR = 0;

namespace {

using Frame = std::vector<uint8_t>;

// A backend that hands out keys, lets the test look at the frame at every tick and every key
// read, and keeps a virtual clock.
class Probe final : public Platform {
  public:
    std::deque<uint8_t> keys;             // read by blocking reads, in order
    size_t pendingAfterDelays = SIZE_MAX; // a key is pending once this many 100 ms waits passed
    size_t pendingKeys = 0;               // or this many keys at the front are pending at once
    std::function<void()> onTone, onRead;
    bool ranOut = false;
    uint64_t t = 0;
    std::vector<char> log; // 'p' a key poll, 'd' a 100 ms wait
    size_t delays = 0;

    uint64_t nowUs() override { return t; }
    void sleepUs(uint64_t us) override {
        t += us;
        if (us == 100000) {
            ++delays;
            log.push_back('d');
        }
    }
    void show(const FrameView &, bool) override {}
    bool keyPending() override {
        log.push_back('p');
        return (delays >= pendingAfterDelays || pendingKeys > 0) && !keys.empty();
    }
    uint8_t readKey() override {
        if (onRead) onRead();
        if (keys.empty()) {
            ranOut = true;
            return 'Q';
        }
        uint8_t k = keys.front();
        keys.pop_front();
        if (pendingKeys > 0) --pendingKeys;
        return k;
    }
    void tone(int hz) override {
        if (hz == 1000 && onTone) onTone();
    }
};

Frame frame() {
    const FrameView &f = currentFrame();
    return Frame(f.pixels, f.pixels + size_t(f.width) * f.height);
}

// x of the leftmost or rightmost pixel on row y that differs between two frames, or -1.
int changedEdge(const Frame &before, const Frame &now, int y, bool rightmost) {
    int w = GETMAXX() + 1, found = -1;
    for (int x = 0; x < w; ++x)
        if (before[size_t(y) * w + x] != now[size_t(y) * w + x]) {
            found = x;
            if (!rightmost) break;
        }
    return found;
}

// Leftmost set pixel over rows y0..y1, or -1.
int leftmostSet(const Frame &f, int y0, int y1) {
    int w = GETMAXX() + 1, best = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < w; ++x)
            if (f[size_t(y) * w + x]) {
                if (best < 0 || x < best) best = x;
                break;
            }
    return best;
}

uint8_t at(const Frame &f, int x, int y) {
    return f[size_t(y) * (GETMAXX() + 1) + x];
}

class Lesson : public ::testing::TestWithParam<const char *> {
  protected:
    Probe *probe = nullptr;
    bool cga() const { return std::string(GetParam()) == "cga"; }

    void SetUp() override {
        auto p = std::make_unique<Probe>();
        probe = p.get();
        setPlatform(std::move(p));
        setAdapter(GetParam());
        int a, b, c, d, e;
        INITIALIZE(a, b, c, d, e);
        // As the shell starts: drawing colour and text style, then the title's pictures.
        SETCOLOR(D == 1 ? 15 : 14);
        if (D == 2) {
            SETTEXTSTYLE(0, 0, 2);
            SETUSERCHARSIZE(2, 1, 1, 1);
        } else {
            SETTEXTSTYLE(0, 0, 1);
        }
        probe->keys = {13};
        probe->pendingAfterDelays = 1;
        COPYWRITE();
        probe->pendingAfterDelays = SIZE_MAX;
        probe->log.clear();
        CLEARDEVICE();
        SETTEXTJUSTIFY(0, 2);
    }
    void TearDown() override {
        EXPECT_FALSE(probe->ranOut) << "the lesson read more keys";
        RELEASE(HEAPMARKPTR); // as the menu gives back what a lesson took
    }

    void keys(std::initializer_list<uint8_t> k) { probe->keys.assign(k); }
};

std::string adapterName(const ::testing::TestParamInfo<const char *> &i) {
    return i.param;
}

// ---- The light-speed test device ----

TEST_P(Lesson, TestDeviceGeometryAndTheWaveDots) {
    Frame setUp;
    probe->onRead = [&] {
        if (setUp.empty()) setUp = frame();
    };
    keys({13, 13});
    char ch = ' ';
    LITEVELOCITY(ch);
    ASSERT_FALSE(setUp.empty());
    const int cx = cga() ? 160 : 320, cy = cga() ? 66 : 160, r = cga() ? 20 : 48;
    const int p1 = cga() ? 96 : 192, p2 = cga() ? 223 : 447, bench = cga() ? 133 : 319;
    const int b1 = cga() ? 32 : 64, b2 = cga() ? 287 : 575, wy = cga() ? 110 : 265;
    // Arms from the posts to the dial, which crosses the arm row only at its left and right.
    for (int x = 0; x <= GETMAXX(); ++x) {
        bool arm = (x >= p1 && x <= cx - r) || (x >= cx + r && x <= p2);
        EXPECT_EQ(at(setUp, x, cy) != 0, arm) << "arm row at x " << x;
    }
    for (int x = 0; x <= GETMAXX(); ++x)
        EXPECT_EQ(at(setUp, x, bench) != 0, x >= b1 && x <= b2) << "bench at x " << x;
    for (int y = cy; y <= bench; ++y) {
        EXPECT_NE(at(setUp, p1, y), 0) << "first post at y " << y;
        EXPECT_NE(at(setUp, p2, y), 0) << "second post at y " << y;
    }
    // The 22 dots, below (positive) or above the centre line, and nothing else on that band
    // left of the first post.
    const int offsets[22] = {0,  5,  9,   12,  14,  15,  14,  12, 9,  5, 0,
                             -5, -9, -12, -14, -15, -14, -12, -9, -5, 0, 5};
    const int D_ = cga() ? 1 : 2;
    int set = 0;
    for (int y = wy - 15; y <= wy + 15; ++y)
        for (int x = 0; x < p1; ++x) set += at(setUp, x, y) != 0;
    int expected = 0;
    for (int k = 0; k < 22; ++k) {
        int x = 4 * D_ * k;
        if (x >= p1) continue;
        ++expected;
        EXPECT_EQ(at(setUp, x, wy + offsets[k]), cga() ? 3 : 14) << "dot " << k;
    }
    EXPECT_EQ(set, expected);
}

TEST_P(Lesson, TestDeviceTicksEverySixteenthOfTheTravelAndStopsAtTheEighth) {
    Frame start;
    std::vector<int> ticks;
    const int wy = cga() ? 110 : 265, D_ = cga() ? 1 : 2;
    // The right-most dot of the centre line (k = 20) of the copy one pixel right.
    auto waveX = [&] { return changedEdge(start, frame(), wy, true) - 80 * D_ - 1; };
    int reads = 0, atStop = -1;
    Frame stopFrame;
    probe->onRead = [&] {
        if (reads == 0) start = frame();
        if (reads == 1) {
            atStop = waveX();
            stopFrame = frame();
        }
        ++reads;
    };
    probe->onTone = [&] { ticks.push_back(waveX()); };
    keys({13, 13});
    char ch = ' ';
    LITEVELOCITY(ch);
    EXPECT_EQ(ch, 13);
    std::vector<int> want;
    for (int i = 0; i < 8; ++i) want.push_back((cga() ? 24 : 48) + i * (cga() ? 16 : 32));
    EXPECT_EQ(ticks, want);
    EXPECT_EQ(atStop, want.back()) << "the clock stops at its eighth tick";
    EXPECT_EQ(waveX(), cga() ? 232 : 464) << "end of the run";
    // The hand points at 10:30, towards the mark C, and not at 4:30.
    const int cx = cga() ? 160 : 320, cy = cga() ? 66 : 160;
    const int dx = cga() ? 14 : 34, dy = cga() ? 12 : 34;
    EXPECT_NE(at(stopFrame, cx - dx / 2, cy - dy / 2), 0);
    EXPECT_EQ(at(stopFrame, cx + dx / 2, cy + dy / 2), 0);
}

TEST_P(Lesson, TestDeviceRepeatLeavesNothingOfTheFirstRun) {
    // R at the clock stop: the hand is taken back, the wave runs out and a new run starts.
    Frame stops[2];
    int reads = 0;
    std::vector<int> ticks;
    probe->onRead = [&] {
        if (reads == 1 || reads == 2) stops[reads - 1] = frame();
        ++reads;
    };
    probe->onTone = [&] { ticks.push_back(0); };
    keys({13, 'R', 13});
    char ch = ' ';
    LITEVELOCITY(ch);
    EXPECT_EQ(ticks.size(), 16u);
    EXPECT_EQ(frameDifference(stops[0], stops[1], GETMAXX() + 1), "")
        << "the second stop shows exactly what the first showed";
}

// ---- Measuring the speed of light ----

// B's device: its left-most pixel above the light's rows, against where it started.
struct BTracker {
    int startX = -1, rows = 0;
    int shift(const Frame &f) const { return startX - leftmostSet(f, 0, rows); }
};

// One clock of the measuring lesson, run without key steps: what is followed, where its ticks
// fall and where it is at the last key.
struct ClockRun {
    bool followsB; // B's device walking; else the front of A's light wave
    int testMove;  // MEASUREC's arguments
    bool swoosh;
    int ticks;             // ticks heard before the clock stops
    int first[2], step[2]; // where the first tick falls and the step, on CGA and on VGA
    const char *order;     // key reads (k) and ticks (t) in the order they came
    int end[2];            // where it is at the second key's read, on CGA and on VGA
};
// A's stopwatch ticks every eight pixels of the wave from 184 and stops at its eighth tick.
const ClockRun kObserverA{.followsB = false,
                          .testMove = 0,
                          .swoosh = false,
                          .ticks = 8,
                          .first = {184, 368},
                          .step = {8, 16},
                          .order = "kttttttttkk",
                          .end = {256, 512}};
// B walks away from the light and his clock stops at the fifth tick.
const ClockRun kObserverB{.followsB = true,
                          .testMove = 1,
                          .swoosh = true,
                          .ticks = 5,
                          .first = {89, 184},
                          .step = {8, 16},
                          .order = "ktttttkk",
                          .end = {147, 296}};

void runClock(Probe *probe, bool cga, const ClockRun &c) {
    const int d = cga ? 1 : 2, at = cga ? 0 : 1;
    const int locate = cga ? 16 : 48, rowInPicture = cga ? 8 : 19;
    const int wy = locate + rowInPicture;
    Frame start;
    BTracker b;
    b.rows = locate - 1;
    // The right-most dot of the centre line of the half-size wave is dot 20, at 40 * D.
    auto where = [&] {
        return c.followsB ? b.shift(frame())
                          : changedEdge(start, frame(), wy, true) - 40 * d - (d - 1);
    };
    int reads = 0, end = -1;
    std::vector<int> ticks;
    std::string order;
    probe->onRead = [&] {
        if (reads == 0) {
            start = frame();
            b.startX = leftmostSet(start, 0, b.rows);
        }
        if (reads == 2) end = where();
        ++reads;
        order += 'k';
    };
    probe->onTone = [&] {
        ticks.push_back(where());
        order += 't';
    };
    probe->keys.assign({13, 13, 13});
    READPROMPT = true;
    SYNCHRONIZE = false;
    VIEWOFB = false;
    char ch = ' ';
    MEASUREC(c.testMove, c.swoosh, ch);
    EXPECT_EQ(ch, 13);
    std::vector<int> want;
    for (int i = 0; i < c.ticks; ++i) want.push_back(c.first[at] + i * c.step[at]);
    EXPECT_EQ(ticks, want);
    EXPECT_EQ(order, c.order) << "the clock stops at tick " << c.ticks;
    EXPECT_EQ(end, c.end[at]);
}

TEST_P(Lesson, ObserverAClockTicksEveryEightPixelsFrom184) {
    runClock(probe, cga(), kObserverA);
}

TEST_P(Lesson, ObserverBWalksAndHisClockStopsAtTheFifthTick) {
    runClock(probe, cga(), kObserverB);
}

TEST_P(Lesson, KeySteppedRunsWaitAtEveryTick) {
    // ZIPBY after the first page: B walks on and his clock stops at the fifth tick; A's
    // stopwatch ticks on to the end. After the second page B stays where the light first met
    // him and his clock runs the eight ticks.
    for (bool viewOfB : {false, true}) {
        SCOPED_TRACE(viewOfB ? "B left where the light met him" : "B walking on");
        CLEARDEVICE();
        BTracker b;
        b.rows = (cga() ? 16 : 48) - 1;
        int reads = 0, end = -1;
        std::vector<int> ticks;
        std::string order;
        int aDevice = -1;
        probe->onRead = [&] {
            if (reads == 0) {
                b.startX = leftmostSet(frame(), 0, b.rows);
                aDevice = leftmostSet(frame(), cga() ? 36 : 87, cga() ? 69 : 170);
            }
            end = b.shift(frame());
            ++reads;
            order += 'k';
        };
        probe->onTone = [&] {
            ticks.push_back(b.shift(frame()));
            order += 't';
        };
        probe->keys.assign(viewOfB ? 10 : 11, 13);
        SYNCHRONIZE = true;
        VIEWOFB = viewOfB;
        ZIPBY();
        EXPECT_EQ(CHMAIN, 13);
        const int first = cga() ? 89 : 184, every = cga() ? 8 : 16;
        std::vector<int> want;
        for (int i = 0; i < 8; ++i) want.push_back(viewOfB ? first : first + i * every);
        EXPECT_EQ(ticks, want);
        // Each tick waits for its key before it sounds; the walking B's stop waits once more.
        std::string kt4 = "ktktktkt";
        EXPECT_EQ(order, viewOfB ? "k" + kt4 + kt4 + "k" : "k" + kt4 + "kt" + "k" + "ktktkt" + "k");
        EXPECT_EQ(end, viewOfB ? first : cga() ? 148 : 304) << "where B is at the end";
        EXPECT_EQ(aDevice, cga() ? 99 : 199) << "A's device";
        EXPECT_TRUE(probe->keys.empty());
    }
}

// ---- The shrinking picture ----

TEST_P(Lesson, ShrinkingPictureStagesStopWhereTheyShould) {
    const int locate = cga() ? 16 : 48, rowInPicture = cga() ? 8 : 19;
    const int stage1Row = locate + rowInPicture;
    const int laterRow = locate + (cga() ? 37 : 89) + rowInPicture;
    std::vector<Frame> waits;
    probe->onRead = [&] { waits.push_back(frame()); };
    keys({13, ' ', 13, ' ', 13});
    char ch = ' ';
    SHRINKIT(ch);
    EXPECT_EQ(ch, 13);
    ASSERT_EQ(waits.size(), 5u);
    // A's light at each wait: its first dot lies on the centre line at its left edge.
    Frame blank(waits[0].size(), 0);
    EXPECT_EQ(changedEdge(blank, waits[0], stage1Row, false), cga() ? 82 : 164);
    // A's device: its bench runs along its bottom row from its left edge.
    EXPECT_EQ(leftmostSet(waits[0], cga() ? 36 : 87, cga() ? 69 : 170), cga() ? 92 : 183);
    std::vector<int> stops;
    for (int i = 1; i <= 3; ++i)
        stops.push_back(changedEdge(waits[0], waits[size_t(i)], laterRow, false));
    EXPECT_EQ(stops, cga() ? (std::vector<int>{98, 146, 210}) : (std::vector<int>{196, 292, 420}));
    EXPECT_EQ(frameDifference(blank, frame(), GETMAXX() + 1), "")
        << "the lesson clears the screen as it returns";
}

TEST_P(Lesson, ShrinkingPictureRepeatsRestoreTheirStage) {
    // R at the first page runs stage 1 again; R at the third runs stage 3 again with the page
    // left standing. Every picture is put twice in XOR, so each repeat ends on the same screen.
    std::vector<Frame> waits;
    probe->onRead = [&] { waits.push_back(frame()); };
    keys({'r', 13, 'R', ' ', 'R', 13, ' ', 13});
    char ch = ' ';
    SHRINKIT(ch);
    EXPECT_EQ(ch, 13);
    ASSERT_EQ(waits.size(), 8u);
    EXPECT_EQ(waits[0], waits[1]) << "stage 1 repeated";
    EXPECT_EQ(waits[3], waits[4]) << "stage 3 repeated";
    EXPECT_NE(waits[1], waits[2]);
}

TEST_P(Lesson, ShrinkingPictureKeys) {
    struct Case {
        std::vector<uint8_t> keys;
        size_t pending; // keys pending while stage 1 runs
        char result;
        size_t reads; // blocking reads
    };
    const Case cases[] = {
        {{'q'}, 1, 'Q', 0},                             // a pending Q ends stage 1
        {{'x', 13, ' ', 13, ' ', 13}, 1, 13, 5},        // another pending key is ignored
        {{'Q'}, 0, 'Q', 1},                             // Q at the first page
        {{13, 'x', 'q'}, 0, 'Q', 3},                    // Q at the second
        {{13, ' ', 'Q'}, 0, 'Q', 3},                    // the third
        {{13, ' ', 13, 'Q'}, 0, 'Q', 4},                // the fourth
        {{13, ' ', 13, ' ', ' ', 'R', 'q'}, 0, 'Q', 7}, // the last takes only Enter and Q
        {{13, ' ', 13, ' ', 'x', 13}, 0, 13, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << c.keys.size() << " keys");
        CLEARDEVICE();
        probe->keys.assign(c.keys.begin(), c.keys.end());
        probe->pendingKeys = c.pending;
        size_t reads = 0;
        probe->onRead = [&] { ++reads; };
        char ch = ' ';
        SHRINKIT(ch);
        EXPECT_EQ(ch, c.result);
        EXPECT_EQ(reads - c.pending, c.reads);
        EXPECT_TRUE(probe->keys.empty());
        RELEASE(HEAPMARKPTR);
    }
}

// ---- The title screen ----

TEST_P(Lesson, TitlePassesHaveSixtyNineStepsOfAboutATenthOfASecond) {
    CLEARDEVICE();
    probe->log.clear();
    probe->delays = 0;
    probe->pendingAfterDelays = 150; // a key comes during the twelfth step of the third pass
    probe->keys = {'q', 'x'};
    std::vector<uint64_t> passStarts;
    uint64_t keyAt = 0;
    probe->onRead = [&] { keyAt = probe->t; };
    COPYWRITE();
    probe->pendingAfterDelays = SIZE_MAX;
    EXPECT_EQ(probe->keys.size(), 1u) << "the title reads one key: Q does not end the program";
    EXPECT_EQ(HEAPMARKPTR, MARK()) << "the heap is marked last";
    // Passes begin where the animation polls twice in a row.
    std::string log(probe->log.begin(), probe->log.end());
    std::vector<int> steps;
    for (size_t i = log.find("pp"); i != std::string::npos; i = log.find("pp", i + 2)) {
        size_t next = log.find("pp", i + 2);
        std::string pass = log.substr(i, next == std::string::npos ? std::string::npos : next - i);
        steps.push_back(int(std::count(pass.begin(), pass.end(), 'd')));
    }
    // The last two polls find the key and end the step's pass and the animation.
    EXPECT_EQ(steps, (std::vector<int>{69, 69, 12, 0}));
    EXPECT_EQ(probe->delays, 150u) << "the key ends the animation at the end of its step";
    // A step is the 100 ms wait and the drawing: a pass takes seven to nine seconds.
    double msPerStep = keyAt / 1e3 / 150;
    EXPECT_GE(msPerStep, 100.0);
    EXPECT_LT(msPerStep, 130.0);
    // The title box's frame, drawn in its viewport.
    Frame f = frame();
    const int x1 = cga() ? 63 : 126, y1 = cga() ? 71 : 170, x2 = cga() ? 257 : 514,
              y2 = cga() ? 129 : 310;
    for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}, {(x1 + x2) / 2, y1}})
        EXPECT_EQ(at(f, x, y), cga() ? 3 : 14) << x << "," << y;
}

TEST_P(Lesson, TitlePicturesLiveBeforeTheMarkAndAReplayRebuildsThem) {
    size_t blocks = heapBlocks();
    RELEASE(HEAPMARKPTR);
    EXPECT_EQ(heapBlocks(), blocks) << "the title's pictures outlive a lesson";
    HeapMark first = HEAPMARKPTR;
    void *old = SPEEDTESTA;
    probe->keys = {13};
    probe->delays = 0;
    probe->pendingAfterDelays = 1;
    COPYWRITE();
    EXPECT_GT(HEAPMARKPTR, first);
    EXPECT_EQ(heapBlocks(), blocks) << "the replay gives the old pictures back";
    for (void *p : {SPEEDTEST, SPEEDTESTA, SPEEDTESTB, GAMMAP, SHRINK, SHRINKC, SPEED2TEST})
        EXPECT_NE(p, nullptr);
    (void)old;
}

TEST_P(Lesson, BuildingThePicturesLeavesTheScreenAsItWas) {
    titleBox("  DAVOZIVUDUZ!");
    Frame before = frame();
    size_t reads = 0;
    probe->onRead = [&] { ++reads; };
    FIRSTIMAGE = true;
    COPYDONE = false;
    char ch = 'z';
    void *old[] = {SPEEDTEST, SPEEDTESTA, SPEEDTESTB, GAMMAP};
    MEASUREC(0, false, ch);
    COPYDONE = true;
    for (void *p : old) FREEMEM(p); // the new pictures take the title's place
    HEAPMARKPTR = MARK();
    EXPECT_EQ(frameDifference(before, frame(), GETMAXX() + 1), "");
    EXPECT_EQ(ch, 'z');
    EXPECT_EQ(reads, 0u);
    EXPECT_FALSE(FIRSTIMAGE);
}

// EGA's 350 lines are fewer than the shrinking picture's page area wants.
class ShortScreen : public Lesson {};

TEST_P(ShortScreen, ClearingThePageAreaKeepsThePictures) {
    std::vector<Frame> waits;
    probe->onRead = [&] { waits.push_back(frame()); };
    keys({13, 'q'});
    char ch = ' ';
    SHRINKIT(ch);
    ASSERT_EQ(waits.size(), 2u);
    // A's device (at x 183, rows 63 to 119) is still there when the second page is up.
    EXPECT_EQ(leftmostSet(waits[1], 63, 119), 183);
}

INSTANTIATE_TEST_SUITE_P(Ega, ShortScreen, ::testing::Values("ega"), adapterName);

INSTANTIATE_TEST_SUITE_P(Adapters, Lesson, ::testing::Values("cga", "vga"), adapterName);

} // namespace
