// An animated GIF of the frames a program shows, at the mode's resolution and in its palette.
#pragma once

#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

// Frames come in as the clock moves (`see`); a picture is kept only when it differs from the
// one before. Changes that follow one another within kMinFrameCs hundredths of a second are
// merged into one frame, and each stored frame holds only the rectangle that changed. Delays come
// from the clock that is passed in, so the recording plays at the pace of the run.
class GifRecorder {
  public:
    // Browsers show a frame of one hundredth of a second for a tenth: two is the shortest delay
    // that plays at its pace everywhere.
    static constexpr uint64_t kMinFrameCs = 2;
    // The error of a run that never showed a graphics frame: no file is left.
    static constexpr const char *kNothingShown = "nothing was recorded: the run showed no graphics";

    GifRecorder() = default;
    GifRecorder(const GifRecorder &) = delete;
    GifRecorder &operator=(const GifRecorder &) = delete;
    ~GifRecorder();

    // Opens `path` for writing as every output is opened (never through a link). False with
    // `error` set when it cannot.
    bool open(const std::string &path, std::string &error);
    // Goes on with the whole recording at `path` that a run before this one finished (a run
    // taken back): its frames stay, and the next frame is the whole picture shown then. False
    // with `error` set when it is no whole recording or cannot be written.
    bool reopen(const std::string &path, std::string &error);
    bool active() const { return file_ != nullptr; }
    // The frame as it is at `nowUs`, with the clock about to reach `untilUs` with no drawing in
    // between (a sleep, or a wait for a key: UINT64_MAX).
    void see(const FrameView &frame, uint64_t nowUs, uint64_t untilUs);
    // Adds the last frame, shown until `nowUs`, and closes the file. False with `error` set
    // when the file could not be written completely or nothing was shown to record; a plain file
    // that is not a whole recording is then removed, and `error` says so.
    bool finish(const FrameView *frame, uint64_t nowUs, std::string &error);
    // Why writing failed, once: the recording has stopped and the file is closed (and removed,
    // when it is a plain file).
    std::string takeError();

  private:
    struct Picture {
        std::vector<uint8_t> pixels;
        uint32_t rgb[16] = {};
        bool operator==(const Picture &o) const;
    };
    void capture(const FrameView &frame, uint64_t startUs);
    void take(const FrameView &frame, Picture &p) const;
    void emit(uint64_t endUs);
    bool writeHeader();
    bool writeFrame(const Picture &p, int x0, int y0, int x1, int y1, uint64_t delayCs);
    void fail(const std::string &why);
    void abandon();
    std::string gifError(int code) const;
    static int writeOut(GifFileType *gif, const unsigned char *bytes, int n);

    GifFileType *gif_ = nullptr;
    std::FILE *file_ = nullptr;
    std::string error_;
    std::string path_;
    int descriptor_ = -1;      // the file's, under file_
    bool removable_ = false;   // a plain file, removed when it cannot be finished
    int writeErrno_ = 0;       // the system's reason a write failed
    uint32_t global_[16] = {}; // the palette of the first frame, the file's own
    int width_ = 0, height_ = 0;
    bool headerDone_ = false;
    // What was last looked at, to tell a change without comparing pixels.
    FrameMark seen_; // the frame as last looked at
    bool dirty_ = false;
    Picture shown_;   // the picture the file shows so far (the last frame written)
    Picture pending_; // the picture shown since pendingUs_, not yet written (its delay is open)
    bool havePending_ = false, haveShown_ = false;
    uint64_t pendingUs_ = 0;
    uint64_t changeUs_ = 0; // when the first change not yet taken into a picture was seen
};
