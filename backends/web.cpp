// The browser backend: the frame on a <canvas>, keys from keydown events, square tones through
// Web Audio, the program's folder in the browser's storage. The page's script (web/page.js)
// holds the JavaScript half as the global `Floxen`; this file calls it.
//
// Waits yield to the browser through Asyncify: a key wait, DELAY and the pacing model's sleeps
// return to the event loop, so a waiting lesson uses no CPU and the tab stays responsive.
// A person's page draws a changed frame as the program yields; a key script's page at the next
// display refresh.

#include "web.h"

#include "../framework/keys.h"
#include "../framework/reading.h"
#include "../framework/runtime.h"
#include "../framework/session.h"
#include "../framework/watch.h"
#include "headless.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace {

// These three may suspend the program until the page calls back (they are listed in
// ASYNCIFY_IMPORTS).
EM_JS(void, jsWaitForKey, (),
      { Asyncify.handleSleep(function(wakeUp) { Floxen.whenKey(wakeUp); }); });
EM_JS(void, jsStore, (), { Asyncify.handleSleep(function(wakeUp) { Floxen.store(wakeUp); }); });
EM_JS(void, jsWaitWhilePaused, (),
      { Asyncify.handleSleep(function(wakeUp) { Floxen.whenGoingOn(wakeUp); }); });
EM_JS(int, jsPaused, (), { return Floxen.paused ? 1 : 0; });
EM_JS(double, jsRunningMs, (), { return Floxen.runningMs(); });
EM_JS(void, jsSetFrame, (const uint8_t *pixels, const uint32_t *rgb, int w, int h, int graphics),
      { Floxen.setFrame(pixels, rgb, w, h, graphics); });
EM_JS(void, jsFrameChanged, (), { Floxen.frameChanged(); });
EM_JS(void, jsDrawNow, (), { Floxen.draw(); });
EM_JS(int, jsKeyCount, (), { return Floxen.keys.length; });
EM_JS(int, jsTakeKey, (), { return Floxen.takeKey(); });
EM_JS(void, jsNameKey, (const char *name, int first, int second),
      { Floxen.nameKey(UTF8ToString(name), first, second); });
// A tone starts or stops at `atMs` on the program's clock; the page plays it on the audio clock.
EM_JS(void, jsTone, (int hz, double atMs), { Floxen.tone(hz, atMs); });
EM_JS(void, jsEnded, (int code), { Floxen.ended(code); });
EM_JS(void, jsAtTopMenu, (), { Floxen.atTopMenu(); });
EM_JS(void, jsAnnounce, (const char *text), { Floxen.announce(UTF8ToString(text)); });
// The pace: 1, 2 or 4 real milliseconds for one of the program's (the Slower and Faster buttons).
EM_JS(int, jsSlowness, (), { return Floxen.slowness || 1; });
// A key was read: the page keeps the session (floxenSession) in its storage.
EM_JS(void, jsSessionChanged, (), { Floxen.sessionChanged(); });
EM_JS(void, jsReplayProgress, (double done), { Floxen.replayProgress(done); });
EM_JS(int, jsReplayStopped, (), { return Floxen.replayStopped ? 1 : 0; });
EM_JS(void, jsReplayEnded, (), { Floxen.replaying = false; });
// The page starts again going on from the session (and a key script's rest): it reloads.
EM_JS(void, jsRestart, (const char *session, const char *rest),
      { Floxen.restart(UTF8ToString(session), rest ? UTF8ToString(rest) : undefined); });

// Back and a stopped replay start the page again; this program waits for the reload.
[[noreturn]] void restartPage(const std::string &session, const std::string *rest) {
    jsRestart(session.c_str(), rest ? rest->c_str() : nullptr);
    for (;;) emscripten_sleep(1000);
}

constexpr uint64_t kMaxLagUs = 50000; // how far the model may fall behind real time
constexpr uint64_t kYieldUs = 16000;  // a busy program returns to the browser this often
// The model sleeps once it is this far ahead of real time: about one display refresh, since a
// shorter sleep shows nothing new and each one costs a return to the browser and back.
constexpr uint64_t kSleepAheadUs = 16000;
constexpr uint64_t kScriptYieldUs = 100000; // a key script's run lets the page draw this often

