// The platform interface: the only door between the programs and the outside world.
// A backend shows frames, delivers key bytes, keeps the clock, lets time pass and plays a tone.
// The window backend does this for a person; the headless backend does it on a virtual clock
// from a key script. Nothing here knows about SDL.
#pragma once

#include <cstdint>

struct FrameView {
    int width = 0, height = 0;
    const uint8_t *pixels = nullptr; // palette indices, row by row
    uint32_t rgb[16] = {};           // 0xRRGGBB for every index the mode uses
    bool graphics = false;           // false in text mode: nothing to show
    // What has changed: pixels written so far, and a count of palette changes. A frame whose
    // counts are as they were when last shown needs no new showing.
    const uint64_t *written = nullptr;
    uint64_t paletteChanges = 0;
};

// A frame's change counts as they were at one moment, for whoever shows or records frames:
// it tells whether the frame has changed since. Before the first update every frame differs.
class FrameMark {
  public:
    bool differs(const FrameView &frame) const {
        return !taken_ || written(frame) != written_ || frame.paletteChanges != palette_ ||
               frame.graphics != graphics_;
    }
    // Takes the frame's counts now; true when they differ from the ones taken before.
    bool update(const FrameView &frame) {
        if (!differs(frame)) return false;
        taken_ = true;
        written_ = written(frame);
        palette_ = frame.paletteChanges;
        graphics_ = frame.graphics;
        return true;
    }

  private:
    static uint64_t written(const FrameView &frame) { return frame.written ? *frame.written : 0; }
    bool taken_ = false, graphics_ = false;
    uint64_t written_ = 0, palette_ = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;
    // Microseconds since start on this backend's clock.
    virtual uint64_t nowUs() = 0;
    // Lets time pass: the window sleeps (taking in events), the headless clock moves on.
    virtual void sleepUs(uint64_t us) = 0;
    // Hands over the frame to show. The view stays valid: backends may read it at any time.
    // `blocking` says the program is about to wait for a key, so the frame must be shown now.
    virtual void show(const FrameView &frame, bool blocking) = 0;
    // True while a key byte is waiting.
    virtual bool keyPending() = 0;
    // Waits for the next key byte and returns it (DOS codes: 0 then a scan code for arrows).
    virtual uint8_t readKey() = 0;
    // Starts a square-wave tone of `hz`, or stops it when `hz` is 0.
    virtual void tone(int hz) = 0;
    // The program draws its top menu, where Q ends it (the page asks before a tap does).
    virtual void atTopMenu() {}
    // Called once as the program ends, before the process exits.
    virtual void shutdown(int exitCode) { (void)exitCode; }
    // The wait that made the key whose first byte was read last arrive, in milliseconds after the
    // key before it was consumed (what a saved session writes as its <wait:MS>); -1 when it came
    // as the program read it.
    virtual int32_t keyWaitMs() { return -1; }
    // A replay of a session put the run here, unseen: the clock goes on from `nowUs`, and the
    // keys to come count from `lastKeyUs`, when the last key replayed was consumed.
    virtual void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) {
        (void)nowUs;
        (void)lastKeyUs;
    }
    // A long replay has done `done` (0 to 1) of its keys: shown to a person, who may stop it;
    // false when stopped.
    virtual bool replayProgress(double done) {
        (void)done;
        return true;
    }
};
