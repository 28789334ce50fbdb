// The window backend: SDL2 window, keyboard, square-wave tone, pause and screenshots.
// The window opens when the program first enters a graphics mode. Drawing time that the layer
// charges is slept here, so animations run at the pace of the programs' era; frames are shown
// at most 60 times a second and before every wait for a key, which sleeps on the event queue.
// Frames go straight into the window's own surface (no 3D driver to start), and only the rows
// that changed since the last frame are converted and sent.
// Tones are made sample by sample by the sound device's own thread: each change of the tone is
// stamped with the program's clock and placed at its own sample, a fixed latency behind the
// program, so that a tone lasts exactly as long as the program kept it on and the gaps between
// tones are those of the program's clock.

#include "person.h"

#include "../framework/keys.h"
#include "../framework/png.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/session.h"
#include "../framework/watch.h"

#include <SDL.h>
#include <SDL_syswm.h> // with the X11 types of the window id and the error handlers

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t kFrameUs = 1000000 / 60;
constexpr uint64_t kPumpUs = 2000;        // take in events at least this often while busy
constexpr uint64_t kMaxLagUs = 50000;     // how far the model may fall behind real time
constexpr int kBaseW = 640, kBaseH = 480; // every mode is shown as a 4:3 picture

constexpr int kAudioRate = 44100;
constexpr int kAudioBuffer = 512; // samples the device asks for at a time (11.6 ms)
// How far behind the program a tone sounds: two of the device's buffers, one for the device's
// thread to wake late or the program to be busy, one for the buffer being filled.
constexpr double kAudioLeadUs = 2.0 * kAudioBuffer * 1e6 / kAudioRate;
// A tone that starts this soon after the last one ended belongs to the same burst of ticks,
// within which the clocks are set in step again only when a tone would come too late, or this
// many leads too early: a device's clock that wanders (a busy machine) moves no tick of a burst.
constexpr uint64_t kBurstUs = 500000;
constexpr double kBurstDrift = 4;
// The device's clock is read from the moments its buffers are asked for, over this many.
constexpr int kRatePoints = 64;
// Changes of the tone waiting for the device beyond this many mean it no longer takes them.
constexpr size_t kMaxEdges = 1 << 16;
constexpr Sint16 kToneLevel = 2500;
constexpr int kAudioIdleMs = 2000; // a key wait this long closes the sound device

// Set by the handlers below once the window is gone behind the program's back (killed or
// destroyed by another client): nothing may be asked of the display any more.
std::atomic<bool> windowGone{false};
// The window's X11 id, and the error handler that was in place before ours (SDL's).
std::atomic<unsigned long> ownXWindow{0};
XErrorHandler previousXErrorHandler = nullptr;

// Xlib calls this when the connection to the display breaks (a client killed ours); it must
// not return. The program ends as it does when its window is closed, and quietly.
int onDisplayLost(Display *) {
    windowGone = true;
    markEndFromOutside();
    HALT(0);
}

// A request about our own window that fails because the window no longer exists: another
// client destroyed it. Any other error goes on to the handler before ours.
int onXError(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow && error->resourceid == ownXWindow) {
        windowGone = true;
        markEndFromOutside();
        HALT(0);
    }
    return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// Xlib's own handlers print an error and exit with 1. The library is already loaded by SDL;
// it is looked up, not linked, so that only SDL stands between this backend and the display.
void catchWindowLoss(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    ownXWindow = info.info.x11.window;
    if (void *set = dlsym(x11, "XSetIOErrorHandler"))
        reinterpret_cast<XIOErrorHandler (*)(XIOErrorHandler)>(set)(&onDisplayLost);
    if (void *set = dlsym(x11, "XSetErrorHandler"))
        previousXErrorHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(set)(&onXError);
    dlclose(x11);
}

