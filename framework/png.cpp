#include "png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

void put32(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

bool writeFile(const std::string &path, int width, int height, int colourType,
               const std::vector<uint8_t> &palette, const std::vector<uint8_t> &raw) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    ihdr.push_back(8);
    ihdr.push_back(uint8_t(colourType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    chunk(out, "IHDR", ihdr);
    if (!palette.empty()) chunk(out, "PLTE", palette);
    uLongf zsize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(zsize);
    if (compress2(z.data(), &zsize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    z.resize(zsize);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

uint32_t get32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

bool WRITEPNG(const std::string &path, const FrameView &frame) {
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels) return false;
    std::vector<uint8_t> palette;
    for (int i = 0; i < 16; ++i) {
        palette.push_back(uint8_t(frame.rgb[i] >> 16));
        palette.push_back(uint8_t(frame.rgb[i] >> 8));
        palette.push_back(uint8_t(frame.rgb[i]));
    }
    std::vector<uint8_t> raw;
    raw.reserve(size_t(frame.height) * (frame.width + 1));
    for (int y = 0; y < frame.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < frame.width; ++x) {
            uint8_t v = frame.pixels[size_t(y) * frame.width + x];
            raw.push_back(frame.graphics ? uint8_t(v & 15) : 0);
        }
    }
    return writeFile(path, frame.width, frame.height, 3, palette, raw);
}

bool WRITERGBPNG(const std::string &path, int width, int height, const std::vector<uint32_t> &rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * height) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (3 * width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb[size_t(y) * width + x];
            raw.push_back(uint8_t(c >> 16));
            raw.push_back(uint8_t(c >> 8));
            raw.push_back(uint8_t(c));
        }
    }
    return writeFile(path, width, height, 2, {}, raw);
}

bool READPNG(const std::string &path, int &width, int &height, std::vector<uint32_t> &rgb) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    if (d.size() < 8 || std::memcmp(d.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    int type = -1, depth = 0;
    std::vector<uint8_t> pal, z;
    for (size_t p = 8; p + 12 <= d.size();) {
        uint32_t len = get32(&d[p]);
        if (p + 12 + len > d.size()) return false;
        const char *t = reinterpret_cast<const char *>(&d[p + 4]);
        const uint8_t *body = &d[p + 8];
        if (!std::strncmp(t, "IHDR", 4) && len >= 13) {
            width = int(get32(body));
            height = int(get32(body + 4));
            depth = body[8];
            type = body[9];
            if (body[12] != 0) return false; // interlaced files are not ours
        } else if (!std::strncmp(t, "PLTE", 4)) {
            pal.assign(body, body + len);
        } else if (!std::strncmp(t, "IDAT", 4)) {
            z.insert(z.end(), body, body + len);
        }
        p += 12 + len;
    }
    if (depth != 8 || (type != 2 && type != 3) || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384)
        return false;
    int bpp = type == 2 ? 3 : 1;
    size_t stride = size_t(width) * bpp + 1;
    std::vector<uint8_t> raw(stride * height);
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, z.data(), uLong(z.size())) != Z_OK ||
        rawSize != raw.size())
        return false;
    rgb.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = &raw[y * stride];
        if (row[0] != 0) return false; // only unfiltered rows, as written here
        for (int x = 0; x < width; ++x) {
            uint32_t c;
            if (type == 2) {
                c = uint32_t(row[1 + 3 * x]) << 16 | uint32_t(row[2 + 3 * x]) << 8 | row[3 + 3 * x];
            } else {
                size_t i = size_t(row[1 + x]) * 3;
                if (i + 2 >= pal.size()) return false;
                c = uint32_t(pal[i]) << 16 | uint32_t(pal[i + 1]) << 8 | pal[i + 2];
            }
            rgb[size_t(y) * width + x] = c;
        }
    }
    return true;
}
