#include "harness.h"

#include "../../backends/headless.h"
#include "../../framework/platform.h"
#include "../../framework/png.h"
#include "../../framework/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Folders made for the running test (or outside any test), removed when it passes.
std::vector<std::string> &testFolders() {
    static std::vector<std::string> folders;
    return folders;
}

void removeFolder(const std::string &dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A test may have taken its own permissions away to see a write refused.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
}

// Removes a passed test's folders and names a failed one's.
class FolderKeeper : public ::testing::EmptyTestEventListener {
    void settle(bool passed, const std::string &who) {
        for (const auto &dir : testFolders()) {
            if (passed)
                removeFolder(dir);
            else
                std::printf("[ kept     ] %s: its files are in %s\n", who.c_str(), dir.c_str());
        }
        testFolders().clear();
    }
    void OnTestEnd(const ::testing::TestInfo &info) override {
        settle(!info.result()->Failed(), std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestProgramEnd(const ::testing::UnitTest &unit) override {
        settle(unit.Passed(), "the test program");
    }
};

} // namespace

std::string makeTestFolder() {
    static bool listening = false;
    if (!listening) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FolderKeeper);
        listening = true;
    }
    const char *base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/floxen-test-XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot make a folder like " << t << ": " << std::strerror(errno);
        return "/nonexistent";
    }
    testFolders().push_back(buf.data());
    return buf.data();
}

namespace {

// The pixels of a PNG file, or w == 0 when it cannot be read.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    explicit Pixels(const std::string &path) {
        if (!readPng(path, w, h, rgb)) w = h = 0;
    }
};

std::string hexColour(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", unsigned(c));
    return buf;
}

// Where two pictures of the same size differ: how many pixels, the first in reading order
// and the box around them all.
struct Difference {
    long count = 0;
    int firstX = -1, firstY = -1, left = 0, top = 0, right = -1, bottom = -1;
};

template <class Pixel>
Difference differences(const std::vector<Pixel> &want, const std::vector<Pixel> &got, int width) {
    Difference d;
    d.left = width;
    d.top = int(want.size() / size_t(width));
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] == got[i]) continue;
        int x = int(i % size_t(width)), y = int(i / size_t(width));
        if (d.count++ == 0) d.firstX = x, d.firstY = y;
        d.left = std::min(d.left, x), d.right = std::max(d.right, x);
        d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
    return d;
}

std::string describe(const Difference &d, size_t pixels, const std::string &want,
                     const std::string &got) {
    return std::to_string(d.count) + " of " + std::to_string(pixels) +
           " pixels differ; the first at (" + std::to_string(d.firstX) + "," +
           std::to_string(d.firstY) + "): expected " + want + ", got " + got + "; all within x " +
           std::to_string(d.left) + ".." + std::to_string(d.right) + ", y " +
           std::to_string(d.top) + ".." + std::to_string(d.bottom);
}

// Empty when the pixels are equal, else how many differ and where; the differing pixels are
// marked in `diffPath`.
std::string pixelDifference(const Pixels &want, const Pixels &got, const std::string &diffPath) {
    if (want.w != got.w || want.h != got.h)
        return "the size differs: expected " + std::to_string(want.w) + "x" +
               std::to_string(want.h) + ", got " + std::to_string(got.w) + "x" +
               std::to_string(got.h);
    Difference d = differences(want.rgb, got.rgb, want.w);
    if (d.count == 0) return "";
    // The actual image dimmed, with the differing pixels in red.
    std::vector<uint32_t> marks(got.rgb.size());
    for (size_t i = 0; i < marks.size(); ++i)
        marks[i] = want.rgb[i] == got.rgb[i] ? (got.rgb[i] >> 2) & 0x3f3f3f : 0xff0000;
    writeRgbPng(diffPath, got.w, got.h, marks);
    size_t first = size_t(d.firstY) * size_t(want.w) + size_t(d.firstX);
    return describe(d, want.rgb.size(), hexColour(want.rgb[first]), hexColour(got.rgb[first]));
}

} // namespace

