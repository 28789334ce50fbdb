// The window backend: SDL2 window, keyboard, square-wave tone and screenshots.
// The window opens when the program first enters a graphics mode. Drawing time that the layer
// charges is slept here, so animations run at the pace of the programs' era; frames are shown
// at most 60 times a second and before every wait for a key, which sleeps on the event queue.

#include "person.h"

#include "../framework/keys.h"
#include "../framework/png.h"
#include "../framework/runtime.h"
#include "../framework/watch.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t FRAMEUS = 1000000 / 60;
constexpr uint64_t PUMPUS = 2000;       // take in events at least this often while busy
constexpr uint64_t MAXLAGUS = 50000;    // how far the model may fall behind real time
constexpr int BASEW = 640, BASEH = 480; // every mode is shown as a 4:3 picture

std::atomic<int> toneHz{0};

void audioCallback(void *, Uint8 *stream, int len) {
    static double phase = 0;
    auto *s = reinterpret_cast<Sint16 *>(stream);
    int n = len / 2, hz = toneHz.load();
    for (int i = 0; i < n; ++i) {
        if (hz <= 0) {
            s[i] = 0;
            continue;
        }
        phase += double(hz) / 44100.0;
        if (phase >= 1.0) phase -= 1.0;
        s[i] = phase < 0.5 ? 2500 : -2500;
    }
}

class Window final : public Platform {
  public:
    explicit Window(std::string title) : title_(std::move(title)) {
        start_ = std::chrono::steady_clock::now();
    }

    uint64_t nowUs() override { return clock_; }

    void sleepUs(uint64_t us) override {
        clock_ += us;
        uint64_t real = realUs();
        if (real > clock_ + MAXLAGUS) clock_ = real - MAXLAGUS;
        if (!sdl_) return;
        if (clock_ > real + 1000) {
            // Ahead of the era's machine: sleep, but stay responsive and keep showing frames.
            while ((real = realUs()) < clock_) {
                uint64_t left = clock_ - real;
                handleEvents(int(std::min<uint64_t>(left / 1000, 8)));
                presentIfDue();
            }
        } else if (real - lastPump_ >= PUMPUS) {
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
        if (sdl_ && realUs() - lastPump_ >= PUMPUS / 2) handleEvents(0);
        return !queue_.empty();
    }

    uint8_t readKey() override {
        if (sdl_) {
            present();
            while (queue_.empty()) handleEvents(-1);
        } else {
            // No window (text mode): nothing can be typed into the program.
            while (queue_.empty()) {
                int c = std::getchar();
                if (c == EOF) HALT(0);
                queue_.push_back(c == '\n' ? 13 : uint8_t(c));
            }
        }
        uint8_t b = queue_.front();
        queue_.pop_front();
        // A person took their time: the era's clock starts again from now.
        clock_ = std::max(clock_, realUs());
        return b;
    }

    void tone(int hz) override {
        toneHz = hz;
        if (hz > 0 && sdl_ && !audioTried_) {
            audioTried_ = true;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                SDL_AudioSpec want{}, have{};
                want.freq = 44100;
                want.format = AUDIO_S16SYS;
                want.channels = 1;
                want.samples = 512;
                want.callback = audioCallback;
                audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
                if (audio_ && have.format == AUDIO_S16SYS && have.channels == 1) {
                    SDL_PauseAudioDevice(audio_, 0);
                } else if (audio_) {
                    SDL_CloseAudioDevice(audio_);
                    audio_ = 0;
                }
            }
        }
    }

    void shutdown(int) override {
        toneHz = 0;
        if (audio_) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (sdl_) SDL_Quit();
        sdl_ = false;
    }

