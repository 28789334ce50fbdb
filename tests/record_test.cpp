// Recordings (--record) and transcripts (--transcript) against what the headless run shows.
#include "../backends/headless.h"
#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/png.h"
#include "../framework/recorder.h"
#include "../framework/runtime.h"
#include "../framework/watch.h"
#include "support/gifmovie.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string dirOf(const RunResult &r) {
    return r.shots.substr(0, r.shots.rfind('/'));
}

// Every page of the trace stands in the transcript whole and in turn, as consecutive lines
// (spaces at their ends and blank lines at the page's end left off).
void expectPagesIn(const std::string &transcript, const RunResult &r) {
    std::string text = "\n" + transcript;
    size_t from = 0;
    for (const std::string &event : r.events("page")) {
        std::vector<std::string> lines = pageLines(event);
        for (auto &l : lines) l.erase(l.find_last_not_of(' ') + 1);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        std::string block = "\n";
        for (const auto &l : lines) block += l + "\n";
        size_t at = text.find(block, from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the page starting \"" << (lines.empty() ? "" : lines.front())
                          << "\" is not in the transcript whole after byte " << from << ":\n"
                          << transcript;
            return;
        }
        from = at + block.size() - 1;
    }
}

struct Moment {
    const char *name;
    bool light;
    const char *adapter;
    int width, height;
    std::string keys; // its second key is read after <shot:still> and a wait; ends in a lesson
};
void PrintTo(const Moment &m, std::ostream *os) {
    *os << m.name;
}

class Recording : public ::testing::TestWithParam<Moment> {};

TEST_P(Recording, ShowsTheRunAtItsPaceAndEndsOnItsLastPicture) {
    const Moment &m = GetParam();
    RunResult r = runProgram(
        m.light ? FLOXENLI_BIN : FLOXENMA_BIN, m.keys,
        {"--adapter=" + std::string(m.adapter), "--record=run.gif", "--transcript=run.txt"});
    ASSERT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "");
    int start = r.find("start ");
    ASSERT_GE(start, 0) << "no graphics mode was entered";

    // The picture when the still moment's key (the second) was read, a little before its trace
    // line: frames start on whole hundredths of a second.
    int still = r.find("key ", r.find("key ") + 1);
    ASSERT_GE(still, 0);
    long stillMs = r.times[size_t(still)] - r.times[size_t(start)] - 15;
    GifMovie gif;
    std::vector<std::vector<uint32_t>> shown;
    ASSERT_EQ(gif.read(dirOf(r) + "/run.gif", {stillMs}, &shown), "");

    std::ostringstream size;
    size << gif.width - 1 << " " << gif.height - 1;
    EXPECT_EQ(r.trace[size_t(start)], "start " + std::string(m.adapter) + " " + size.str());
    EXPECT_EQ(gif.width, m.width);
    EXPECT_EQ(gif.height, m.height);

    long runMs = r.times.back() - r.times[size_t(start)];
    EXPECT_NEAR(double(gif.totalMs()), double(runMs), runMs * 0.1)
        << "the delays add up to " << gif.totalMs() << " ms; the run took " << runMs << " ms";
    ASSERT_GE(gif.frames.size(), 3u);
    for (size_t i = 0; i < gif.frames.size(); ++i)
        ASSERT_GE(gif.frames[i].delayCs, int(GifRecorder::kMinFrameCs)) << "frame " << i;
    EXPECT_LE(long(gif.frames.size()), runMs / 20 + 1) << "more frames than 50 a second";
    // Frames after the first store less than the whole screen: the animations change parts.
    size_t partial = 0;
    for (const auto &f : gif.frames) partial += f.width * f.height < gif.width * gif.height;
    EXPECT_GT(partial, gif.frames.size() / 2);

    int w = 0, h = 0;
    std::vector<uint32_t> end, menu;
    ASSERT_TRUE(readPng(r.shot("end"), w, h, end));
    EXPECT_TRUE(gif.last == end) << "the last frame differs from " << r.shot("end");
    ASSERT_TRUE(readPng(r.shot("still"), w, h, menu));
    EXPECT_TRUE(shown[0] == menu) << "at " << stillMs << " ms the recording differs from "
                                  << r.shot("still");

    expectPagesIn(readFile(dirOf(r) + "/run.txt"), r);
}

