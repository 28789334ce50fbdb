#include "launch.h"

#include "files.h"
#include "graph.h"
#include "runtime.h"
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

bool startsWith(const char *s, const char *prefix, const char *&rest) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    rest = s + n;
    return true;
}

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
    if (!requestStop()) return;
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
    auto refuse = [&](const std::string &why) {
        std::fprintf(stderr, "%s: %s; try --help\n", prog, why.c_str());
        exitCode = 2;
        return false;
    };
    Options options;
    if (!parseOptions(argc, argv, options, error)) return refuse(error);
    std::unique_ptr<Platform> platform;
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
        std::FILE *traceFile = std::fopen(options.tracePath.c_str(), "w");
        if (!traceFile)
            return refuse("cannot write trace '" + printable(options.tracePath) +
                          "': " + std::strerror(errno));
        // Whole lines at once, so that a watcher of a live run reads complete events.
        std::setvbuf(traceFile, nullptr, _IOLBF, 0);
        setTraceStream(traceFile);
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
    setRuntimeOptions(options, prog);
    startWatching(options, prog);
    setPlatform(watchPlatform(std::move(platform)));
    catchStopSignals(options.headless);
    setAdapter(options.adapter);
    setFailingRegistration(options.failRegister);
    return true;
}
