// The random-key runner: drives a program through the headless harness with a seeded stream of
// keys (letters of both cases, digits, Enter, space, Esc, backspace, arrows), every key arriving
// a random time after the one before, so that animations, blinks and searches get interrupted.
//
// usage: keyfuzz PROGRAM [--adapter=vga|ega|cga] [--seed=N] [--runs=N] [--keys=N] [--keep=DIR]
//                        [--page-check] [--timeout=SECONDS]
//
// Runs seeds N, N+1, ... and reports each failing one: an exit other than a quit (0) or the end
// of the script (3), anything on standard error (a sanitizer report), a stall, a launch that has
// not ended after SECONDS of real time (300 by default: a hang, killed), or memory that does not
// come back to the same level at the top menu, and with --page-check a trace that fails the page
// check (support/pagecheck.h: a page past the screen, text written over the page just drawn, or a
// text too few pixel rows high to read).
// A quit at the top menu ends the program; the run then starts it again with the keys that are
// left, so that every key is used. The same seed gives the same keys, so `keyfuzz PROGRAM
// --seed=S --runs=1 --keep=DIR` replays a failure and keeps its script and trace. The closing
// line reads "N passed, M failed".

#include "pagecheck.h"
#include "readfile.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool checkPages = false; // --page-check: a page fault fails the run

// One script item per key, with the number of bytes the program reads for it.
struct Item {
    std::string text;
    int bytes;
};

std::vector<Item> makeScript(unsigned seed, int keys) {
    std::mt19937 rng(seed);
    static const struct {
        const char *name;
        int bytes;
    } named[] = {{"<Enter>", 1}, {"<Space>", 1}, {"<Esc>", 1},  {"<Backspace>", 1},
                 {"<Up>", 2},    {"<Down>", 2},  {"<Left>", 2}, {"<Right>", 2}};
    std::vector<Item> items;
    for (int i = 0; i < keys; ++i) {
        // Mostly quick keys, now and then a long pause (an animation runs on, a blink repeats).
        unsigned r = rng() % 100;
        unsigned wait = r < 70 ? rng() % 300 : r < 95 ? rng() % 3000 : rng() % 20000;
        std::string t = "<wait:" + std::to_string(wait) + ">";
        int bytes = 1;
        unsigned k = rng() % 1000;
        if (k < 3) {
            t += rng() % 2 ? 'Q' : 'q'; // a quit: at a top menu it ends the program
        } else if (k < 350) {
            char c = char('A' + rng() % 26);
            t += c == 'Q' ? 'R' : c;
        } else if (k < 500) {
            char c = char('a' + rng() % 26);
            t += c == 'q' ? 'r' : c;
        } else if (k < 700) {
            t += char('0' + rng() % 10);
        } else {
            const auto &n = named[rng() % 8];
            t += n.name;
            bytes = n.bytes;
        }
        items.push_back({t, bytes});
    }
    return items;
}

struct Outcome {
    bool ok = true;
    std::string why;
};

// The longest a launch may run, in real seconds, before it counts as hung and is killed.
int launchSeconds = 300;

// Runs the program once on the items from `from` on; returns its exit status and sets
// `consumed` to the number of items it read and `hung` when it had to be killed.
int launch(const std::string &program, const std::string &adapter, const std::vector<Item> &items,
           size_t from, const std::string &dir, size_t &consumed, std::string &trace, bool &hung) {
    std::string script = dir + "/keys.txt", tracePath = dir + "/trace.txt",
                err = dir + "/stderr.txt", out = dir + "/stdout.txt";
    {
        std::ofstream f(script);
        for (size_t i = from; i < items.size(); ++i) f << items[i].text << ' ';
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        int fin = ::open("/dev/null", O_RDONLY);
        int fout = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int ferr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fin, 0);
        ::dup2(fout, 1);
        ::dup2(ferr, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        std::string a1 = "--adapter=" + adapter, a2 = "--keys-file=" + script,
                    a3 = "--trace=" + tracePath;
        std::vector<char *> argv = {const_cast<char *>(program.c_str()),
                                    const_cast<char *>("--headless"),
                                    const_cast<char *>("--trace-heap"),
                                    a1.data(),
                                    a2.data(),
                                    a3.data(),
                                    nullptr};
        // The page check also sees where each text stands.
        if (checkPages) argv.insert(argv.end() - 1, const_cast<char *>("--trace-text-boxes"));
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launchSeconds);
    hung = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            hung = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    trace = readFile(tracePath);
    long bytes = 0;
    for (size_t at = trace.find(" key "); at != std::string::npos; at = trace.find(" key ", at + 1))
        ++bytes;
    consumed = 0;
    for (size_t i = from; i < items.size() && bytes >= items[i].bytes; ++i) {
        bytes -= items[i].bytes;
        ++consumed;
    }
    return status;
}