const std::string kLightKeys = kLightTitle + "<shot:still><wait:700>2<wait:3000><Enter>";
const std::string kMassKeys = "<Enter><shot:still><wait:700><Enter>G";

INSTANTIATE_TEST_SUITE_P(Adapters, Recording,
                         ::testing::Values(Moment{"LightVga", true, "vga", 640, 480, kLightKeys},
                                           Moment{"LightEga", true, "ega", 640, 350, kLightKeys},
                                           Moment{"LightCga", true, "cga", 320, 200, kLightKeys},
                                           Moment{"MassVga", false, "vga", 640, 480, kMassKeys},
                                           Moment{"MassEga", false, "ega", 640, 350, kMassKeys},
                                           Moment{"MassCga", false, "cga", 320, 200, kMassKeys}),
                         [](const auto &test) { return std::string(test.param.name); });

size_t countLine(const std::string &text, const std::string &line) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; at += line.size())
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

// The transcript holds what stands on the screen when the program waits: a text rubbed out
// before the wait is left out, a blinking text is written once, a formula drawn in pieces is
// one spoken line, a drawing made of letters is not read.
struct TranscriptCase {
    const char *name;
    std::string keys;                                  // after the title
    std::vector<std::pair<std::string, size_t>> lines; // a whole line and how often it comes
    std::string ending;                                // how the transcript ends
};
void PrintTo(const TranscriptCase &c, std::ostream *os) {
    *os << c.name;
}

class Transcript : public ::testing::TestWithParam<std::tuple<TranscriptCase, const char *>> {};

TEST_P(Transcript, HoldsWhatTheScreenShowsAtEachWait) {
    const auto &[c, adapter] = GetParam();
    RunResult r = runLight(kLightTitle + c.keys,
                           {"--adapter=" + std::string(adapter), "--transcript=run.txt"});
    ASSERT_EQ(r.exitCode, kExitEndOfScript) << r.err;
    std::string text = readFile(dirOf(r) + "/run.txt");
    for (const auto &[line, times] : c.lines)
        EXPECT_EQ(countLine(text, line), times) << "the line \"" << line << "\" in\n" << text;
    EXPECT_TRUE(text.size() >= c.ending.size() &&
                text.compare(text.size() - c.ending.size(), c.ending.size(), c.ending) == 0)
        << "expected the transcript to end in\n"
        << c.ending << "\nit ends in\n"
        << text.substr(text.size() - std::min(text.size(), c.ending.size() + 40));
}

