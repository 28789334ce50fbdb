// A run's keys as a session: --save-keys replays exactly, --resume and --continue go on from a
// session unseen, <back> takes a run back, and a session that is not whole is refused.
#include "../framework/png.h"
#include "../framework/session.h"
#include "support/gifmovie.h"
#include "support/harness.h"
#include "support/lightscripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lightscripts::kR;
using lightscripts::times;

void writeFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The trace's lines from the last `back` on (all of them when there is none).
std::vector<std::string> afterLastBack(const RunResult &r) {
    auto it = std::find(r.trace.rbegin(), r.trace.rend(), "back");
    return {it == r.trace.rend() ? r.trace.begin() : it.base(), r.trace.end()};
}

// Keys typed at moments of their own, stopping animations and searches, and keys that came as
// the program waited for them: what a person's run gives.
const std::string kLightKeys =
    "<wait:1237><Enter>a<wait:3>b<wait:2411><Esc>" + times(kR, 3) + "<wait:777><Enter><wait:90>q";
const std::string kMassKeys = "<Enter><wait:15><Enter>19#<Left><wait:301><Right><Down><Enter>";

// A run's saved keys replayed by --keys-file give the same trace, line for line and time for
// time, and the same last picture.
TEST(SavedKeys, ReplayTheRunExactly) {
    const struct {
        const char *bin;
        std::string keys;
    } runs[] = {{FLOXENLI_BIN, kLightKeys}, {FLOXENMA_BIN, kMassKeys}};
    for (const auto &run : runs) {
        std::string dir = makeTestFolder(), saved = dir + "/saved.keys";
        RunResult first = runProgram(run.bin, run.keys, {"--save-keys=" + saved});
        RunResult again = runProgram(run.bin, readFile(saved), {});
        EXPECT_EQ(first.exitCode, kExitEndOfScript) << run.keys << ": " << first.err;
        EXPECT_EQ(again.trace, first.trace) << run.keys << " saved as:\n" << readFile(saved);
        EXPECT_EQ(again.times, first.times) << run.keys;
        EXPECT_EQ(readFile(first.shot("end")), readFile(again.shot("end"))) << run.keys;
        EXPECT_HAS(readFile(saved), "<session:");
    }
}

// --resume replays a session unseen (no line of it in the trace) and the run goes on from the
// screen it left, as the same keys typed in one run.
TEST(Resume, GoesOnWhereTheSessionLeftOffUnseen) {
    std::string dir = makeTestFolder(), saved = dir + "/saved.keys";
    runLight(kLightTitle + "a", {"--save-keys=" + saved});
    RunResult whole = runLight(kLightTitle + "aq<shot:menu>Q");
    RunResult resumed = runLight("q<shot:menu>Q", {"--resume=" + saved});
    EXPECT_EQ(resumed.exitCode, kExitQuit) << resumed.err;
    EXPECT_EQ(resumed.events("key"), std::vector<std::string>({"113", "81"}));
    EXPECT_NOT_IN_TRACE(resumed.trace, "\"C+\""); // the title's last label, drawn unseen
    EXPECT_EQ(readFile(resumed.shot("menu")), readFile(whole.shot("menu")));
}

// <back> goes back to where the program asked for the key before the last one; twice goes
// back two; at the title or the first wait it does nothing. The screen is as the keys without
// the ones taken back leave it, and the run goes on from there.
struct BackCase {
    const char *what;
    std::string keys, same;
};
class Back : public ::testing::TestWithParam<BackCase> {};

TEST_P(Back, EndsAsTheKeysWithoutTheOnesTakenBack) {
    const BackCase &c = GetParam();
    RunResult back = runLight(c.keys);
    RunResult same = runLight(c.same);
    EXPECT_EQ(back.exitCode, same.exitCode) << back.err;
    EXPECT_EQ(readFile(back.shot("end")), readFile(same.shot("end")))
        << c.what << ": the end pictures differ";
    EXPECT_EQ(back.events("text").empty(), same.events("text").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Back,
    ::testing::Values(BackCase{"at the title", "<wait:500><back><wait:1000><Enter>", kLightTitle},
                      BackCase{"at the first wait", kLightTitle + "<back>", kLightTitle},
                      BackCase{"from a lesson's menu", kLightTitle + "a<back>", kLightTitle},
                      BackCase{"twice", kLightTitle + "aqa<back><back>", kLightTitle + "a"},
                      BackCase{"and on", kLightTitle + "a<back>b", kLightTitle + "b"},
                      BackCase{"from an animation", kLightTitle + "A2<Enter><wait:700><back>",
                               kLightTitle + "A2"},
                      BackCase{"three times and on", kLightTitle + "aqb<back><back><back>aq",
                               kLightTitle + "aq"}),
    [](const auto &test) { return caseName({test.param.what}); });

// The lines after a Back are the run as it goes on from the place it went back to: none of the
// keys replayed to get there, and the snapshots of the rest of the script taken.
TEST(Back, TracesOnlyWhatComesAfterIt) {
    std::string dir = makeTestFolder(), transcript = dir + "/t.txt";
    RunResult r = runLight(kLightTitle + "a<back>a<shot:menu>q", {"--transcript=" + transcript});
    EXPECT_EQ(r.exitCode, kExitEndOfScript) << r.err;
    // The transcript goes on in its file: the menu read before the Back and again after it.
    std::string text = readFile(transcript);
    size_t first = text.find("Wave diffraction only");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("Wave diffraction only", first + 1), std::string::npos) << text;
    std::vector<std::string> after = afterLastBack(r);
    ASSERT_NE(after.size(), r.trace.size()) << "no back line in the trace";
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string &l) { return l.rfind("key ", 0) == 0; }),
              2);
    EXPECT_TRUE(std::filesystem::exists(r.shot("menu")));
}

