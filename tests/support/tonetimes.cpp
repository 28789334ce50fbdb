// The light tutor on the key-script backend, printing each change of its tone with the moment it
// came on the program's clock, to the microsecond (the trace has whole milliseconds): the gaps
// the window's sound device must reproduce. One line a change: `<us> <hz>`, on standard output.
// usage: tonetimes --headless --keys=SCRIPT
#include "../../backends/headless.h"
#include "../../framework/launch.h"
#include "../../light/about.h"
#include "../../light/lessons.h"

#include <cstdio>

namespace {

class ToneTimes final : public Platform {
  public:
    explicit ToneTimes(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    uint64_t nowUs() override { return inner_->nowUs(); }
    void sleepUs(uint64_t us) override { inner_->sleepUs(us); }
    void show(const FrameView &frame, bool blocking) override { inner_->show(frame, blocking); }
    bool keyPending() override { return inner_->keyPending(); }
    uint8_t readKey() override { return inner_->readKey(); }
    void tone(int hz) override {
        std::printf("%llu %d\n", static_cast<unsigned long long>(inner_->nowUs()), hz);
        std::fflush(stdout);
        inner_->tone(hz);
    }
    void shutdown(int exitCode) override { inner_->shutdown(exitCode); }

  private:
    std::unique_ptr<Platform> inner_;
};

std::unique_ptr<Platform> timed(const Options &options, std::string &error) {
    auto inner = makeHeadlessPlatform(options, error);
    if (!inner) return nullptr;
    return std::make_unique<ToneTimes>(std::move(inner));
}

std::unique_ptr<Platform> noPerson(const Options &, const char *, std::string &error) {
    error = "tonetimes runs with --headless only";
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    int code = 0;
    if (!startRuntime(argc, argv, kLightProgram, {noPerson, timed}, code)) return code;
    FLOXENLI();
    return 0;
}