  private:
    uint64_t realUs() const {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start_)
                            .count());
    }

    void open() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr,
                         "%s: cannot open a window: %s (use --headless without a display)\n",
                         title_.c_str(), SDL_GetError());
            HALT(1);
        }
        sdl_ = true;
        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            while (BASEW * (scale + 1) <= usable.w * 9 / 10 &&
                   BASEH * (scale + 1) <= usable.h * 9 / 10)
                ++scale;
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   BASEW * scale, BASEH * scale, SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!window_ || !renderer_) {
            std::fprintf(stderr, "%s: cannot open a window: %s\n", title_.c_str(), SDL_GetError());
            HALT(1);
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_StartTextInput();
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
    }

    void push(std::initializer_list<uint8_t> bytes) {
        if (queue_.size() > 64) return; // a key held down for long does not pile up forever
        for (uint8_t b : bytes) queue_.push_back(b);
    }

    void handle(const SDL_Event &e) {
        switch (e.type) {
        case SDL_QUIT:
            HALT(0);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present();
            break;
        case SDL_TEXTINPUT: {
            if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;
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
        present();
    }

    // The largest 4:3 rectangle in the window, at a whole multiple of 640x480 where one fits.
    SDL_Rect target() const {
        int ww = BASEW, wh = BASEH;
        SDL_GetRendererOutputSize(renderer_, &ww, &wh);
        int k = std::min(ww / BASEW, wh / BASEH);
        int w, h;
        if (k >= 1) {
            w = BASEW * k;
            h = BASEH * k;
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
        if (!renderer_) return;
        lastPresent_ = realUs();
        if (frame_) {
            shownWritten_ = frame_->written ? *frame_->written : 0;
            shownPalette_ = frame_->paletteChanges;
            shownGraphics_ = frame_->graphics;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (frame_ && frame_->graphics && frame_->width > 0) {
            if (!texture_ || texW_ != frame_->width || texH_ != frame_->height) {
                if (texture_) SDL_DestroyTexture(texture_);
                texW_ = frame_->width;
                texH_ = frame_->height;
                texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, texW_, texH_);
            }
            void *pixels = nullptr;
            int pitch = 0;
            if (texture_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
                for (int y = 0; y < texH_; ++y) {
                    auto *row =
                        reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + y * pitch);
                    const uint8_t *src = frame_->pixels + size_t(y) * texW_;
                    for (int x = 0; x < texW_; ++x) row[x] = 0xFF000000u | frame_->rgb[src[x] & 15];
                }
                SDL_UnlockTexture(texture_);
                SDL_Rect dst = target();
                SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
            }
        }
        SDL_RenderPresent(renderer_);
    }

    // At most 60 times a second, and only when the frame has changed since it was last shown:
    // a still picture costs nothing while an animation waits between its steps.
    void presentIfDue() {
        if (realUs() - lastPresent_ < FRAMEUS || !changed()) return;
        present();
    }

    bool changed() const {
        if (!frame_) return false;
        uint64_t w = frame_->written ? *frame_->written : 0;
        return w != shownWritten_ || frame_->paletteChanges != shownPalette_ ||
               frame_->graphics != shownGraphics_;
    }

    // Saves what the user sees, in its colours and 4:3 shape, beside the program.
    void screenshot() {
        if (!frame_ || !frame_->graphics || frame_->width <= 0) return;
        std::vector<uint32_t> rgb(size_t(BASEW) * BASEH);
        for (int y = 0; y < BASEH; ++y)
            for (int x = 0; x < BASEW; ++x) {
                int sx = x * frame_->width / BASEW, sy = y * frame_->height / BASEH;
                rgb[size_t(y) * BASEW + x] =
                    frame_->rgb[frame_->pixels[size_t(sy) * frame_->width + sx] & 15];
            }
        std::string name = freeName("png");
        std::string msg;
        if (!name.empty() && WRITERGBPNG(name, BASEW, BASEH, rgb)) {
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
    std::chrono::steady_clock::time_point start_;
    uint64_t clock_ = 0, lastPump_ = 0, lastPresent_ = 0;
    uint64_t shownWritten_ = ~uint64_t(0), shownPalette_ = 0;
    bool shownGraphics_ = false;
    bool sdl_ = false, fullscreen_ = false, audioTried_ = false;
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    const FrameView *frame_ = nullptr;
    std::deque<uint8_t> queue_;
};

} // namespace

std::unique_ptr<Platform> makePersonPlatform(const Options &, const char *title, std::string &) {
    return std::make_unique<Window>(title);
}
