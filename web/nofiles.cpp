// The browser build's PNG and GIF writers: it has neither libpng nor giflib, and needs neither.
// The page saves its pictures through the canvas, and snapshots (--shots) and recordings
// (--record) are the native programs'; here each refuses with a reason and writes nothing.

#include "../framework/png.h"
#include "../framework/recorder.h"

bool writePng(const std::string &, const FrameView &, std::string *error) {
    if (error) *error = "snapshots are made by the native programs, not in the browser";
    return false;
}

bool writeRgbPng(const std::string &, int, int, const std::vector<uint32_t> &) {
    return false;
}

bool readPng(const std::string &, int &, int &, std::vector<uint32_t> &) {
    return false;
}

GifRecorder::~GifRecorder() = default;

bool GifRecorder::open(const std::string &, std::string &error) {
    error = "recordings are made by the native programs, not in the browser";
    return false;
}

bool GifRecorder::reopen(const std::string &path, std::string &error) {
    return open(path, error);
}

void GifRecorder::see(const FrameView &, uint64_t, uint64_t) {}

bool GifRecorder::finish(const FrameView *, uint64_t, std::string &error) {
    error.clear();
    return true;
}

std::string GifRecorder::takeError() {
    return {};
}