const std::string kToArrow = "B 6 <Enter> <Space> ";
INSTANTIATE_TEST_SUITE_P(
    Screens, Transcript,
    ::testing::Combine(
        ::testing::Values(
            // The first Enter replaces the prompt by drawing it again in black: only the
            // new one is on the screen, after the new page.
            TranscriptCase{"PromptReplaced",
                           "7<wait:3000><Enter>",
                           {{"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT", 1},
                            {"PRESS SPACE TO CONTINUE, OR Q)UIT", 1}},
                           "the car drives away.\nPRESS SPACE TO CONTINUE, OR Q)UIT\n"},
            // R repeats entry 7's first step: its page and prompt are read again, in order.
            TranscriptCase{"RepeatReadsThePageAgain",
                           "7<wait:3000>R",
                           {{"This screen shows that A is placed", 2},
                            {"PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT", 2}},
                           "how fast B moves and the time they\npass.\n"
                           "PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT\n"},
            // The arrow's head and tail are a drawing, pushed along step by step: never read;
            // the points it runs between are the picture's labels, read once.
            TranscriptCase{
                "ArrowPushedOn",
                kToArrow + "<Right> <Right>",
                {{"Labels: A, B", 1}, {">", 0}, {"_>", 0}, {"A . >", 0}},
                "the right arrow key again.\nLabels: A, B\nPRESS RIGHT ARROW  OR Q)UIT)\n"},
            // The equations drawn in pieces: each a line in a teacher's words, after the page
            // that explains them; the time rows again as the next screen puts them.
            TranscriptCase{"LorentzEquations",
                           "9<Enter>",
                           {{"XA1 equals XB1 minus V times TB1, all over Z", 1},
                            {"XA2 equals XB2 minus V times TB2, all over Z", 1},
                            {"TB1 equals TA1 plus V times XA1 over C squared, all over Z", 2},
                            {"Z equals the square root of 1 minus V squared over C squared", 1},
                            {"XB1-VxTB1      XB2-VxTB2", 0},
                            {"Z=", 0}},
                           "TB2 equals TA2 plus V times XA2 over C squared, all over Z\n"
                           "RIGHT ARROW TO MOVE EQUATION,Q)UIT\n"},
            // The time rows move as one picture, put in XOR at the old place and the new: read
            // once, not at each step.
            TranscriptCase{"EquationMovedAsAPicture",
                           "9<Enter><Right><Right>",
                           {{"TB1 equals TA1 plus V times XA1 over C squared, all over Z", 2},
                            {"TB1=           TB2=", 0}},
                           "TB2 equals TA2 plus V times XA2 over C squared, all over Z\n"
                           "RIGHT ARROW TO MOVE EQUATION,Q)UIT\n"},
            // The call under the title blinks every half second until the key: written once.
            TranscriptCase{"BlinkingTitle",
                           "8<wait:2600><Enter>",
                           {{"GET A NEW ONE!", 1}, {"SENSE FAILS??", 1}},
                           "There is no special place in space.\n"
                           "ENTER TO CONTINUE,R)EFERENCE, Q)UIT\n"},
            // The sphere's energy as spoken, once, though its T's blink ten times.
            TranscriptCase{"BlinkingFormula",
                           kToArrow + "<Right> <Right> <Right> <Right> <Enter> <Right> <Up> "
                                      "<Right> <Enter> <Space> <Enter> <Space>",
                           {{"R equals C times T", 1},
                            {"E squared over 2 times C times T, times T", 1},
                            {"2 x C x T", 0},
                            {"T", 0}},
                           "TAKEN TO DO IT.  SO YOU CAN CANCEL T\nCANCEL T BY PRESSING C.\n"}),
        ::testing::Values("vga", "cga")),
    [](const auto &test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param);
    });

// A recording or transcript that cannot be written is one line on standard error; the lesson
// runs exactly as it does without.
TEST(Recording, ThatCannotBeWrittenIsOneLineAndTheLessonGoesOn) {
    const std::string keys = kLightTitle + "2<wait:3000><Enter>";
    RunResult plain = runLight(keys);
    const std::string linkDir = makeTestFolder();
    std::string target = linkDir + "/kept", link = linkDir + "/run.gif";
    std::ofstream(target) << "kept";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const struct {
        const char *why;
        std::string option;
    } cases[] = {
        {"no such folder", "--record=/nonexistent-folder/run.gif"},
        {"a full disk", "--record=/dev/full"},
        {"a planted link", "--record=" + link},
        {"a transcript in no folder", "--transcript=/nonexistent-folder/run.txt"},
        {"a transcript on a full disk", "--transcript=/dev/full"},
    };
    for (const auto &c : cases) {
        RunResult r = runLight(keys, {c.option});
        EXPECT_EQ(r.exitCode, plain.exitCode) << c.why;
        EXPECT_EQ(r.trace, plain.trace) << c.why;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.why << ": " << r.err;
        EXPECT_NE(r.err.find(c.option.substr(c.option.find('=') + 1)), std::string::npos)
            << c.why << ": the message names no file: " << r.err;
    }
    EXPECT_EQ(readFile(target), "kept") << "the file behind the link was written";
}

