#include "launch.h"

#include "cachefolder.h"
#include "files.h"
#include "graph.h"
#include "keyscript.h"
#include "lessonlinks.h"
#include "runtime.h"
#include "session.h"
#include "usage.h"
#include "watch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool startsWith(const char *s, const char *prefix, const char *&rest) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    rest = s + n;
    return true;
}

// The program's name for the line a second signal writes (a signal handler cannot make one).
char signalProgram[256] = "floxen";

// A second stop signal: the unfinished files are removed, one line says so, and the program
// ends as that signal ends it.
void endAtOnce(int sig) {
    char said[2048];
    size_t at = 0;
    for (const char *part :
         {static_cast<const char *>(signalProgram), ": a second signal ends the run at once"})
        while (*part && at + 2 < sizeof said) said[at++] = *part++;
    said[at] = 0;
    at = removeUnfinishedFiles(said, sizeof said - 1, at);
    said[at++] = '\n';
    ssize_t written = ::write(STDERR_FILENO, said, at);
    (void)written;
    ::signal(sig, SIG_DFL);
    ::raise(sig); // delivered as the handler returns
}

void onStopSignal(int sig) {
    // Where SIGTERM is not taken here (a window run), SIGHUP and SIGQUIT are sent on as a
    // SIGTERM: the window library turns it into a closed window once the window is open, and
    // before that it ends the program as it would have.
    struct sigaction term {};
    if ((sig == SIGHUP || sig == SIGQUIT) && ::sigaction(SIGTERM, nullptr, &term) == 0 &&
        term.sa_handler != onStopSignal) {
        if (term.sa_handler == SIG_DFL) {
            removeUnfinishedFile();
            removeUnfinishedOutputs();
        }
        ::raise(SIGTERM);
        return;
    }
    // Else the first one ends the run at the next call to the platform, cleanly; a second one
    // at once, removing a file left half written.
    if (requestStop()) endAtOnce(sig);
}

// From the very start, SIGHUP (a closed terminal), SIGTERM, SIGINT (Ctrl+C) and SIGQUIT end the
// run as a quit does; once the options say it is a window run, SIGTERM and SIGINT are left to
// the window library.
void catchStopSignals() {
    // A reader that goes away (`| head`) is a write that fails, told as such, not a run killed
    // in the middle of its outputs; so is a file that reaches the file-size limit (as a full
    // disk).
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) ::sigaction(sig, &sa, nullptr);
}

void leaveSignalsToTheWindow() {
    for (int sig : {SIGTERM, SIGINT}) std::signal(sig, SIG_DFL);
}

// Why a key script is refused for its size.
std::string scriptTooLong() {
    return "longer than " + std::to_string(kMaxKeyScriptBytes >> 20) + " MB";
}

// How long a key script FIFO may wait for a program to write to it before it is refused.
constexpr int kScriptWriterWaitMs = 5000;

// Reads a key script file of at most kMaxKeyScriptBytes into `keys`. A named FIFO must get its
// first bytes (or its end) from a writer within kScriptWriterWaitMs; a shell's <(...) is a pipe
// its writer holds, and is read to its end.
bool readKeyScriptFile(const char *path, std::string &keys, std::string &error) {
    std::string why;
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st, named;
    if (fd < 0) {
        why = std::strerror(errno);
    } else if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = std::strerror(EISDIR);
    } else if (S_ISFIFO(st.st_mode) && ::lstat(path, &named) == 0 && S_ISFIFO(named.st_mode)) {
        pollfd p{fd, POLLIN, 0};
        int ready;
        while ((ready = ::poll(&p, 1, kScriptWriterWaitMs)) < 0 && errno == EINTR &&
               !stopRequested()) {
        }
        if (ready == 0) why = "no program writes to it";
    }
    if (fd >= 0 && why.empty()) {
        keepFromOutputs(fd);
        int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        char buf[65536];
        ssize_t n = 0;
        // A stop signal ends the reading (a writer may hold the FIFO open for ever): the run
        // then quits at its first call to the platform, with no key.
        while (why.empty() && !stopRequested() &&
               ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))) {
            if (n < 0) continue;
            if (keys.size() + size_t(n) > kMaxKeyScriptBytes)
                why = scriptTooLong();
            else
                keys.append(buf, size_t(n));
        }
        if (why.empty() && n < 0 && !stopRequested()) why = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    if (why.empty() && stopRequested()) keys.clear();
    if (why.empty()) return true;
    keys.clear();
    keys.shrink_to_fit();
    error = "cannot read key script '" + printable(path) + "': " + why;
    return false;
}

