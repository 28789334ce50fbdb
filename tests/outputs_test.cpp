// The run's outputs under hostile conditions: a file-size limit, closed standard streams, the
// image cache file's names, signals while an output waits for a slow reader, a non-blocking
// standard output and files shared behind the command line's back.
#include "support/gifmovie.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program started in a folder of its own.
struct Started {
    pid_t pid = -1;
    std::string dir;
    std::string err() const { return readFile(dir + "/err.txt"); }
    std::string out() const { return readFile(dir + "/out.txt"); }
};

// Starts `bin args` in a fresh folder, standard input from /dev/null and standard output and
// error into out.txt and err.txt there. `prepare` runs first in that folder, `inChild` in the
// child just before the program starts (to close a stream or set a limit).
Started start(const std::string &bin, std::vector<std::string> args,
              const std::function<void()> &prepare = {},
              const std::function<void()> &inChild = {}) {
    Started s;
    s.dir = makeTestFolder();
    if (prepare) {
        fs::path home = fs::current_path();
        fs::current_path(s.dir);
        prepare();
        fs::current_path(home);
    }
    args.insert(args.begin(), bin);
    std::string out = s.dir + "/out.txt", err = s.dir + "/err.txt";
    s.pid = ::fork();
    if (s.pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        for (int fd : {in, o, e})
            if (fd > 2) ::close(fd);
        if (::chdir(s.dir.c_str()) != 0) ::_exit(127);
        if (inChild) inChild();
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    return s;
}

constexpr int kHung = -1; // what finish() answers for a program it had to kill

// Waits for the program at most `seconds` of real time: its exit code, 128 + the signal that
// ended it, or kHung when it was still running (it is killed then).
int finish(const Started &s, int seconds = 300) {
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(s.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(s.pid, SIGKILL);
            ::waitpid(s.pid, &status, 0);
            return kHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long lineCount(const std::string &s) {
    return std::count(s.begin(), s.end(), '\n');
}

// The lines of a trace that are not trace lines (`<ms> <event>...`), with their numbers.
std::string foreignLines(const std::string &trace) {
    auto isTraceLine = [](const std::string &l) {
        size_t i = 0, word;
        while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
        if (i == 0 || i == l.size() || l[i++] != ' ') return false;
        for (word = i;
             i < l.size() && (std::islower(static_cast<unsigned char>(l[i])) || l[i] == '-');)
            ++i;
        return i > word && (i == l.size() || l[i] == ' ');
    };
    std::istringstream in(trace);
    std::string l, foreign;
    for (int n = 1; std::getline(in, l); ++n)
        if (!isTraceLine(l)) foreign += std::to_string(n) + ": " + l + "\n";
    return foreign;
}

std::string lastLine(const std::string &text) {
    std::istringstream in(text);
    std::string l, last;
    while (std::getline(in, l)) last = l;
    return last;
}

// The lepton lesson from its link: the model drawn (and saved when it can be), stopped, the
// lesson left at its first key wait, then the program quit at its menu.
const std::vector<std::string> kLeptonRun = {"--headless", "--lesson=lepton",
                                             "--keys=<Enter> <Enter> <wait:1> <Enter> q Q"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string> &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool leftAnyTemporaryFile(const std::string &dir) {
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("FLOXENFILE.TMP")) return true;
    return false;
}

// A file-size limit is a disk that fills up: the output that passes it stops with the system's
// reason and its unfinished file is removed, the image cache file is not saved and leaves no
// temporary file, and the lesson goes on to its end; the limit's signal kills nothing.
TEST(FileSizeLimit, IsAFullDiskAndTheLessonGoesOn) {
    const struct {
        const char *what;
        rlim_t limit;
        std::vector<std::string> args;
        const char *said; // the one line on standard error, or "" for none
    } cases[] = {
        {"the recording past the limit",
         20 * 1024,
         {"--record=u.gif"},
         "floxenma: recording 'u.gif' stopped: File too large; the unfinished file is removed\n"},
        {"the image cache file past the limit", 100 * 1024, {}, ""},
    };
    for (const auto &c : cases) {
        Started s =
            start(FLOXENMA_BIN, with(kLeptonRun, with({"--trace=u.trace"}, c.args)), {}, [&] {
                std::signal(SIGXFSZ, SIG_DFL);
                struct rlimit limit = {c.limit, c.limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        int code = finish(s);
        EXPECT_EQ(code, kExitQuit) << c.what << ": " << s.err();
        EXPECT_EQ(s.err(), c.said) << c.what;
        std::string trace = readFile(s.dir + "/u.trace");
        EXPECT_HAS(trace, "THE IMAGE FILE ");
        EXPECT_HAS(lastLine(trace), " exit 0");
        EXPECT_FALSE(fs::exists(s.dir + "/u.gif")) << c.what << ": a broken recording is left";
        EXPECT_FALSE(leftAnyTemporaryFile(s.dir)) << c.what << ": a temporary file is left";
    }
}

// No output ever takes the place of a closed standard stream: what the program writes there
// goes nowhere, never into an output, and `-` is refused while standard output is closed.
TEST(ClosedStreams, NeverBecomeAnOutput) {
    const struct {
        const char *what;
        int closed;
        std::vector<std::string> args;
        int exitCode;
        const char *said; // on standard error, when it is open
    } cases[] = {
        {"'-' while standard output is closed",
         1,
         {"--keys=" + kLightTitle + "Q", "--record=c2.gif", "--transcript=-", "--trace=t.txt"},
         kExitBadOptions,
         ""},
        {"standard output closed, a start-up message written to it",
         1,
         {"--adapter=herc", "--keys=Q", "--trace=t.txt", "--record=c2.gif"},
         kExitNoGraphics,
         "nothing was recorded"},
        {"standard error closed, a message written to it",
         2,
         {"--adapter=herc", "--keys=Q", "--trace=t.txt", "--record=c2.gif"},
         kExitNoGraphics,
         ""},
        {"standard input closed",
         0,
         {"--adapter=herc", "--keys=Q", "--trace=t.txt", "--transcript=x.txt"},
         kExitNoGraphics,
         ""},
    };
    for (const auto &c : cases) {
        Started s =
            start(FLOXENLI_BIN, with({"--headless"}, c.args), {}, [&] { ::close(c.closed); });
        EXPECT_EQ(finish(s), c.exitCode) << c.what << ": " << s.err();
        EXPECT_HAS(s.err(), c.said);
        std::string trace = readFile(s.dir + "/t.txt");
        EXPECT_EQ(foreignLines(trace), "") << c.what << ": the trace holds other text";
        if (c.exitCode == kExitBadOptions) {
            EXPECT_EQ(lineCount(s.err()), 1) << c.what << ": " << s.err();
            EXPECT_HAS(s.err(), "standard output is closed");
            EXPECT_FALSE(fs::exists(s.dir + "/c2.gif")) << c.what << ": a file was made";
            EXPECT_FALSE(fs::exists(s.dir + "/t.txt")) << c.what << ": a file was made";
        } else {
            EXPECT_HAS(lastLine(trace), " exit 1");
        }
        EXPECT_FALSE(fs::exists(s.dir + "/c2.gif")) << c.what << ": nothing was recorded";
    }
}

// The lepton lesson's own files count as outputs of the run: an option naming one, however it
// is spelt, in the current directory or in the cache folder, is refused in one line before any
// file is touched, and the user's file is kept.
TEST(ImageCacheNames, AreNoOutputsOfTheRun) {
    const std::string kept = "a file of the user's\n";
    const struct {
        const char *option;
        std::string value;
        bool inHome; // run in the home folder, where the cache folder is used
    } cases[] = {
        {"--trace", "FLOXENFILE.TMP", false},
        {"--transcript", "FLOXENFILE.TMP", false},
        {"--record", "FLOXENFILE.BIN", false},
        {"--keys-file", "FLOXENFILE.BIN", false},
        {"--trace", "FLOXENFILE.TMP.7", false},
        {"--record", "sub/../FLOXENFILE.BIN", false},
        {"--transcript", "here/FLOXENFILE.TMP", false},
        {"--trace", ".cache/floxen/FLOXENFILE.BIN", true},
        {"--record", ".cache/floxen/FLOXENFILE.TMP.1", true},
        {"--trace", "FLOXENFILE.BIN", true},
    };
    const char *home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::unsetenv("XDG_CACHE_HOME");
    for (const auto &c : cases) {
        std::string name = fs::path(c.value).filename().string();
        std::string arg = std::string(c.option) + "=" + c.value;
        std::vector<std::string> args = {"--headless", "--lesson=lepton", arg};
        if (std::string(c.option) != "--keys-file")
            args.push_back("--keys=<Enter> <Enter> <wait:1> <Enter> q Q");
        std::string dir;
        Started s = start(FLOXENMA_BIN, args, [&] {
            dir = fs::current_path().string();
            if (c.inHome) ::setenv("HOME", dir.c_str(), 1);
            fs::create_directories(".cache/floxen");
            fs::create_directory("sub");
            fs::create_directory_symlink(".", "here");
            std::ofstream(fs::path(c.value).parent_path() / name) << kept;
        });
        int code = finish(s);
        if (c.inHome) ::setenv("HOME", savedHome.c_str(), 1);
        EXPECT_EQ(code, kExitBadOptions) << arg << ": " << s.err();
        EXPECT_EQ(lineCount(s.err()), 1) << arg << ": " << s.err();
        EXPECT_HAS(s.err(), std::string(c.option) + " names the image cache file");
        EXPECT_EQ(readFile(s.dir + "/" + c.value), kept) << arg << ": the user's file is lost";
    }
    if (!savedXdg.empty()) ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

// A FIFO of the test's folder, read at the test's pace: the reader is there before the program
// opens it.
class SlowReader {
  public:
    explicit SlowReader(const std::string &path) {
        ::mkfifo(path.c_str(), 0600);
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    explicit SlowReader(int fd) : fd_(fd) {}
    ~SlowReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Waits until the writer has filled the pipe and written nothing more for a fifth of a
    // second, so that it waits in a write now; false when that does not happen within two
    // minutes.
    bool waitFull() {
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        int n = 0, before = -1, still = 0;
        while (std::chrono::steady_clock::now() < until && still < 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (::ioctl(fd_, FIONREAD, &n) != 0) return false;
            still = n >= kFull && n == before ? still + 1 : 0;
            before = n;
        }
        return still == 20;
    }
    // Everything the writer sends until it closes its end (at most two minutes).
    std::string drain() {
        std::string got;
        char buf[65536];
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n == 0) break;
            if (n > 0)
                got.append(buf, size_t(n));
            else if (errno != EAGAIN && errno != EINTR)
                break;
        }
        return got;
    }

  private:
    static constexpr int kFull = 60000; // of a pipe's 65,536 bytes: the next write waits
    int fd_ = -1;
};

// The light-speed lesson three hundred times over, then a quit: a run whose every output is
// far more than a pipe holds.
std::string longRun() {
    std::string keys = "--keys=" + kLightTitle;
    for (int i = 0; i < 300; ++i) keys += "2<wait:3000><Enter>";
    return keys + "Q";
}

// A signal that comes while an output waits for its slow reader ends the run as a quit: the
// write goes on at the reader's pace, the trace ends with its `exit 0` line, the recording is a
// whole GIF, and nothing is said on standard error.
TEST(Signals, WhileAnOutputWaitsForItsReaderEndTheRunAsAQuit) {
    const struct {
        const char *what;
        int signal;
        const char *option;
    } cases[] = {
        {"SIGTERM, the trace at a slow reader", SIGTERM, "--trace=fifo"},
        {"SIGINT, the recording at a slow reader", SIGINT, "--record=fifo"},
        {"SIGHUP, the transcript at a slow reader", SIGHUP, "--transcript=fifo"},
    };
    for (const auto &c : cases) {
        std::unique_ptr<SlowReader> reader;
        Started s = start(FLOXENLI_BIN, {"--headless", longRun(), c.option},
                          [&] { reader = std::make_unique<SlowReader>("fifo"); });
        ASSERT_TRUE(reader->waitFull()) << c.what << ": the output never filled the pipe";
        ::kill(s.pid, c.signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string got = reader->drain();
        EXPECT_EQ(finish(s), kExitQuit) << c.what << ": " << s.err();
        EXPECT_EQ(s.err(), "") << c.what;
        if (std::string(c.option) == "--trace=fifo") {
            EXPECT_HAS(lastLine(got), " exit 0");
            EXPECT_EQ(foreignLines(got), "");
        } else if (std::string(c.option) == "--record=fifo") {
            std::string path = s.dir + "/got.gif";
            std::ofstream(path, std::ios::binary) << got;
            GifMovie gif;
            EXPECT_EQ(gif.read(path), "") << c.what << ": the reader got a broken GIF";
        }
    }
}

// Standard output left non-blocking (as some launchers leave it) is written at its reader's
// pace too: `--trace=-` to a slow reader loses no line.
TEST(Signals, ANonBlockingStandardOutputIsWrittenAtItsReadersPace) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    Started s = start(FLOXENLI_BIN, {"--headless", longRun(), "--trace=-"}, {},
                      [&] { ::dup2(ends[1], 1); });
    ::close(ends[1]);
    SlowReader reader(ends[0]);
    ASSERT_TRUE(reader.waitFull()) << "the trace never filled the pipe";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string got = reader.drain();
    EXPECT_EQ(finish(s), kExitQuit) << s.err();
    EXPECT_EQ(s.err(), "");
    EXPECT_HAS(lastLine(got), " exit 0");
    EXPECT_EQ(foreignLines(got), "");
}

// Stop signals are taken from the very start: one that comes while the key script is still
// being read ends the run as a quit, with whole outputs or none, also when the script's writer
// has written part of it and holds it open for ever.
TEST(Signals, FromTheStartEndTheRunAsAQuit) {
    const struct {
        const char *what;
        bool partWritten; // part of the script written before the signal, the FIFO kept open
    } cases[] = {{"before the writer writes", false}, {"while the writer holds it open", true}};
    const std::string keys = kLightTitle + "Q";
    for (const auto &c : cases) {
        Started s = start(FLOXENLI_BIN,
                          {"--headless", "--keys-file=keys", "--trace=t.txt", "--record=r.gif"},
                          [] { ::mkfifo("keys", 0600); });
        auto pipeSignal = std::signal(SIGPIPE, SIG_IGN); // a program gone is a write that fails
        int writer = ::open((s.dir + "/keys").c_str(), O_WRONLY | O_CLOEXEC); // it reads it
        ASSERT_GE(writer, 0) << std::strerror(errno);
        if (c.partWritten) {
            EXPECT_EQ(::write(writer, keys.data(), 4), 4) << c.what;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(s.pid, SIGTERM);
        int code = kHung;
        if (c.partWritten) {
            code = finish(s, 30);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ssize_t written = ::write(writer, keys.data(), keys.size()); // or the program is gone
            (void)written;
        }
        ::close(writer);
        std::signal(SIGPIPE, pipeSignal);
        if (!c.partWritten) code = finish(s);
        EXPECT_EQ(code, kExitQuit)
            << c.what << ": " << (code == kHung ? "still reading after 30 s" : s.err());
        std::string trace = readFile(s.dir + "/t.txt");
        EXPECT_EQ(foreignLines(trace), "") << c.what;
        if (fs::exists(s.dir + "/t.txt")) {
            EXPECT_HAS(lastLine(trace), " exit 0");
        }
        GifMovie gif;
        if (fs::exists(s.dir + "/r.gif")) {
            EXPECT_EQ(gif.read(s.dir + "/r.gif"), "") << c.what;
        }
    }
}

// A FIFO as the key script with no program writing to it is refused in one line, soon, rather
// than waited on for ever.
TEST(KeyScriptFile, AFifoWithNoWriterIsRefused) {
    Started s = start(FLOXENLI_BIN, {"--headless", "--keys-file=keys", "--trace=t.txt"},
                      [] { ::mkfifo("keys", 0600); });
    int code = finish(s, 60);
    EXPECT_EQ(code, kExitBadOptions) << (code == kHung ? "still waiting after a minute" : s.err());
    EXPECT_EQ(lineCount(s.err()), 1) << s.err();
    EXPECT_HAS(s.err(), "cannot read key script 'keys': no program writes to it");
    EXPECT_FALSE(fs::exists(s.dir + "/t.txt"));
}

// Two outputs never share a file, however the command line's check was passed: a snapshot whose
// name is a hard link to the recording is refused with its reason, and the recording stays whole.
TEST(SharedFiles, ASnapshotNeverReplacesAnotherOutput) {
    Started s = start(
        FLOXENLI_BIN,
        {"--headless", "--keys=" + kLightTitle, "--record=r.gif", "--shots=sh", "--trace=t.txt"},
        [] {
            std::ofstream("r.gif") << "an older recording";
            fs::create_directory("sh");
            fs::create_hard_link("r.gif", "sh/end.png");
        });
    EXPECT_EQ(finish(s), kExitBadOptions) << s.err();
    EXPECT_EQ(lineCount(s.err()), 1) << s.err();
    EXPECT_HAS(s.err(), "cannot write snapshot 'sh/end.png': it is the file of another output");
    GifMovie gif;
    EXPECT_EQ(gif.read(s.dir + "/r.gif"), "") << "the snapshot replaced the recording";
    EXPECT_HAS(lastLine(readFile(s.dir + "/t.txt")), " exit 2");
}

// A command line refused for an output that cannot be opened makes no snapshot folder either.
TEST(RefusedOutputs, MakeNoFolder) {
    for (const char *trace : {"--trace=nofolder/t.txt", "--trace=fifo"}) {
        Started s = start(FLOXENMA_BIN, {"--headless", "--keys=Q", "--shots=t/newshots", trace},
                          [] { ::mkfifo("fifo", 0600); });
        EXPECT_EQ(finish(s), kExitBadOptions) << trace << ": " << s.err();
        EXPECT_EQ(lineCount(s.err()), 1) << trace << ": " << s.err();
        EXPECT_FALSE(fs::exists(s.dir + "/t")) << trace << ": the snapshot folder was made";
    }
}

} // namespace
