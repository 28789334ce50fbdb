#include "runtime.h"

#include "files.h"
#include "graph.h"
#include "heap.h"
#include "lessonlinks.h"
#include "usage.h"
#include "watch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<Platform> platform;
Platform *keptPlatform = nullptr; // after HALT: still reachable, never destroyed mid-call
Options options;
std::FILE *traceFile = nullptr;
uint64_t pacedPixels = 0;
uint64_t pacedCgaPoints = 0;
double pendingUs = 0;
bool halting = false;
std::string programName = "floxen"; // as the command was called, for messages

bool startsWith(const char *s, const char *prefix, const char *&rest) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    rest = s + n;
    return true;
}

// A termination signal (SIGHUP, SIGTERM) waiting to end the run.
volatile std::sig_atomic_t stopSignals = 0;

void onStopSignal(int sig) {
    // Where SIGTERM is not taken here (a window run), SIGHUP is sent on as a SIGTERM: the window
    // library turns it into a closed window once the window is open, and before that it ends
    // the program as it would have.
    struct sigaction term {};
    if (sig == SIGHUP && ::sigaction(SIGTERM, nullptr, &term) == 0 &&
        term.sa_handler != onStopSignal) {
        if (term.sa_handler == SIG_DFL) removeUnfinishedFile();
        ::raise(SIGTERM);
        return;
    }
    // Else the first one ends the run at the next call to the platform, cleanly; a second one
    // at once, removing a file left half written.
    if (stopSignals == 0) {
        stopSignals = 1;
        return;
    }
    removeUnfinishedFile();
    std::_Exit(0);
}

// SIGHUP (a closed terminal) ends the run as SIGTERM does; a headless run takes SIGTERM here,
// a window run leaves it to the window library.
void catchStopSignals(bool headless) {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGHUP, &sa, nullptr);
    if (headless) ::sigaction(SIGTERM, &sa, nullptr);
}

// Why a key script is refused for its size.
std::string scriptTooLong() {
    return "longer than " + std::to_string(kMaxKeyScriptBytes >> 20) + " MB";
}

// Reads a key script file of at most kMaxKeyScriptBytes into `keys`.
bool readKeyScriptFile(const char *path, std::string &keys, std::string &error) {
    std::string why;
    std::FILE *f = std::fopen(path, "rb");
    struct stat st;
    if (!f) {
        why = std::strerror(errno);
    } else if (::fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = std::strerror(EISDIR);
    } else {
        char buf[65536];
        size_t n;
        while (why.empty() && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            if (keys.size() + n > kMaxKeyScriptBytes)
                why = scriptTooLong();
            else
                keys.append(buf, n);
        }
        if (why.empty() && std::ferror(f)) why = std::strerror(errno ? errno : EIO);
    }
    if (f) std::fclose(f);
    if (why.empty()) return true;
    keys.clear();
    keys.shrink_to_fit();
    error = "cannot read key script '" + printable(path) + "': " + why;
    return false;
}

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

bool parseOptions(int argc, char **argv, Options &o, std::string &error) {
    bool scriptGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i], *v = nullptr;
        bool keysOption = startsWith(a, "--keys=", v) || (startsWith(a, "--keys-file=", v) && *v);
        if (keysOption && scriptGiven) {
            error = "give one key script: --keys or --keys-file, once";
            return false;
        }
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (startsWith(a, "--adapter=", v)) {
            o.adapter = v;
            if (o.adapter != "vga" && o.adapter != "ega" && o.adapter != "cga" &&
                o.adapter != "herc") {
                error =
                    "unknown adapter '" + printable(o.adapter) + "' (use vga, ega, cga or herc)";
                return false;
            }
        } else if (startsWith(a, "--keys=", v)) {
            o.keys = v;
            if (o.keys.size() > kMaxKeyScriptBytes) {
                error = "key script " + scriptTooLong();
                return false;
            }
            o.haveKeys = scriptGiven = true;
        } else if (startsWith(a, "--keys-file=", v) && *v) {
            // A long script (thousands of keys) does not fit in one argument.
            if (!readKeyScriptFile(v, o.keys, error)) return false;
            o.haveKeys = scriptGiven = true;
        } else if (startsWith(a, "--trace=", v) && *v) {
            o.tracePath = v;
        } else if (startsWith(a, "--shots=", v) && *v) {
            o.shotsDir = v;
        } else if (startsWith(a, "--record=", v) && *v) {
            o.recordPath = v;
        } else if (startsWith(a, "--transcript=", v) && *v) {
            o.transcriptPath = v;
        } else if (startsWith(a, "--lesson=", v)) {
            o.lesson = v;
            if (o.lesson.empty()) {
                error = "--lesson needs a lesson's name, as --lesson=NAME";
                return false;
            }
        } else if (std::strcmp(a, "--trace-heap") == 0) {
            o.traceHeap = true;
        } else if (std::strcmp(a, "--trace-text-boxes") == 0) {
            o.traceTextBoxes = true;
        } else if (startsWith(a, "--fail-register=", v) && *v) {
            o.failRegister = v;
            if (!isRegistrationName(o.failRegister)) {
                error = "unknown driver or font '" + printable(o.failRegister) + "'";
                return false;
            }
        } else {
            error = "unknown option '" + printable(a) + "'";
            return false;
        }
    }
    if (!o.headless && (o.haveKeys || !o.shotsDir.empty())) {
        error = "--keys and --shots need --headless";
        return false;
    }
    return true;
}

namespace {
const LessonLink *startLesson = nullptr; // the lesson the run started at, if any
const char *pendingKeys = "";            // its keys not yet taken by a menu

} // namespace

