#include "zlib.h"

#include <cstring>

namespace {

constexpr uLong kBlock = 65535; // the largest stored deflate block

uLong adler32(const Bytef *p, uLong n) {
    uLong a = 1, b = 0;
    for (uLong i = 0; i < n; ++i) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

} // namespace

uLong crc32(uLong crc, const Bytef *buf, uInt len) {
    crc = ~crc & 0xFFFFFFFFul;
    for (uInt i = 0; i < len; ++i) {
        crc ^= buf[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return ~crc & 0xFFFFFFFFul;
}

uLong compressBound(uLong n) {
    return 2 + (n / kBlock + 1) * 5 + n + 4;
}

int compress2(Bytef *dest, uLongf *destLen, const Bytef *src, uLong n, int) {
    if (*destLen < compressBound(n)) return Z_BUF_ERROR;
    Bytef *o = dest;
    *o++ = 0x78; // deflate, 32K window
    *o++ = 0x01; // no preset dictionary; header check bits
    uLong done = 0;
    do {
        uLong len = n - done < kBlock ? n - done : kBlock;
        *o++ = done + len == n ? 1 : 0; // final bit, block type 0 (stored)
        *o++ = Bytef(len);
        *o++ = Bytef(len >> 8);
        *o++ = Bytef(~len);
        *o++ = Bytef(~len >> 8);
        std::memcpy(o, src + done, len);
        o += len;
        done += len;
    } while (done < n);
    uLong a = adler32(src, n);
    for (int s = 24; s >= 0; s -= 8) *o++ = Bytef(a >> s);
    *destLen = uLongf(o - dest);
    return Z_OK;
}

int uncompress(Bytef *dest, uLongf *destLen, const Bytef *src, uLong n) {
    if (n < 2 || (src[0] & 0x0F) != 8) return Z_DATA_ERROR;
    uLong p = 2, out = 0;
    for (bool last = false; !last;) {
        if (p + 5 > n || (src[p] & 6) != 0) return Z_DATA_ERROR; // only stored blocks
        last = src[p] & 1;
        uLong len = src[p + 1] | uLong(src[p + 2]) << 8;
        if ((len ^ (src[p + 3] | uLong(src[p + 4]) << 8)) != 0xFFFF) return Z_DATA_ERROR;
        p += 5;
        if (p + len > n) return Z_DATA_ERROR;
        if (out + len > *destLen) return Z_BUF_ERROR;
        std::memcpy(dest + out, src + p, len);
        out += len;
        p += len;
    }
    if (p + 4 > n) return Z_DATA_ERROR;
    uLong a = uLong(src[p]) << 24 | uLong(src[p + 1]) << 16 | uLong(src[p + 2]) << 8 | src[p + 3];
    if (a != adler32(dest, out)) return Z_DATA_ERROR;
    *destLen = out;
    return Z_OK;
}