// A recording goes on across a Back, whole: the frames before it stay, the next frame is the
// whole restored screen, and it ends on the last picture of the run.
TEST(Back, TheRecordingGoesOnAtTheRestoredScreen) {
    std::string dir = makeTestFolder(), gif = dir + "/r.gif";
    RunResult r = runLight(kLightTitle + "a<wait:300><back><wait:500>b", {"--record=" + gif});
    EXPECT_EQ(r.err, "");
    GifMovie movie;
    ASSERT_EQ(movie.read(gif), "");
    int w = 0, h = 0;
    std::vector<uint32_t> end;
    ASSERT_TRUE(readPng(r.shot("end"), w, h, end));
    EXPECT_TRUE(movie.last == end) << "the recording does not end on " << r.shot("end");
    size_t whole = 0;
    for (const auto &f : movie.frames) whole += f.width == movie.width && f.height == movie.height;
    EXPECT_GE(whole, 2u) << "no whole frame after the first: the restored screen is not in it";
}

// A session that is not whole, or not this program's, is refused in one line and the program
// starts at its title; so is one too large to be a key script.
TEST(Resume, ASessionNotWholeIsRefusedAndTheRunStartsAtTheTitle) {
    std::string dir = makeTestFolder(), saved = dir + "/saved.keys";
    runLight(kLightTitle + "a<wait:1500>b", {"--save-keys=" + saved});
    std::string whole = readFile(saved), ofMass = dir + "/mass.keys";
    runMass("<Enter><Enter>", {"--save-keys=" + ofMass});
    std::string changed = whole;
    changed[changed.find("<Enter>") + 1] = 'X';
    const struct {
        const char *what, *says;
        std::string text;
    } cases[] = {
        {"cut short", "cut short", whole.substr(0, whole.size() / 2)},
        {"changed", "changed or damaged", changed},
        {"another program's", "floxenma", readFile(ofMass)},
        {"not a session", "not a saved session", "<wait:1000><Enter>a"},
        {"too long", "longer than", std::string((16u << 20) + 1, 'a')},
    };
    for (const auto &c : cases) {
        std::string path = dir + "/bad.keys";
        writeFile(path, c.text);
        RunResult r = runLight(kLightTitle + "Q", {"--resume=" + path});
        EXPECT_EQ(r.exitCode, kExitQuit) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_HAS(r.err, c.says) << c.what;
        EXPECT_TRUE(r.contains("\"C+\"")) << c.what << ": the title did not play";
        EXPECT_EQ(r.events("key"), std::vector<std::string>({"13", "81"})) << c.what;
    }
}

// --continue goes on from the newest session of the program kept in the state folder.
TEST(Continue, GoesOnFromTheNewestKeptSession) {
    std::string state = makeTestFolder();
    std::filesystem::create_directories(state + "/floxen");
    std::string older = state + "/floxen/floxenli-1-1.keys",
                newer = state + "/floxen/floxenli-2-2.keys";
    runLight(kLightTitle + "b", {"--save-keys=" + older});
    runLight(kLightTitle + "a", {"--save-keys=" + newer});
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(newer) -
                                                std::chrono::hours(1));
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    RunResult r = runLight("q<shot:menu>Q", {"--continue"});
    ::unsetenv("XDG_STATE_HOME");
    RunResult whole = runLight(kLightTitle + "aq<shot:menu>Q");
    EXPECT_EQ(r.exitCode, kExitQuit) << r.err;
    EXPECT_EQ(readFile(r.shot("menu")), readFile(whole.shot("menu")));
}

// Two runs writing one name at once each put a whole file there, never a mix or a part, and
// leave no file of their own behind.
TEST(WholeFile, TwoWritersAtOnceLeaveAWholeFile) {
    std::string dir = makeTestFolder(), path = dir + "/s.keys";
    const std::string texts[2] = {std::string(40000, 'a'), std::string(30000, 'b')};
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        if (children[i] == 0) {
            std::string error;
            for (int n = 0; n < 200; ++n)
                if (!writeWholeFile(path, texts[i], error)) std::_Exit(1);
            std::_Exit(0);
        }
    }
    int reads = 0;
    for (int n = 0; n < 400; ++n) {
        std::string seen = readFile(path);
        if (seen.empty()) continue;
        ++reads;
        ASSERT_TRUE(seen == texts[0] || seen == texts[1])
            << "read a file of " << seen.size() << " bytes, neither whole text";
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1)
        << "a writer left its own file";
    std::string error;
    std::filesystem::create_symlink(dir + "/elsewhere", dir + "/link.keys");
    EXPECT_FALSE(writeWholeFile(dir + "/link.keys", "x", error));
    EXPECT_EQ(error, "it is a link");
    EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
}

} // namespace