std::string caseName(const std::vector<std::string> &texts) {
    // Words of letters and digits, joined by '_'; a byte outside printable ASCII is a word xHH.
    std::string name;
    bool inWord = false;
    auto startWord = [&] {
        if (!inWord && !name.empty()) name += '_';
        inWord = true;
    };
    for (const std::string &text : texts) {
        for (char c : text) {
            unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) && u < 128) {
                startWord();
                name += c;
            } else if (u < 32 || u > 126) {
                inWord = false;
                startWord();
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", u);
                name += hex;
                inWord = false;
            } else {
                inWord = false;
            }
        }
        inWord = false;
    }
    return name.empty() ? "empty" : name;
}

std::vector<std::string> pageLines(const std::string &pageEvent) {
    std::vector<std::string> out;
    size_t i = pageEvent.find('"');
    while (i != std::string::npos) {
        std::string s;
        for (++i; i < pageEvent.size() && pageEvent[i] != '"'; ++i) {
            if (pageEvent[i] == '\\' && i + 1 < pageEvent.size()) ++i;
            s += pageEvent[i];
        }
        out.push_back(s);
        i = pageEvent.find('"', i + 1);
    }
    return out;
}

std::vector<std::string> RunResult::events(const std::string &name) const {
    std::vector<std::string> lines;
    for (const auto &l : trace) {
        if (l == name)
            lines.push_back("");
        else if (l.rfind(name + " ", 0) == 0)
            lines.push_back(l.substr(name.size() + 1));
    }
    return lines;
}

bool RunResult::contains(const std::string &part) const {
    return find(part) >= 0;
}

int RunResult::find(const std::string &part, int from) const {
    if (from < 0) return -1; // after a find that failed: the line is not there either
    for (int i = from; i < int(trace.size()); ++i)
        if (trace[size_t(i)].find(part) != std::string::npos) return i;
    return -1;
}

namespace {

// Runs `argv` in the folder `dir` (input from `input`, output kept) and reads what it left.
RunResult launch(std::vector<std::string> argv, const std::string &dir, const std::string &input,
                 const std::string &tracePath) {
    RunResult r;
    std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt", inPath = dir + "/in.txt";
    {
        std::ofstream in(inPath, std::ios::binary);
        in << input;
    }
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
        ::execv(argv[0].c_str(), cargv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    std::istringstream t(readFile(tracePath));
    std::string line;
    while (std::getline(t, line)) {
        size_t sp = line.find(' ');
        r.times.push_back(std::atol(line.substr(0, sp).c_str()));
        r.trace.push_back(sp == std::string::npos ? "" : line.substr(sp + 1));
    }
    return r;
}

} // namespace

RunResult runProgram(const std::string &bin, const std::string &keys,
                     const std::vector<std::string> &args, const std::string &input) {
    std::string dir = makeTestFolder(), tracePath = dir + "/trace.txt", shots = dir + "/shots";
    std::vector<std::string> argv = {bin, "--headless", "--trace=" + tracePath, "--shots=" + shots,
                                     "--keys=" + keys};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = launch(argv, dir, input, tracePath);
    r.shots = shots;
    return r;
}

RunResult runArguments(const std::string &bin, const std::vector<std::string> &args,
                       const std::function<void()> &prepare) {
    std::string dir = makeTestFolder();
    std::string home = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    if (prepare) prepare();
    std::filesystem::current_path(home);
    std::vector<std::string> argv = {bin};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = launch(argv, dir, "", dir + "/trace.txt");
    r.shots = dir;
    return r;
}

std::string frameDifference(const std::vector<uint8_t> &want, const std::vector<uint8_t> &got,
                            int width) {
    if (want.size() != got.size() || width <= 0)
        return "the size differs: expected " + std::to_string(want.size()) + " pixels, got " +
               std::to_string(got.size());
    Difference d = differences(want, got, width);
    if (d.count == 0) return "";
    size_t first = size_t(d.firstY) * size_t(width) + size_t(d.firstX);
    return describe(d, want.size(), "colour " + std::to_string(want[first]),
                    "colour " + std::to_string(got[first]));
}

std::string compareGolden(const std::string &png, const std::string &name) {
    std::string golden = std::string(GOLDEN_DIR) + "/" + name + ".png";
    std::string actualPath = golden + ".actual", diffPath = golden + ".diff.png";
    Pixels got(png);
    if (got.w == 0) return "no image could be read at " + png;
    const char *update = std::getenv("FLOXEN_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream(golden, std::ios::binary) << readFile(png);
        return "";
    }
    Pixels want(golden);
    std::string why = want.w == 0
                          ? "no golden image " + golden + " (run with FLOXEN_UPDATE_GOLDEN=1)"
                          : pixelDifference(want, got, diffPath);
    if (why.empty()) {
        std::remove(actualPath.c_str());
        std::remove(diffPath.c_str());
        return "";
    }
    std::ofstream(actualPath, std::ios::binary) << readFile(png);
    std::string marked =
        std::filesystem::exists(diffPath) ? ", differences marked in " + diffPath : std::string();
    return name + ": " + why + " (actual kept as " + actualPath + marked + ")";
}

namespace {

// The length of the longest run of characters `a` and `b` share.
size_t sharedRun(const std::string &a, const std::string &b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    size_t best = 0;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : 0;
            best = std::max(best, cur[j]);
        }
        std::swap(prev, cur);
    }
    return best;
}

