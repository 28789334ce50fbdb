// The headless backend: a virtual clock, keys from a script (keyscript.cpp reads it), PNG
// snapshots. No window, no audio.

#include "headless.h"
#include "../framework/keyscript.h"

#include "../framework/png.h"
#include "../framework/runtime.h"
#include "../framework/session.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kStallUs = 30ull * 60 * 1000 * 1000; // 30 virtual minutes without a key

class Headless final : public Platform {
  public:
    Headless(KeyScript script, std::string shots)
        : keys_(std::move(script.keys)), shots_(std::move(script.shots)),
          shotsDir_(std::move(shots)) {}

    uint64_t nowUs() override { return t_; }

    void sleepUs(uint64_t us) override {
        t_ += us;
        if (t_ - lastRead_ > kStallUs) {
            t_ = lastRead_ + kStallUs;
            // With no key left to give, a program that polls this long (a blinking prompt) is
            // waiting for a key: that is the end of the script, not a stall.
            if (idx_ >= keys_.size()) endOfScript();
            trace("stalled");
            HALT(4);
        }
    }

    void show(const FrameView &frame, bool) override { frame_ = &frame; }

    bool keyPending() override {
        if (byte_ > 0) return true; // the rest of an extended key waits
        while (idx_ < keys_.size()) {
            const ScriptKey &k = keys_[idx_];
            if (k.waitMs < 0 || t_ < lastConsumed_ + uint64_t(k.waitMs) * 1000) return false;
            if (!k.isBack()) return true;
            back(); // a Back that has arrived takes the run back now
        }
        return false;
    }

    uint8_t readKey() override {
        while (idx_ < keys_.size() && byte_ == 0 && keys_[idx_].isBack()) {
            arrive(keys_[idx_]);
            back();
        }
        if (idx_ >= keys_.size()) endOfScript();
        const ScriptKey &k = keys_[idx_];
        if (byte_ == 0) {
            arrive(k);
            writeShotsBefore(idx_);
            lastWaitMs_ = k.waitMs;
        }
        uint8_t b = k.bytes[byte_++];
        // The stall clock runs from the last byte read: a long wait before an extended key is
        // not a stall between its two bytes.
        lastRead_ = t_;
        if (byte_ == k.count) {
            ++idx_;
            byte_ = 0;
            lastConsumed_ = t_;
        }
        return b;
    }

    void tone(int) override {}

    int32_t keyWaitMs() override { return lastWaitMs_; }

    // A replay before the script put the run here: the script's keys count from its last key.
    void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) override {
        t_ = lastRead_ = nowUs;
        lastConsumed_ = lastKeyUs;
    }

    // The snapshots after the last key are taken however the program ends; those of keys never
    // read are not.
    void shutdown(int) override {
        while (nextShot_ < shots_.size() && shots_[nextShot_].beforeKey < keys_.size()) ++nextShot_;
        writeShotsBefore(keys_.size());
    }

  private:
    // The clock of a key that is read: at least its arrival.
    void arrive(const ScriptKey &k) {
        if (k.waitMs >= 0) t_ = std::max(t_, lastConsumed_ + uint64_t(k.waitMs) * 1000);
    }
    // The Back at idx_: the snapshots due before it are taken, and the run starts again with its
    // keys before the last replayed and the rest of the script after; with fewer than two keys
    // taken it does nothing.
    void back() {
        writeShotsBefore(idx_);
        ++idx_;
        goBack(restOfScript());
    }
    // The script from idx_ on, as a key script, its snapshots in place.
    std::string restOfScript() const {
        std::string out;
        size_t shot = nextShot_;
        for (size_t i = idx_; i <= keys_.size(); ++i) {
            for (; shot < shots_.size() && shots_[shot].beforeKey <= i; ++shot)
                out += "<shot:" + shots_[shot].name + ">";
            if (i < keys_.size()) out += keysText({keys_[i]});
        }
        return out;
    }
    [[noreturn]] void endOfScript() {
        writeShotsBefore(keys_.size());
        writeShot("end");
        trace("end-of-script");
        HALT(3);
    }
    // The snapshots due as key `key` is read, each taken once.
    void writeShotsBefore(size_t key) {
        while (nextShot_ < shots_.size() && shots_[nextShot_].beforeKey <= key)
            writeShot(shots_[nextShot_++].name);
    }
    void writeShot(const std::string &name) {
        if (shotsDir_.empty() || !frame_ || frame_->width <= 0) return;
        std::string path = shotsDir_ + "/" + name + ".png";
        // A test that asked for a snapshot must learn that it did not get it, and why.
        std::string why;
        if (!writePng(path, *frame_, &why))
            failRun("cannot write snapshot '" + printable(path) + "': " + why);
    }

    std::vector<ScriptKey> keys_;
    std::vector<ScriptShot> shots_;
    std::string shotsDir_;
    const FrameView *frame_ = nullptr;
    size_t idx_ = 0, byte_ = 0, nextShot_ = 0;
    int32_t lastWaitMs_ = -1; // the wait of the key whose first byte was read last
    uint64_t t_ = 0, lastConsumed_ = 0, lastRead_ = 0;
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(const Options &opt, std::string &error) {
    KeyScript script;
    if (!parseKeyScript(opt.keys, script, error)) return nullptr;
    return std::make_unique<Headless>(std::move(script), opt.shotsDir);
}