// A change of the tone: to `hz` at `atUs` on the program's clock, handed over at `arrivedUs`
// of real time.
struct Edge {
    uint64_t atUs, arrivedUs;
    int hz;
};
// The sound device's thread's state: the samples made, the tone sounding, where the next
// change falls, and the device's clock as its buffers were asked for.
struct SoundDevice {
    uint64_t played = 0; // samples made since the device opened
    int hz = 0;
    double phase = 0;
    bool placed = false; // the first waiting change has its sample, `at`
    uint64_t at = 0;
    uint64_t lastAt = 0, lastUs = 0; // the last change of a tone: its sample and its time
    bool started = false;            // a tone has started: at `startAt`, stamped `startUs`
    double startAt = 0;
    uint64_t startUs = 0;
    // The sample each of the last buffers began with, and the real time it was asked for.
    double sample[kRatePoints] = {}, us[kRatePoints] = {};
    int points = 0, next = 0;

    void noteBuffer(double s, double t) {
        sample[next] = s;
        us[next] = t;
        next = (next + 1) % kRatePoints;
        points = std::min(points + 1, kRatePoints);
    }
    void restartClock() { points = next = 0; }
    // Microseconds a sample: the median over the buffers noted, so that a buffer asked for late
    // (the device's thread woke late, a busy machine) does not change it; the device's rate may
    // differ from the one asked for, but is kept within a tenth of it.
    double usPerSample() const {
        const double nominal = 1e6 / kAudioRate;
        double per[kRatePoints];
        int n = 0;
        for (int k = 1; k < points; ++k) {
            int a = (next - points + k - 1 + 2 * kRatePoints) % kRatePoints;
            int b = (a + 1) % kRatePoints;
            if (sample[b] > sample[a]) per[n++] = (us[b] - us[a]) / (sample[b] - sample[a]);
        }
        if (n == 0) return nominal;
        std::nth_element(per, per + n / 2, per + n);
        return std::clamp(per[n / 2], 0.9 * nominal, 1.1 * nominal);
    }
    double rate() const { return 1e6 / usPerSample(); }
    // The sample being made at real time `t`, from the buffer asked for last.
    double sampleAt(double t) const {
        int last = (next - 1 + kRatePoints) % kRatePoints;
        return sample[last] + (t - us[last]) / usPerSample();
    }
};

class Window final : public Platform {
  public:
    explicit Window(std::string title) : title_(std::move(title)) {
        start_ = std::chrono::steady_clock::now();
    }

    // The program's clock: the drawing model's time and the keys' arrivals, as a key script
    // gives them, so that the run's saved keys replay it exactly. The pace clock (clock_) is
    // the one held to real time.
    uint64_t nowUs() override { return prog_; }

    void sleepUs(uint64_t us) override {
        prog_ += us;
        clock_ += us * slowness_;
        uint64_t real = realUs();
        if (real > clock_ + kMaxLagUs) clock_ = real - kMaxLagUs;
        if (!sdl_) return;
        if (clock_ > real + 1000) {
            // Ahead of the era's machine: sleep, but stay responsive and keep showing frames.
            while ((real = realUs()) < clock_) {
                uint64_t left = clock_ - real;
                if (left >= 1000) {
                    handleEvents(int(std::min<uint64_t>(left / 1000, 8)));
                } else {
                    // Less than the event queue's smallest wait: sleep it rather than poll.
                    std::this_thread::sleep_for(std::chrono::microseconds(left));
                }
                presentIfDue();
            }
        } else if (real - lastPump_ >= kPumpUs) {
            handleEvents(0);
            presentIfDue();
        }
    }

    void show(const FrameView &frame, bool blocking) override {
        frame_ = &frame;
        if (frame.graphics && !sdl_) open();
        if (!sdl_) return;
        if (blocking)
            present();
        else
            presentIfDue();
    }

    bool keyPending() override {
        if (sdl_ && realUs() - lastPump_ >= kPumpUs / 2) handleEvents(0);
        return queue_.pending(prog_);
    }

