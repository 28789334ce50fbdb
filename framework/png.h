// PNG files of frames, in the colours shown.
#pragma once

#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the frame at its own resolution as an 8-bit palette PNG. True on success.
bool WRITEPNG(const std::string &path, const FrameView &frame);
// Writes an RGB image (0xRRGGBB per pixel). True on success.
bool WRITERGBPNG(const std::string &path, int width, int height, const std::vector<uint32_t> &rgb);
// Reads a PNG written by WRITEPNG or WRITERGBPNG into 0xRRGGBB pixels. True on success.
bool READPNG(const std::string &path, int &width, int &height, std::vector<uint32_t> &rgb);
