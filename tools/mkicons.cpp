// Build-time generator of the desktop icons: each program's own picture (the light tutor's
// light-speed test device, the sphere-mass program's spheres and the sphere found), drawn in
// its colours on its blue by the programs' own graphics layer on the headless backend, then
// scaled down smoothly to each icon size.
//
// usage: mkicons OUTDIR PROGRAM... writes OUTDIR/<size>x<size>/apps/<PROGRAM>.png for the sizes
// 32, 64, 128 and 256.

#include "../backends/headless.h"
#include "../framework/graph.h"
#include "../framework/platform.h"
#include "../framework/png.h"
#include "../framework/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {32, 64, 128, 256};

// Strokes as thick in the icon at every size: each line and circle is drawn again shifted by up
// to `w` pixels each way.
void thickLine(int x1, int y1, int x2, int y2, int w) {
    for (int dx = -w; dx <= w; ++dx)
        for (int dy = -w; dy <= w; ++dy) LINE(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

void thickCircle(int x, int y, int radius, int w) {
    for (int d = -w; d <= w; ++d) {
        CIRCLE(x, y, radius + d);
        CIRCLE(x + 1, y, radius + d); // closes the gaps between neighbouring radii
    }
}

// The light tutor's light-speed test device, as its lesson draws it: the two detectors on the
// bench joined over the top, the stopwatch between them with its hand, and the light wave
// running from the first detector to the second.
void drawTestDevice(int r, int w) {
    auto at = [r](int percent) { return r * percent / 100; };
    SETCOLOR(15);
    thickLine(at(6), at(84), at(94), at(84), w);  // the bench
    thickLine(at(16), at(46), at(16), at(84), w); // the first detector
    thickLine(at(84), at(46), at(84), at(84), w); // the second detector
    thickLine(at(16), at(46), at(32), at(46), w); // the line over the top, left of the watch
    thickLine(at(68), at(46), at(84), at(46), w); // and right of it
    thickCircle(at(50), at(34), at(18), w);       // the stopwatch
    SETCOLOR(14);
    thickLine(at(50), at(34), at(39), at(23), w); // its hand
    // One and a half periods of the wave between the detectors.
    const double pi = std::acos(-1.0);
    int px = at(22), py = at(66);
    for (int x = at(22) + 1; x <= at(78); ++x) {
        double phase = 3 * pi * (x - at(22)) / double(at(78) - at(22));
        int y = at(66) - int(std::lround(std::sin(phase) * at(9)));
        thickLine(px, py, x, y, w);
        px = x;
        py = y;
    }
}

// The sphere-mass program's search as its plan view shows it: three marked spheres in the
// colours of their layers, each with its X, and the white sphere found that touches them all.
// Drawn at R pixels: twice the icon's size, or the screen's height for the largest.
void drawSpheres(int r, int w) {
    auto at = [r](int percent) { return r * percent / 100; };
    const struct { int x, y, colour; } marked[] = {{50, 24, 14}, {26, 66, 3}, {74, 66, 12}};
    for (const auto &m : marked) {
        SETCOLOR(m.colour);
        thickCircle(at(m.x), at(m.y), at(21), w);
    }
    SETCOLOR(15);
    // The marks' X's only where they stay crosses: at 32 pixels they would blur into dots.
    for (const auto &m : marked) {
        if (r < 128) break;
        int x = at(m.x + (50 - m.x) * 45 / 100), y = at(m.y + (52 - m.y) * 45 / 100), h = at(4);
        thickLine(x - h, y - h, x + h, y + h, w / 2);
        thickLine(x - h, y + h, x + h, y - h, w / 2);
    }
    thickCircle(at(50), at(52), at(24), w + 1);
}

// The art of PROGRAM drawn in the top left R x R pixels of the screen. False for a program with
// no art.
bool drawArt(const std::string &program, int r) {
    CLEARDEVICE();
    fullViewport();
    SETLINESTYLE(0, 0, 1);
    const int w = std::max(1, r / 64);
    if (program == "floxenli")
        drawTestDevice(r, w);
    else if (program == "floxenma")
        drawSpheres(r, w);
    else
        return false;
    return true;
}

// The R x R corner of the frame scaled to S x S, each pixel the mean of the area it covers
// (sampled 8 by 8 times).
std::vector<uint32_t> scaledDown(int r, int s) {
    const FrameView &f = currentFrame();
    std::vector<uint32_t> out(size_t(s) * size_t(s));
    constexpr int kSamples = 8;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    int sx = (x * kSamples + i) * r / (s * kSamples);
                    int sy = (y * kSamples + j) * r / (s * kSamples);
                    uint32_t rgb = f.rgb[f.pixels[size_t(sy) * size_t(f.width) + size_t(sx)] & 15];
                    sum[0] += (rgb >> 16) & 255;
                    sum[1] += (rgb >> 8) & 255;
                    sum[2] += rgb & 255;
                }
            constexpr unsigned n = kSamples * kSamples;
            out[size_t(y) * size_t(s) + size_t(x)] =
                ((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | ((sum[2] + n / 2) / n);
        }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkicons OUTDIR PROGRAM...\n");
        return 2;
    }
    Options o;
    o.headless = true;
    std::string error;
    auto platform = makeHeadlessPlatform(o, error);
    if (!platform) {
        std::fprintf(stderr, "mkicons: %s\n", error.c_str());
        return 1;
    }
    setPlatform(std::move(platform));
    setAdapter("vga");
    int driver = VGA, mode = 2;
    INITGRAPH(driver, mode, "");
    SETBKCOLOR(1);
    if (GRAPHRESULT() != GROK) {
        std::fprintf(stderr, "mkicons: no graphics mode\n");
        return 1;
    }
    for (int a = 2; a < argc; ++a)
        for (int s : kSizes) {
            // Drawn at twice the size where the screen has room, so that scaling smooths it.
            int r = std::min(2 * s, GETMAXY() + 1);
            if (!drawArt(argv[a], r)) {
                std::fprintf(stderr, "mkicons: no icon for %s\n", argv[a]);
                return 2;
            }
            std::string dir =
                std::string(argv[1]) + "/" + std::to_string(s) + "x" + std::to_string(s) + "/apps";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::string path = dir + "/" + argv[a] + ".png";
            if (!writeRgbPng(path, s, s, scaledDown(r, s))) {
                std::fprintf(stderr, "mkicons: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