    uint8_t readKey() override {
        bool waited = queue_.empty();
        uint64_t waitFrom = clock_;
        if (sdl_) {
            present();
            while (queue_.empty()) {
                // A tone left on sounds on while the program waits, as a speaker would: the
                // device's thread goes on making it.
                if (audio_ && toneHz_ == 0) {
                    // The sound device's thread wakes for every buffer, silent or not: a page
                    // that waits for long lets it go (the next tone opens it again).
                    handleEvents(kAudioIdleMs);
                    if (queue_.empty() && audioIdle()) {
                        SDL_CloseAudioDevice(audio_);
                        audio_ = 0;
                        audioTried_ = false;
                    }
                } else {
                    handleEvents(-1);
                }
            }
        } else {
            // No window (text mode): nothing can be typed into the program.
            while (queue_.empty()) {
                int c = std::getchar();
                if (c == EOF) HALT(0);
                push({c == '\n' ? uint8_t(13) : uint8_t(c)});
            }
        }
        // A person took their time: the program's clock moves on by it (at the pace's rate),
        // and the era's clock starts again from now.
        uint64_t real = realUs();
        if (waited && real > waitFrom) prog_ += (real - waitFrom) / slowness_;
        clock_ = std::max(clock_, real);
        return queue_.take(prog_);
    }

    int32_t keyWaitMs() override { return queue_.lastWaitMs(); }

