// The few zlib calls the PNG writer and reader make, for the browser build, which has no zlib:
// streams are written as stored (uncompressed) deflate blocks, and only such streams are read.
// The browser page never writes a PNG through this path (pictures are saved by the canvas);
// the calls exist so that the shared PNG code links.
#pragma once

#include <cstddef>

using uLong = unsigned long;
using uLongf = unsigned long;
using uInt = unsigned int;
using Bytef = unsigned char;

constexpr int Z_OK = 0;
constexpr int Z_BUF_ERROR = -5;
constexpr int Z_DATA_ERROR = -3;

uLong crc32(uLong crc, const Bytef *buf, uInt len);
uLong compressBound(uLong sourceLen);
int compress2(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen, int level);
int uncompress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen);