// What a file of the command line is: the file itself (device and inode) when it exists, else the
// path it would be made at, its folders' links resolved. "-" is standard output. A terminal or a
// device such as /dev/null is no file to lose: it may take several outputs.
struct FileIdentity {
    bool exists = false, characterDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
    bool operator==(const FileIdentity &o) const {
        if (characterDevice || o.characterDevice) return false;
        return exists == o.exists &&
               (exists ? device == o.device && inode == o.inode : resolved == o.resolved);
    }
};

FileIdentity identify(const std::string &path) {
    FileIdentity id;
    struct stat st;
    bool found = path == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    if (found) {
        id.exists = true;
        id.characterDevice = S_ISCHR(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    std::error_code ec;
    std::filesystem::path p =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    id.resolved = ec ? path : p.lexically_normal().string();
    return id;
}

// Makes the folder `path` and those above it that are missing, listing in `made` each one made
// (outermost first), so that a refusal can take them away again; the reason the last one that
// could not be made gives (0 when each was made or was there).
int makeFolders(const std::string &path, std::vector<std::string> &made) {
    int why = 0;
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (!folder.empty() && ::mkdir(folder.c_str(), 0777) == 0)
            made.push_back(folder);
        else if (!folder.empty() && errno != EEXIST)
            why = errno;
        if (at == std::string::npos) return why;
    }
}

bool endsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// True when no two of the files the options name are one file, whatever their spelling, and no
// file sits in the snapshot folder where a snapshot could replace it; else false with `error`
// naming the two options.
bool filesAreDistinct(const Options &o, std::string &error) {
    const struct {
        const char *option;
        const std::string &path;
    } files[] = {{"--keys-file", o.keysFile},     {"--trace", o.tracePath},
                 {"--record", o.recordPath},      {"--transcript", o.transcriptPath},
                 {"--save-keys", o.saveKeysPath}, {"--resume", o.resumePath}};
    // Standard output only stands for the outputs that take "-"; elsewhere it is a file's name.
    auto idOf = [](const char *option, const std::string &path) {
        bool dash = std::strcmp(option, "--trace") == 0 || std::strcmp(option, "--transcript") == 0;
        return identify(!dash && path == "-" ? "./-" : path);
    };
    FileIdentity shots = o.shotsDir.empty() ? FileIdentity() : identify(o.shotsDir);
    for (size_t i = 0; i < std::size(files); ++i) {
        if (files[i].path.empty()) continue;
        bool dash = files[i].path == "-" && std::strcmp(files[i].option, "--keys-file") != 0 &&
                    std::strcmp(files[i].option, "--record") != 0;
        if (dash && standardOutputClosed()) {
            error = std::string(files[i].option) + " names '-', but standard output is closed";
            return false;
        }
        // The lesson would replace it with its image cache file.
        if (!dash && namesCacheFile(files[i].path)) {
            error = std::string(files[i].option) + " names the image cache file '" +
                    printable(files[i].path) + "', which a lesson replaces";
            return false;
        }
        FileIdentity id = idOf(files[i].option, files[i].path);
        for (size_t j = i + 1; j < std::size(files); ++j) {
            if (files[j].path.empty() || !(idOf(files[j].option, files[j].path) == id)) continue;
            error = std::string(files[i].option) + " and " + files[j].option +
                    " name the same file '" + printable(files[j].path) + "'";
            return false;
        }
        if (o.shotsDir.empty() || files[i].path == "-") continue;
        if (id == shots) {
            error = std::string(files[i].option) + " and --shots name the same file '" +
                    printable(o.shotsDir) + "'";
            return false;
        }
        std::filesystem::path folder = std::filesystem::path(files[i].path).parent_path();
        if (endsWith(files[i].path, ".png") &&
            identify(folder.empty() ? "." : folder.string()) == shots) {
            error = std::string(files[i].option) + " names a file '" + printable(files[i].path) +
                    "' that a snapshot in --shots could replace";
            return false;
        }
    }
    return true;
}

// Reads the saved session at `path` of the program `title`: its keys (its <back>s taken) and
// the lesson it started at. False with a one-line `error` when it is none, or not whole.
bool readSession(const std::string &path, const ProgramAbout &program,
                 std::vector<SessionKey> &keys, std::string &lesson, std::string &error) {
    const char *title = program.name;
    if (path.empty()) {
        error = "no session is kept to continue";
        return false;
    }
    std::string text;
    if (!readKeyScriptFile(path.c_str(), text, error)) return false;
    KeyScript script;
    if (!parseKeyScript(text, script, error)) {
        error = "cannot resume from '" + printable(path) + "': " + error;
        return false;
    }
    if (script.session != title) {
        error =
            "cannot resume from '" + printable(path) + "': " +
            (script.session.empty() ? "it is not a saved session"
                                    : "it is a session of " + script.session + ", not of " + title);
        return false;
    }
    if (!script.lesson.empty() && !findLessonLink(program.lessons, script.lesson)) {
        error = "cannot resume from '" + printable(path) + "': no lesson '" +
                printable(script.lesson) + "'";
        return false;
    }
    keys = withBacksTaken(script.keys);
    lesson = script.lesson;
    return true;
}

// The command line a run taken back starts with: this one without the keys and the session it
// had (the hand-over gives them).
std::vector<std::string> restartArguments(int argc, char **argv, const std::string &lesson) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const char *rest;
        if (i > 0 &&
            (startsWith(argv[i], "--keys=", rest) || startsWith(argv[i], "--keys-file=", rest) ||
             startsWith(argv[i], "--resume=", rest) || startsWith(argv[i], "--lesson=", rest) ||
             std::strcmp(argv[i], "--continue") == 0))
            continue;
        args.push_back(argv[i]);
    }
    // The lesson the run started at, from the command line or the session it went on from.
    if (!lesson.empty()) args.push_back("--lesson=" + lesson);
    return args;
}

} // namespace

