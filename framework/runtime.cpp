#include "runtime.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::unique_ptr<Platform> platform;
Platform *keptPlatform = nullptr; // after HALT: still reachable, never destroyed mid-call
Options options;
std::FILE *traceStream = nullptr;
int traceFd = -1;            // the trace's file descriptor, once launch tells it
uint64_t pacedPixels = 0;    // drawn.pixels as last paid for
uint64_t pacedCgaPoints = 0; // drawn.cgaPoints as last paid for
double pendingUs = 0;        // drawing time paid for but short of a whole microsecond
bool halting = false;
bool traceQuiet = false;            // a session replayed unseen: nothing is traced
bool endedFromOutside = false;      // the window closed or a stop signal, not the program's own end
std::string programName = "floxen"; // as the command was called, for messages

// A stop signal waiting to end the run.
volatile std::sig_atomic_t stopSignals = 0;
// What HALT runs first: the clean-ups the services registered, in order.
constexpr int kMaxHaltHooks = 8;
void (*haltHooks[kMaxHaltHooks])() = {};
int haltHookCount = 0;

} // namespace

std::string printable(std::string_view s) {
    constexpr size_t kLongest = 200;
    std::string out;
    size_t i = 0;
    for (; i < s.size() && out.size() < kLongest; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c == 127) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    if (i < s.size()) out += "...";
    return out;
}

void setRuntimeOptions(const Options &o, const std::string &program) {
    options = o;
    programName = program;
}

void setTraceStream(std::FILE *f) {
    if (traceStream) std::fclose(traceStream);
    traceStream = f;
    traceFd = -1;
}

void setTraceDescriptor(int fd) {
    traceFd = fd;
}

bool requestStop() {
    bool waiting = stopSignals != 0;
    stopSignals = 1;
    return waiting;
}

bool stopRequested() {
    return stopSignals != 0;
}

void atHalt(void (*hook)()) {
    for (int i = 0; i < haltHookCount; ++i)
        if (haltHooks[i] == hook) return;
    if (haltHookCount < kMaxHaltHooks) haltHooks[haltHookCount++] = hook;
}

namespace {
const char *startLesson = ""; // the name of the lesson the run started at, if any
const char *pendingKeys = ""; // its keys not yet taken by a menu

} // namespace

void startAtLesson(const char *name, const char *keys) {
    startLesson = name;
    pendingKeys = keys;
}

void topMenuShown() {
    activePlatform().atTopMenu();
}

bool lessonKeysPending() {
    return *pendingKeys != 0;
}

char takeLessonKey() {
    if (!*pendingKeys) return 0;
    char key = *pendingKeys++;
    if (!*pendingKeys) trace(std::string("lesson ") + startLesson);
    return key;
}

void setPlatform(std::unique_ptr<Platform> p) {
    platform = std::move(p);
    pacedPixels = drawn.pixels;
    pacedCgaPoints = drawn.cgaPoints;
    pendingUs = 0;
}

Platform &activePlatform() {
    // Every call of the programs to the platform passes here: a stop signal ends the run now.
    if (stopSignals && platform && !halting) {
        endedFromOutside = true;
        HALT(0);
    }
    return platform ? *platform : *keptPlatform;
}
const Options &runtimeOptions() {
    return options;
}

DrawingCounts drawn; // what the graphics layer has drawn since the program started

namespace {

// The drawing time not yet paid, in microseconds: what the last payment left over and what has
// been drawn since.
double owedUs() {
    return pendingUs + double(drawn.pixels - pacedPixels) * (1.0e6 / kPixelsPerSecond) +
           double(drawn.cgaPoints - pacedCgaPoints) * kCgaPointUs;
}

// The clock as it will stand once the drawing done so far is paid for, in milliseconds.
unsigned long long paidClockMs(Platform &p) {
    return static_cast<unsigned long long>((p.nowUs() + uint64_t(owedUs())) / 1000);
}

} // namespace

void setTraceFile(const std::string &path) {
    if (traceStream) std::fclose(traceStream);
    traceStream = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
}

void setTraceQuiet(bool quiet) {
    traceQuiet = quiet;
}

int traceDescriptor() {
    if (!traceStream) return -1;
    std::fflush(traceStream);
    return traceFd;
}

void markEndFromOutside() {
    endedFromOutside = true;
}
bool endFromOutside() {
    return endedFromOutside;
}

bool tracing() {
    return traceStream != nullptr && !traceQuiet;
}

void trace(const std::string &event) {
    if (!traceStream || traceQuiet) return;
    std::fprintf(traceStream, "%llu %s\n", paidClockMs(activePlatform()), event.c_str());
    // A test that asked for a trace must learn that it did not get it.
    if (std::ferror(traceStream)) {
        int err = errno;
        std::fclose(traceStream);
        traceStream = nullptr;
        failRun("cannot write trace '" + printable(options.tracePath) + "': " + std::strerror(err));
    }
}

void failRun(const std::string &why) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), why.c_str());
    HALT(2);
}

std::string traceQuote(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void paceSync() {
    if (!platform) return;
    pendingUs = owedUs();
    pacedPixels = drawn.pixels;
    pacedCgaPoints = drawn.cgaPoints;
    if (pendingUs >= 1.0) {
        auto whole = uint64_t(pendingUs);
        pendingUs -= double(whole);
        platform->sleepUs(whole);
    }
}

void HALT(int code) {
    for (int i = 0; i < haltHookCount; ++i) haltHooks[i]();
    if (halting) std::_Exit(code); // a failure while ending: leave at once
    halting = true;
    if (platform) {
        keptPlatform = platform.release();
        if (traceStream) {
            traceQuiet = false;
            std::fprintf(traceStream, "%llu exit %d\n", paidClockMs(*keptPlatform), code);
        }
        keptPlatform->tone(0);
        keptPlatform->shutdown(code);
    }
    if (traceStream) std::fclose(traceStream);
    traceStream = nullptr;
    std::fflush(stdout);
    std::exit(code);
}
