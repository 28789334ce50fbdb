#include "watch.h"

#include "files.h"
#include "recorder.h"
#include "runtime.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kScreenTexts = 40; // texts kept for the clipboard while no page is drawn

// Everything the watchers hold: one set per program run.
struct Watchers {
    std::string program;
    Platform *backend = nullptr;      // the clock the recordings follow
    const FrameView *frame = nullptr; // the frame the layer last handed to show
    std::unique_ptr<GifRecorder> gif; // the recording in progress, if any
    std::string gifPath;
    std::FILE *transcript = nullptr; // --transcript, while it can be written
    std::string transcriptPath;
    bool transcriptStarted = false; // something written: the next page needs a blank line
    std::vector<std::string> page;  // the page on the screen
    std::deque<std::string> texts;  // texts written since it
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

std::string trimmed(const std::string &s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

void finishRecording(std::string &error) {
    if (!w.gif) return;
    uint64_t now = w.backend ? w.backend->nowUs() : 0;
    w.gif->finish(w.frame, now, error);
    w.gif.reset();
}

class Watched final : public Platform {
  public:
    explicit Watched(std::unique_ptr<Platform> backend) : backend_(std::move(backend)) {
        w.backend = backend_.get();
    }
    uint64_t nowUs() override { return backend_->nowUs(); }
    void sleepUs(uint64_t us) override {
        see(backend_->nowUs() + us);
        backend_->sleepUs(us);
    }
    void show(const FrameView &frame, bool blocking) override {
        w.frame = &frame;
        backend_->show(frame, blocking);
        see(0);
    }
    bool keyPending() override { return backend_->keyPending(); }
    uint8_t readKey() override {
        see(UINT64_MAX); // the picture stands while the program waits
        return backend_->readKey();
    }
    void tone(int hz) override { backend_->tone(hz); }
    void shutdown(int exitCode) override {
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

void transcribePage(const std::vector<std::string> &lines) {
    w.page.clear();
    w.texts.clear();
    for (const auto &l : lines) w.page.push_back(trimmed(l));
    while (!w.page.empty() && w.page.back().empty()) w.page.pop_back();
    if (w.transcriptStarted) writeLine("");
    for (const auto &l : w.page) writeLine(l);
    w.transcriptStarted = true;
}

void transcribeText(const std::string &text) {
    std::string t = trimmed(text);
    if (t.empty()) return; // a blank written over a text shows nothing to read
    if (w.texts.size() == kScreenTexts) w.texts.pop_front();
    w.texts.push_back(t);
    writeLine(t);
    w.transcriptStarted = true;
}

void transcribeClear() {
    w.page.clear();
    w.texts.clear();
}

std::string screenText() {
    std::string out;
    for (const auto &l : w.page) out += l + "\n";
    for (const auto &t : w.texts) out += t + "\n";
    return out;
}