bool parseOptions(int argc, char **argv, Options &o, std::string &error) {
    bool scriptGiven = false, adapterGiven = false, speedGiven = false;
    const char *scriptOption = nullptr; // --keys or --keys-file, as given
    // The options that name a file or folder: each needs a name.
    const struct {
        const char *name;
        std::string Options::*field;
    } pathOptions[] = {{"--keys-file", &Options::keysFile},
                       {"--trace", &Options::tracePath},
                       {"--shots", &Options::shotsDir},
                       {"--record", &Options::recordPath},
                       {"--transcript", &Options::transcriptPath},
                       {"--save-keys", &Options::saveKeysPath},
                       {"--resume", &Options::resumePath},
                       {"--fail-register", &Options::failRegister}};
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i], *v = nullptr;
        bool keysOption = startsWith(a, "--keys=", v) || startsWith(a, "--keys-file=", v);
        if (keysOption && scriptGiven) {
            error = "give one key script: --keys or --keys-file, once";
            return false;
        }
        bool pathOption = false;
        for (const auto &p : pathOptions) {
            if (!startsWith(a, p.name, v) || *v != '=') continue;
            pathOption = true;
            if (!v[1]) {
                error = std::string(p.name) +
                        (p.field == &Options::failRegister ? " needs the name of a driver or font"
                         : p.field == &Options::shotsDir   ? " needs a folder name"
                                                           : " needs a file name");
                return false;
            }
            // A second one would silently win over the first: the person meant one of them.
            if (!(o.*p.field).empty() && p.field != &Options::keysFile) {
                error = std::string(p.name) + " given twice";
                return false;
            }
            o.*p.field = v + 1;
            if (p.field == &Options::keysFile) {
                // A long script (thousands of keys) does not fit in one argument.
                if (!readKeyScriptFile(v + 1, o.keys, error)) return false;
                o.haveKeys = scriptGiven = true;
                scriptOption = "--keys-file";
            }
            if (p.field == &Options::failRegister && !isRegistrationName(o.failRegister)) {
                error = "unknown driver or font '" + printable(o.failRegister) + "'";
                return false;
            }
        }
        if (pathOption) continue;
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (startsWith(a, "--adapter=", v)) {
            if (adapterGiven) {
                error = "--adapter given twice";
                return false;
            }
            adapterGiven = true;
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
            scriptOption = "--keys";
        } else if (startsWith(a, "--lesson=", v)) {
            if (!o.lesson.empty()) {
                error = "--lesson given twice";
                return false;
            }
            o.lesson = v;
            if (o.lesson.empty()) {
                error = "--lesson needs a lesson's name, as --lesson=NAME";
                return false;
            }
        } else if (std::strcmp(a, "--continue") == 0) {
            if (o.continueRun) {
                error = "--continue given twice";
                return false;
            }
            o.continueRun = true;
        } else if (startsWith(a, "--speed=", v)) {
            if (speedGiven) {
                error = "--speed given twice";
                return false;
            }
            speedGiven = true;
            const char *paces[] = {"1", "0.5", "0.25"};
            o.slowness = 0;
            for (int k = 0; k < 3; ++k)
                if (std::strcmp(v, paces[k]) == 0) o.slowness = 1 << k;
            if (o.slowness == 0) {
                error = "unknown pace '" + printable(v) + "' (use --speed=1, 0.5 or 0.25)";
                return false;
            }
        } else if (std::strcmp(a, "--trace-heap") == 0) {
            o.traceHeap = true;
        } else if (std::strcmp(a, "--trace-text-boxes") == 0) {
            o.traceTextBoxes = true;
        } else if (std::strcmp(a, "--describe") == 0) {
            o.describe = true;
        } else {
            error = "unknown option '" + printable(a) + "'";
            return false;
        }
    }
    if (!o.headless && (o.haveKeys || !o.shotsDir.empty())) {
        error = std::string(o.haveKeys ? scriptOption : "--shots") + " needs --headless";
        return false;
    }
    if (o.continueRun && !o.resumePath.empty()) {
        error = "give one session to go on from: --resume or --continue";
        return false;
    }
    if (!o.lesson.empty() && (o.continueRun || !o.resumePath.empty())) {
        error = std::string("--lesson and ") + (o.continueRun ? "--continue" : "--resume") +
                ": a session starts where it started";
        return false;
    }
    if (o.headless && speedGiven) {
        error = "--speed needs the window (not --headless)";
        return false;
    }
    if (!o.saveKeysPath.empty()) {
        std::string why = unsafeSessionPath(o.saveKeysPath);
        if (!why.empty()) {
            error = "cannot save the keys to '" + printable(o.saveKeysPath) + "': " + why;
            return false;
        }
    }
    if (o.describe && o.transcriptPath.empty()) {
        error = "--describe needs --transcript";
        return false;
    }
    if (o.tracePath.empty() && (o.traceHeap || o.traceTextBoxes)) {
        error = std::string(o.traceHeap ? "--trace-heap" : "--trace-text-boxes") + " needs --trace";
        return false;
    }
    return filesAreDistinct(o, error);
}

