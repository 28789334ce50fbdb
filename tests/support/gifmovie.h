// Test support: an animated GIF read back frame by frame, as a viewer composes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifMovie {
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0; // the rectangle the frame stores
        int delayCs = 0;
        bool ownPalette = false;
    };
    int width = 0, height = 0;
    std::vector<Frame> frames;
    std::vector<uint32_t> last; // the picture once every frame is shown, 0xRRGGBB

    long totalMs() const;
    // Reads `path`; for each time in `atMs` (from the first frame on) the picture shown then
    // goes into `shown`. Returns an empty string, or why the file could not be read.
    std::string read(const std::string &path, const std::vector<long> &atMs = {},
                     std::vector<std::vector<uint32_t>> *shown = nullptr);
};
