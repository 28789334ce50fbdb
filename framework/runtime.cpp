#include "runtime.h"

#include "graph.h"
#include "heap.h"
#include "usage.h"
#include "watch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

std::unique_ptr<Platform> platform;
Platform *keptPlatform = nullptr; // after HALT: still reachable, never destroyed mid-call
Options options;
std::FILE *traceFile = nullptr;
uint64_t pacedPixels = 0;
uint64_t pacedCgaPoints = 0;
double pendingUs = 0;
bool halting = false;

bool startsWith(const char *s, const char *prefix, const char *&rest) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    rest = s + n;
    return true;
}

bool parseOptions(int argc, char **argv, Options &o, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i], *v = nullptr;
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (startsWith(a, "--adapter=", v)) {
            o.adapter = v;
            if (o.adapter != "vga" && o.adapter != "ega" && o.adapter != "cga" &&
                o.adapter != "herc") {
                error = "unknown adapter '" + o.adapter + "' (use vga, ega, cga or herc)";
                return false;
            }
        } else if (startsWith(a, "--keys=", v)) {
            o.keys = v;
            o.haveKeys = true;
        } else if (startsWith(a, "--keys-file=", v) && *v) {
            // A long script (thousands of keys) does not fit in one argument.
            std::FILE *f = std::fopen(v, "rb");
            if (!f) {
                error = std::string("cannot read key script '") + v + "'";
                return false;
            }
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) o.keys.append(buf, n);
            std::fclose(f);
            o.haveKeys = true;
        } else if (startsWith(a, "--trace=", v) && *v) {
            o.tracePath = v;
        } else if (startsWith(a, "--shots=", v) && *v) {
            o.shotsDir = v;
        } else if (startsWith(a, "--record=", v) && *v) {
            o.recordPath = v;
        } else if (startsWith(a, "--transcript=", v) && *v) {
            o.transcriptPath = v;
        } else if (std::strcmp(a, "--trace-heap") == 0) {
            o.traceHeap = true;
        } else if (std::strcmp(a, "--trace-text-boxes") == 0) {
            o.traceTextBoxes = true;
        } else if (startsWith(a, "--fail-register=", v) && *v) {
            o.failRegister = v;
        } else {
            error = std::string("unknown option '") + a + "'";
            return false;
        }
    }
    if (!o.headless && (o.haveKeys || !o.shotsDir.empty())) {
        error = "--keys and --shots need --headless";
        return false;
    }
    return true;
}

} // namespace

bool STARTRUNTIME(int argc, char **argv, const char *title, const Backends &backends,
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
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s; try --help\n", prog, error.c_str());
        exitCode = 2;
        return false;
    }
    if (!options.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
        if (!std::filesystem::is_directory(options.shotsDir, ec)) {
            std::fprintf(stderr, "%s: cannot make shots directory '%s'\n", prog,
                         options.shotsDir.c_str());
            exitCode = 2;
            return false;
        }
    }
    if (!options.tracePath.empty()) {
        traceFile = std::fopen(options.tracePath.c_str(), "w");
        if (!traceFile) {
            std::fprintf(stderr, "%s: cannot write trace '%s': %s\n", prog,
                         options.tracePath.c_str(), std::strerror(errno));
            exitCode = 2;
            return false;
        }
        // Whole lines at once, so that a watcher of a live run reads complete events.
        std::setvbuf(traceFile, nullptr, _IOLBF, 0);
    }
    // The one place that picks a backend: scripts run headless, everything else is a person's.
    platform =
        options.headless ? backends.script(options, error) : backends.person(options, title, error);
    if (!platform) {
        // A script that cannot be read is a bad option; a window that cannot open is not.
        std::fprintf(stderr, "%s: %s%s\n", prog, error.c_str(),
                     options.headless ? "; try --help" : "");
        exitCode = options.headless ? 2 : 1;
        return false;
    }
    startWatching(options, prog);
    platform = watchPlatform(std::move(platform));
    SETADAPTER(options.adapter);
    SETFAILINGREGISTRATION(options.failRegister);
    return true;
}

void SETPLATFORM(std::unique_ptr<Platform> p) {
    platform = std::move(p);
    pacedPixels = PIXELSWRITTEN();
    pacedCgaPoints = cgaPointsPlotted();
    pendingUs = 0;
}

Platform &PLATFORM() {
    return platform ? *platform : *keptPlatform;
}
const Options &OPTIONS() {
    return options;
}

void SETTRACEFILE(const std::string &path) {
    if (traceFile) std::fclose(traceFile);
    traceFile = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
}

bool TRACING() {
    return traceFile != nullptr;
}

void TRACE(const std::string &event) {
    if (!traceFile) return;
    PACESYNC();
    std::fprintf(traceFile, "%llu %s\n", static_cast<unsigned long long>(PLATFORM().nowUs() / 1000),
                 event.c_str());
}

std::string QUOTE(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void TRACEHEAP() {
    if (traceFile && options.traceHeap)
        TRACE("heap " + std::to_string(HEAPUSED()) + " " + std::to_string(HEAPBLOCKS()));
}

void PACESYNC() {
    if (!platform) return;
    uint64_t px = PIXELSWRITTEN();
    pendingUs += double(px - pacedPixels) * (1.0e6 / PIXELSPERSECOND);
    pacedPixels = px;
    uint64_t points = cgaPointsPlotted();
    pendingUs += double(points - pacedCgaPoints) * CGAPOINTUS;
    pacedCgaPoints = points;
    if (pendingUs >= 1.0) {
        auto whole = uint64_t(pendingUs);
        pendingUs -= double(whole);
        platform->sleepUs(whole);
    }
}

void HALT(int code) {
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
