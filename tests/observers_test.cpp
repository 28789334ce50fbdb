// What watches a run never changes it: with or without a trace, the text boxes, the heap lines,
// a transcript (the pictures described or not) or snapshots, the same keys give the same frames
// at the same times, the same tones and the same exit. Each run is recorded; the recording of
// every run must be the same file, byte for byte, and since its last frame lasts until the
// program ends, its length is the exit time.

#include "support/gifmovie.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string rep(const std::string &k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k + " ";
    return s;
}

const std::string E = "<Enter>", R = "<Right>", U = "<Up>", kSp = "<Space>";

// A run of lessons with animation and tones. Each script has a snapshot in it, which only
// --shots writes.
struct Row {
    const char *name;
    bool light;
    const char *adapter;
    std::string keys;
};

const Row kRows[] = {
    // The title's animation, then the light-speed device and its 20 ms ticks.
    {"TitleAndDeviceVga", true, "vga",
     "<wait:2000><Enter>2<Enter><shot:ticks><wait:3000><Enter>QQ"},
    // The device's 2 ms ticks, seen by a moving observer.
    {"MovingObserverEga", true, "ega", kLightTitle + "3<Enter><wait:3000><shot:ticks><Enter>QQ"},
    {"ShrinkingPictureCga", true, "cga", kLightTitle + "7<Enter><wait:2000><shot:shrunk><Enter>QQ"},
    // The wave reaching the plate, point by point.
    {"WavePlateVga", true, "vga",
     kLightTitle + "A 2 " + E + R + rep(R, 5) + E + "<shot:plate>" + kSp + R + rep(R, 5) + E},
    // The photo counter's clicks.
    {"PhotoCounterCga", true, "cga",
     kLightTitle + "A 3 " + E + R + rep(R, 5) + E + R + U + E + "<shot:counter>" + R + rep(R, 4) +
         E + kSp + E + " Q Q"},
    // The arrows and the photon of the third mystery.
    {"ThirdMysteryEga", true, "ega",
     kLightTitle + "B 6 " + E + kSp + R + R + R + "<shot:arrows>" + R + E + R + U + R + E},
    // A tutorial's marking, with its beeps, and its search.
    {"SphereSearchEga", false, "ega", "<Enter><Enter>X<Enter><wait:1><Enter><shot:found><Enter>NQ"},
    // The rotating tetrahedron, its pictures made and written to the image file.
    {"LeptonCga", false, "cga",
     "<Enter> <Enter> <Enter> L <Enter> <Enter> <wait:1> <Enter> <Space> <Enter> " + rep(kSp, 7) +
         "<wait:1000> <Enter><shot:roll> " + rep(kSp, 6) + "<Enter><Space> Q"},
    {"LeptonVga", false, "vga",
     "<Enter> <Enter> L <Enter> <Enter> <wait:1> <Enter> <Space><shot:roll> <Enter> " +
         rep(kSp, 7) + "<wait:1000> <Enter> " + rep(kSp, 6) + "<Enter><Space> Q"},
};

void PrintTo(const Row &row, std::ostream *os) {
    *os << row.name;
}

// The observers, each alone and all together.
struct Watching {
    const char *name;
    std::vector<std::string> options;
    bool traceAlone = false; // its trace is the trace of the run watched by a trace alone
};
const std::vector<Watching> kWatching = {
    {"nothing", {}},
    {"a trace", {"--trace=trace.txt"}, true},
    {"text boxes", {"--trace=trace.txt", "--trace-text-boxes"}}, // they go into a trace
    {"heap lines", {"--trace=trace.txt", "--trace-heap"}},
    {"a transcript", {"--transcript=run.txt"}},
    {"snapshots", {"--shots=shots"}},
    // The pictures described: the sentences are made from the lessons' state and read nothing.
    {"a described transcript", {"--trace=trace.txt", "--transcript=run.txt", "--describe"}, true},
    {"all of them",
     {"--trace=trace.txt", "--trace-text-boxes", "--trace-heap", "--transcript=run.txt",
      "--describe", "--shots=shots"}},
};

struct Seen {
    RunResult run;
    std::string gif;
    GifMovie movie;
};

