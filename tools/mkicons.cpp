// Build-time generator of the desktop icons: each program's name drawn as its title box draws it
// (Triplex letters in light green on blue, a yellow frame), by the programs' own graphics layer
// on the headless backend, then scaled down smoothly to each icon size.
//
// usage: mkicons OUTDIR PROGRAM... writes OUTDIR/<size>x<size>/apps/<PROGRAM>.png for the sizes
// 32, 64, 128 and 256.

#include "../backends/headless.h"
#include "graph.h"
#include "platform.h"
#include "png.h"
#include "runtime.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {32, 64, 128, 256};

// The art drawn in the top left R x R pixels of the screen: the name's halves on two lines.
void drawArt(const std::string &program, int r) {
    CLEARDEVICE();
    fullViewport();
    std::string name = program;
    for (char &c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string lines[2] = {name.substr(0, name.size() / 2), name.substr(name.size() / 2)};
    // Strokes as thick in the icon at every size: the letters are drawn again shifted by up to
    // `bold` pixels each way.
    const int bold = std::max(1, r / 100);
    SETCOLOR(14);
    SETLINESTYLE(0, 0, 3);
    for (int b = 0; b <= bold; b += 1)
        RECTANGLE(r / 16 + b, r / 16 + b, r - 1 - r / 16 - b, r - 1 - r / 16 - b);
    SETCOLOR(10);
    SETTEXTJUSTIFY(1, 1);
    SETTEXTSTYLE(3, 0, 0);
    SETUSERCHARSIZE(1, 1, 1, 1);
    int widest = 1;
    for (const std::string &l : lines) widest = std::max(widest, TEXTWIDTH(l));
    const int scale = 100 * (r * 7 / 10) / widest; // the longer half fills 70 % of the width
    SETUSERCHARSIZE(scale, 100, scale, 100);
    for (int row = 0; row < 2; ++row) {
        int y = r * (row == 0 ? 34 : 66) / 100;
        for (int dx = -bold; dx <= bold; ++dx)
            for (int dy = -bold; dy <= bold; ++dy) drawTextXY(r / 2 + dx, y + dy, lines[row]);
    }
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
            drawArt(argv[a], r);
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