// The recorder on its own, fed a small frame at chosen moments.
TEST(GifRecorder, MergesFastChangesAndStoresOnlyTheChangedRectangle) {
    std::vector<uint8_t> px(64 * 48, 1);
    uint64_t written = 0;
    FrameView f;
    f.width = 64;
    f.height = 48;
    f.pixels = px.data();
    f.graphics = true;
    f.written = &written;
    for (int i = 0; i < 16; ++i) f.rgb[i] = uint32_t(i) * 0x111111u;
    auto change = [&](int x, int y, uint8_t c) {
        px[size_t(y) * 64 + x] = c;
        ++written;
    };

    std::string path = makeTestFolder() + "/t.gif", error;
    GifRecorder rec;
    ASSERT_TRUE(rec.open(path, error)) << error;
    // Each call: the frame as it is now, and how far the clock goes before the next change.
    rec.see(f, 0, 5000);
    change(10, 10, 2); // 5 ms after the first picture: merged into it
    rec.see(f, 5000, 100000);
    change(20, 30, 3); // two changes 1 ms apart: one frame
    rec.see(f, 100000, 101000);
    change(21, 31, 3);
    rec.see(f, 101000, 300000);
    change(0, 0, 1); // written again as it was: no new frame
    rec.see(f, 300000, 500000);
    f.rgb[1] = 0xFF0000; // a palette change: the whole screen in its own colours
    ++f.paletteChanges;
    rec.see(f, 500000, 1000000);
    change(5, 5, 4); // at the very end: a frame of its own, the one before kept
    rec.see(f, 1000000, 1000000);
    ASSERT_TRUE(rec.finish(&f, 1000000, error)) << error;

    GifMovie gif;
    ASSERT_EQ(gif.read(path), "");
    struct Want {
        int x, y, w, h, delayCs;
        bool ownPalette;
    } want[] = {{0, 0, 64, 48, 10, false},
                {20, 30, 2, 2, 40, false},
                {0, 0, 64, 48, 50, true},
                {5, 5, 1, 1, 2, true}};
    ASSERT_EQ(gif.frames.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const auto &g = gif.frames[i];
        EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height, g.delayCs, g.ownPalette}),
                  (std::vector<int>{want[i].x, want[i].y, want[i].w, want[i].h, want[i].delayCs,
                                    want[i].ownPalette}))
            << "frame " << i << ": x y w h delay own-palette";
    }
    EXPECT_EQ(gif.last[0], 0xFF0000u);
    EXPECT_EQ(gif.last[size_t(5) * 64 + 5], 0x444444u);
    EXPECT_EQ(gif.last[size_t(10) * 64 + 10], 0x222222u);
    EXPECT_EQ(gif.last[size_t(31) * 64 + 21], 0x333333u);
}

