#include "harness.h"

#include "backends/headless.h"
#include "runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string tempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/floxen-test-XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) return "/tmp";
    return buf.data();
}

} // namespace

std::vector<std::string> RunResult::events(const std::string &name) const {
    std::vector<std::string> out;
    for (const auto &l : trace) {
        if (l == name)
            out.push_back("");
        else if (l.rfind(name + " ", 0) == 0)
            out.push_back(l.substr(name.size() + 1));
    }
    return out;
}

bool RunResult::contains(const std::string &part) const {
    return find(part) >= 0;
}

int RunResult::find(const std::string &part, int from) const {
    for (int i = from; i < int(trace.size()); ++i)
        if (trace[size_t(i)].find(part) != std::string::npos) return i;
    return -1;
}

RunResult runProgram(const std::string &bin, const std::string &keys,
                     const std::vector<std::string> &args, const std::string &input) {
    RunResult r;
    std::string dir = tempDir();
    r.shots = dir + "/shots";
    std::string tracePath = dir + "/trace.txt", outPath = dir + "/out.txt",
                errPath = dir + "/err.txt", inPath = dir + "/in.txt";
    {
        std::ofstream in(inPath, std::ios::binary);
        in << input;
    }
    std::vector<std::string> argv = {bin, "--headless", "--trace=" + tracePath,
                                     "--shots=" + r.shots, "--keys=" + keys};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    if (pid == 0) {
        int fin = ::open(inPath.c_str(), O_RDONLY);
        int fout = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int ferr = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fin, 0);
        ::dup2(fout, 1);
        ::dup2(ferr, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        std::vector<char *> cargv;
        for (auto &a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        ::execv(bin.c_str(), cargv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    std::istringstream t(readAll(tracePath));
    std::string line;
    while (std::getline(t, line)) {
        size_t sp = line.find(' ');
        r.times.push_back(std::atol(line.substr(0, sp).c_str()));
        r.trace.push_back(sp == std::string::npos ? "" : line.substr(sp + 1));
    }
    return r;
}

std::string compareGolden(const std::string &png, const std::string &name) {
    std::string golden = std::string(GOLDEN_DIR) + "/" + name + ".png";
    std::string actual = readAll(png);
    if (actual.empty()) return "no image at " + png;
    const char *update = std::getenv("FLOXEN_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream(golden, std::ios::binary) << actual;
        return "";
    }
    std::string expected = readAll(golden);
    if (expected == actual) {
        std::remove((golden + ".actual").c_str());
        return "";
    }
    std::ofstream(golden + ".actual", std::ios::binary) << actual;
    return expected.empty()
               ? "no golden image " + golden + " (run with FLOXEN_UPDATE_GOLDEN=1)"
               : "image differs from " + golden + "; actual kept as " + golden + ".actual";
}

void useHeadlessPlatform(const std::string &keys) {
    Options o;
    o.headless = true;
    o.keys = keys;
    o.haveKeys = !keys.empty();
    std::string error;
    auto p = makeHeadlessPlatform(o, error);
    if (!p) {
        ADD_FAILURE() << error;
        return;
    }
    SETPLATFORM(std::move(p));
}
