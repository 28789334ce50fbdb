// PNG files of frames, in the colours shown.
#pragma once

#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the frame at its own resolution as an 8-bit palette PNG, opened as every output is.
// True on success; else `error`, when given, says why.
bool writePng(const std::string &path, const FrameView &frame, std::string *error = nullptr);
// Writes an RGB image (0xRRGGBB per pixel). True on success.
bool writeRgbPng(const std::string &path, int width, int height, const std::vector<uint32_t> &rgb);
// Reads a PNG written by writePng or writeRgbPng into 0xRRGGBB pixels. True on success.
bool readPng(const std::string &path, int &width, int &height, std::vector<uint32_t> &rgb);
