// The lepton model: the turning tetrahedron with its image cache file, and the lepton lesson,
// called directly on a headless backend in a directory of the test's own.
#include "support/harness.h"

#include "../backends/headless.h"
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/heap.h"
#include "../framework/png.h"
#include "../framework/runtime.h"
#include "../framework/startup.h"
#include "../mass/electron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    int at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    bool operator==(const Screen &o) const = default;
};

Screen grab() {
    const FrameView &f = currentFrame();
    Screen s;
    s.width = f.width;
    s.height = f.height;
    s.px.assign(f.pixels, f.pixels + size_t(f.width) * size_t(f.height));
    return s;
}

// The headless backend with the screen kept at every key read, so that a test can look at
// what the user saw at each wait.
class Recorder final : public Platform {
  public:
    explicit Recorder(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    uint64_t nowUs() override { return inner_->nowUs(); }
    void sleepUs(uint64_t us) override { inner_->sleepUs(us); }
    void show(const FrameView &f, bool blocking) override { inner_->show(f, blocking); }
    bool keyPending() override { return inner_->keyPending(); }
    uint8_t readKey() override {
        screens.push_back(grab());
        return inner_->readKey();
    }
    void tone(int hz) override { inner_->tone(hz); }
    std::vector<Screen> screens; // one per key byte read, taken before it is read
  private:
    std::unique_ptr<Platform> inner_;
};

void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Trace {
    std::vector<std::string> lines; // without time stamps
    std::vector<long> ms;
    int find(const std::string &part, int from = 0) const {
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[size_t(i)].find(part) != std::string::npos) return i;
        return -1;
    }
    bool contains(const std::string &part) const { return find(part) >= 0; }
    int count(const std::string &part) const {
        int n = 0;
        for (const auto &l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

// A text line at (x, y) with exactly this string, in any colour, from index `from` on.
int findText(const Trace &t, int x, int y, const std::string &s, int from = 0) {
    std::string head = "text " + std::to_string(x) + " " + std::to_string(y) + " ";
    std::string tail = " " + traceQuote(s);
    for (int i = from; i < int(t.lines.size()); ++i) {
        const std::string &l = t.lines[size_t(i)];
        if (l.rfind(head, 0) == 0 && l.size() >= tail.size() &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return i;
    }
    return -1;
}

class Lepton : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::current_path();
        dir_ = makeTestFolder();
        fs::current_path(dir_);
    }
    void TearDown() override {
        setTraceFile("");
        fs::current_path(home_);
    }

    // A fresh headless screen in the given mode, keys from the script, trace on.
    void start(const std::string &adapter, const std::string &keys) {
        Options o;
        o.headless = true;
        o.keys = keys;
        o.haveKeys = true;
        std::string error;
        auto inner = makeHeadlessPlatform(o, error);
        ASSERT_TRUE(inner) << error;
        auto rec = std::make_unique<Recorder>(std::move(inner));
        recorder_ = rec.get();
        setPlatform(std::move(rec));
        tracePath_ = (dir_ / "trace.txt").string();
        setTraceFile(tracePath_);
        setAdapter(adapter);
        INITIALIZE();
    }

    Trace stopTrace() {
        setTraceFile("");
        Trace t;
        std::istringstream in(readFile(tracePath_));
        std::string line;
        while (std::getline(in, line)) {
            size_t sp = line.find(' ');
            t.ms.push_back(std::atol(line.substr(0, sp).c_str()));
            t.lines.push_back(sp == std::string::npos ? "" : line.substr(sp + 1));
        }
        return t;
    }

    // Runs `body` and checks that it gives back every heap block it took.
    void heapNeutral(const std::function<void()> &body) {
        size_t used = heapUsed(), blocks = heapBlocks();
        body();
        EXPECT_EQ(heapUsed(), used);
        EXPECT_EQ(heapBlocks(), blocks);
    }

    struct Reference {
        std::string file;
        Screen screen; // the screen as the model stops: frame 1 under the replay page
    };
    // The file and the final screen of a first run in a clean directory of the given mode.
    Reference reference(const std::string &adapter) {
        fs::path sub = dir_ / ("ref-" + adapter);
        fs::create_directory(sub);
        fs::current_path(sub);
        start(adapter, "<Enter> <wait:1> <Enter>");
        LEPTONS();
        Reference r{readFile(kImageFileName), grab()};
        stopTrace();
        fs::current_path(dir_);
        return r;
    }

    fs::path home_, dir_;
    std::string tracePath_;
    Recorder *recorder_ = nullptr;
};

// The frame record: 123 by 241 pixels in 16 colours; 62 by 100 in 4 colours on CGA.
constexpr size_t kVgaSize = 15430, kCgaSize = 1606;

TEST_F(Lepton, FirstRunDrawsSavesAndPlaysFromTheFile) {
    start("vga", "<Enter> <wait:1> <Enter>");
    heapNeutral([] { LEPTONS(); });
    Trace t = stopTrace();
    int at = 0;
    const char *message[] = {"THERE IS NO FLOXENFILE.BIN IN YOUR CURRENT ",
                             "DIRECTORY. YOUR PROGRAM WILL GENERATE ONE",
                             "IN YOUR CURRENT DIRECTORY. IT WILL TAKE A FEW",
                             "SECONDS TO DO THIS. YOU ARE WATCHING THOSE",
                             "MAGES BEING CREATED. AS LONG AS THAT FILE IS",
                             "THERE YOU WILL NEVER NEED TO WAIT AGAIN"};
    for (int i = 0; i < 6; ++i) {
        at = findText(t, 40, 300 + 20 * i, message[i], at);
        ASSERT_GE(at, 0) << message[i];
    }
    const char *done[] = {"THE IMAGE FILE HAS BEEN CREATED IN", "YOUR CURRENT DIRECTORY,(WHERE THE",
                          "FLOXENMA.EXE FILE SHOULD NOW BE.)", "PRESS ENTER "};
    for (int i = 0; i < 4; ++i) {
        at = findText(t, 40, 400 + 20 * i, done[i], at);
        ASSERT_GE(at, 0) << done[i];
    }
    // Written whole under the temporary name, renamed, then played from the file.
    EXPECT_EQ(t.count("file write \"FLOXENFILE.TMP\" 15430"), 12);
    at = t.find("page 10 340 ", at);
    ASSERT_GE(at, 0);
    EXPECT_HAS(t.lines[size_t(at)], "\"WAIT A SHORT TIME FOR AN IMAGE FILE TO ENTER THE \" "
                                    "\"MEMORY...........................................\"");
    EXPECT_EQ(t.count("file read \"FLOXENFILE.BIN\" 15430"), 12);
    int replay = t.find("\"SEE THE FOUR UNIT SPHERES TIGHTLY BOUND INTO A   \"", at);
    ASSERT_GE(replay, 0);
    EXPECT_HAS(t.lines[size_t(replay)], "\"THE OTHER----PRESS ENTER\"");
    EXPECT_EQ(fs::file_size(kImageFileName), 12 * kVgaSize);
    EXPECT_FALSE(fs::exists(kImageTempName));
}

// The six lines about the missing file stood only while the frames were drawn, 35 to 89 ms:
// they stay for 15 s, time to read them, or until a key, which is taken; the confirmation's
// Enter comes after.
TEST_F(Lepton, TheMessageAboutTheFileStaysToBeRead) {
    struct Case {
        const char *adapter, *keys;
        long least, most; // ms from the message's last line to the confirmation
    } cases[] = {
        {"cga", "<Enter> <wait:1> <Enter>", 15000, 15200},
        {"vga", "<Enter> <wait:1> <Enter>", 15000, 15200},
        {"cga", "<wait:2000> x <Enter> <wait:1> <Enter>", 1900, 2100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + c.keys);
        fs::remove(kImageFileName);
        start(c.adapter, c.keys);
        LEPTONS();
        Trace t = stopTrace();
        int shown = t.find("\"THERE YOU WILL NEVER NEED TO WAIT AGAIN\"");
        ASSERT_GE(shown, 0);
        int done = t.find("\"THE IMAGE FILE HAS BEEN CREATED IN\"", shown);
        ASSERT_GE(done, 0);
        long stood = t.ms[size_t(done)] - t.ms[size_t(shown)];
        EXPECT_GE(stood, c.least);
        EXPECT_LE(stood, c.most);
        EXPECT_GE(t.find("SEE THE FOUR UNIT SPHERES", done), 0);
    }
}

// Replay starts with a whole swing even when a key is already waiting: forwards and back,
// 24 pictures of 123 by 241 pixels, each followed by 1 ms.
TEST_F(Lepton, KeyIsTestedOnlyAfterAFullPass) {
    writeBytes(kImageFileName, reference("vga").file);
    start("vga", "<wait:1> <Enter>");
    LEPTONS();
    Trace t = stopTrace();
    int page = t.find("\"SEE THE FOUR UNIT SPHERES");
    int key = t.find("key 13", page);
    ASSERT_GE(page, 0);
    ASSERT_GT(key, page);
    double pass = 24 * (1 + 123.0 * 241 / kPixelsPerSecond * 1000);
    long took = t.ms[size_t(key)] - t.ms[size_t(page)];
    EXPECT_GE(took, long(pass) - 1);
    EXPECT_LT(took, long(2 * pass));
    EXPECT_NOT_IN_TRACE(t.lines, "file create");
    EXPECT_NOT_IN_TRACE(t.lines, "THERE IS NO FLOXENFILE.BIN");
}

// The centre rows of the front (Y2) and back (Y4) turning spheres, frame by frame.
const int Y2[12] = {210, 208, 202, 192, 179, 163, 145, 125, 115, 105, 96, 86};
const int Y4[12] = {185, 200, 212, 220, 224, 225, 221, 213, 208, 201, 195, 187};

// Column 308 holds only the turning spheres: the front outline is always whole, the back one
// shows where it leaves the front disk.
TEST_F(Lepton, FramesAreDrawnAtTheirRows) {
    std::string file = reference("vga").file;
    ASSERT_EQ(file.size(), 12 * kVgaSize);
    start("vga", "");
    for (int k = 0; k < 12; ++k) {
        CLEARDEVICE();
        const char *record = file.data() + size_t(k) * kVgaSize;
        EXPECT_EQ(uint8_t(record[0]) | uint8_t(record[1]) << 8, 122);
        EXPECT_EQ(uint8_t(record[2]) | uint8_t(record[3]) << 8, 240);
        PUTIMAGE(247, 35, record, COPYPUT);
        int top = -1, bottom = -1;
        for (int y = 0; y <= GETMAXY(); ++y)
            if (GETPIXEL(308, y) == 15) {
                if (top < 0) top = y;
                bottom = y;
            }
        EXPECT_EQ(top, std::min(Y2[k] - 50, Y4[k] - 48)) << "frame " << k + 1;
        EXPECT_EQ(bottom, std::max(Y2[k] + 50, Y4[k] + 48)) << "frame " << k + 1;
    }
    stopTrace();
}

// Below 90 degrees the axis outlines are drawn over the back sphere; from frame 9 (90 degrees
// exactly) on, the back sphere is in front of them.
TEST_F(Lepton, BackSphereComesInFrontOfTheAxisAtNinetyDegrees) {
    std::string file = reference("vga").file;
    start("vga", "");
    CLEARDEVICE();
    SETCOLOR(15);
    CIRCLE(257, 130, 50);
    CIRCLE(359, 130, 50);
    Screen axis = grab();
    for (int k = 0; k < 12; ++k) {
        CLEARDEVICE();
        PUTIMAGE(247, 35, file.data() + size_t(k) * kVgaSize, COPYPUT);
        // Axis outline pixels over the back sphere's blanked disk, clear of the front sphere.
        int over = 0, shown = 0;
        for (int y = 0; y <= GETMAXY(); ++y)
            for (int x = 247; x <= 369; ++x) {
                int db = (x - 308) * (x - 308) + (y - Y4[k]) * (y - Y4[k]);
                int df = (x - 308) * (x - 308) + (y - Y2[k]) * (y - Y2[k]);
                if (axis.at(x, y) != 15 || db > 44 * 44 || df <= 51 * 51) continue;
                ++over;
                shown += GETPIXEL(x, y) == 15;
            }
        if (k < 8)
            EXPECT_EQ(shown, over) << "frame " << k + 1;
        else
            EXPECT_LT(shown, over) << "frame " << k + 1;
    }
    stopTrace();
}

// What lies in the directory before the model runs, and what the model must make of it.
struct FileCase {
    const char *name;
    const char *adapter;
    std::function<void(const std::string &vga, const std::string &cga, const std::string &ega)>
        setup;
    bool regenerates; // else the file is played as it is
    bool missingMessage;
    bool saved;
};

class ImageFile : public Lepton, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ImageFile, NeverPlaysABadPictureAndGoesOn) {
    const FileCase &c = GetParam();
    if (std::string(c.name) == "ReadOnlyDirectory" && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory";
    Reference vga = reference("vga"), cga = reference("cga"), ega = reference("ega");
    Reference &own = std::string(c.adapter) == "cga" ? cga : vga;
    c.setup(vga.file, cga.file, ega.file);
    std::string before = fs::is_regular_file(kImageFileName) ? readFile(kImageFileName) : "";

    start(c.adapter,
          c.regenerates ? "<Enter> <wait:1> <Enter> <Space>" : "<wait:1> <Enter> <Space>");
    heapNeutral([] { LEPTONS(); });
    EXPECT_EQ(READKEY(), ' '); // every key meant for the model was taken, and no more
    Screen seen = grab();
    Trace t = stopTrace();
    // Restore what the case took away before looking at the directory.
    struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    if (!fs::exists(dir_))
        fs::current_path(dir_.parent_path());
    else
        fs::current_path(dir_);

    EXPECT_EQ(frameDifference(own.screen.px, seen.px, own.screen.width), "")
        << "the model as it stops is not the model as drawn";
    EXPECT_IN_TRACE_IF(t.lines, "THERE IS NO FLOXENFILE.BIN", c.regenerates && c.missingMessage);
    EXPECT_IN_TRACE_IF(t.lines, "CANNOT BE USED. YOUR PROGRAM WILL MAKE A NEW ONE",
                       c.regenerates && !c.missingMessage);
    EXPECT_IN_TRACE_IF(t.lines, "THE IMAGE FILE HAS BEEN CREATED IN", c.regenerates && c.saved);
    EXPECT_IN_TRACE_IF(t.lines, "\"THE IMAGE FILE COULD NOT BE SAVED.  PRESS ENTER\"",
                       c.regenerates && !c.saved);
    if (std::string(c.name) == "DeletedDirectory") return;
    EXPECT_FALSE(fs::is_regular_file(kImageTempName));
    if (!c.regenerates || c.saved) {
        ASSERT_TRUE(fs::is_regular_file(kImageFileName));
        EXPECT_TRUE(readFile(kImageFileName) == own.file) << "the file left is not this mode's";
    } else if (!before.empty()) {
        EXPECT_EQ(readFile(kImageFileName), before);
    } else if (!fs::is_directory(kImageFileName)) {
        EXPECT_FALSE(fs::exists(kImageFileName)) << "a file was left that was never completed";
    }
}

std::string flipped(std::string s, size_t at) {
    s[at] = char(s[at] ^ 0x5A);
    return s;
}

std::string garbage(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto &ch : s) {
        x = x * 1103515245u + 12345u;
        ch = char(x >> 24);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFile,
    ::testing::Values(
        FileCase{"Missing", "vga", [](auto &, auto &, auto &) {}, true, true, true},
        FileCase{"Present", "vga",
                 [](auto &vga, auto &, auto &) { writeBytes(kImageFileName, vga); }, false, false,
                 true},
        FileCase{"PresentOnCga", "cga",
                 [](auto &, auto &cga, auto &) { writeBytes(kImageFileName, cga); }, false, false,
                 true},
        FileCase{"Truncated", "vga",
                 [](auto &vga, auto &, auto &) {
                     writeBytes(kImageFileName, vga.substr(0, vga.size() - 1));
                 },
                 true, false, true},
        FileCase{"HalfWritten", "vga",
                 [](auto &vga, auto &, auto &) {
                     writeBytes(kImageFileName, vga.substr(0, 5 * kVgaSize));
                 },
                 true, false, true},
        FileCase{"Empty", "vga", [](auto &, auto &, auto &) { writeBytes(kImageFileName, ""); },
                 true, false, true},
        FileCase{"Oversized", "vga",
                 [](auto &vga, auto &, auto &) { writeBytes(kImageFileName, vga + "x"); }, true,
                 false, true},
        FileCase{"Garbage", "vga",
                 [](auto &, auto &, auto &) { writeBytes(kImageFileName, garbage(12 * kVgaSize)); },
                 true, false, true},
        FileCase{"OneRecordHeaderBroken", "vga",
                 [](auto &vga, auto &, auto &) {
                     writeBytes(kImageFileName, flipped(vga, 6 * kVgaSize + 2));
                 },
                 true, false, true},
        FileCase{"CgaFileOnVga", "vga",
                 [](auto &, auto &cga, auto &) { writeBytes(kImageFileName, cga); }, true, false,
                 true},
        FileCase{"VgaFileOnCga", "cga",
                 [](auto &vga, auto &, auto &) { writeBytes(kImageFileName, vga); }, true, false,
                 true},
        FileCase{"EgaFileOnVga", "vga",
                 [](auto &, auto &, auto &ega) { writeBytes(kImageFileName, ega); }, true, false,
                 true},
        // A link planted at the file's name is not followed, even to a good file: the model
        // is drawn again and the folder gets a file of its own in the link's place.
        FileCase{"LinkToAGoodFile", "vga",
                 [](auto &vga, auto &, auto &) {
                     writeBytes("outside.bin", vga);
                     fs::create_symlink("outside.bin", kImageFileName);
                 },
                 true, false, true},
        FileCase{"DirectoryOfThatName", "vga",
                 [](auto &, auto &, auto &) { fs::create_directory(kImageFileName); }, true, false,
                 false},
        FileCase{"TemporaryNameTaken", "vga",
                 [](auto &, auto &, auto &) { fs::create_directory(kImageTempName); }, true, true,
                 false},
        FileCase{"StaleTemporaryFile", "vga",
                 [](auto &, auto &, auto &) { writeBytes(kImageTempName, "left by a crash"); },
                 true, true, true},
        FileCase{"ReadOnlyDirectory", "vga",
                 [](auto &, auto &, auto &) {
                     fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 true, true, false},
        // Removed while it is the current directory: nothing can be created there, not
        // even by root.
        FileCase{"DeletedDirectory", "vga",
                 [](auto &, auto &, auto &) {
                     fs::create_directory("gone");
                     fs::current_path("gone");
                     fs::remove(fs::current_path());
                 },
                 true, true, false},
        // The disk fills up part way through the file.
        FileCase{"DiskFull", "vga",
                 [](auto &, auto &, auto &) {
                     std::signal(SIGXFSZ, SIG_IGN);
                     struct rlimit small = {100000, RLIM_INFINITY};
                     ::setrlimit(RLIMIT_FSIZE, &small);
                 },
                 true, true, false}),
    [](const auto &test) { return std::string(test.param.name); });

// A link planted at the temporary name, pointing out of the lesson's folder: the file is made
// new in the folder, and what lies outside is never written.
TEST_F(Lepton, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    Reference vga = reference("vga");
    const std::string outsideText = "a file of the user's, outside the folder";
    const struct {
        const char *name;
        bool outsideExists;
        std::function<void(const fs::path &outside)> plant;
    } cases[] = {
        {"symbolic link", true, [](const fs::path &o) { fs::create_symlink(o, kImageTempName); }},
        {"dangling symbolic link", false,
         [](const fs::path &o) { fs::create_symlink(o, kImageTempName); }},
        {"hard link", true, [](const fs::path &o) { fs::create_hard_link(o, kImageTempName); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = dir_ / "lesson", outside = dir_ / "outside.txt";
        fs::remove_all(folder);
        fs::remove(outside);
        fs::create_directory(folder);
        if (c.outsideExists) writeBytes(outside.string(), outsideText);
        fs::current_path(folder);
        c.plant(outside);

        start("vga", "<Enter> <wait:1> <Enter>");
        LEPTONS();
        Trace t = stopTrace();
        EXPECT_TRUE(t.contains("THE IMAGE FILE HAS BEEN CREATED IN"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(kImageTempName)))
            << "the temporary name is left";
        EXPECT_FALSE(fs::is_symlink(kImageFileName)) << kImageFileName << " is a link";
        EXPECT_TRUE(fs::is_regular_file(kImageFileName) && readFile(kImageFileName) == vga.file)
            << kImageFileName << " is not this mode's file";
        fs::current_path(dir_);
        if (c.outsideExists)
            EXPECT_EQ(readFile(outside.string()), outsideText) << "the outside file was written";
        else
            EXPECT_FALSE(fs::exists(outside)) << "the link's target was created";
    }
}

// A link at the file's name is told in one line on standard error, its path quoted as every
// path in a message is.
TEST_F(Lepton, ALinkAtTheFilesNameIsToldWithItsPathQuoted) {
    Reference vga = reference("vga");
    writeBytes("outside.bin", vga.file);
    fs::create_symlink("outside.bin", kImageFileName);
    start("vga", "<Enter> <wait:1> <Enter>");
    ::testing::internal::CaptureStderr();
    LEPTONS();
    std::string said = ::testing::internal::GetCapturedStderr();
    stopTrace();
    EXPECT_EQ(said, std::string("floxenma: '") + kImageFileName +
                        "' is a link, which is not followed: the model is drawn again and saved "
                        "in its place\n");
}

// ---------------------------------------------------------------------------------------------
// The lesson

// The keys of the whole lesson: Enter at the Enter waits (after `typed`), a space at the Key
// waits; the n-th Key wait (from 1) gets Q instead and the script stops there. A space at the
// end must be left unread.
std::string lessonKeys(bool fileThere, int quitAt = 0, const std::string &typed = "") {
    std::string enter = typed + "<Enter> ";
    std::vector<std::string> steps = {enter};
    if (!fileThere) steps.push_back(enter); // the file has been created
    steps.push_back("<wait:1> " + enter);   // stops the model
    int keyWaits = 0;
    auto key = [&]() {
        ++keyWaits;
        steps.push_back(keyWaits == quitAt ? "<Q>" : "<Space> ");
    };
    key();                                   // page 2
    steps.push_back(enter);                  // the muon revealed
    for (int i = 0; i < 7; ++i) key();       // the roll, page 4, the diagram's steps
    steps.push_back("<wait:1000> " + enter); // stops the blinking
    for (int i = 0; i < 6; ++i) key();       // the proton's numbers to the chart's pages
    steps.push_back(enter);
    std::string s;
    for (auto &step : steps) {
        if (step == "<Q>") return s + "q <Space>";
        s += step;
    }
    return s + "<Space>";
}

constexpr int kKeyWaits = 14;

struct Quoted {
    int x, y;
    const char *text;
};

// The fixed texts of the lesson in the order they are written, at their places on 480 lines.
const Quoted kLessonTexts[] = {
    {320, 220, "B"},
    {10, 10, "THE ANGLE B IS 35.26438965 DEGREES"},
    {80, 440, "ANGLE B IS FORMED IN THE PLANE CONTAINING CENTERS"},
    {80, 460, "OF THE THREE SPHERES. ADD DETAILS. PRESS ENTER.  "},
    {387, 103, "muon?"},
    {549, 258, "neutron"},
    {5, 35, "THE ARROW INDICATES A"},
    {80, 440, "NOW PLACE A REDUCED IMAGE OF THE PROTON TOUCHING"},
    {80, 460, "THE MUON? AND INSIDE THE NEUTON.  PRESS ENTER   "},
    {216, 211, "proton"},
    {80, 440, "THIS PROTON RADIUS IS NOT IN PROPORTION TO THE"},
    {80, 460, "OTHER RADII TO IMPROVE THE MODEL.  PRESS ENTER"},
    {5, 35, "RADIUS OF THE PROTON WOULD"},
    {5, 55, "BE 938.256/939.55 TIMES"},
    {5, 75, "1000 OR 998.622. THIS IS"},
    {5, 95, "TOO CLOSE TO 1000 TO USE"},
    {5, 115, "IN THE DIAGRAM"},
    {248, 354, "electron"},
    {128, 326, "DIAM.=2.1718"},
    {120, 345, "RADIUS=1.0859"},
    {125, 364, "X .93955 - 2"},
    {136, 383, " =.51012MEV"},
    {5, 35, "THE ELECTRON IS ALSO OUT"},
    {359, 19, "224.745=RADIUS"},
    {359, 38, "x .93955 = 211.159MEV"},
    {320, 57, "211.159/  = 105.579MEV"},
    {439, 70, "ACTUAL-105.66MEV"},
    {471, 326, "UNITSPHERE"},
    {471, 345, "1000 = RADIUS"},
    {471, 364, "x .93955 = 939.55"},
    {575, 383, "MEV"},
    {50, 428, "THE ELECTRON SEEMS TO BE SQUEEZED UP AGAINST"},
    {50, 445, "THE PROTON ON THE LINE FROM THE PROTON CENTER."},
    {50, 462, "NOTE THE SPECIAL LEPTON FACTOR 2?  PRESS ENTER."},
    {88, 249, "998.622=RADIUS"},
    {96, 268, "x .93955 = "},
    {104, 287, "939.256MEV"},
    {50, 428, "YOU NOW HAVE ALL THE SPHERE SIZES AND CONVERSION"},
    {50, 445, "METHODS ON THE SCREEN. USING GEOMETRY OR TRIG, "},
    {50, 462, "YOU CAN CHECK ALL THIS. PRESS ENTER."},
    {50, 428, "KEEP IN MIND THAT THE PROTON AND ELECTRON ARE"},
    {50, 445, "SHOWN MUCH MORE OUT OF SCALE THAN THE OTHERS."},
    {50, 462, "RAN GRAPHICS EARLIER? PRINT THIS. PRESS ENTER."},
    {50, 428, "PRESS ENTER AGAIN AND YOU WILL TO SEE THE STRANG-"},
    {50, 445, "EST COINCIDENCE OF ALL REGARDING THE MULTIPLETS"},
    {50, 462, "NEUCLEON,PION,KAON,SIGMA,AND XI,"},
    {272, 153, "R"},
    {375, 134, "A"},
    // The chart: each figure in its own column, a pixel below its row's line.
    {31, 230, "MULTIPLET"},
    {296, 230, "A"},
    {409, 230, "R(MEV)"},
    {476, 230, "n"},
    {522, 230, "ELECTRON"},
    {31, 249, "N (939.55 ) P (938.256)"},
    {296, 249, "2.0404"},
    {409, 249, "1.0202"},
    {476, 249, "2"},
    {522, 249, ".51012"},
    {31, 268, "PI+(139.579) PI(134.975)"},
    {296, 268, "7.2602"},
    {409, 268, "3.6301"},
    {476, 268, "7"},
    {522, 268, ".51511"},
    {31, 288, "K0(497.75  ) K+(493.83 )"},
    {296, 288, "6.1730"},
    {409, 288, "3.0865"},
    {476, 288, "6"},
    {522, 288, ".51441"},
    {31, 307, "SIG-(1197.41)SIG+(1189.47)"},
    {296, 307, "12.5066"},
    {409, 307, "6.2533"},
    {476, 307, "12"},
    {522, 307, ".52111"},
    {31, 326, "XI-(1321.3)   XI0(1314.9)"},
    {296, 326, "10.0846"},
    {409, 326, "5.0423"},
    {476, 326, "10"},
    {522, 326, ".50423"},
    {50, 364, "THIS CHART SHOWS THAT THE GAP COMPUTED FOR THE"},
    {50, 460, "OR -.   PRESS ENTER"},
    {50, 460, "OF ROTATION POINTS TO A GAP.    PRESS ENTER"},
    {50, 364, "THIS GAP IS NOW A SPACE THAT IS ALMOST AN INTEGER"},
    {50, 402, "NOW GO BACK TO THE MAIN MENU AND PLAY THE LITTLE"},
    {50, 422, "GAME IN A SPACE OF SPHERES.  ALSO SEE HOW MANY"},
    {50, 441, "LAMBDA PARTICLES YOU CAN FIND.   PRESS ENTER"},
};

TEST_F(Lepton, WholeLessonShowsEveryFixedTextInOrder) {
    start("vga", lessonKeys(false));
    char CH = ' ';
    heapNeutral([&] { ROTATE(CH); });
    EXPECT_EQ(CH, 'Q');
    EXPECT_EQ(READKEY(), ' ');
    Trace t = stopTrace();
    int at = t.find("\"RATIO CAN PREDICT THE ELECTRON MASS. PRESS ENTER\"");
    ASSERT_GE(at, 0);
    EXPECT_STARTS(t.lines[size_t(at)], "page 10 2 ");
    at = t.find("\"YOU STOPPED THE MODEL", at);
    ASSERT_GE(at, 0);
    EXPECT_STARTS(t.lines[size_t(at)], "page 10 340 ");
    EXPECT_HAS(t.lines[size_t(at)], "\"PRESS ENTER\"");
    at = t.find("\"WAYS. GET READY TO MOVE THINGS. PRESS ENTER \"", at);
    ASSERT_GE(at, 0);
    EXPECT_STARTS(t.lines[size_t(at)], "page 50 340 ");
    at = t.find("page 50 340 ", at + 1);
    ASSERT_GE(at, 0);
    EXPECT_NE(t.lines[size_t(at)].find("\"NOW BLOW UP THE IMAGE FOR A BETTER LOOK-----\" "
                                       "\"AFTER ALL, YOU WILL NOW FIND THE ELECTRON,\" "
                                       "\"A PARTICLE THAT HAS A RADIUS OF .512 MEV.\" "
                                       "\"PRESS ENTER\""),
              std::string::npos);
    for (const Quoted &q : kLessonTexts) {
        int next = findText(t, q.x, q.y, q.text, at);
        ASSERT_GE(next, 0) << q.x << " " << q.y << " " << q.text;
        at = next;
    }
}

// Pages written here: each line as wide as the page's first line.
// The quoted lines of a page event, without the blank row the writer adds. Checks that each
// one with text is drawn: the writer leaves out a line that ends in 35 blanks or more, which
// only the blank spacing lines may do.
std::vector<std::string> checkedPageLines(const std::string &event) {
    std::vector<std::string> lines;
    for (size_t q = event.find('"'); q != std::string::npos; q = event.find('"', q + 1)) {
        size_t e = event.find('"', q + 1);
        lines.push_back(event.substr(q, e - q + 1));
        q = e;
    }
    lines.pop_back();
    for (const auto &line : lines) {
        size_t text = line.find_last_not_of(" \"");
        if (text != std::string::npos) {
            EXPECT_LT(lines[0].size() - 2 - text, 35u) << line; // cells after the text
        }
    }
    return lines;
}

TEST_F(Lepton, PagesAreWholeBlocks) {
    start("vga", lessonKeys(false));
    ROTATE();
    READKEY();
    Trace t = stopTrace();
    // Quoted lines shorter than their page.
    const std::vector<std::string> quotedShort = {
        "\"PRESS ENTER\"", "\"THE OTHER----PRESS ENTER\"",
        "\"RATIO CAN PREDICT THE ELECTRON MASS. PRESS ENTER\""};
    int pages = 0;
    for (const auto &l : t.lines) {
        if (l.rfind("page ", 0) != 0 || l.find("NOW BLOW UP") != std::string::npos) continue;
        ++pages;
        std::vector<std::string> lines = checkedPageLines(l);
        for (const auto &line : lines) {
            if (std::find(quotedShort.begin(), quotedShort.end(), line) != quotedShort.end())
                continue;
            EXPECT_EQ(line.size(), lines[0].size()) << line;
        }
        EXPECT_EQ(lines.size(), l.find("\"THE TUTORIAL SHOWED") != std::string::npos ? 23u
                                : l.find("\"YOU STOPPED") != std::string::npos       ? 6u
                                : l.find("\"WAIT A SHORT") != std::string::npos      ? 2u
                                                                                     : 7u)
            << l.substr(0, 80);
    }
    EXPECT_EQ(pages, 5); // pages 1, 2 and 3, the loading page and the replay page
}

class QuitAtKeyWait : public Lepton, public ::testing::WithParamInterface<int> {};

TEST_P(QuitAtKeyWait, EndsTheLessonAndGivesBackItsPictures) {
    start("vga", lessonKeys(false, GetParam()));
    char CH = ' ';
    heapNeutral([&] { ROTATE(CH); });
    EXPECT_EQ(CH, 'Q');
    EXPECT_EQ(READKEY(), ' ') << "the lesson went on after Q";
}

INSTANTIATE_TEST_SUITE_P(EveryKeyWait, QuitAtKeyWait, ::testing::Range(1, kKeyWaits + 1),
                         [](const auto &test) { return "wait" + std::to_string(test.param); });

TEST_F(Lepton, QAtTheEnterWaitsIsOnlyATypedCharacter) {
    start("vga", lessonKeys(false, 0, "Q"));
    char CH = ' ';
    heapNeutral([&] { ROTATE(CH); });
    EXPECT_EQ(CH, 'Q');
    EXPECT_EQ(READKEY(), ' ');
    Trace t = stopTrace();
    EXPECT_IN_TRACE(t.lines, "\"LAMBDA PARTICLES YOU CAN FIND.   PRESS ENTER\"");
}

TEST_F(Lepton, ManyRunsLeaveTheHeapWhereItWas) {
    std::string keys = lessonKeys(false);
    for (int i = 0; i < 3; ++i) keys += lessonKeys(true);
    start("vga", keys);
    size_t used = heapUsed(), blocks = heapBlocks();
    for (int i = 0; i < 4; ++i) {
        ROTATE();
        EXPECT_EQ(READKEY(), ' ');
        EXPECT_EQ(heapUsed(), used) << "run " << i + 1;
        EXPECT_EQ(heapBlocks(), blocks) << "run " << i + 1;
    }
    Trace t = stopTrace();
    EXPECT_EQ(t.count("file create"), 1); // drawn once, then always played from the file
}

// The screens the user sees at the waits: index of the key read after the n-th wait.
TEST_F(Lepton, MuonRollsFromTheLowerToTheUpperNotch) {
    writeBytes(kImageFileName, reference("vga").file);
    start("vga", lessonKeys(true, 4));
    ROTATE();
    Trace t = stopTrace();
    // Reads: page 1 Enter, model's Enter, page 2 key, revealed Enter, rolled key, ...
    const auto &s = recorder_->screens;
    ASSERT_GE(s.size(), 5u);
    const Screen &revealed = s[3], &rolled = s[4];
    EXPECT_EQ(revealed.at(308, 154), 15);
    EXPECT_EQ(revealed.at(308, 176), 15);
    EXPECT_EQ(revealed.at(308, 82), 0);
    EXPECT_EQ(rolled.at(308, 82), 15);
    EXPECT_EQ(rolled.at(308, 104), 15);
    EXPECT_EQ(rolled.at(308, 154), 0);
    EXPECT_EQ(rolled.at(308, 176), 0);
    // 18 steps of 200 ms, before the key is read.
    int page3 = t.find("\"WAYS. GET READY TO MOVE THINGS. PRESS ENTER \"");
    int key = t.find("key ", page3);
    ASSERT_GE(page3, 0);
    ASSERT_GT(key, page3);
    EXPECT_GE(t.ms[size_t(key)] - t.ms[size_t(page3)], 3600);
    EXPECT_LT(t.ms[size_t(key)] - t.ms[size_t(page3)], 3700);
}

TEST_F(Lepton, DivisorsBlinkUntilAKeyIsWaiting) {
    writeBytes(kImageFileName, reference("vga").file);
    start("vga", lessonKeys(true, 9));
    ROTATE();
    Trace t = stopTrace();
    std::vector<std::string> twos;
    for (const auto &l : t.lines)
        if (l.size() > 4 && l.compare(l.size() - 4, 4, " \"2\"") == 0) twos.push_back(l);
    // The key comes 1000 ms after the last one: three blinks of 400 ms, each of two texts
    // put out and back.
    ASSERT_EQ(twos.size(), 12u);
    for (size_t i = 0; i < twos.size(); ++i) {
        std::istringstream in(twos[i]);
        std::string ev;
        int x, y, colour;
        in >> ev >> x >> y >> colour;
        EXPECT_EQ(colour, (i / 2) % 2 ? 14 : 0) << twos[i];
    }
}

TEST_F(Lepton, DiagramMovesUpForTheChart) {
    writeBytes(kImageFileName, reference("vga").file);
    start("vga", lessonKeys(true, 13));
    ROTATE();
    stopTrace();
    const auto &s = recorder_->screens;
    // Reads: 3 before the roll's key, then keys of the roll .. page 15 and the chart's.
    ASSERT_GE(s.size(), 17u);
    const Screen &before = s[s.size() - 3], &chart = s[s.size() - 2];
    for (int x = 0; x <= 639; ++x)
        if (x != 364) {
            EXPECT_EQ(chart.at(x, 100), 0) << "row 100 at x " << x;
        }
    for (int x = 80; x <= 390; ++x) {
        EXPECT_EQ(chart.at(x, 68), before.at(x, 300)) << "x " << x;
        EXPECT_EQ(chart.at(x, 18), before.at(x, 250)) << "x " << x;
    }
    EXPECT_NE(chart.at(236, 196), 0); // the thick neutron circle's foot, from row 428
}

// Laid out for 640 by 480, the lesson shrinks with a smaller screen: every page ends on the
// screen, across (cells at least 8 pixels wide) and down, and every text starts on it.
class SmallerScreens : public Lepton, public ::testing::WithParamInterface<const char *> {};

TEST_P(SmallerScreens, LessonStaysOnTheScreen) {
    start(GetParam(), lessonKeys(false));
    heapNeutral([] { ROTATE(); });
    EXPECT_EQ(READKEY(), ' ');
    int maxX = GETMAXX(), maxY = GETMAXY();
    Trace t = stopTrace();
    int pages = 0, texts = 0;
    for (const auto &l : t.lines) {
        std::istringstream in(l);
        std::string ev;
        int x, y;
        in >> ev >> x >> y;
        if (ev == "page") {
            ++pages;
            int locx, locy;
            in >> locx >> locy;
            int L = int(checkedPageLines(l)[0].size()) - 2;
            EXPECT_LE(x + 8 * (L + 1), maxX + 1) << l.substr(0, 80);
            EXPECT_LE(locx, maxX) << l.substr(0, 80);
            EXPECT_LE(locy, maxY + 1) << l.substr(0, 80);
            EXPECT_GE(y, 0);
        } else if (ev == "text") {
            ++texts;
            EXPECT_TRUE(x >= 0 && x <= maxX && y >= 0 && y <= maxY) << l;
        }
    }
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(texts, 135)
        << "every text line of the lesson (the chart's 30 figures each one), on each adapter";
}

// A page moved up to fit the screen starts above the band the lesson clears for the next page;
// when that page comes, nothing of the moved one may stay above it.
TEST_P(SmallerScreens, NoLinesOfAMovedPageStayAboveTheNext) {
    start(GetParam(), lessonKeys(false));
    ROTATE();
    READKEY();
    Trace t = stopTrace();
    int replay = t.find("\"SEE THE FOUR"), next = t.find("\"YOU STOPPED");
    ASSERT_TRUE(replay >= 0 && next > replay) << "expected the replay page and the page after it";
    int x1, top, x2, nextTop;
    std::sscanf(t.lines[size_t(replay)].c_str(), "page %d %d %d", &x1, &top, &x2);
    std::sscanf(t.lines[size_t(next)].c_str(), "page %*d %d", &nextTop);
    int keys = 0; // the screen at the first key read after the next page
    for (int i = 0; i < next; ++i) keys += t.lines[size_t(i)].rfind("key ", 0) == 0;
    ASSERT_LT(size_t(keys), recorder_->screens.size());
    const Screen &s = recorder_->screens[size_t(keys)];
    int left = 0;
    for (int y = top; y < nextTop; ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, s.width - 1); ++x) left += s.at(x, y) != 0;
    EXPECT_EQ(left, 0) << GetParam() << ": expected rows " << top << " to " << nextTop - 1
                       << " (the replay page's top down to the next page's) clear, saw " << left
                       << " pixels of the replay page there";
}

INSTANTIATE_TEST_SUITE_P(Adapters, SmallerScreens, ::testing::Values("vga", "ega", "cga"),
                         [](const auto &test) { return std::string(test.param); });

// Through the program's menu, in a directory of its own.
TEST(LeptonProgram, MenuKeyLRunsTheLessonAndLeavesTheFile) {
    for (auto [adapter, size] : {std::pair{"vga", kVgaSize}, std::pair{"cga", kCgaSize}}) {
        // On CGA the introductory page is shown in two parts.
        std::string intro =
            std::string(adapter) == "cga" ? "<Enter> <Enter> <Enter> " : "<Enter> <Enter> ";
        RunResult r =
            runMass(intro + "L " + lessonKeys(false) + " Q", {std::string("--adapter=") + adapter});
        EXPECT_EQ(r.exitCode, kExitQuit) << adapter;
        fs::path file = fs::path(r.shots).parent_path() / kImageFileName;
        ASSERT_TRUE(fs::exists(file)) << adapter;
        EXPECT_EQ(fs::file_size(file), 12 * size) << adapter;
    }
}

// Many lessons at once in one folder, again and again: each run saves the file or finds it
// saved, none is told that the file could not be saved, and one whole file is left, with no
// temporary file beside it.
TEST(LeptonProgram, ManyRunsAtOnceInOneFolderAllSaveOrFindTheFile) {
    constexpr int kRounds = 5, kRuns = 40;
    std::string dir = makeTestFolder();
    // Every key waited for, so that a run that draws the model and one that loads it both take
    // them, and both end at a key wait of the lesson.
    const std::string keys = "--keys=<wait:1><Enter><wait:1><Enter><wait:1><Enter><wait:1><Enter>";
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(dir + "/" + kImageFileName);
        std::vector<pid_t> runs;
        for (int i = 0; i < kRuns; ++i) {
            std::string trace = "--trace=" + dir + "/t" + std::to_string(i) + ".txt";
            std::string err = dir + "/e" + std::to_string(i) + ".txt";
            pid_t pid = ::fork();
            if (pid == 0) {
                int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(e, 2);
                if (::chdir(dir.c_str()) != 0) ::_exit(127);
                ::execl(FLOXENMA_BIN, FLOXENMA_BIN, "--headless", "--lesson=lepton", keys.c_str(),
                        trace.c_str(), static_cast<char *>(nullptr));
                ::_exit(127);
            }
            runs.push_back(pid);
        }
        for (int i = 0; i < kRuns; ++i) {
            int status = 0;
            ::waitpid(runs[size_t(i)], &status, 0);
            std::string n = std::to_string(i), trace = readFile(dir + "/t" + n + ".txt");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitEndOfScript)
                << "round " << round << ", run " << i << ": status " << status;
            EXPECT_EQ(readFile(dir + "/e" + n + ".txt"), "") << "round " << round << ", run " << i;
            EXPECT_LACKS(trace, "COULD NOT BE SAVED") << "round " << round << ", run " << i;
        }
        EXPECT_EQ(fs::file_size(dir + "/" + kImageFileName), 12 * kVgaSize) << "round " << round;
        for (const auto &e : fs::directory_iterator(dir))
            EXPECT_FALSE(e.path().filename().string().starts_with(kImageTempName))
                << "round " << round << ": " << e.path() << " is left";
    }
}

// The multiplet chart on every adapter: each figure in one of the five columns of its grid (the
// design's columns at x 25, 290, 403, 470, 516 and 609 of 640, give or take the rounding), all
// five columns filled in each of its six rows, and no line of the grid through a figure's
// letters: right of each figure, up to its column's edge, the rows of its letters are dark.
TEST(LeptonChart, FiguresStandInTheirColumnsClearOfTheGrid) {
    const double edges[] = {25, 290, 403, 470, 516, 609};
    for (const char *adapter : {"vga", "ega", "cga"}) {
        const std::string intro =
            std::string(adapter) == "cga" ? "<Enter><Enter><Enter>" : "<Enter><Enter>";
        std::string keys = intro + "L<Enter><Enter><wait:1><Enter><Space><Enter>";
        for (int i = 0; i < 7; ++i) keys += "<Space>";
        keys += "<wait:1000><Enter><Space><Space><Space>";
        RunResult r = runMass(keys, {std::string("--adapter=") + adapter, "--trace-text-boxes"});
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPng(r.shot("end"), w, h, px)) << adapter;
        const uint32_t bg = px[size_t(h - 1) * size_t(w)];
        int from = r.find("\"MULTIPLET\""), to = r.find("\"THIS CHART SHOWS", from);
        ASSERT_GT(to, from) << adapter << ": expected the chart's texts in the trace";
        long headerY = -1, y = -1;
        std::sscanf(r.trace[size_t(from)].c_str(), "text %*d %ld", &headerY);
        std::vector<int> perColumn(5, 0);
        for (int i = from + 1; i < to; ++i) {
            long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            const std::string &text = r.trace[size_t(i - 1)];
            if (std::sscanf(r.trace[size_t(i)].c_str(), "textbox %ld %ld %ld %ld", &x1, &y1, &x2,
                            &y2) != 4 ||
                std::sscanf(text.c_str(), "text %*d %ld", &y) != 1 || y == headerY)
                continue;
            int column = -1;
            for (int c = 0; c < 5; ++c) {
                double left = edges[c] * (w - 1) / 639, right = edges[c + 1] * (w - 1) / 639;
                if (x1 >= left + 2 && x2 <= right - 2) column = c;
            }
            ASSERT_GE(column, 0) << adapter << ": expected " << text << " inside one column, "
                                 << "its letters span x " << x1 << " to " << x2;
            ++perColumn[size_t(column)];
            // The letters' rows without the one kept for descenders: a dotted line of the grid
            // would light a third or more of the dark stretch right of them (strokes may reach a
            // pixel past the box, and the row above's brackets a pixel into it).
            long edge = std::lround(edges[column + 1] * (w - 1) / 639) - 2;
            for (long row = y1; row < y2 && edge - x2 >= 5; ++row) {
                long lit = 0;
                for (long x = x2 + 2; x <= edge; ++x)
                    lit += px[size_t(row) * size_t(w) + size_t(x)] != bg;
                EXPECT_LT(3 * lit, edge - x2 - 1)
                    << adapter << ": expected no grid line through the letters of " << text
                    << " (x " << x1 << " to " << x2 << "); row " << row << " has " << lit
                    << " lit pixels from x " << x2 + 2 << " to " << edge;
            }
        }
        EXPECT_EQ(perColumn, std::vector<int>(5, 5))
            << adapter << ": expected a figure of each of the 5 rows in each of the 5 columns";
    }
}

} // namespace
