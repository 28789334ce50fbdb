// The headless backend: a virtual clock, keys from a script, PNG snapshots. No window, no audio.
//
// Script: white space is ignored; a printable character is that key; the keys of the key table
// (<Enter>, <Up>, <PgDn>, <F1>...) and <lt> (the '<' key) are named keys;
// <wait:MS> makes the next key arrive MS virtual milliseconds after the previous key was
// consumed; <shot:NAME> writes NAME.png when the program reads the next key or the script ends.
// A key without a wait arrives only when the program blocks for a key.

#include "headless.h"
#include "keyscript.h"

#include "../framework/keys.h"
#include "../framework/png.h"
#include "../framework/runtime.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kStallUs = 30ull * 60 * 1000 * 1000; // 30 virtual minutes without a key

bool validShotName(std::string_view n) {
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool parseKeyScript(std::string_view s, KeyScript &script, std::string &error) {
    script = KeyScript();
    ScriptKey next;
    bool haveWait = false;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) continue;
        if (c == '<') {
            size_t close = s.find('>', i);
            if (close == std::string_view::npos) {
                error = "key script: '<' without '>' at position " + std::to_string(i + 1);
                return false;
            }
            std::string_view name = s.substr(i + 1, close - i - 1);
            i = close;
            if (startsWithNoCase(name, "wait:")) {
                std::string_view ms = name.substr(5);
                bool digits = !ms.empty() && ms.find_first_not_of("0123456789") == ms.npos;
                // Leading zeros do not count against the length.
                size_t first = ms.find_first_not_of('0');
                std::string_view value = first == ms.npos ? "0" : ms.substr(first);
                if (!digits || value.size() > 9) {
                    error =
                        "key script: bad wait '<" + printable(name) + ">' (milliseconds expected)";
                    return false;
                }
                if (haveWait) {
                    error = "key script: two waits before one key at '<" + printable(name) + ">'";
                    return false;
                }
                next.waitMs = int32_t(std::strtol(std::string(value).c_str(), nullptr, 10));
                haveWait = true;
                continue;
            }
            if (startsWithNoCase(name, "shot:")) {
                std::string_view n = name.substr(5);
                if (!validShotName(n)) {
                    error = "key script: bad shot name '" + printable(n) +
                            "' (letters, digits, _ - . only, at most 100, not starting with .)";
                    return false;
                }
                script.shots.push_back({script.keys.size(), std::string(n)});
                continue;
            }
            if (startsWithNoCase(name, "lt") && name.size() == 2) {
                next.count = 1;
                next.bytes[0] = '<';
            } else if (const NamedKey *k = findNamedKey(name)) {
                next.count = k->extended ? 2 : 1;
                next.bytes[0] = k->extended ? 0 : k->code;
                next.bytes[1] = k->extended ? k->code : 0;
            } else {
                error = "key script: unknown key name '<" + printable(name) + ">'";
                return false;
            }
        } else if (c >= 33 && c <= 126) {
            next.count = 1;
            next.bytes[0] = c;
        } else {
            error = "key script: character " + std::to_string(int(c)) + " at position " +
                    std::to_string(i + 1) + " is not a key";
            return false;
        }
        script.keys.push_back(next);
        next = ScriptKey();
        haveWait = false;
    }
    if (haveWait) {
        error = "key script: a wait at the end has no key to deliver";
        return false;
    }
    return true;
}

namespace {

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
        if (idx_ >= keys_.size()) return false;
        if (byte_ > 0) return true; // the rest of an extended key waits
        const ScriptKey &k = keys_[idx_];
        return k.waitMs >= 0 && t_ >= lastConsumed_ + uint64_t(k.waitMs) * 1000;
    }

    uint8_t readKey() override {
        if (idx_ >= keys_.size()) endOfScript();
        const ScriptKey &k = keys_[idx_];
        if (byte_ == 0) {
            if (k.waitMs >= 0) {
                uint64_t arrival = lastConsumed_ + uint64_t(k.waitMs) * 1000;
                if (t_ < arrival) t_ = arrival;
            }
            writeShotsBefore(idx_);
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

    // The snapshots after the last key are taken however the program ends; those of keys never
    // read are not.
    void shutdown(int) override {
        while (nextShot_ < shots_.size() && shots_[nextShot_].beforeKey < keys_.size()) ++nextShot_;
        writeShotsBefore(keys_.size());
    }

  private:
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
        // A test that asked for a snapshot must learn that it did not get it.
        if (!writePng(path, *frame_)) failRun("cannot write snapshot '" + printable(path) + "'");
    }

    std::vector<ScriptKey> keys_;
    std::vector<ScriptShot> shots_;
    std::string shotsDir_;
    const FrameView *frame_ = nullptr;
    size_t idx_ = 0, byte_ = 0, nextShot_ = 0;
    uint64_t t_ = 0, lastConsumed_ = 0, lastRead_ = 0;
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(const Options &opt, std::string &error) {
    KeyScript script;
    if (!parseKeyScript(opt.keys, script, error)) return nullptr;
    return std::make_unique<Headless>(std::move(script), opt.shotsDir);
}