// The whole stream of keys: a quit at a top menu ends the program, and the next launch goes on
// with the keys that are left, until every key has been read.
Outcome runOnce(const std::string &program, const std::string &adapter, unsigned seed, int keys,
                const std::string &dir) {
    ::mkdir(dir.c_str(), 0777);
    std::vector<Item> items = makeScript(seed, keys);
    Outcome o;
    std::string first;
    long menus = 0, launches = 0;
    for (size_t from = 0; from < items.size() && o.ok;) {
        size_t consumed = 0;
        std::string trace;
        bool hung = false;
        int status = launch(program, adapter, items, from, dir, consumed, trace, hung);
        ++launches;
        if (hung) {
            o.ok = false;
            o.why = "hung: no end within " + std::to_string(launchSeconds) + " s, killed";
            break;
        }
        if (!WIFEXITED(status)) {
            o.ok = false;
            o.why = "killed by signal " + std::to_string(WTERMSIG(status));
            break;
        }
        int code = WEXITSTATUS(status);
        std::string errText = readFile(dir + "/stderr.txt");
        if (code != 0 && code != 3) {
            o.ok = false;
            o.why = "exit code " + std::to_string(code) + (code == 4 ? " (stalled)" : "");
        } else if (!errText.empty()) {
            o.ok = false;
            o.why = "standard error: " + errText.substr(0, errText.find('\n'));
        }
        if (o.ok && checkPages) {
            std::vector<std::string> faults = pageFaults(trace);
            if (!faults.empty()) {
                o.ok = false;
                o.why = std::to_string(faults.size()) + " page faults, the first at " + faults[0];
            }
        }
        // Memory at the top menu must always come back to where it was the first time.
        std::istringstream t(trace);
        std::string line;
        while (std::getline(t, line)) {
            size_t at = line.find(" heap ");
            if (at == std::string::npos) continue;
            std::string h = line.substr(at + 6);
            if (first.empty())
                first = h;
            else if (h != first && o.ok) {
                o.ok = false;
                o.why = "heap at the menu " + h + " after " + first;
            }
            ++menus;
        }
        if (code == 3 || consumed == 0) break; // the script ran out (or nothing more is read)
        from += consumed;
    }
    if (o.ok) o.why = std::to_string(launches) + " launches, " + std::to_string(menus) + " menus";
    return o;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: keyfuzz PROGRAM [--adapter=A] [--seed=N] [--runs=N] [--keys=N] "
                     "[--keep=DIR] [--page-check] [--timeout=SECONDS]\n");
        return 2;
    }
    // Absolute: each run starts in a folder of its own.
    char resolved[4096];
    std::string program = ::realpath(argv[1], resolved) ? resolved : argv[1], adapter = "vga", keep;
    unsigned seed = 1;
    int runs = 10, keys = 2000;
    for (int i = 2; i < argc; ++i) {
        const char *a = argv[i];
        if (!std::strncmp(a, "--adapter=", 10))
            adapter = a + 10;
        else if (!std::strncmp(a, "--seed=", 7))
            seed = unsigned(std::strtoul(a + 7, nullptr, 10));
        else if (!std::strncmp(a, "--runs=", 7))
            runs = std::atoi(a + 7);
        else if (!std::strncmp(a, "--keys=", 7))
            keys = std::atoi(a + 7);
        else if (!std::strncmp(a, "--keep=", 7))
            keep = a + 7;
        else if (!std::strcmp(a, "--page-check"))
            checkPages = true;
        else if (!std::strncmp(a, "--timeout=", 10))
            launchSeconds = std::atoi(a + 10);
        else {
            std::fprintf(stderr, "keyfuzz: unknown option %s\n", a);
            return 2;
        }
    }
    char tmpl[] = "/tmp/keyfuzz-XXXXXX";
    std::string base = keep.empty() ? std::string(::mkdtemp(tmpl) ? tmpl : "/tmp") : keep;
    ::mkdir(base.c_str(), 0777);
    int passed = 0, failed = 0;
    for (int r = 0; r < runs; ++r) {
        unsigned s = seed + unsigned(r);
        std::string dir = base + "/seed-" + std::to_string(s);
        Outcome o = runOnce(program, adapter, s, keys, dir);
        std::printf("seed %u %s: %s\n", s, o.ok ? "ok" : "FAILED", o.why.c_str());
        std::fflush(stdout);
        if (o.ok) {
            ++passed;
            if (keep.empty()) std::filesystem::remove_all(dir);
        } else {
            ++failed;
            std::printf("  replay: %s %s --seed=%u --runs=1 --keys=%d --adapter=%s --keep=DIR\n",
                        argv[0], program.c_str(), s, keys, adapter.c_str());
            std::printf("  kept in %s\n", dir.c_str());
        }
    }
    if (keep.empty() && failed == 0) ::rmdir(base.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