bool startRuntime(int argc, char **argv, const ProgramAbout &program, const Backends &backends,
                  int &exitCode) {
    const char *title = program.name;
    std::string error;
    // Before anything is opened: no output may take the place of a closed standard stream.
    keepStandardStreams();
    const char *prog = argc > 0 && argv[0] ? argv[0] : title;
    if (const char *slash = std::strrchr(prog, '/')) prog = slash + 1;
    std::snprintf(signalProgram, sizeof signalProgram, "%s", printable(prog).c_str());
    catchStopSignals();
    // --help and --version answer at once, whatever else the command line holds.
    for (int i = 1; i < argc; ++i) {
        bool help = std::strcmp(argv[i], "--help") == 0;
        if (help || std::strcmp(argv[i], "--version") == 0) {
            std::string text = help ? usageText(program) : versionText(title) + "\n";
            bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
            exitCode = 0;
            if (!written) {
                std::fprintf(stderr, "%s: cannot write the %s: %s\n", prog,
                             help ? "help" : "version", std::strerror(errno));
                exitCode = 2;
            }
            return false;
        }
    }
    std::vector<std::string> madeFolders; // the snapshot folders made, removed on a refusal
    auto refuse = [&](const std::string &why) {
        for (auto f = madeFolders.rbegin(); f != madeFolders.rend(); ++f) ::rmdir(f->c_str());
        std::fprintf(stderr, "%s: %s; try --help\n", prog, why.c_str());
        exitCode = 2;
        return false;
    };
    Options options;
    if (!parseOptions(argc, argv, options, error)) return refuse(error);
    if (!options.headless) leaveSignalsToTheWindow();
    // A run taken back: the run before handed over its keys and the outputs it was writing.
    Handover handover;
    bool handedOver = takeHandover(handover);
    if (handedOver) {
        if (options.headless) {
            options.keys = handover.restKeys;
            options.haveKeys = true;
        }
        options.recordPath.clear(); // the recording goes on in the file the run before finished
    }
    // A saved session given as a headless script starts where its run started.
    std::string scriptProgram, scriptLesson;
    if (options.headless && readSessionMarks(options.keys, scriptProgram, scriptLesson)) {
        if (scriptProgram != title)
            return refuse("key script: a session of " + scriptProgram + ", not of " + title);
        if (!scriptLesson.empty() && options.lesson.empty()) options.lesson = scriptLesson;
    }
    SessionSetup setup;
    setup.program = title;
    if (handedOver) {
        KeyScript replay;
        if (!parseKeyScript(handover.replayKeys, replay, error)) return refuse(error);
        setup.replay = std::move(replay.keys);
    } else if (!options.resumePath.empty() || options.continueRun) {
        std::string path = options.continueRun ? newestStateSession(title) : options.resumePath;
        if (!readSession(path, program, setup.replay, options.lesson, error)) {
            std::fprintf(stderr, "%s: %s; starting at the title\n", prog, error.c_str());
            setup.replay.clear();
            options.lesson.clear();
        }
    }
    const LessonLink *lesson = nullptr;
    if (!options.lesson.empty()) {
        lesson = findLessonLink(program.lessons, options.lesson);
        if (!lesson)
            return refuse("unknown lesson '" + printable(options.lesson) + "' (" + title +
                          "'s lessons: " + lessonNames(program.lessons) + ")");
    }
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
        int why = makeFolders(options.shotsDir, madeFolders);
        if (!std::filesystem::is_directory(options.shotsDir, ec))
            return refuse("cannot make shots directory '" + printable(options.shotsDir) +
                          "': " + std::strerror(why ? why : ENOTDIR));
        if (::access(options.shotsDir.c_str(), W_OK | X_OK) != 0)
            return refuse("cannot write snapshots to '" + printable(options.shotsDir) +
                          "': " + std::strerror(errno));
    }
    if (handedOver && handover.traceFd >= 0) {
        keepFromOutputs(handover.traceFd);
        std::FILE *traceStream = ::fdopen(handover.traceFd, "wb");
        if (traceStream) std::setvbuf(traceStream, nullptr, _IOLBF, 0);
        setTraceStream(traceStream);
        setTraceDescriptor(handover.traceFd);
    } else if (!options.tracePath.empty()) {
        OutputFile opened;
        std::FILE *traceStream = openOutput(options.tracePath, true, error, &opened);
        if (!traceStream)
            return refuse("cannot write trace '" + printable(options.tracePath) + "': " + error);
        // Whole lines at once, so that a watcher of a live run reads complete events.
        std::setvbuf(traceStream, nullptr, _IOLBF, 0);
        setTraceStream(traceStream);
        setTraceDescriptor(opened.descriptor);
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
    if (handedOver) {
        std::string transcript = options.transcriptPath;
        options.transcriptPath.clear();
        startWatching(options, prog);
        if (handover.transcriptFd >= 0) continueTranscript(handover.transcriptFd, transcript);
        for (bool onRequest : {false, true}) {
            const std::string &path = onRequest ? handover.requestPath : handover.recordPath;
            if (!path.empty() && !continueRecording(path, onRequest, error))
                std::fprintf(stderr, "%s: cannot go on recording to '%s': %s\n", prog,
                             printable(path).c_str(), error.c_str());
        }
    } else {
        startWatching(options, prog);
    }
    setup.lesson = options.lesson;
    setup.saveKeysPath = options.saveKeysPath;
    setup.statePath = handover.statePath;
#ifndef __EMSCRIPTEN__
    setup.keepState = !options.headless; // the page keeps its session in its own storage
#endif
    setup.argv = restartArguments(argc, argv, options.lesson);
    setPlatform(sessionPlatform(watchPlatform(std::move(platform)), std::move(setup)));
    setAdapter(options.adapter);
    setFailingRegistration(options.failRegister);
    if (lesson) startAtLesson(lesson->name, lesson->keys);
    return true;
}