// Hands the live region the rows of text that came on the screen since it last heard.
void announceScreenText() {
    std::string text;
    for (const auto &row : takeNewScreenText()) text += row + "\n";
    if (!text.empty()) jsAnnounce(text.c_str());
}

uint64_t realUs() {
    return uint64_t(emscripten_get_now() * 1000.0);
}

// Real time less the time spent paused: the era's clock of a person's run is held to it.
uint64_t runningUs() {
    return uint64_t(jsRunningMs() * 1000.0);
}

// Tells the page which DOM keys (by `KeyboardEvent.code`, or `.key` where no code matches) are
// which DOS keys. Printable keys need no table: the page takes the character they type.
void nameKeys() {
    static const struct {
        const char *dom;
        Key key;
    } table[] = {
        {"Enter", Key::Enter},         {"NumpadEnter", Key::Enter}, {"Escape", Key::Esc},
        {"Backspace", Key::Backspace}, {"Tab", Key::Tab},           {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},      {"ArrowLeft", Key::Left},    {"ArrowRight", Key::Right},
        {"Home", Key::Home},           {"End", Key::End},           {"PageUp", Key::PgUp},
        {"PageDown", Key::PgDn},       {"Insert", Key::Ins},        {"Delete", Key::Del},
    };
    for (const auto &t : table) {
        const NamedKey &k = namedKey(t.key);
        if (k.extended)
            jsNameKey(t.dom, 0, k.code);
        else
            jsNameKey(t.dom, k.code, -1);
    }
}

// What the page shows: the frame handed over last, and the counts it had when the page was last
// told of a change, so that an unchanged frame costs nothing.
class Canvas {
  public:
    void show(const FrameView &frame) {
        frame_ = &frame;
        jsSetFrame(frame.pixels, frame.rgb, frame.width, frame.height, frame.graphics ? 1 : 0);
        noteChanges();
    }
    void noteChanges() {
        if (frame_ && told_.update(*frame_)) jsFrameChanged();
    }
    // Draws a changed frame at once: called as the program hands the browser back control, when
    // the frame is as it will stay until the program runs again.
    void present() {
        if (frame_ && told_.update(*frame_)) jsDrawNow();
    }
    void drawNow() {
        if (frame_) jsDrawNow();
    }

  private:
    const FrameView *frame_ = nullptr;
    FrameMark told_; // the frame as the page was last told of it
};

// A person at the page: real time, paced like the window; the program's clock, as in the
// window, is the drawing model's time and the keys' arrivals, so that the saved keys replay
// the run exactly.
class Page final : public Platform {
  public:
    Page() { nameKeys(); }

    uint64_t nowUs() override { return prog_; }

    void sleepUs(uint64_t us) override {
        announceScreenText();
        prog_ += us;
        clock_ += us * uint64_t(std::max(jsSlowness(), 1));
        uint64_t real = runningUs();
        if (real > clock_ + kMaxLagUs) clock_ = real - kMaxLagUs;
        if (clock_ > real + kSleepAheadUs) {
            // Ahead of the era's machine: the browser has the time until the model catches up.
            yield(unsigned((clock_ - real) / 1000));
        } else if (real - lastYield_ >= kYieldUs) {
            yield(0);
        }
    }

    void show(const FrameView &frame, bool) override { canvas_.show(frame); }

    bool keyPending() override {
        if (runningUs() - lastYield_ >= kYieldUs) yield(0);
        takeTyped();
        return typed_.pending(prog_);
    }

    uint8_t readKey() override {
        announceScreenText();
        canvas_.present();
        jsStore();
        takeTyped();
        bool waited = typed_.empty();
        uint64_t waitFrom = clock_;
        while (typed_.empty()) {
            jsWaitForKey();
            takeTyped();
        }
        lastYield_ = runningUs();
        // A person took their time: the program's clock moves on by it (at the pace's rate),
        // and the era's clock starts again from now.
        if (waited && lastYield_ > waitFrom)
            prog_ += (lastYield_ - waitFrom) / uint64_t(std::max(jsSlowness(), 1));
        clock_ = std::max(clock_, lastYield_);
        return typed_.take(prog_);
    }

    int32_t keyWaitMs() override { return typed_.lastWaitMs(); }