std::string shownText(const std::string &s) {
    return ::testing::PrintToString(s);
}

} // namespace

::testing::AssertionResult textHas(const char *textExpr, const char *partExpr, const char *,
                                   const std::string &text, const std::string &part, bool wanted) {
    size_t at = text.find(part);
    if ((at != std::string::npos) == wanted) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (wanted)
        failure << textExpr << " does not contain " << partExpr
                << "\n  looked for: " << shownText(part) << "\n  in: " << shownText(text);
    else
        failure << textExpr << " contains " << partExpr << " at " << at << ", expected not"
                << "\n  found: " << shownText(part) << "\n  in: " << shownText(text);
    return failure;
}

::testing::AssertionResult textStarts(const char *textExpr, const char *prefixExpr,
                                      const std::string &text, const std::string &prefix) {
    if (text.starts_with(prefix)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << textExpr << " does not start with " << prefixExpr
           << "\n  expected: " << shownText(prefix) << "\n  at the start of: " << shownText(text);
}

::testing::AssertionResult traceHas(const char *linesExpr, const char *partExpr, const char *,
                                    const std::vector<std::string> &lines, const std::string &part,
                                    bool wanted) {
    size_t at = 0;
    while (at < lines.size() && lines[at].find(part) == std::string::npos) ++at;
    bool found = at < lines.size();
    if (found == wanted) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (found) {
        failure << "trace line " << at << " contains " << partExpr << ", expected no line to"
                << "\n  looked for: " << shownText(part) << "\n  line " << at << ": "
                << shownText(lines[at]);
        return failure;
    }
    failure << "no line of " << linesExpr << " (" << lines.size() << " lines) contains " << partExpr
            << "\n  looked for: " << shownText(part);
    // A short trace is shown whole, a long one by the lines most like what was looked for.
    constexpr size_t kShown = 12;
    std::vector<size_t> shown(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) shown[i] = i;
    if (lines.size() > 2 * kShown) {
        std::vector<size_t> score(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) score[i] = sharedRun(lines[i], part);
        std::stable_sort(shown.begin(), shown.end(),
                         [&](size_t a, size_t b) { return score[a] > score[b]; });
        shown.resize(kShown);
        std::sort(shown.begin(), shown.end());
        failure << "\n  the " << kShown << " lines most like it:";
    } else {
        failure << "\n  the trace:";
    }
    for (size_t i : shown) failure << "\n  " << i << ": " << lines[i];
    return failure;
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
    setPlatform(std::move(p));
}