// A picture held for a long wait adds one frame of the longest delay a frame holds, so that
// a run of long waits makes a recording of bounded size.
TEST(GifRecorder, AStillPictureHeldForHoursIsOneFrame) {
    std::vector<uint8_t> px(64 * 48, 1);
    uint64_t written = 1;
    FrameView f{64, 48, px.data(), {}, true, &written, 0};
    std::string path = makeTestFolder() + "/still.gif", error;
    GifRecorder rec;
    ASSERT_TRUE(rec.open(path, error)) << error;
    const uint64_t kDay = 86'400'000'000ull;
    rec.see(f, 0, kDay);
    px[0] = 2;
    ++written;
    rec.see(f, kDay, kDay + 100'000);
    ASSERT_TRUE(rec.finish(&f, kDay + 100'000, error)) << error;
    GifMovie gif;
    ASSERT_EQ(gif.read(path), "");
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delayCs, 65535) << "the day's still picture";
    EXPECT_EQ(gif.frames[1].delayCs, 10);
}

// A recording that cannot be finished, or that would show nothing, leaves no file where it can
// remove one, and says why in one line: the system's reason, the path quoted as options are.
TEST(Recording, ThatCannotBeFinishedLeavesNoBrokenFile) {
    const std::string keys = "--keys=" + kLightTitle + "2<wait:3000><Enter>";
    const struct {
        const char *why;
        std::vector<std::string> args;
        const char *said;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"no graphics adapter",
         {"--adapter=herc", "--keys=Q", "--record=r.gif"},
         "recording 'r.gif': nothing was recorded: the run showed no graphics",
         RLIM_INFINITY},
        {"no graphics driver",
         {"--fail-register=EGA/VGA", "--keys=Q", "--record=r.gif"},
         "nothing was recorded",
         RLIM_INFINITY},
        {"a disk that fills up",
         {keys, "--record=r.gif"},
         "recording 'r.gif' stopped: File too large; the unfinished file is removed",
         4096},
        {"a full device",
         {keys, "--record=/dev/full"},
         "recording '/dev/full' stopped: No space left on device\n",
         RLIM_INFINITY},
        {"a path with control characters",
         {keys, "--record=no-such/\x1b[2J\nr.gif"},
         "cannot record to 'no-such/\\x1b[2J\\x0ar.gif'",
         RLIM_INFINITY},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The limit holds for the run started next; the test's own writes come after it.
        struct rlimit was {};
        ::getrlimit(RLIMIT_FSIZE, &was);
        struct rlimit limit = {c.fileSizeLimit, was.rlim_max};
        auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RunResult r = runArguments(FLOXENLI_BIN, args);
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, xfsz);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.why << ": " << r.err;
        EXPECT_HAS(r.err, c.said);
        EXPECT_FALSE(std::filesystem::exists(r.shots + "/r.gif")) << c.why << ": a file is left";
    }
}

// A reader of the transcript that goes away early (a pager quit) stops the transcript with one
// line; the run and its recording go on to their end.
TEST(Transcript, AReaderThatGoesAwayStopsOnlyTheTranscript) {
    // A lesson many times over: the transcript goes on long after the reader is gone.
    std::string keys = "--keys=" + kLightTitle;
    for (int i = 0; i < 10; ++i) keys += "2<wait:3000><Enter><wait:3000><Enter>";
    RunResult plain = runArguments(FLOXENLI_BIN, {"--headless", keys});
    std::string dir = makeTestFolder(), fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread reader([&] {
        std::FILE *f = std::fopen(fifo.c_str(), "r"); // waits for the program to open it
        if (f) std::fgetc(f);
        if (f) std::fclose(f);
    });
    RunResult r = runArguments(
        FLOXENLI_BIN, {"--headless", keys, "--transcript=" + fifo, "--record=" + dir + "/r.gif"});
    reader.join();
    EXPECT_EQ(r.exitCode, plain.exitCode) << r.err;
    EXPECT_HAS(r.err, "stopped: Broken pipe");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    GifMovie gif;
    EXPECT_EQ(gif.read(dir + "/r.gif"), "");
}

// "-" sends the transcript to standard output, to be read by a pager.
TEST(Transcript, ADashIsStandardOutput) {
    const std::string keys = kLightTitle + "2<wait:3000><Enter>";
    RunResult file = runLight(keys, {"--transcript=run.txt"});
    RunResult r = runLight(keys, {"--transcript=-"});
    const std::string expected = readFile(dirOf(file) + "/run.txt");
    EXPECT_HAS(expected, "THIS DEVICE MEASURES LIGHT VELOCITY");
    EXPECT_EQ(r.out, expected) << "standard output should hold the transcript a file holds";
    EXPECT_FALSE(std::filesystem::exists(dirOf(r) + "/-")) << "a file named '-' was made";
}

