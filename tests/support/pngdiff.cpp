// Compares two pictures pixel by pixel: PNG files, an X window dump (.xwd) or the last picture
// of an animated GIF against a PNG.
// Exit 0 when they are equal, 1 when they differ (with a count), 2 when one cannot be read.
#include "../../framework/png.h"
#include "gifmovie.h"
#include "readfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

uint32_t be32(const std::vector<uint8_t> &d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// X window dumps of a true-colour visual with 32 bits per pixel, as xwd writes them.
bool readXwd(const std::string &path, int &w, int &h, std::vector<uint32_t> &rgb) {
    const std::string bytes = readFile(path);
    std::vector<uint8_t> d(bytes.begin(), bytes.end());
    if (d.size() < 100) return false;
    uint32_t headerSize = be32(d, 0), version = be32(d, 4);
    if (version != 7) return false;
    w = int(be32(d, 16));
    h = int(be32(d, 20));
    uint32_t byteOrder = be32(d, 28), bpp = be32(d, 44), bpl = be32(d, 48);
    uint32_t rmask = be32(d, 56), gmask = be32(d, 60), bmask = be32(d, 64), ncolors = be32(d, 76);
    if (bpp != 32 || w <= 0 || h <= 0) return false;
    size_t data = size_t(headerSize) + size_t(ncolors) * 12;
    if (d.size() < data + size_t(bpl) * h) return false;
    rgb.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = &d[data + size_t(y) * bpl + size_t(x) * 4];
            uint32_t v =
                byteOrder
                    ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                    : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            uint32_t r = (v & rmask) >> shiftOf(rmask), g = (v & gmask) >> shiftOf(gmask),
                     b = (v & bmask) >> shiftOf(bmask);
            rgb[size_t(y) * w + x] = r << 16 | g << 8 | b;
        }
    return true;
}

bool readAny(const std::string &path, int &w, int &h, std::vector<uint32_t> &rgb) {
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    if (ext == ".xwd") return readXwd(path, w, h, rgb);
    if (ext == ".gif") {
        GifMovie gif;
        if (!gif.read(path).empty()) return false;
        w = gif.width;
        h = gif.height;
        rgb = gif.last;
        return true;
    }
    return readPng(path, w, h, rgb);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: pngdiff A.png|A.xwd B.png (A may be B enlarged a whole number of times)\n");
        return 2;
    }
    int w1, h1, w2, h2;
    std::vector<uint32_t> a, b;
    if (!readAny(argv[1], w1, h1, a) || !readAny(argv[2], w2, h2, b)) {
        std::fprintf(stderr, "pngdiff: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    // The first may be the second shown at a whole multiple of its size (a window on a large
    // screen): each of its pixels is then compared with the one it enlarges.
    int k = w2 > 0 && h2 > 0 && w1 % w2 == 0 && h1 % h2 == 0 && w1 / w2 == h1 / h2 ? w1 / w2 : 0;
    if (k == 0) {
        std::printf("sizes differ: %dx%d and %dx%d\n", w1, h1, w2, h2);
        return 1;
    }
    size_t diff = 0;
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x) diff += a[size_t(y) * w1 + x] != b[size_t(y / k) * w2 + x / k];
    if (diff) {
        std::printf("%zu of %zu pixels differ (at %d times the size of the second)\n", diff,
                    a.size(), k);
        return 1;
    }
    return 0;
}