void startAtLesson(const LessonLink &lesson) {
    startLesson = &lesson;
    pendingKeys = lesson.keys;
}

bool lessonKeysPending() {
    return *pendingKeys != 0;
}

char takeLessonKey() {
    if (!*pendingKeys) return 0;
    char key = *pendingKeys++;
    if (!*pendingKeys) trace(std::string("lesson ") + startLesson->name);
    return key;
}

bool startRuntime(int argc, char **argv, const char *title, const Backends &backends,
                  int &exitCode) {
    std::string error;
    const char *prog = argc > 0 && argv[0] ? argv[0] : title;
    if (const char *slash = std::strrchr(prog, '/')) prog = slash + 1;
    // --help and --version answer at once, whatever else the command line holds.
    for (int i = 1; i < argc; ++i) {
        bool help = std::strcmp(argv[i], "--help") == 0;
        if (help || std::strcmp(argv[i], "--version") == 0) {
            std::string text = help ? usageText(title) : versionText(title) + "\n";
            std::fputs(text.c_str(), stdout);
            exitCode = 0;
            return false;
        }
    }
    programName = prog;
    auto refuse = [&](const std::string &why) {
        std::fprintf(stderr, "%s: %s; try --help\n", prog, why.c_str());
        exitCode = 2;
        return false;
    };
    if (!parseOptions(argc, argv, options, error)) return refuse(error);
    const LessonLink *lesson = nullptr;
    if (!options.lesson.empty()) {
        lesson = findLessonLink(title, options.lesson);
        if (!lesson)
            return refuse("unknown lesson '" + printable(options.lesson) + "' (" + title +
                          "'s lessons: " + lessonNames(title) + ")");
    }
    // The one place that picks a backend: scripts run headless, everything else is a person's.
    // The script backend is made first, so that a refused script changes no file; a person's
    // backend comes after the files, since a window that cannot open is not a bad option.
    if (options.headless) {
        platform = backends.script(options, error);
        if (!platform) return refuse(error);
        options.keys.clear();
        options.keys.shrink_to_fit();
    }
    if (!options.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
        if (!std::filesystem::is_directory(options.shotsDir, ec))
            return refuse("cannot make shots directory '" + printable(options.shotsDir) + "'");
        if (::access(options.shotsDir.c_str(), W_OK | X_OK) != 0)
            return refuse("cannot write snapshots to '" + printable(options.shotsDir) +
                          "': " + std::strerror(errno));
    }
    if (!options.tracePath.empty()) {
        traceFile = std::fopen(options.tracePath.c_str(), "w");
        if (!traceFile)
            return refuse("cannot write trace '" + printable(options.tracePath) +
                          "': " + std::strerror(errno));
        // Whole lines at once, so that a watcher of a live run reads complete events.
        std::setvbuf(traceFile, nullptr, _IOLBF, 0);
    }
    if (!options.headless) {
        platform = backends.person(options, title, error);
        if (!platform) {
            // A window that cannot open is not a bad option.
            std::fprintf(stderr, "%s: %s\n", prog, error.c_str());
            exitCode = 1;
            return false;
        }
    }
    startWatching(options, prog);
    platform = watchPlatform(std::move(platform));
    catchStopSignals(options.headless);
    setAdapter(options.adapter);
    setFailingRegistration(options.failRegister);
    if (lesson) startAtLesson(*lesson);
    return true;
}

void setPlatform(std::unique_ptr<Platform> p) {
    platform = std::move(p);
    pacedPixels = pixelsWritten();
    pacedCgaPoints = cgaPointsPlotted();
    pendingUs = 0;
}

Platform &activePlatform() {
    // Every call of the programs to the platform passes here: a stop signal ends the run now.
    if (stopSignals && platform && !halting) HALT(0);
    return platform ? *platform : *keptPlatform;
}
const Options &runtimeOptions() {
    return options;
}

void setTraceFile(const std::string &path) {
    if (traceFile) std::fclose(traceFile);
    traceFile = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
}

bool tracing() {
    return traceFile != nullptr;
}

void trace(const std::string &event) {
    if (!traceFile) return;
    paceSync();
    std::fprintf(traceFile, "%llu %s\n",
                 static_cast<unsigned long long>(activePlatform().nowUs() / 1000), event.c_str());
    // A test that asked for a trace must learn that it did not get it.
    if (std::ferror(traceFile)) {
        int err = errno;
        std::fclose(traceFile);
        traceFile = nullptr;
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

void traceHeapNow() {
    if (traceFile && options.traceHeap)
        trace("heap " + std::to_string(heapUsed()) + " " + std::to_string(heapBlocks()));
}

void paceSync() {
    if (!platform) return;
    uint64_t px = pixelsWritten();
    pendingUs += double(px - pacedPixels) * (1.0e6 / kPixelsPerSecond);
    pacedPixels = px;
    uint64_t points = cgaPointsPlotted();
    pendingUs += double(points - pacedCgaPoints) * kCgaPointUs;
    pacedCgaPoints = points;
    if (pendingUs >= 1.0) {
        auto whole = uint64_t(pendingUs);
        pendingUs -= double(whole);
        platform->sleepUs(whole);
    }
}

void HALT(int code) {
    removeUnfinishedFile();
    if (halting) std::_Exit(code); // a failure while ending: leave at once
    halting = true;
    if (platform) {
        keptPlatform = platform.release();
        if (traceFile) {
            std::fprintf(traceFile, "%llu exit %d\n",
                         static_cast<unsigned long long>(keptPlatform->nowUs() / 1000), code);
        }
        keptPlatform->tone(0);
        keptPlatform->shutdown(code);
    }
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
    std::fflush(stdout);
    std::exit(code);
}
