#include "recorder.h"

#include "files.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint64_t kUsPerCs = 10000;
constexpr uint64_t kMaxDelayCs = 65535; // the largest delay a frame can hold

} // namespace

// Writes the library's bytes on to the file, keeping the system's reason when that fails.
int GifRecorder::writeOut(GifFileType *gif, const GifByteType *bytes, int n) {
    auto *self = static_cast<GifRecorder *>(gif->UserData);
    size_t done = std::fwrite(bytes, 1, size_t(n), self->file_);
    if (done != size_t(n) && self->writeErrno_ == 0) self->writeErrno_ = errno ? errno : EIO;
    return int(done);
}

namespace {

ColorMapObject *colourMap(const uint32_t rgb[16]) {
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {GifByteType(rgb[i] >> 16), GifByteType(rgb[i] >> 8), GifByteType(rgb[i])};
    return GifMakeMapObject(16, colours);
}

} // namespace

bool GifRecorder::Picture::operator==(const Picture &o) const {
    return pixels == o.pixels && std::equal(rgb, rgb + 16, o.rgb);
}

GifRecorder::~GifRecorder() {
    if (gif_) EGifCloseFile(gif_, nullptr);
    if (file_) std::fclose(file_);
}

bool GifRecorder::open(const std::string &path, std::string &error) {
    OutputFile opened;
    file_ = openOutput(path, false, error, &opened);
    if (!file_) return false;
    path_ = path;
    descriptor_ = opened.descriptor;
    removable_ = opened.plain;
    if (removable_) outputUnfinished(path_, "recording");
    int code = 0;
    gif_ = EGifOpen(this, writeOut, &code);
    if (!gif_) {
        error = GifErrorString(code);
        abandon();
        return false;
    }
    return true;
}

