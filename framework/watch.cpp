#include "watch.h"

#include "files.h"
#include "graph.h"
#include "reading.h"
#include "recorder.h"
#include "runtime.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <utility>

namespace {

// A pause this long shows the screen to the reader as a key wait does: a blinking text that is
// rubbed out again before the key is read still counts as seen.
constexpr uint64_t kPauseSeenUs = 200000;
constexpr size_t kNewsLines = 400; // lines kept for the live region at most

// A recording in progress, if any, and its file.
struct Recording {
    std::unique_ptr<GifRecorder> gif;
    std::string path;
};

// Everything the watchers hold: one set per program run.
struct Watchers {
    std::string program;
    Platform *backend = nullptr;      // the clock the recordings follow
    const FrameView *frame = nullptr; // the frame the layer last handed to show
    Recording record;                 // --record's, from the first frame to the end of the run
    Recording onRequest; // one started and stopped on request (the window's F10), beside it
    std::FILE *transcript = nullptr; // --transcript, while it can be written
    std::string transcriptPath;
    int transcriptFd = -1;          // its file's descriptor, for a run taken back
    bool describing = false;        // --describe: the descriptions go into the transcript too
    bool transcriptStarted = false; // something written: the next page needs a blank line
    std::vector<std::string> news;  // lines newly read, for the live region
};
Watchers w; // the watchers of this run

void recordingFailed(Recording &r, const std::string &why) {
    bool nothing = why == GifRecorder::kNothingShown;
    std::fprintf(stderr, "%s: recording '%s'%s %s\n", w.program.c_str(), printable(r.path).c_str(),
                 nothing ? ":" : " stopped:", why.c_str());
    r.gif.reset();
}

// The recording `r` is shown the frame as the clock is about to reach `untilUs` (0: now).
void see(Recording &r, uint64_t untilUs) {
    if (!r.gif || !w.frame || !w.backend) return;
    uint64_t now = w.backend->nowUs();
    r.gif->see(*w.frame, now, untilUs == 0 ? now : untilUs);
    if (!r.gif->active()) recordingFailed(r, r.gif->takeError());
}

void see(uint64_t untilUs) {
    see(w.record, untilUs);
    see(w.onRequest, untilUs);
}

void transcriptFailed() {
    std::fprintf(stderr, "%s: transcript '%s' stopped: %s\n", w.program.c_str(),
                 printable(w.transcriptPath).c_str(), std::strerror(errno));
    std::fclose(w.transcript);
    w.transcript = nullptr;
}

void writeLine(const std::string &line) {
    if (!w.transcript) return;
    if (std::fputs(line.c_str(), w.transcript) < 0 || std::fputc('\n', w.transcript) < 0)
        transcriptFailed();
}

void finishRecording(Recording &r, std::string &error) {
    if (!r.gif) return;
    uint64_t now = w.backend ? w.backend->nowUs() : 0;
    r.gif->finish(w.frame, now, error);
    r.gif.reset();
}

// Starts a recording into `r`; false with `error` set when it cannot.
bool startRecording(Recording &r, const std::string &path, std::string &error) {
    auto gif = std::make_unique<GifRecorder>();
    if (!gif->open(path, error)) return false;
    r.gif = std::move(gif);
    r.path = path;
    see(r, UINT64_MAX); // the picture shown now is the first frame, whatever comes next
    return true;
}

// The screen is read (a pause, a poll, a key wait): the transcript and the live region get the
// lines of the reading; when a new page is among them, a blank line comes first.
void screenShown(ReadingAt at) {
    bool newPage = false;
    std::vector<std::string> lines = takeReading(at, w.backend ? w.backend->nowUs() : 0, newPage);
    if (lines.empty()) return;
    if (newPage && w.transcriptStarted) writeLine("");
    for (std::string &line : lines) {
        bool description = line.size() > 1 && line.front() == '[' && line.back() == ']';
        if (!description || w.describing) {
            writeLine(line);
            w.transcriptStarted = true;
        }
        if (w.news.size() == kNewsLines) w.news.erase(w.news.begin());
        w.news.push_back(std::move(line));
    }
}

class Watched final : public Platform {
  public:
    explicit Watched(std::unique_ptr<Platform> backend) : backend_(std::move(backend)) {
        w.backend = backend_.get();
    }
    uint64_t nowUs() override { return backend_->nowUs(); }
    void sleepUs(uint64_t us) override {
        if (us >= kPauseSeenUs) screenShown(ReadingAt::pause);
        see(backend_->nowUs() + us);
        backend_->sleepUs(us);
    }
    void show(const FrameView &frame, bool blocking) override {
        w.frame = &frame;
        backend_->show(frame, blocking);
        see(0);
    }
    bool keyPending() override {
        screenShown(ReadingAt::poll);
        return backend_->keyPending();
    }
    uint8_t readKey() override {
        see(UINT64_MAX); // the picture stands while the program waits
        screenShown(ReadingAt::keyWait);
        return backend_->readKey();
    }
    void tone(int hz) override { backend_->tone(hz); }
    int32_t keyWaitMs() override { return backend_->keyWaitMs(); }
    void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) override {
        backend_->resumeAt(nowUs, lastKeyUs);
    }
    bool replayProgress(double done) override { return backend_->replayProgress(done); }
    void atTopMenu() override { backend_->atTopMenu(); }
    void shutdown(int exitCode) override {
        screenShown(ReadingAt::poll); // what the last pauses saw
        backend_->shutdown(exitCode);
        std::string error;
        for (Recording *r : {&w.onRequest, &w.record}) {
            finishRecording(*r, error);
            if (!error.empty()) recordingFailed(*r, error);
        }
        if (w.transcript && std::fclose(w.transcript) != 0) {
            std::fprintf(stderr, "%s: transcript '%s' could not be written: %s\n",
                         w.program.c_str(), printable(w.transcriptPath).c_str(),
                         std::strerror(errno));
        }
        w.transcript = nullptr;
    }

