// Benchmark: the eleven searches of the particle tutorials, as the tutorial sequence runs them
// (same marks, start points and tolerances), each repeated to take the median wall time.
// Prints, per search, the passes it took, the time the drawing-speed model charges for it
// (key polls and readouts) and the wall time on this machine.
//
//   cmake -S . -B build -DFLOXEN_BENCH=ON && cmake --build build && build/mass_tutorial_searches

#include "../backends/headless.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../mass/lessons.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Case {
    const char *name;
    int marks[4][3];
    double rd;
    bool kaon;
};

const Case kCases[] = {
    {"omega", {{4, 1, 4}, {14, 1, 4}}, 0.001, false},
    {"xi", {{2, 1, 3}, {12, 1, 3}, {3, 1, 3}, {13, 1, 3}}, 0.001, false},
    {"sigma", {{2, 1, 3}, {13, 1, 1}}, 0.001, false},
    {"lambda 1", {{2, 1, 3}, {12, 1, 3}}, 0.001, false},
    {"lambda 2", {{2, 1, 3}, {12, 1, 3}, {12, 1, 2}}, 0.001, false},
    {"lambda 3", {{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {13, 1, 2}}, 0.001, false},
    {"lambda 4", {{2, 1, 3}, {12, 1, 3}, {12, 1, 2}, {2, 1, 2}}, 0.001, false},
    {"eta", {{2, 1, 2}, {12, 1, 2}}, 0.01, false},
    {"pion", {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}}, 0.01, false},
    {"kaon", {{8, 1, 2}, {9, 1, 2}, {10, 1, 2}, {11, 1, 2}}, 0.01, true},
    {"muon", {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {1, 1, 2}}, 0.01, false},
};

void freshPlatform() {
    Options o;
    o.headless = true;
    std::string error;
    setPlatform(makeHeadlessPlatform(o, error));
}

} // namespace

int main() {
    freshPlatform();
    setAdapter("vga");
    INITIALIZE();
    const int repeats = 201;
    std::printf("%-9s %7s %12s %12s %10s %9s\n", "search", "passes", "modelled ms", "wall us",
                "radius", "mass MeV");
    double totalWall = 0, totalModel = 0;
    for (const Case &c : kCases) {
        std::vector<double> wall;
        long passes = 0;
        double modelUs = 0, radius = 0;
        for (int k = 0; k < repeats; ++k) {
            freshPlatform();
            INITIALIZE2();
            GETLAYER(S);
            if (c.kaon) moveKaonSpheres();
            INKAON = c.kaon;
            CH = ' ';
            LISTEND = 0;
            for (const auto &m : c.marks) {
                if (m[0] == 0) break;
                LISTRECORD &l = LISTSPHERES[size_t(++LISTEND)];
                l.XNUMB = int16_t(m[0]);
                l.YNUMB = int16_t(m[1]);
                l.ZNUMB = int16_t(m[2]);
            }
            RX = RY = RZ = 0;
            AVLOCATION(RX, RY, RZ);
            RD = c.rd;
            R = 1;
            SCANREG = 1;
            uint64_t t0 = activePlatform().nowUs();
            auto w0 = std::chrono::steady_clock::now();
            PROCESS(false, false, false, LISTSPHERES, CARRAY);
            auto w1 = std::chrono::steady_clock::now();
            paceSync();
            modelUs = double(activePlatform().nowUs() - t0);
            wall.push_back(std::chrono::duration<double, std::micro>(w1 - w0).count());
            passes = TIMEINPROCESS;
            radius = R;
            if (!ALLTOUCHED) std::printf("%s did not finish\n", c.name);
        }
        std::sort(wall.begin(), wall.end());
        double median = wall[wall.size() / 2];
        totalWall += median;
        totalModel += modelUs;
        std::printf("%-9s %7ld %12.3f %12.1f %10.3f %9.3f\n", c.name, passes, modelUs / 1000,
                    median, radius, radius * 0.93955);
    }
    std::printf("%-9s %7s %12.3f %12.1f\n", "total", "", totalModel / 1000, totalWall);
    return 0;
}
