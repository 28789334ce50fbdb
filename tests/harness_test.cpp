// The headless harness: options, key scripts, the virtual clock, the end of a script.
#include "../backends/headless.h"
#include "../framework/files.h"
#include "../framework/launch.h"
#include "../framework/runtime.h"
#include "../framework/usage.h"
#include "support/gifmovie.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

struct BadInvocation {
    std::vector<std::string> args;
    std::string keys;
};

class Malformed : public ::testing::TestWithParam<BadInvocation> {};

TEST_P(Malformed, IsOneLineOnStandardErrorAndCodeTwo) {
    RunResult r = runProgram(FLOXENLI_BIN, GetParam().keys, GetParam().args);
    EXPECT_EQ(r.exitCode, kExitBadOptions);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NOT_IN_TRACE(r.trace, "start");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Malformed,
    ::testing::Values(BadInvocation{{"--colour=red"}, "Q"}, BadInvocation{{"--adapter=mda"}, "Q"},
                      BadInvocation{{}, "<Enter"}, BadInvocation{{}, "<F11>"},
                      BadInvocation{{}, "<wait:>Q"}, BadInvocation{{}, "<wait:ten>Q"},
                      BadInvocation{{}, "Q<wait:5>"}, BadInvocation{{}, "<shot:../x>Q"},
                      BadInvocation{{}, "<shot:>Q"}, BadInvocation{{}, "<shot:.hidden>Q"},
                      BadInvocation{{}, "<shot:" + std::string(101, 'a') + ">Q"},
                      BadInvocation{{}, "\xc3\xa9"}, BadInvocation{{}, "<wait:1000000000>Q"},
                      BadInvocation{{}, "<a\nb>"}, BadInvocation{{"--fail-register=NoSuch"}, "Q"},
                      BadInvocation{{"--keys=Q"}, "Q"},
                      BadInvocation{{"--keys-file=/dev/null"}, "Q"}),
    [](const auto &test) {
        std::vector<std::string> words = test.param.args;
        words.push_back(test.param.keys);
        return caseName(words);
    });

// A command line refused, for whatever reason, is refused before any file is touched: the
// trace named is not emptied and the snapshot folder is not made.
TEST(Options, ARefusedCommandLineChangesNoFile) {
    const std::string kept = "a trace of an earlier run\n";
    const struct {
        const char *what;
        std::vector<std::string> args;
    } cases[] = {
        {"a bad script", {"--keys=<bad"}},
        {"a script file that is a folder", {"--keys-file=folder"}},
        {"a script file of more than 16 MB", {"--keys-file=big.txt"}},
        {"an endless script file", {"--keys-file=/dev/zero"}},
        {"a script file, then a script", {"--keys-file=keys.txt", "--keys=Z"}},
        {"a script, then a script file", {"--keys=Z", "--keys-file=keys.txt"}},
        {"a script file twice", {"--keys-file=keys.txt", "--keys-file=keys.txt"}},
        {"an unknown driver or font", {"--keys=Q", "--fail-register=NoSuch"}},
        // Two options naming one file, however it is spelt.
        {"the script file as the trace", {"--keys-file=p.txt"}},
        {"the trace as the recording", {"--keys=Q", "--record=./p.txt"}},
        {"the trace as the transcript, by a linked folder",
         {"--keys=Q", "--transcript=here/p.txt"}},
        {"a hard link to the trace as the recording", {"--keys=Q", "--record=hard.txt"}},
        {"a new file as the recording and the transcript",
         {"--keys=Q", "--record=new.out", "--transcript=./new.out"}},
        {"a recording where a snapshot goes", {"--keys=Q", "--record=newdir/x.png"}},
        {"an empty trace name", {"--keys=Q", "--trace="}},
        {"a second trace, which would win over the first", {"--keys=Q", "--trace=other.txt"}},
        {"a second adapter", {"--keys=Q", "--adapter=ega", "--adapter=cga"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--headless", "--trace=p.txt", "--shots=newdir"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runArguments(FLOXENLI_BIN, args, [&] {
            std::ofstream("p.txt") << kept;
            std::ofstream("keys.txt") << "Q";
            std::filesystem::create_directory("folder");
            std::filesystem::resize_file((std::ofstream("big.txt"), "big.txt"),
                                         16 * 1024 * 1024 + 1);
            std::filesystem::create_directory_symlink(".", "here");
            std::filesystem::create_hard_link("p.txt", "hard.txt");
        });
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_EQ(readFile(r.shots + "/p.txt"), kept) << c.what << ": the trace named was changed";
        EXPECT_FALSE(exists(r.shots + "/newdir")) << c.what << ": the snapshot folder was made";
        EXPECT_FALSE(exists(r.shots + "/new.out")) << c.what << ": a file was made";
    }
}