// The window's F10: a recording started while the program waits begins with the picture shown
// then, and one stopped later ends with the picture shown then.
TEST(RecordingOnRequest, BeginsAndEndsWithThePicturesShown) {
    Options o;
    o.headless = true;
    o.keys = "ab";
    std::string error;
    auto backend = makeHeadlessPlatform(o, error);
    ASSERT_TRUE(backend) << error;
    setPlatform(watchPlatform(std::move(backend)));
    setAdapter("vga");
    int d = VGA, m = 2;
    INITGRAPH(d, m, "");
    PUTPIXEL(1, 1, 15);
    READKEY();
    std::string path = makeTestFolder() + "/f10.gif";
    ASSERT_TRUE(startRecording(path, error)) << error;
    EXPECT_TRUE(recording());
    EXPECT_FALSE(startRecording(path, error)) << "a second recording at once";
    PUTPIXEL(2, 2, 15);
    DELAY(500);
    ASSERT_TRUE(stopRecording(error)) << error;
    EXPECT_FALSE(recording());
    CLOSEGRAPH();

    GifMovie gif;
    std::vector<std::vector<uint32_t>> shown;
    ASSERT_EQ(gif.read(path, {0}, &shown), "");
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.totalMs(), 500);
    const uint32_t white = currentFrame().rgb[15];
    EXPECT_EQ(shown[0][641], white) << "the first frame lacks the picture shown at the start";
    EXPECT_NE(shown[0][2 * 640 + 2], white) << "the first frame holds a later change";
    EXPECT_EQ(gif.last[2 * 640 + 2], white) << "the last frame lacks the last change";
}

// F10's recordings are separate from --record's, which runs from the first frame to the end of
// the run whatever F10 does: a recording on request starts while --record's runs, and stopping
// it leaves --record's recording.
TEST(RecordingOnRequest, LeavesTheRecordOptionsRecordingAlone) {
    std::string dir = makeTestFolder(), error;
    Options o;
    o.headless = true;
    o.keys = "ab";
    o.recordPath = dir + "/whole.gif";
    auto backend = makeHeadlessPlatform(o, error);
    ASSERT_TRUE(backend) << error;
    startWatching(o, "floxenli");
    setPlatform(watchPlatform(std::move(backend)));
    setAdapter("vga");
    int d = VGA, m = 2;
    INITGRAPH(d, m, "");
    PUTPIXEL(1, 1, 15);
    DELAY(1000);
    EXPECT_FALSE(recording()) << "--record's recording taken for F10's: F10 would stop it";
    ASSERT_TRUE(startRecording(dir + "/part.gif", error)) << "F10 while --record runs: " << error;
    PUTPIXEL(2, 2, 15);
    DELAY(500);
    ASSERT_TRUE(stopRecording(error)) << error;
    EXPECT_FALSE(recording()) << "F10's recording did not stop";
    PUTPIXEL(3, 3, 15);
    DELAY(700);
    activePlatform().shutdown(0); // the end of the run: --record's recording is finished
    const uint32_t white = currentFrame().rgb[15];

    GifMovie part, whole;
    std::vector<std::vector<uint32_t>> shown;
    ASSERT_EQ(part.read(dir + "/part.gif"), "");
    EXPECT_EQ(part.totalMs(), 500);
    ASSERT_EQ(whole.read(dir + "/whole.gif", {0}, &shown), "");
    EXPECT_GE(whole.totalMs(), 2200) << "--record's recording does not cover the whole run";
    EXPECT_EQ(shown[0][641], white) << "--record's first frame lacks the first picture";
    EXPECT_NE(shown[0][2 * 640 + 2], white) << "--record's first frame holds a later change";
    EXPECT_EQ(whole.last[3 * 640 + 3], white) << "--record's last frame lacks the last change";
}

} // namespace