  private:
    std::unique_ptr<Platform> backend_;
};

} // namespace

void startWatching(const Options &options, const char *program) {
    w.program = program;
    std::string error;
    if (!options.recordPath.empty() && !startRecording(w.record, options.recordPath, error))
        std::fprintf(stderr, "%s: cannot record to '%s': %s\n", program,
                     printable(options.recordPath).c_str(), error.c_str());
    if (!options.transcriptPath.empty()) {
        w.transcriptPath = options.transcriptPath;
        w.describing = options.describe;
        OutputFile opened;
        w.transcript = openOutput(options.transcriptPath, true, error, &opened);
        w.transcriptFd = opened.descriptor;
        if (w.transcript)
            std::setvbuf(w.transcript, nullptr, _IOLBF, 0);
        else
            std::fprintf(stderr, "%s: cannot write transcript '%s': %s\n", program,
                         printable(options.transcriptPath).c_str(), error.c_str());
    }
}

int transcriptDescriptor() {
    if (!w.transcript) return -1;
    std::fflush(w.transcript);
    return w.transcriptFd;
}

void continueTranscript(int fd, const std::string &path) {
    keepFromOutputs(fd);
    w.transcriptPath = path;
    w.transcriptFd = fd;
    w.transcript = ::fdopen(fd, "wb");
    if (w.transcript) std::setvbuf(w.transcript, nullptr, _IOLBF, 0);
}

std::unique_ptr<Platform> watchPlatform(std::unique_ptr<Platform> backend) {
    return std::make_unique<Watched>(std::move(backend));
}

bool recording() {
    return w.onRequest.gif != nullptr;
}

std::string recordingPath(bool onRequest) {
    const Recording &r = onRequest ? w.onRequest : w.record;
    return r.gif ? r.path : std::string();
}

bool continueRecording(const std::string &path, bool onRequest, std::string &error) {
    auto gif = std::make_unique<GifRecorder>();
    if (!gif->reopen(path, error)) return false;
    Recording &r = onRequest ? w.onRequest : w.record;
    r.gif = std::move(gif);
    r.path = path;
    return true;
}

bool startRecording(const std::string &path, std::string &error) {
    if (w.onRequest.gif) {
        error = "a recording is already running";
        return false;
    }
    return startRecording(w.onRequest, path, error);
}

bool stopRecording(std::string &error) {
    if (!w.onRequest.gif) {
        error = "no recording is running";
        return false;
    }
    finishRecording(w.onRequest, error);
    return error.empty();
}

std::vector<std::string> takeNewScreenText() {
    return std::exchange(w.news, {});
}