// Each refusal says which option is at fault and why, in one line.
TEST(Options, EachRefusalNamesItsCause) {
    const struct {
        std::vector<std::string> args;
        const char *said;
    } cases[] = {
        {{"--headless", "--keys=Q", "--record="}, "--record needs a file name"},
        {{"--headless", "--keys=Q", "--transcript="}, "--transcript needs a file name"},
        {{"--headless", "--keys=Q", "--shots="}, "--shots needs a folder name"},
        {{"--headless", "--keys-file="}, "--keys-file needs a file name"},
        {{"--keys-file=k.txt"}, "--keys-file needs --headless"},
        {{"--keys=Q"}, "--keys needs --headless"},
        {{"--headless", "--keys=Q", "--trace-heap"}, "--trace-heap needs --trace"},
        {{"--headless", "--keys=Q", "--trace-text-boxes"}, "--trace-text-boxes needs --trace"},
        {{"--headless", "--keys=Q", "--describe"}, "--describe needs --transcript"},
        {{"--headless", "--keys=Q\xc3"}, "character 195 at position 2 is not a key"},
        // A character the script holds is named as typed; a stray byte of none by its value.
        {{"--headless", "--keys=Q\xc3\xa9"}, "'\xc3\xa9' at position 2 is not a key"},
        {{"--headless", "--keys=\xe2\x82\xac"}, "'\xe2\x82\xac' at position 1 is not a key"},
        {{"--headless", "--keys=\xc3\xa9\xc3"}, "'\xc3\xa9' at position 1 is not a key"},
        {{"--headless", "--keys=\xe2\x82Q"}, "character 226 at position 1 is not a key"},
        {{"--headless", "--keys=Q", "--trace=-", "--transcript=-"},
         "--trace and --transcript name the same file '-'"},
        {{"--headless", "--keys=Q", "--shots=k.txt/sh"},
         "cannot make shots directory 'k.txt/sh': Not a directory"},
        {{"--headless", "--keys=Q", "--shots=k.txt"},
         "cannot make shots directory 'k.txt': Not a directory"},
    };
    for (const auto &c : cases) {
        RunResult r = runArguments(FLOXENLI_BIN, c.args, [] { std::ofstream("k.txt") << "Q"; });
        EXPECT_EQ(r.exitCode, kExitBadOptions) << c.said;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_HAS(r.err, c.said);
    }
    // A device is no file to lose: it may take several outputs.
    RunResult r = runArguments(FLOXENLI_BIN, {"--headless", "--keys=" + kLightTitle + "Q",
                                              "--trace=/dev/null", "--transcript=/dev/null"});
    EXPECT_EQ(r.exitCode, kExitQuit) << r.err;
}

// `bin args` with standard output on `out`: its exit code.
int runWithOutput(const std::string &bin, std::vector<std::string> args, const char *out) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(out, O_WRONLY);
        int null = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || null < 0) ::_exit(127);
        ::dup2(fd, 1);
        ::dup2(null, 2);
        args.insert(args.begin(), bin);
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The help's own example of a key script quits both programs; the help and the version that
// cannot be written are no success.
TEST(Options, TheHelpsExampleQuitsAndAnUnwrittenHelpFails) {
    std::string example;
    for (const HelpRow &row : helpOptions())
        if (std::string(row.term) == "--keys=SCRIPT") example = row.text;
    size_t open = example.find('\''), close = example.rfind('\'');
    ASSERT_NE(open, close) << "no quoted example in: " << example;
    example = example.substr(open + 1, close - open - 1);
    for (const char *bin : {FLOXENLI_BIN, FLOXENMA_BIN}) {
        RunResult r = runArguments(bin, {"--headless", "--keys=" + example});
        EXPECT_EQ(r.exitCode, kExitQuit) << bin << " with " << example << ": " << r.err;
        for (const char *option : {"--help", "--version"}) {
            EXPECT_EQ(runWithOutput(bin, {option}, "/dev/null"), 0) << bin << " " << option;
            EXPECT_EQ(runWithOutput(bin, {option}, "/dev/full"), kExitBadOptions)
                << bin << " " << option << " on a full disk";
        }
    }
}

