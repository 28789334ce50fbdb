// Benchmark helper: the length of one pass of the light tutor's title animation on the program's
// clock, on one adapter. The title plays until a key is waiting and polls once before it starts,
// once at the start of every pass and once per step of a pass (69 steps on every adapter); this
// backend answers "no key" until two whole passes have run, then lets the title end and quits at
// the menu, and prints the length of the second pass.
//
//   build/title_pass vga|ega|cga      (bench/adapter_pace.sh runs it for every adapter)

#include "../backends/headless.h"
#include "../framework/graph.h"
#include "../framework/runtime.h"
#include "../light/lessons.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kStepsPerPass = 69;

class PollTimer : public Platform {
  public:
    explicit PollTimer(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    uint64_t nowUs() override { return inner_->nowUs(); }
    void sleepUs(uint64_t us) override { inner_->sleepUs(us); }
    void show(const FrameView &frame, bool blocking) override { inner_->show(frame, blocking); }
    bool keyPending() override {
        if (inTitle_) polls_.push_back(inner_->nowUs());
        // The first poll, then two passes of one poll plus one per step, then the next pass's.
        return inTitle_ && polls_.size() > 2 + 2 * (kStepsPerPass + 1);
    }
    uint8_t readKey() override {
        if (inTitle_) {
            inTitle_ = false;
            return 13;
        }
        return 'Q';
    }
    void tone(int hz) override { inner_->tone(hz); }
    void shutdown(int) override {
        size_t n = polls_.size();
        if (n < 2 + kStepsPerPass) return;
        double ms = double(polls_[n - 1] - polls_[n - 2 - kStepsPerPass]) / 1000.0;
        std::printf("%.0f\n", ms);
    }

  private:
    std::unique_ptr<Platform> inner_;
    std::vector<uint64_t> polls_;
    bool inTitle_ = true;
};

} // namespace

int main(int argc, char **argv) {
    Options o;
    o.headless = true;
    o.adapter = argc > 1 ? argv[1] : "vga";
    std::string error;
    auto headless = makeHeadlessPlatform(o, error);
    if (!headless) {
        std::fprintf(stderr, "title_pass: %s\n", error.c_str());
        return 2;
    }
    setPlatform(std::make_unique<PollTimer>(std::move(headless)));
    setAdapter(o.adapter);
    FLOXENLI();
}
