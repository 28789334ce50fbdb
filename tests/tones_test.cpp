// The lessons' tones on the program's clock: each lasts the length its lesson gives it, however
// quickly the frames around it are drawn, and none runs on past it.
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

namespace {

std::string rep(const std::string &k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k;
    return s;
}

const std::string R = "<Right>", U = "<Up>", E = "<Enter>", kSp = "<Space>";

struct ToneCase {
    const char *name;
    bool mass;
    std::string keys;
    std::map<int, std::pair<long, long>> lengths; // hz: the shortest and longest tone, in ms
    int atLeast;                                  // tones the run must sound
};

class Tones : public ::testing::TestWithParam<ToneCase> {};

TEST_P(Tones, LastTheirLength) {
    const ToneCase &c = GetParam();
    for (const char *adapter : {"vga", "cga"}) {
        std::vector<std::string> args{std::string("--adapter=") + adapter};
        // On CGA the sphere-mass program's introductory page comes in two parts.
        std::string keys = c.mass && std::string(adapter) == "cga" ? "<Enter>" + c.keys : c.keys;
        RunResult r = c.mass ? runMass(keys, args) : runLight(kLightTitle + keys, args);
        ASSERT_EQ(r.exitCode, 0) << c.name << " on " << adapter;
        int tones = 0, hz = 0;
        long from = -1;
        for (size_t i = 0; i < r.trace.size(); ++i) {
            const std::string &l = r.trace[i];
            if (l.rfind("sound ", 0) == 0) {
                hz = std::stoi(l.substr(6));
                from = r.times[i];
            } else if (l == "nosound" && from >= 0) {
                long ms = r.times[i] - from;
                auto [shortest, longest] = c.lengths.at(hz);
                EXPECT_TRUE(ms >= shortest && ms <= longest)
                    << "expected " << shortest << " to " << longest << " ms: " << c.name << " on "
                    << adapter << ": a tone of " << hz << " Hz at " << from << " ms lasted " << ms
                    << " ms (trace line " << i << ")";
                ++tones;
                from = -1;
            }
        }
        EXPECT_GE(tones, c.atLeast) << c.name << " on " << adapter;
    }
}

// The counting pass of the wave lesson (second menu, entry 3): its clicks.
const std::string COUNTING =
    "A3" + E + R + rep(R, 5) + E + R + U + E + R + rep(R, 4) + E + kSp + E + "QQ";

INSTANTIATE_TEST_SUITE_P(
    Lessons, Tones,
    ::testing::Values(
        // The wave lesson's clicks: 20 ms, or up to the next frame where drawing a frame takes
        // longer (CGA's slower drawing: about 45 ms). The clock rounds to whole milliseconds.
        ToneCase{"counting pass", false, COUNTING, {{400, {20, 50}}}, 24},
        // The light-speed device's eight ticks of 20 ms.
        ToneCase{"light-speed device", false, "2" + rep(E, 5) + "Q", {{1000, {20, 21}}}, 8},
        // Observer A's and B's clocks tick for 2 ms.
        ToneCase{"measuring runs",
                 false,
                 "3" + rep(E, 3) + "4" + rep(E, 2) + "x" + E + "Q",
                 {{1000, {2, 3}}},
                 8 + 5},
        // The muon tutorial's marks fall with a 60 Hz tone of 10 ms a step.
        ToneCase{"muon tutorial",
                 true,
                 "<Enter><Enter>M<Enter><Enter><wait:1><Enter><Enter><Enter>NQ",
                 {{60, {10, 11}}},
                 1}),
    [](const auto &test) {
        std::string n;
        for (char ch : std::string(test.param.name))
            n += std::isalnum((unsigned char)ch) ? ch : '_';
        return n;
    });

// A clock that only moves when told to, and the moments the tone changed on it.
class ToneClock final : public Platform {
  public:
    struct Change {
        int hz;
        uint64_t atUs;
    };
    explicit ToneClock(std::vector<Change> &changes) : changes_(changes) {}
    uint64_t nowUs() override { return t_; }
    void sleepUs(uint64_t us) override { t_ += us; }
    void show(const FrameView &, bool) override {}
    bool keyPending() override { return false; }
    uint8_t readKey() override { return 'Q'; }
    void tone(int hz) override { changes_.push_back({hz, t_}); }

  private:
    std::vector<Change> &changes_;
    uint64_t t_ = 0;
};

// A tick as the lessons sound it, after a whole screen is drawn: SOUND, DELAY, NOSOUND. The tone
// starts where the clock stands once that drawing is paid for, and lasts its 20 ms, with a trace
// or without. `paidFirst` pays the drawing before the tick, for the moment it must start at.
std::vector<ToneClock::Change> tickAfterDrawing(bool traced, bool paidFirst) {
    std::vector<ToneClock::Change> changes;
    setTraceFile(traced ? makeTestFolder() + "/trace.txt" : "");
    setPlatform(std::make_unique<ToneClock>(changes));
    int driver = VGA, mode = 2;
    INITGRAPH(driver, mode, "");
    DELAY(1000);
    CLEARDEVICE();
    if (paidFirst) DELAY(0);
    SOUND(1000);
    DELAY(20);
    NOSOUND();
    setTraceFile("");
    return changes;
}

TEST(ToneClock, StartsOnceTheDrawingBeforeItIsPaidForAndLastsItsLength) {
    auto want = tickAfterDrawing(false, true);
    ASSERT_EQ(want.size(), 2u);
    ASSERT_GT(want[0].atUs, 1000000u) << "the screen's drawing cost no time";
    for (bool traced : {false, true}) {
        auto got = tickAfterDrawing(traced, false);
        ASSERT_EQ(got.size(), 2u) << (traced ? "traced" : "untraced");
        EXPECT_EQ(got[0].hz, 1000);
        EXPECT_EQ(got[0].atUs, want[0].atUs)
            << (traced ? "traced" : "untraced") << ": the tone started at " << got[0].atUs
            << " us, expected " << want[0].atUs << " us, once the screen was paid for";
        EXPECT_EQ(got[1].hz, 0);
        EXPECT_EQ(got[1].atUs - got[0].atUs, 20000u)
            << (traced ? "traced" : "untraced") << ": the tone lasted " << got[1].atUs - got[0].atUs
            << " us, expected 20000";
    }
}

} // namespace