    void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) override {
        prog_ = nowUs;
        clock_ = runningUs();
        typed_.restart(lastKeyUs);
        while (jsKeyCount() > 0) jsTakeKey(); // typed while the replay ran: not for this screen
        jsReplayEnded();
    }

    bool replayProgress(double done) override {
        jsReplayProgress(done);
        emscripten_sleep(0);
        return !jsReplayStopped();
    }

    void tone(int hz) override { jsTone(hz, double(clock_) / 1000.0); }

    void atTopMenu() override { jsAtTopMenu(); }

    void shutdown(int exitCode) override {
        jsTone(0, double(clock_) / 1000.0);
        canvas_.drawNow();
        jsStore();
        jsEnded(exitCode);
    }

  private:
    // Draws what changed, gives the browser `ms`, then holds the program for as long as the page
    // is paused: the clock stands still meanwhile, since it is held to the running time.
    void yield(unsigned ms) {
        canvas_.present();
        emscripten_sleep(ms);
        while (jsPaused()) jsWaitWhilePaused();
        lastYield_ = runningUs();
    }

    // The page's keys, each whole (an extended key is pushed as its two bytes at once).
    void takeTyped() {
        while (jsKeyCount() > 0) {
            int b = jsTakeKey();
            if (b == 0 && jsKeyCount() > 0)
                typed_.push({0, uint8_t(jsTakeKey())});
            else
                typed_.push({uint8_t(b)});
        }
    }

    Canvas canvas_;
    TypedKeys typed_;
    uint64_t clock_ = runningUs(), lastYield_ = 0;
    uint64_t prog_ = 0; // the program's clock
};

// A key script on the headless backend's virtual clock, its frames shown on the page: the same
// run as `--headless --keys=SCRIPT`, trace for trace and frame for frame.
class ScriptedPage final : public Platform {
  public:
    explicit ScriptedPage(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}

    uint64_t nowUs() override { return inner_->nowUs(); }
    void sleepUs(uint64_t us) override {
        announceScreenText();
        inner_->sleepUs(us);
        breathe();
    }
    void show(const FrameView &frame, bool blocking) override {
        inner_->show(frame, blocking);
        canvas_.show(frame);
    }
    bool keyPending() override {
        breathe();
        return inner_->keyPending();
    }
    uint8_t readKey() override {
        announceScreenText();
        canvas_.noteChanges();
        jsStore();
        return inner_->readKey();
    }
    void tone(int hz) override { inner_->tone(hz); }
    void shutdown(int exitCode) override {
        inner_->shutdown(exitCode);
        canvas_.drawNow();
        jsStore();
        jsEnded(exitCode);
    }

  private:
    // The virtual clock never waits; now and then the page gets a moment to draw and respond.
    void breathe() {
        uint64_t real = realUs();
        if (real - lastYield_ < kScriptYieldUs) return;
        canvas_.noteChanges();
        emscripten_sleep(0);
        lastYield_ = realUs();
    }

    std::unique_ptr<Platform> inner_;
    Canvas canvas_;
    uint64_t lastYield_ = realUs();
};

} // namespace

std::unique_ptr<Platform> makePersonPlatform(const Options &, const char *, std::string &) {
    setRestartHook(restartPage);
    onSessionChanged(jsSessionChanged);
    return std::make_unique<Page>();
}

std::unique_ptr<Platform> makeWebScriptPlatform(const Options &opt, std::string &error) {
    std::unique_ptr<Platform> inner = makeHeadlessPlatform(opt, error);
    if (!inner) return nullptr;
    return std::make_unique<ScriptedPage>(std::move(inner));
}

// The page's Ctrl+C: the page on the screen and the texts written since, as the window copies
// them. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char *floxenScreenText() {
    static std::string text; // the last text handed to the page
    text = screenText();
    return text.c_str();
}

// The session so far, as a saved session's text: for the page's storage, its link and its
// "Save my keys". The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char *floxenSession() {
    static std::string text;
    text = currentSession();
    return text.c_str();
}

// The page's Back: the run goes back to where it asked for the key before the last one. The
// page starts again with what this returns (the keys before that one, as a saved session) to
// replay; empty when there is nothing to go back to.
extern "C" EMSCRIPTEN_KEEPALIVE const char *floxenBackSession() {
    static std::string text;
    text = backSession();
    return text.c_str();
}

void endPage(int exitCode) {
    jsEnded(exitCode);
}
