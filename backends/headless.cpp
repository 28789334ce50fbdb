// The headless backend: a virtual clock, keys from a script, PNG snapshots. No window, no audio.
//
// Script: white space is ignored; a printable character is that key; the keys of the key table
// (<Enter>, <Up>, <PgDn>, <F1>...) and <lt> (the '<' key) are named keys;
// <wait:MS> makes the next key arrive MS virtual milliseconds after the previous key was
// consumed; <shot:NAME> writes NAME.png when the program reads the next key or the script ends.
// A key without a wait arrives only when the program blocks for a key.

#include "headless.h"

#include "../framework/keys.h"
#include "../framework/png.h"
#include "../framework/runtime.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint64_t STALLUS = 30ull * 60 * 1000 * 1000; // 30 virtual minutes without a key

struct ScriptKey {
    std::vector<uint8_t> bytes;
    long long waitMs = -1;
    std::vector<std::string> shots;
};

bool validShotName(const std::string &n) {
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

bool parseScript(const std::string &s, std::vector<ScriptKey> &keys, std::vector<std::string> &tail,
                 std::string &error) {
    ScriptKey next;
    bool haveWait = false;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) continue;
        std::vector<uint8_t> bytes;
        if (c == '<') {
            size_t close = s.find('>', i);
            if (close == std::string::npos) {
                error = "key script: '<' without '>' at position " + std::to_string(i + 1);
                return false;
            }
            std::string name = s.substr(i + 1, close - i - 1), lower;
            for (char ch : name) lower += char(std::tolower(static_cast<unsigned char>(ch)));
            i = close;
            if (lower.rfind("wait:", 0) == 0) {
                std::string ms = name.substr(5);
                if (ms.empty() || ms.size() > 9 ||
                    ms.find_first_not_of("0123456789") != std::string::npos) {
                    error = "key script: bad wait '<" + name + ">' (milliseconds expected)";
                    return false;
                }
                if (haveWait) {
                    error = "key script: two waits before one key at '<" + name + ">'";
                    return false;
                }
                next.waitMs = std::atoll(ms.c_str());
                haveWait = true;
                continue;
            }
            if (lower.rfind("shot:", 0) == 0) {
                std::string n = name.substr(5);
                if (!validShotName(n)) {
                    error = "key script: bad shot name '" + n + "' (letters, digits, _ - . only)";
                    return false;
                }
                next.shots.push_back(n);
                continue;
            }
            if (lower == "lt") {
                bytes = {'<'};
            } else if (const NamedKey *k = findNamedKey(name)) {
                if (k->extended) bytes.push_back(0);
                bytes.push_back(k->code);
            }
            if (bytes.empty()) {
                error = "key script: unknown key name '<" + name + ">'";
                return false;
            }
        } else if (c >= 33 && c <= 126) {
            bytes.push_back(c);
        } else {
            error = "key script: character " + std::to_string(int(c)) + " is not a key";
            return false;
        }
        next.bytes = bytes;
        keys.push_back(next);
        next = ScriptKey();
        haveWait = false;
    }
    if (haveWait) {
        error = "key script: a wait at the end has no key to deliver";
        return false;
    }
    tail = next.shots;
    return true;
}

class Headless final : public Platform {
  public:
    Headless(std::vector<ScriptKey> keys, std::vector<std::string> tail, std::string shots)
        : keys_(std::move(keys)), tail_(std::move(tail)), shotsDir_(std::move(shots)) {}

    uint64_t nowUs() override { return t_; }

    void sleepUs(uint64_t us) override {
        t_ += us;
        if (t_ - lastConsumed_ > STALLUS) {
            t_ = lastConsumed_ + STALLUS;
            // With no key left to give, a program that polls this long (a blinking prompt) is
            // waiting for a key: that is the end of the script, not a stall.
            if (idx_ >= keys_.size()) endOfScript();
            TRACE("stalled");
            HALT(4);
        }
    }

    void show(const FrameView &frame, bool) override { frame_ = &frame; }

    bool keyPending() override {
        if (idx_ >= keys_.size()) return false;
        if (byte_ > 0) return true; // the rest of an extended key waits
        const ScriptKey &k = keys_[idx_];
        return k.waitMs >= 0 && t_ >= lastConsumed_ + uint64_t(k.waitMs) * 1000;
    }

    uint8_t readKey() override {
        if (idx_ >= keys_.size()) endOfScript();
        ScriptKey &k = keys_[idx_];
        if (byte_ == 0) {
            if (k.waitMs >= 0) {
                uint64_t arrival = lastConsumed_ + uint64_t(k.waitMs) * 1000;
                if (t_ < arrival) t_ = arrival;
            }
            writeShots(k.shots);
            k.shots.clear();
        }
        uint8_t b = k.bytes[byte_++];
        if (byte_ == k.bytes.size()) {
            ++idx_;
            byte_ = 0;
            lastConsumed_ = t_;
        }
        return b;
    }

    void tone(int) override {}

    void shutdown(int) override {
        writeShots(tail_);
        tail_.clear();
    }

  private:
    [[noreturn]] void endOfScript() {
        writeShots(tail_);
        tail_.clear();
        writeShot("end");
        TRACE("end-of-script");
        HALT(3);
    }
    void writeShots(const std::vector<std::string> &names) {
        for (const auto &n : names) writeShot(n);
    }
    void writeShot(const std::string &name) {
        if (shotsDir_.empty() || !frame_ || frame_->width <= 0) return;
        WRITEPNG(shotsDir_ + "/" + name + ".png", *frame_);
    }

    std::vector<ScriptKey> keys_;
    std::vector<std::string> tail_;
    std::string shotsDir_;
    const FrameView *frame_ = nullptr;
    size_t idx_ = 0, byte_ = 0;
    uint64_t t_ = 0, lastConsumed_ = 0;
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(const Options &opt, std::string &error) {
    std::vector<ScriptKey> keys;
    std::vector<std::string> tail;
    if (!parseScript(opt.keys, keys, tail, error)) return nullptr;
    return std::make_unique<Headless>(std::move(keys), std::move(tail), opt.shotsDir);
}
