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

// Everything the watchers hold: one set per program run.
struct Watchers {
    std::string program;
    Platform *backend = nullptr;      // the clock the recordings follow
    const FrameView *frame = nullptr; // the frame the layer last handed to show
    std::unique_ptr<GifRecorder> gif; // the recording in progress, if any
    std::string gifPath;
    std::FILE *transcript = nullptr; // --transcript, while it can be written
    std::string transcriptPath;
    bool describing = false;        // --describe: the descriptions go into the transcript too
    bool transcriptStarted = false; // something written: the next page needs a blank line
    std::vector<std::string> news;  // lines newly read, for the live region
};
Watchers w; // the watchers of this run

void recordingFailed(const std::string &why) {
    bool nothing = why == GifRecorder::kNothingShown;
    std::fprintf(stderr, "%s: recording '%s'%s %s\n", w.program.c_str(),
                 printable(w.gifPath).c_str(), nothing ? ":" : " stopped:", why.c_str());
    w.gif.reset();
}

void see(uint64_t untilUs) {
    if (!w.gif || !w.frame || !w.backend) return;
    uint64_t now = w.backend->nowUs();
    w.gif->see(*w.frame, now, untilUs == 0 ? now : untilUs);
    if (!w.gif->active()) recordingFailed(w.gif->takeError());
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

void finishRecording(std::string &error) {
    if (!w.gif) return;
    uint64_t now = w.backend ? w.backend->nowUs() : 0;
    w.gif->finish(w.frame, now, error);
    w.gif.reset();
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
    void shutdown(int exitCode) override {
        screenShown(ReadingAt::poll); // what the last pauses saw
        backend_->shutdown(exitCode);
        std::string error;
        finishRecording(error);
        if (!error.empty()) recordingFailed(error);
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
    if (!options.recordPath.empty() && !startRecording(options.recordPath, error))
        std::fprintf(stderr, "%s: cannot record to '%s': %s\n", program,
                     printable(options.recordPath).c_str(), error.c_str());
    if (!options.transcriptPath.empty()) {
        w.transcriptPath = options.transcriptPath;
        w.describing = options.describe;
        w.transcript = openOutput(options.transcriptPath, true, error);
        if (w.transcript)
            std::setvbuf(w.transcript, nullptr, _IOLBF, 0);
        else
            std::fprintf(stderr, "%s: cannot write transcript '%s': %s\n", program,
                         printable(options.transcriptPath).c_str(), error.c_str());
    }
}

std::unique_ptr<Platform> watchPlatform(std::unique_ptr<Platform> backend) {
    return std::make_unique<Watched>(std::move(backend));
}

bool recording() {
    return w.gif != nullptr;
}

bool startRecording(const std::string &path, std::string &error) {
    if (w.gif) {
        error = "a recording is already running";
        return false;
    }
    auto gif = std::make_unique<GifRecorder>();
    if (!gif->open(path, error)) return false;
    w.gif = std::move(gif);
    w.gifPath = path;
    see(UINT64_MAX); // the picture shown now is the first frame, whatever comes next
    return true;
}

bool stopRecording(std::string &error) {
    if (!w.gif) {
        error = "no recording is running";
        return false;
    }
    finishRecording(error);
    return error.empty();
}

std::vector<std::string> takeNewScreenText() {
    return std::exchange(w.news, {});
}