// A run that cannot write the snapshot or trace it was asked for ends with one line and code 2,
// wherever it finds out.
TEST(Options, AnUnwritableSnapshotOrTraceIsCodeTwo) {
    const struct {
        const char *what;
        std::vector<std::string> args;
    } cases[] = {
        {"a trace on a full disk", {"--trace=/dev/full", "--keys=" + kLightTitle + "Q"}},
        {"snapshots in a folder that takes no file",
         {"--shots=/sys/kernel", "--keys=" + kLightTitle + "<shot:menu>Q"}},
        {"the end snapshot in a folder that takes no file",
         {"--shots=/sys/kernel", "--keys=" + kLightTitle}},
        {"snapshots in a file", {"--shots=/dev/null", "--keys=" + kLightTitle + "Q"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runArguments(FLOXENLI_BIN, args);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    }
}

// Every output is opened the same way: a link planted at its name is never written through,
// and a pipe with no reader is refused at once rather than waited on. The trace and a snapshot
// that cannot be written end the run (code 2); the recording and the transcript are left out.
TEST(Options, NoOutputIsWrittenThroughALinkOrWaitsOnAPipe) {
    const std::string menu = "--keys=" + kLightTitle + "<shot:menu>Q";
    const struct {
        const char *what;
        std::vector<std::string> args;
        int exitCode;
    } outputs[] = {
        {"the trace", {"--trace=PLANTED", menu}, kExitBadOptions},
        {"a snapshot", {"--shots=.", "--keys=" + kLightTitle + "<shot:PLANTED>Q"}, kExitBadOptions},
        {"the recording", {"--record=PLANTED", menu}, kExitQuit},
        {"the transcript", {"--transcript=PLANTED", menu}, kExitQuit},
    };
    const std::string kept = "a file of the user's\n";
    for (const char *planted : {"link", "fifo"}) {
        for (const auto &o : outputs) {
            std::vector<std::string> args = {"--headless"};
            for (std::string a : o.args) {
                size_t at = a.find("PLANTED");
                if (at != std::string::npos) a.replace(at, 7, planted);
                args.push_back(a);
            }
            RunResult r = runArguments(FLOXENLI_BIN, args, [&] {
                std::ofstream("outside") << kept;
                std::filesystem::create_symlink("outside", "link");
                std::filesystem::create_symlink("outside", "link.png");
                ::mkfifo("fifo", 0600);
                ::mkfifo("fifo.png", 0600);
            });
            EXPECT_EQ(r.exitCode, o.exitCode) << o.what << " at a " << planted << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
                << o.what << " at a " << planted << ": " << r.err;
            // The line says why, for a snapshot too.
            EXPECT_HAS(r.err,
                       std::string(planted) == "link" ? "it is a link" : "no program reads it");
            std::ifstream in(r.shots + "/outside");
            std::string seen((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            EXPECT_EQ(seen, kept) << o.what << " was written through a " << planted;
        }
    }
}

TEST(Script, EndingWhileTheProgramWaitsGivesEndPngAndCodeThree) {
    RunResult r = runLight(kLightTitle);
    EXPECT_EQ(r.exitCode, kExitEndOfScript);
    ASSERT_GE(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[r.trace.size() - 2], "end-of-script");
    EXPECT_EQ(r.trace.back(), "exit 3");
    EXPECT_TRUE(exists(r.shot("end")));
}

TEST(Script, ShotsAreTakenWhenTheNextKeyIsRead) {
    RunResult r = runLight(kLightTitle + "<shot:menu> Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_TRUE(exists(r.shot("menu")));
    EXPECT_EQ(compareGolden(r.shot("menu"), "light-menu-vga"), "");
}

TEST(Script, NamedKeysGiveTheirCodesAndArrowsTwoBytes) {
    RunResult r = runLight(kLightTitle +
                           "<Enter><Space>  <Esc><Backspace><Tab><Up><Down><Left><Right><lt>x Q");
    std::vector<std::string> keys = r.events("key");
    // The space opens the second menu, where the rest are read; its Q leaves, the last Q quits.
    std::vector<std::string> want = {"13", "13", "32", "27", "8",  "9",  "0",   "72", "0",
                                     "80", "0",  "75", "0",  "77", "60", "120", "81"};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(r.exitCode, kExitEndOfScript)
        << "the second menu's Q left a menu that waits for more";
}

// Headless backend on its own: when keys arrive and how the clock moves.
std::unique_ptr<Platform> headless(const std::string &keys) {
    Options o;
    o.headless = true;
    o.keys = keys;
    std::string error;
    auto p = makeHeadlessPlatform(o, error);
    EXPECT_TRUE(p) << error;
    return p;
}

// The extended keys of the key table reach the program as 0 and their scan code.
TEST(Script, ExtendedKeysGiveZeroThenTheirScanCode) {
    const struct {
        const char *name;
        int scan;
    } cases[] = {{"Home", 71}, {"End", 79}, {"PgUp", 73}, {"PgDn", 81}, {"Ins", 82},
                 {"Del", 83},  {"F1", 59},  {"F5", 63},   {"F10", 68},  {"pgdn", 81}};
    for (const auto &c : cases) {
        auto p = headless(std::string("<") + c.name + ">");
        EXPECT_EQ(p->readKey(), 0) << "first byte of <" << c.name << ">";
        EXPECT_EQ(p->readKey(), c.scan) << "scan code of <" << c.name << ">";
    }
}

TEST(VirtualClock, WaitedKeysArriveOnTimeAndPlainKeysOnlyWhenRead) {
    auto p = headless("A <wait:100> B <Up> C");
    EXPECT_FALSE(p->keyPending()) << "a plain key waits for a blocking read";
    EXPECT_EQ(p->readKey(), 'A');
    p->sleepUs(99'000);
    EXPECT_FALSE(p->keyPending());
    p->sleepUs(1'000);
    EXPECT_TRUE(p->keyPending());
    EXPECT_EQ(p->readKey(), 'B');
    EXPECT_EQ(p->nowUs(), 100'000u);
    EXPECT_EQ(p->readKey(), 0);
    EXPECT_TRUE(p->keyPending()) << "the scan code of an arrow is waiting";
    EXPECT_EQ(p->readKey(), 72);
    EXPECT_EQ(p->readKey(), 'C');
}

TEST(VirtualClock, ABlockingReadJumpsToTheWaitedKey) {
    auto p = headless("<wait:2500>Z");
    p->sleepUs(1000);
    EXPECT_EQ(p->readKey(), 'Z');
    EXPECT_EQ(p->nowUs(), 2'500'000u);
}

// A wait longer than the stall limit before an extended key: the key arrives whole, its scan
// code read after a little time has passed as well.
TEST(VirtualClock, ALongWaitBeforeAnExtendedKeyIsNoStall) {
    auto p = headless("<wait:3600000><Up>");
    EXPECT_EQ(p->readKey(), 0);
    p->sleepUs(1000);
    EXPECT_EQ(p->readKey(), 72);
    EXPECT_EQ(p->nowUs(), 3'600'001'000u);
}

// Leading zeros do not count against the length of a wait.
TEST(VirtualClock, WaitsMayHaveLeadingZeros) {
    const struct {
        const char *script;
        uint64_t us;
    } cases[] = {{"<wait:0000001000>Z", 1'000'000u},
                 {"<wait:0000000000000>Z", 0u},
                 {"<WAIT:00999999999>Z", 999'999'999'000u}};
    for (const auto &c : cases) {
        auto p = headless(c.script);
        ASSERT_TRUE(p) << c.script;
        EXPECT_EQ(p->readKey(), 'Z') << c.script;
        EXPECT_EQ(p->nowUs(), c.us) << c.script;
    }
}

TEST(VirtualClockDeath, ThirtyMinutesWithoutAKeyIsAStallWhileKeysRemain) {
    EXPECT_EXIT(
        {
            setPlatform(headless("A"));
            for (int i = 0; i < 31 * 60; ++i) activePlatform().sleepUs(1'000'000);
        },
        ::testing::ExitedWithCode(4), "");
}

TEST(VirtualClockDeath, PollingPastTheLastKeyIsTheEndOfTheScript) {
    EXPECT_EXIT(
        {
            setPlatform(headless("A"));
            activePlatform().readKey();
            for (int i = 0; i < 31 * 60; ++i) activePlatform().sleepUs(1'000'000);
        },
        ::testing::ExitedWithCode(3), "");
}

// Starts this process as a headless run of the light tutor with `args` (in a child of a death
// test), or leaves with code 99.
void startHeadless(std::vector<std::string> args) {
    args.insert(args.begin(), {"floxenli", "--headless", "--keys=Q"});
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int code = 0;
    Backends headlessOnly{nullptr, makeHeadlessPlatform};
    const ProgramAbout program{"floxenli", "the light tutor", "", {}, {}, false};
    if (!startRuntime(int(args.size()), argv.data(), program, headlessOnly, code)) std::_Exit(99);
}

// A headless run that gets `sig` while it writes `temp` under its temporary name.
void signalledWhileWriting(int sig, const std::string &temp) {
    startHeadless({});
    FILEVAR f;
    ASSIGN(f, temp);
    if (!createNewFile(f)) std::_Exit(98);
    BLOCKWRITE(f, "half", 4);
    std::raise(sig);
    activePlatform().keyPending(); // the next call to the platform ends the run
    std::_Exit(97);
}

// SIGHUP (a closed terminal), SIGTERM, SIGINT (Ctrl+C) and SIGQUIT end a run as a quit does,
// code 0, and a file being written under its temporary name is removed, not left half written.
TEST(SignalDeath, HangUpAndTerminateEndTheRunCleanly) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        std::string dir = ::testing::TempDir() + "/signal-" + std::to_string(::getpid()) + "-" +
                          std::to_string(sig);
        std::filesystem::create_directories(dir);
        std::string temp = dir + "/FLOXENFILE.TMP";
        EXPECT_EXIT(signalledWhileWriting(sig, temp), ::testing::ExitedWithCode(0), "")
            << "signal " << sig;
        EXPECT_FALSE(exists(temp)) << "signal " << sig << " left " << temp;
    }
}

// A headless run recording into `dir` that gets `signals` stop signals after its first picture.
void signalledWhileRecording(int signals, const std::string &dir) {
    startHeadless({"--record=" + dir + "/r.gif", "--trace=" + dir + "/t.txt"});
    std::vector<uint8_t> pixels(64 * 48, 3);
    uint64_t written = 1;
    FrameView frame{64, 48, pixels.data(), {}, true, &written, 0};
    activePlatform().show(frame, true);
    activePlatform().sleepUs(500'000);
    for (int i = 0; i < signals; ++i) std::raise(SIGINT);
    activePlatform().keyPending(); // the next call to the platform ends the run
    std::_Exit(97);
}

// A signal ends a recording as a whole GIF and the trace with its `exit` line; a second one
// while the run ends leaves no half-written recording (a whole one or none), says so in one
// line and ends the program as that signal does.
TEST(SignalDeath, ARecordingEndedByASignalIsWholeOrNone) {
    for (int signals : {1, 2}) {
        std::string dir = ::testing::TempDir() + "/record-" + std::to_string(::getpid()) + "-" +
                          std::to_string(signals);
        std::filesystem::create_directories(dir);
        if (signals == 1)
            EXPECT_EXIT(signalledWhileRecording(signals, dir), ::testing::ExitedWithCode(0), "");
        else
            EXPECT_EXIT(signalledWhileRecording(signals, dir), ::testing::KilledBySignal(SIGINT),
                        "floxenli: a second signal ends the run at once; the unfinished "
                        "recording '.*/r.gif' is removed");
        GifMovie movie;
        std::string why = movie.read(dir + "/r.gif");
        if (signals == 1) {
            EXPECT_EQ(why, "") << "one signal: the recording is not whole";
            EXPECT_EQ(movie.totalMs(), 500) << "one signal: the picture lost its time";
            std::ifstream t(dir + "/t.txt");
            std::string line, last;
            while (std::getline(t, line)) last = line;
            EXPECT_HAS(last, " exit 0");
        } else {
            EXPECT_TRUE(why.empty() || !exists(dir + "/r.gif"))
                << "two signals left a broken recording: " << why;
        }
        std::filesystem::remove_all(dir);
    }
}

} // namespace