bool GifRecorder::reopen(const std::string &path, std::string &error) {
    // Never through a link, and only a whole recording: a GIF of 16 colours ending in its trailer.
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    unsigned char head[13 + 48];
    unsigned char last = 0;
    off_t size = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : -1;
    bool whole = size > off_t(sizeof head) && ::pread(fd, head, sizeof head, 0) == sizeof head &&
                 std::memcmp(head, "GIF89a", 6) == 0 && (head[10] & 0x87) == 0x83 &&
                 ::pread(fd, &last, 1, size - 1) == 1 && last == 0x3B;
    if (!whole || ::ftruncate(fd, size - 1) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        error = fd < 0 ? std::strerror(errno) : "it is no whole recording";
        if (fd >= 0) ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    descriptor_ = fd;
    keepFromOutputs(fd); // no other output of this run may reach it
    int code = 0;
    gif_ = file_ ? EGifOpen(this, writeOut, &code) : nullptr;
    if (!gif_) {
        error = file_ ? GifErrorString(code) : std::strerror(errno);
        if (file_)
            std::fclose(file_);
        else
            ::close(fd);
        file_ = nullptr;
        return false;
    }
    path_ = path;
    width_ = head[6] | head[7] << 8;
    height_ = head[8] | head[9] << 8;
    for (int i = 0; i < 16; ++i)
        global_[i] = uint32_t(head[13 + 3 * i]) << 16 | head[14 + 3 * i] << 8 | head[15 + 3 * i];
    // The screen's description is in the file already; the library needs its colours to go on.
    gif_->SColorMap = colourMap(global_);
    gif_->SWidth = width_;
    gif_->SHeight = height_;
    headerDone_ = true;
    return true;
}

std::string GifRecorder::gifError(int code) const {
    bool writing = code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL;
    if (writing && writeErrno_) return std::strerror(writeErrno_);
    return GifErrorString(code);
}

void GifRecorder::abandon() {
    if (gif_) EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (removable_) {
        // What cannot be finished is not left as a broken picture.
        bool removed = ::unlink(path_.c_str()) == 0;
        outputFinished(path_);
        removable_ = false;
        if (removed && !error_.empty() && error_ != kNothingShown)
            error_ += "; the unfinished file is removed";
    }
}

void GifRecorder::fail(const std::string &why) {
    if (error_.empty()) error_ = why;
    abandon();
}

std::string GifRecorder::takeError() {
    std::string e;
    std::swap(e, error_);
    return e;
}

void GifRecorder::see(const FrameView &frame, uint64_t nowUs, uint64_t untilUs) {
    if (!file_ || (!headerDone_ && !frame.graphics)) return; // nothing is shown yet
    const uint64_t gap = kMinFrameCs * kUsPerCs;
    if (seen_.update(frame)) {
        if (!dirty_) changeUs_ = havePending_ ? std::max(nowUs, pendingUs_ + gap) : nowUs;
        dirty_ = true;
    }
    // Changes within a frame's shortest time of the first one are merged: the picture is
    // taken once the clock is about to leave that time.
    if (dirty_ && untilUs >= changeUs_ + gap) capture(frame, changeUs_);
}

void GifRecorder::take(const FrameView &frame, Picture &p) const {
    p.pixels.assign(size_t(width_) * height_, 0);
    std::copy(frame.rgb, frame.rgb + 16, p.rgb);
    if (!frame.graphics || !frame.pixels) {
        p.rgb[0] = 0; // the text screen shows as black
        return;
    }
    // A mode of another size than the first is shown from the top left corner.
    int w = std::min(width_, frame.width), h = std::min(height_, frame.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[size_t(y) * width_ + x] = frame.pixels[size_t(y) * frame.width + x] & 15;
}

void GifRecorder::capture(const FrameView &frame, uint64_t startUs) {
    dirty_ = false;
    if (!headerDone_) {
        width_ = std::max(1, frame.width);
        height_ = std::max(1, frame.height);
    }
    Picture next;
    take(frame, next);
    if (!headerDone_) {
        headerDone_ = true;
        ColorMapObject *map = colourMap(next.rgb);
        EGifSetGifVersion(gif_, true);
        bool ok = map && EGifPutScreenDesc(gif_, width_, height_, 4, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // Played in a loop, as a picture in a page is.
        static const GifByteType loop[3] = {1, 0, 0};
        ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif_) == GIF_OK;
        if (!ok) return fail(gifError(gif_->Error));
        std::copy(next.rgb, next.rgb + 16, global_);
    }
    if (havePending_ && next == pending_) return;
    if (havePending_) emit(startUs);
    if (!file_) return;
    pending_ = std::move(next);
    pendingUs_ = startUs;
    havePending_ = true;
}

void GifRecorder::emit(uint64_t endUs) {
    int x0 = 0, y0 = 0, x1 = width_ - 1, y1 = height_ - 1;
    if (haveShown_ && std::equal(shown_.rgb, shown_.rgb + 16, pending_.rgb)) {
        // Only the rectangle that differs from what the file shows already.
        x0 = width_;
        y0 = height_;
        x1 = y1 = -1;
        for (int y = 0; y < height_; ++y) {
            const uint8_t *a = &pending_.pixels[size_t(y) * width_];
            const uint8_t *b = &shown_.pixels[size_t(y) * width_];
            if (std::memcmp(a, b, size_t(width_)) == 0) continue;
            y0 = std::min(y0, y);
            y1 = y;
            int l = 0, r = width_ - 1;
            while (a[l] == b[l]) ++l;
            while (a[r] == b[r]) --r;
            x0 = std::min(x0, l);
            x1 = std::max(x1, r);
        }
        if (x1 < 0) x0 = y0 = x1 = y1 = 0; // the same picture: one pixel carries the delay
    }
    // A still picture lasts at most one frame's longest delay: a run that waits for hours makes a
    // recording of bounded size.
    uint64_t delay = std::min(endUs / kUsPerCs - pendingUs_ / kUsPerCs, kMaxDelayCs);
    if (!writeFrame(pending_, x0, y0, x1, y1, delay)) return;
    std::swap(shown_, pending_);
    haveShown_ = true;
}

bool GifRecorder::writeFrame(const Picture &p, int x0, int y0, int x1, int y1, uint64_t delayCs) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = int(delayCs);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool ownPalette = !std::equal(p.rgb, p.rgb + 16, global_);
    ColorMapObject *map = ownPalette ? colourMap(p.rgb) : nullptr;
    int w = x1 - x0 + 1;
    bool ok = (!ownPalette || map) &&
              EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(gif_, x0, y0, w, y1 - y0 + 1, false, map) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = y0; ok && y <= y1; ++y) {
        const uint8_t *src = &p.pixels[size_t(y) * width_ + x0];
        std::copy(src, src + w, row.begin());
        ok = EGifPutLine(gif_, row.data(), w) == GIF_OK;
    }
    if (!ok) {
        fail(gifError(gif_->Error));
        return false;
    }
    return true;
}

bool GifRecorder::finish(const FrameView *frame, uint64_t nowUs, std::string &error) {
    if (file_ && frame) {
        see(*frame, nowUs, nowUs);
        if (file_ && dirty_) capture(*frame, changeUs_); // the last change
    }
    if (file_ && !headerDone_) fail(kNothingShown);
    if (file_ && havePending_) emit(std::max(nowUs, pendingUs_ + kMinFrameCs * kUsPerCs));
    if (gif_) {
        int code = 0;
        GifFileType *gif = std::exchange(gif_, nullptr);
        if (EGifCloseFile(gif, &code) != GIF_OK) fail(gifError(code));
    }
    if (file_) {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        int err = writeErrno_ ? writeErrno_ : errno;
        if (ok && ::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) {
            ok = false;
            err = errno;
        }
        if (std::fclose(file_) != 0 && ok) {
            ok = false;
            err = errno;
        }
        file_ = nullptr;
        if (!ok) fail(std::strerror(err));
    }
    if (removable_ && error_.empty()) outputFinished(path_);
    removable_ = false;
    error = takeError();
    return error.empty();
}