    // A replay put the run here: the program's clock goes on from there, the era's from now,
    // and keys typed while it ran are not for the screen that comes.
    void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) override {
        prog_ = nowUs;
        clock_ = realUs();
        queue_.restart(lastKeyUs);
        showTitle();
    }

    void setSlowness(uint64_t slowness) { slowness_ = slowness; }

    // A long replay says in the title how far it is; Esc stops it.
    bool replayProgress(double done) override {
        if (!videoUp_) return true;
        if (!sdl_) open();
        char text[96];
        std::snprintf(text, sizeof text, " - replaying the session: %d%% (Esc stops)",
                      int(done * 100));
        SDL_SetWindowTitle(window_, (title_ + text).c_str());
        inReplay_ = true;
        handleEvents(0);
        inReplay_ = false;
        return !replayStopped_;
    }

    void tone(int hz) override {
        hz = std::max(hz, 0);
        if (hz > 0 && sdl_ && !audioTried_) openAudio();
        if (audio_ && hz != toneHz_) {
            SDL_LockAudioDevice(audio_);
            // A device that stopped taking the changes is left with the tone as it is now.
            if (edges_.size() >= kMaxEdges) edges_.clear();
            edges_.push_back({clock_, realUs(), hz});
            SDL_UnlockAudioDevice(audio_);
        }
        toneHz_ = hz;
    }

    void shutdown(int) override {
        toneHz_ = 0;
        if (audio_) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        // A window that went away cannot be destroyed again; asking the display would fail.
        if (windowGone) return;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (videoUp_) SDL_Quit();
        videoUp_ = sdl_ = false;
    }

    // Reaches the display at the start, so that a run that cannot show anything ends before it
    // begins. Returns why not, or nothing.
    std::string connect() {
        // A 640x480 picture needs no 3D driver: the window's own surface is enough, and starting
        // a software OpenGL driver to find that out took most of the time to the first picture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Without a Wayland display or the folder its socket lies in, the Wayland driver can
        // only fail, and it says so on standard error; leave it out of the drivers tried.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("XDG_RUNTIME_DIR"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
        // SDL turns SIGINT and SIGTERM into a quit event, which only the window's event loop
        // reads: until the window opens (a start-up message waiting for a line) the signals
        // keep the effect they had.
        struct sigaction intBefore {
        }, termBefore{};
        sigaction(SIGINT, nullptr, &intBefore);
        sigaction(SIGTERM, nullptr, &termBefore);
        int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sigaction(SIGINT, &intBefore, &sdlInt_);
        sigaction(SIGTERM, &termBefore, &sdlTerm_);
        if (started != 0) {
            const char *display = std::getenv("WAYLAND_DISPLAY");
            if (!display) display = std::getenv("DISPLAY");
            return display ? "display " + std::string(display) + " cannot be reached"
                           : "no display";
        }
        videoUp_ = true;
        // Drivers that draw into memory only would play the lesson where nobody can see it.
        const char *driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return "no display";
        return {};
    }

  private:
    // Real time since the start, less the time spent paused: the era's clock is held to it.
    uint64_t realUs() const {
        auto now = paused_ ? pausedSince_ : std::chrono::steady_clock::now();
        return uint64_t(
                   std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count()) -
               pausedUs_;
    }

    void open() {
        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            while (kBaseW * (scale + 1) <= usable.w * 9 / 10 &&
                   kBaseH * (scale + 1) <= usable.h * 9 / 10)
                ++scale;
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kBaseW * scale, kBaseH * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr, "%s: cannot open a window: %s\n", title_.c_str(), SDL_GetError());
            HALT(1);
        }
        sdl_ = true;
        showTitle();
        sigaction(SIGINT, &sdlInt_, nullptr);
        sigaction(SIGTERM, &sdlTerm_, nullptr);
        catchWindowLoss(window_);
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_StartTextInput();
    }

    void openAudio() {
        audioTried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kAudioBuffer;
        want.callback = &Window::fillAudio; // the device's thread makes the samples
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!audio_) return;
        device_ = SoundDevice{};
        edges_.clear();
        SDL_PauseAudioDevice(audio_, paused_ ? 1 : 0);
    }

    // True when the device has nothing to sound and nothing waiting.
    bool audioIdle() {
        SDL_LockAudioDevice(audio_);
        bool idle = edges_.empty() && device_.hz == 0;
        SDL_UnlockAudioDevice(audio_);
        return idle;
    }

    // The sound device's thread, holding the device's lock: the samples of one buffer, with each
    // waiting change of the tone at its own sample.
    static void SDLCALL fillAudio(void *self, Uint8 *stream, int bytes) {
        static_cast<Window *>(self)->fill(reinterpret_cast<Sint16 *>(stream),
                                          bytes / int(sizeof(Sint16)));
    }

    void fill(Sint16 *out, int n) {
        SoundDevice &d = device_;
        auto now = std::chrono::steady_clock::now() - start_;
        d.noteBuffer(double(d.played),
                     double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) -
                         double(pausedUs_));
        for (int i = 0; i < n;) {
            int end = n;
            if (!edges_.empty()) {
                if (!d.placed) place(edges_.front(), d.played + uint64_t(i));
                if (d.at <= d.played + uint64_t(i)) {
                    d.hz = edges_.front().hz;
                    edges_.pop_front();
                    d.placed = false;
                    continue;
                }
                end = int(std::min<uint64_t>(d.at - d.played, uint64_t(n)));
            }
            for (; i < end; ++i) {
                if (d.hz == 0) {
                    out[i] = 0;
                    continue;
                }
                d.phase += double(d.hz) / kAudioRate;
                if (d.phase >= 1.0) d.phase -= 1.0;
                out[i] = d.phase < 0.5 ? kToneLevel : Sint16(-kToneLevel);
            }
        }
        d.played += uint64_t(n);
    }

    // Finds the sample of the next change, no earlier than `first` (what is made already).
    // A change while a tone sounds comes as many samples after the one before as the program's
    // clock moved, so that every tone lasts its length to a sample. A tone after a silence comes
    // as far after the last tone's start as the program's clock moved, on the device's clock:
    // the gaps are the program's. The two clocks are set in step again (the tone a lead behind
    // the moment it was stamped) only when they have drifted apart by more than the lead, and
    // inside a burst of ticks only when a tone would come too late or far too early.
    void place(const Edge &e, uint64_t first) {
        SoundDevice &d = device_;
        auto nominal = [](uint64_t us) { return us * kAudioRate / 1000000; };
        uint64_t at;
        if (d.hz != 0) {
            at = d.lastAt + (nominal(e.atUs) - nominal(d.lastUs));
        } else {
            double inStep = d.sampleAt(double(e.arrivedUs) + kAudioLeadUs);
            double start = d.started
                               ? d.startAt + (double(e.atUs) - double(d.startUs)) * d.rate() / 1e6
                               : inStep;
            double lead = kAudioLeadUs * d.rate() / 1e6;
            bool inBurst = d.started && e.atUs - d.lastUs < kBurstUs;
            if (start < double(first) || start > inStep + (inBurst ? kBurstDrift : 1) * lead)
                start = inStep;
            start = std::max(start, double(d.lastAt));
            d.started = true;
            d.startAt = start;
            d.startUs = e.atUs;
            at = uint64_t(std::max(start, 0.0) + 0.5);
        }
        d.at = std::max(at, first);
        d.placed = true;
        if (e.hz != 0 || d.hz != 0) {
            d.lastAt = d.at;
            d.lastUs = e.atUs;
        }
    }

    // Pause (or F9) holds the lesson where it is: the clock stops, the tone stops, the frame
    // stays, and keys are not passed on until the key is pressed again.
    void setPaused(bool on) {
        if (on == paused_) return;
        if (on) {
            pausedSince_ = std::chrono::steady_clock::now();
            paused_ = true;
        } else {
            paused_ = false;
            pausedUs_ += uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - pausedSince_)
                                      .count());
        }
        if (audio_) {
            // The device's thread stood still: its clock is read afresh.
            SDL_LockAudioDevice(audio_);
            if (!on) device_.restartClock();
            SDL_UnlockAudioDevice(audio_);
            SDL_PauseAudioDevice(audio_, on ? 1 : 0);
        }
        showTitle();
        if (on) present();
    }

    // The title says what holds the lesson: a pause, a slow pace.
    void showTitle() {
        std::string text = title_;
        if (paused_) text += " - paused";
        if (slowness_ > 1) text += " - pace 1/" + std::to_string(slowness_);
        if (window_) SDL_SetWindowTitle(window_, text.c_str());
    }

    // The keys of time that no lesson reads: Alt+Left goes back to where the lesson asked for
    // the key before the last, Alt+Right (while paused) shows the next picture and pauses
    // again, Alt+Down and Alt+Up make the pace slower and faster (1, 1/2, 1/4).
    bool timeKey(SDL_Keycode sym) {
        switch (sym) {
        case SDLK_LEFT:
            goBack("");
            if (window_) SDL_SetWindowTitle(window_, (title_ + " - nothing to go back to").c_str());
            return true;
        case SDLK_RIGHT:
            if (!paused_) {
                setPaused(true);
            } else {
                stepping_ = true;
                setPaused(false);
            }
            return true;
        case SDLK_DOWN:
        case SDLK_UP:
            slowness_ = sym == SDLK_DOWN ? std::min<uint64_t>(slowness_ * 2, 4)
                                         : std::max<uint64_t>(slowness_ / 2, 1);
            showTitle();
            return true;
        default:
            return false;
        }
    }

    void handleEvents(int waitMs) {
        lastPump_ = realUs();
        SDL_Event e;
        bool got = waitMs < 0   ? SDL_WaitEvent(&e) == 1
                   : waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) == 1
                                : SDL_PollEvent(&e) == 1;
        while (got) {
            handle(e);
            got = SDL_PollEvent(&e) == 1;
        }
        // Paused: nothing of the program runs until the pause key comes again.
        while (paused_ && SDL_WaitEvent(&e) == 1) handle(e);
    }

    void push(std::initializer_list<uint8_t> bytes) { queue_.push(bytes); }

    void handle(const SDL_Event &e) {
        switch (e.type) {
        case SDL_QUIT: {
            // The picture on the screen stood until now: the recording and the trace end here.
            uint64_t real = realUs();
            if (real > clock_) prog_ += (real - clock_) / slowness_;
            clock_ = std::max(clock_, real);
            markEndFromOutside();
            HALT(0);
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                redrawAll_ = true;
                present();
            }
            break;
        case SDL_TEXTINPUT: {
            if (paused_ || (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))) break;
            // UTF-8 to the 8-bit codes the programs read; code points beyond Latin-1 are dropped.
            const auto *t = reinterpret_cast<const unsigned char *>(e.text.text);
            for (size_t i = 0; t[i];) {
                unsigned cp = t[i];
                size_t len = cp < 0x80 ? 1 : (cp >> 5) == 6 ? 2 : (cp >> 4) == 14 ? 3 : 4;
                if (len == 2 && t[i + 1]) cp = ((cp & 0x1F) << 6) | (t[i + 1] & 0x3F);
                for (size_t k = 0; k < len && t[i]; ++k) ++i;
                if ((len == 1 && cp >= 32 && cp < 127) || (len == 2 && cp < 256))
                    push({uint8_t(cp)});
            }
            break;
        }
        case SDL_KEYDOWN:
            key(e.key);
            break;
        default:
            break;
        }
    }

    void key(const SDL_KeyboardEvent &k) {
        SDL_Keycode sym = k.keysym.sym;
        Uint16 mod = k.keysym.mod;
        if (sym == SDLK_PAUSE || sym == SDLK_F9) {
            if (!k.repeat) setPaused(!paused_);
            return;
        }
        if (inReplay_) {
            if (sym == SDLK_ESCAPE) replayStopped_ = true;
            return;
        }
        if ((mod & KMOD_ALT) && !(mod & KMOD_CTRL) && timeKey(sym)) return;
        if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
            if (!k.repeat) toggleFullscreen();
            return;
        }
        if (sym == SDLK_F12) {
            if (!k.repeat) screenshot();
            return;
        }
        if (sym == SDLK_F10) {
            if (!k.repeat) toggleRecording();
            return;
        }
        if (sym == SDLK_c && (mod & KMOD_CTRL)) {
            if (!k.repeat) copyText();
            return;
        }
        if (paused_) return;
        // F1 to F8 reach the programs as the extended keys they are; F9 to F12 are the window's.
        if (sym >= SDLK_F1 && sym <= SDLK_F8) {
            push({0, namedKey(Key(int(Key::F1) + int(sym - SDLK_F1))).code});
            return;
        }
        static const struct {
            SDL_Keycode sym;
            Key key;
        } keymap[] = {
            {SDLK_RETURN, Key::Enter},        {SDLK_KP_ENTER, Key::Enter}, {SDLK_ESCAPE, Key::Esc},
            {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},        {SDLK_UP, Key::Up},
            {SDLK_DOWN, Key::Down},           {SDLK_LEFT, Key::Left},      {SDLK_RIGHT, Key::Right},
            {SDLK_HOME, Key::Home},           {SDLK_END, Key::End},        {SDLK_PAGEUP, Key::PgUp},
            {SDLK_PAGEDOWN, Key::PgDn},       {SDLK_INSERT, Key::Ins},     {SDLK_DELETE, Key::Del},
        };
        for (const auto &m : keymap) {
            if (m.sym != sym) continue;
            const NamedKey &named = namedKey(m.key);
            if (named.extended)
                push({0, named.code});
            else
                push({named.code});
            return;
        }
        if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) push({uint8_t(sym - SDLK_a + 1)});
    }

    void toggleFullscreen() {
        if (!window_) return;
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        redrawAll_ = true;
        present();
    }

    // The largest 4:3 rectangle in the window, at a whole multiple of 640x480 where one fits.
    static SDL_Rect target(int ww, int wh) {
        int k = std::min(ww / kBaseW, wh / kBaseH);
        int w, h;
        if (k >= 1) {
            w = kBaseW * k;
            h = kBaseH * k;
        } else if (ww * 3 <= wh * 4) {
            w = ww;
            h = ww * 3 / 4;
        } else {
            h = wh;
            w = wh * 4 / 3;
        }
        return SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    }

    void present() {
        if (!window_) return;
        lastPresent_ = realUs();
        // A step ends with the next picture shown.
        if (frame_ && shown_.update(*frame_) && stepping_) {
            stepping_ = false;
            setPaused(true);
        }
        SDL_Surface *surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        if (surface->w != surfaceW_ || surface->h != surfaceH_) redrawAll_ = true;
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
        bool picture = frame_ && frame_->graphics && frame_->width > 0 && frame_->height > 0;
        uint32_t colors[16];
        if (picture) {
            for (int i = 0; i < 16; ++i) {
                uint32_t c = frame_->rgb[i];
                colors[i] = SDL_MapRGB(surface->format, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
            }
            if (std::memcmp(colors, colors_, sizeof colors) != 0 || frame_->width != shownW_ ||
                frame_->height != shownH_)
                redrawAll_ = true;
        } else if (shownW_ != 0) {
            redrawAll_ = true; // the picture went away (text mode)
        }
        if (!redrawAll_ && !picture) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        bool all = redrawAll_;
        if (all) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            shownW_ = shownH_ = 0;
        }
        rects_.clear();
        if (picture) {
            std::memcpy(colors_, colors, sizeof colors);
            drawRows(surface, all);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (all)
            SDL_UpdateWindowSurface(window_);
        else if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
        redrawAll_ = false;
    }

    // Converts the rows of the frame that differ from the copy last shown (every row when `all`)
    // into the surface, scaled to the 4:3 target, and notes the rectangles to send.
    void drawRows(SDL_Surface *surface, bool all) {
        const int w = frame_->width, h = frame_->height;
        const SDL_Rect dst = target(surface->w, surface->h);
        if (dst.w <= 0 || dst.h <= 0) return;
        if (all || shownPixels_.size() != size_t(w) * h) {
            shownPixels_.assign(size_t(w) * h, 0);
            all = true;
        }
        shownW_ = w;
        shownH_ = h;
        const int bpp = surface->format->BytesPerPixel;
        line_.resize(size_t(dst.w) * bpp);
        auto firstRow = [&](int y) { return dst.y + int((int64_t(y) * dst.h + h - 1) / h); };
        int spanStart = -1;
        for (int y = 0; y <= h; ++y) {
            const uint8_t *src = frame_->pixels + size_t(y) * w;
            uint8_t *shown = shownPixels_.data() + size_t(y) * w;
            bool dirty = y < h && (all || std::memcmp(src, shown, size_t(w)) != 0);
            if (dirty) {
                std::memcpy(shown, src, size_t(w));
                for (int x = 0; x < dst.w; ++x) {
                    uint32_t c = colors_[src[int64_t(x) * w / dst.w] & 15];
                    if (bpp == 4)
                        std::memcpy(&line_[size_t(x) * 4], &c, 4);
                    else
                        std::memcpy(&line_[size_t(x) * bpp], &c, size_t(bpp)); // little-endian
                }
                auto *pixels = static_cast<uint8_t *>(surface->pixels);
                for (int r = firstRow(y); r < firstRow(y + 1); ++r)
                    std::memcpy(pixels + size_t(r) * surface->pitch + size_t(dst.x) * bpp,
                                line_.data(), line_.size());
                if (spanStart < 0) spanStart = y;
            } else if (spanStart >= 0) {
                int top = firstRow(spanStart);
                rects_.push_back(SDL_Rect{dst.x, top, dst.w, firstRow(y) - top});
                spanStart = -1;
            }
        }
    }

    // At most 60 times a second, and only when the frame has changed since it was last shown:
    // a still picture costs nothing while an animation waits between its steps.
    void presentIfDue() {
        if (realUs() - lastPresent_ < kFrameUs || !changed()) return;
        present();
    }

    bool changed() const { return frame_ && shown_.differs(*frame_); }

    // Saves what the user sees, in its colours and 4:3 shape, beside the program.
    void screenshot() {
        if (!frame_ || !frame_->graphics || frame_->width <= 0) return;
        std::vector<uint32_t> rgb(size_t(kBaseW) * kBaseH);
        for (int y = 0; y < kBaseH; ++y)
            for (int x = 0; x < kBaseW; ++x) {
                int sx = x * frame_->width / kBaseW, sy = y * frame_->height / kBaseH;
                rgb[size_t(y) * kBaseW + x] =
                    frame_->rgb[frame_->pixels[size_t(sy) * frame_->width + sx] & 15];
            }
        std::string name = freeName("png");
        std::string msg;
        if (!name.empty() && writeRgbPng(name, kBaseW, kBaseH, rgb)) {
            msg = title_ + " - screenshot saved as " + inCurrentDir(name);
        } else {
            msg = title_ + " - screenshot could not be saved";
        }
        SDL_SetWindowTitle(window_, msg.c_str());
    }

    // The first of PROGRAM-001.EXT, PROGRAM-002.EXT... that is not there yet.
    std::string freeName(const char *ext) const {
        for (int n = 1; n < 10000; ++n) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s-%03d.%s", title_.c_str(), n, ext);
            struct stat st;
            if (::lstat(buf, &st) != 0) return buf;
        }
        return "";
    }

    static std::string inCurrentDir(const std::string &name) {
        char cwd[4096];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
    }

    // F10 starts a recording of the screen beside the program, and stops it.
    void toggleRecording() {
        // Recordings keep real time, also while the program waits for a key.
        clock_ = std::max(clock_, realUs());
        std::string error, msg;
        if (recording()) {
            // A recording that a run before this one started (then went back) is told by its path.
            if (recordingName_.empty()) recordingName_ = inCurrentDir(recordingPath(true));
            msg = stopRecording(error) ? title_ + " - recording saved as " + recordingName_
                                       : title_ + " - recording could not be written: " + error;
        } else {
            std::string name = freeName("gif");
            if (!name.empty() && startRecording(name, error)) {
                recordingName_ = inCurrentDir(name);
                msg = title_ + " - recording to " + recordingName_ + " (F10 stops)";
            } else {
                msg = title_ + " - recording could not start" + (error.empty() ? "" : ": " + error);
            }
        }
        SDL_SetWindowTitle(window_, msg.c_str());
    }

    // Ctrl+C puts the page on the screen and its prompt on the clipboard.
    void copyText() {
        std::string text = screenText();
        bool ok = !text.empty() && SDL_SetClipboardText(text.c_str()) == 0;
        std::string msg = title_ + (ok ? " - the text on the screen is copied"
                                       : " - there is no text on the screen to copy");
        SDL_SetWindowTitle(window_, msg.c_str());
    }

    std::string title_;
    std::string recordingName_; // where F10's recording goes
    std::chrono::steady_clock::time_point start_, pausedSince_;
    uint64_t clock_ = 0, lastPump_ = 0, lastPresent_ = 0;
    std::atomic<uint64_t> pausedUs_{0}; // real time spent paused, read by the sound device's thread
    FrameMark shown_;                   // the frame as last presented
    struct sigaction sdlInt_ {
    }, sdlTerm_{};         // SDL's handlers, installed as the window opens
    bool videoUp_ = false; // SDL's video is started (at the start); sdl_: the window is open
    bool sdl_ = false, fullscreen_ = false, audioTried_ = false, paused_ = false;
    SDL_Window *window_ = nullptr;
    // What the window's surface holds: the frame's pixels as last converted, their size and
    // colours, and the surface's size; a change of any but the pixels redraws everything.
    std::vector<uint8_t> shownPixels_;
    int shownW_ = 0, shownH_ = 0, surfaceW_ = 0, surfaceH_ = 0;
    uint32_t colors_[16] = {};
    bool redrawAll_ = true;
    std::vector<uint8_t> line_;
    std::vector<SDL_Rect> rects_;
    SDL_AudioDeviceID audio_ = 0;
    int toneHz_ = 0; // the tone as the program last set it

    SoundDevice device_;     // the device's thread's, and under its lock
    std::deque<Edge> edges_; // changes waiting for the device, under its lock
    const FrameView *frame_ = nullptr;
    TypedKeys queue_;       // the keys typed, each with its arrival on the program's clock
    uint64_t prog_ = 0;     // the program's clock
    uint64_t slowness_ = 1; // the pace: 1, 2 or 4 real microseconds for one of the program
    bool replayStopped_ = false, inReplay_ = false, stepping_ = false;
};

// Here rather than in the factory below: outside this namespace "Window" is also X11's type.
std::unique_ptr<Platform> connectWindow(const char *title, uint64_t slowness, std::string &error) {
    auto window = std::make_unique<Window>(title);
    window->setSlowness(slowness);
    std::string why = window->connect();
    if (why.empty()) return window;
    window->shutdown(1);
    error = "cannot open a window: " + why + " (use --headless without a display)";
    return nullptr;
}

} // namespace

std::unique_ptr<Platform> makePersonPlatform(const Options &opt, const char *title,
                                             std::string &error) {
    return connectWindow(title, uint64_t(std::max(opt.slowness, 1)), error);
}