Seen watch(const Row &row, const Watching &w) {
    std::vector<std::string> args = {"--headless", std::string("--adapter=") + row.adapter,
                                     "--keys=" + row.keys, "--record=run.gif"};
    args.insert(args.end(), w.options.begin(), w.options.end());
    Seen s;
    s.run = runArguments(row.light ? FLOXENLI_BIN : FLOXENMA_BIN, args);
    s.gif = readFile(s.run.shots + "/run.gif");
    std::string error = s.movie.read(s.run.shots + "/run.gif");
    EXPECT_EQ(error, "") << row.name << " watched by " << w.name;
    return s;
}

// Where two recordings part: the first frame whose rectangle or delay differs.
std::string firstDifference(const GifMovie &a, const GifMovie &b) {
    size_t n = std::min(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < n; ++i) {
        const auto &f = a.frames[i], &g = b.frames[i];
        if (f.x != g.x || f.y != g.y || f.width != g.width || f.height != g.height ||
            f.delayCs != g.delayCs)
            return "frame " + std::to_string(i) + ": " + std::to_string(f.width) + "x" +
                   std::to_string(f.height) + " at " + std::to_string(f.x) + "," +
                   std::to_string(f.y) + " for " + std::to_string(f.delayCs) + " cs, against " +
                   std::to_string(g.width) + "x" + std::to_string(g.height) + " at " +
                   std::to_string(g.x) + "," + std::to_string(g.y) + " for " +
                   std::to_string(g.delayCs) + " cs";
    }
    if (a.frames.size() != b.frames.size())
        return "the same first " + std::to_string(n) + " frames, then one ends";
    return "the same frames, other pixels";
}

class Observers : public ::testing::TestWithParam<Row> {};

TEST_P(Observers, NeverChangeTheRun) {
    const Row &row = GetParam();
    Seen plain = watch(row, kWatching[0]);
    ASSERT_FALSE(plain.gif.empty()) << row.name << ": nothing recorded; " << plain.run.err;
    ASSERT_GT(plain.movie.frames.size(), 10u) << row.name << ": the script shows no animation";
    long exitMs = -1;                // the exit's time stamp, the same in every traced run
    std::vector<std::string> traced; // the trace of the run watched by a trace alone
    std::vector<long> tracedTimes;   // and its lines' times
    for (size_t i = 1; i < kWatching.size(); ++i) {
        const Watching &w = kWatching[i];
        Seen seen = watch(row, w);
        EXPECT_EQ(seen.run.exitCode, plain.run.exitCode) << row.name << " watched by " << w.name;
        // Each observer did watch: a run that wrote nothing would prove nothing.
        size_t shot = row.keys.find("<shot:") + 6;
        std::string shotFile = "/shots/" + row.keys.substr(shot, row.keys.find('>', shot) - shot);
        for (const auto &[option, file] :
             {std::pair<std::string, std::string>{"--trace=trace.txt", "/trace.txt"},
              {"--transcript=run.txt", "/run.txt"},
              {"--shots=shots", shotFile + ".png"}})
            if (std::find(w.options.begin(), w.options.end(), option) != w.options.end()) {
                EXPECT_FALSE(readFile(seen.run.shots + file).empty())
                    << row.name << " watched by " << w.name << ": nothing in " << file;
            }
        EXPECT_EQ(seen.movie.totalMs(), plain.movie.totalMs())
            << row.name << " watched by " << w.name << ": the run ends at another time";
        EXPECT_TRUE(seen.gif == plain.gif)
            << row.name << " watched by " << w.name << ": the recording differs from the one of "
            << "the run watched by nothing (" << seen.gif.size() << " bytes against "
            << plain.gif.size() << "); " << firstDifference(seen.movie, plain.movie);
        if (seen.run.trace.empty()) continue;
        if (w.traceAlone && traced.empty()) {
            traced = seen.run.trace;
            tracedTimes = seen.run.times;
        }
        EXPECT_TRUE(!w.traceAlone || (seen.run.trace == traced && seen.run.times == tracedTimes))
            << row.name << " watched by " << w.name << ": the trace differs (a line or its time) "
            << "from the one of the run watched by a trace alone";
        EXPECT_EQ(seen.run.trace.back(), "exit " + std::to_string(plain.run.exitCode))
            << row.name << " watched by " << w.name;
        if (exitMs < 0) exitMs = seen.run.times.back();
        EXPECT_EQ(seen.run.times.back(), exitMs)
            << row.name << " watched by " << w.name << ": the trace's exit comes at another time";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Observers, ::testing::ValuesIn(kRows),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
