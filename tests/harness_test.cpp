// The headless harness: options, key scripts, the virtual clock, the end of a script.
#include "backends/headless.h"
#include "harness.h"
#include "runtime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
                      BadInvocation{{}, "<shot:>Q"}, BadInvocation{{}, "\xc3\xa9"}));

TEST(Script, EndingWhileTheProgramWaitsGivesEndPngAndCodeThree) {
    RunResult r = runLight(LIGHTTITLE);
    EXPECT_EQ(r.exitCode, kExitEndOfScript);
    ASSERT_GE(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[r.trace.size() - 2], "end-of-script");
    EXPECT_EQ(r.trace.back(), "exit 3");
    EXPECT_TRUE(exists(r.shot("end")));
}

TEST(Script, ShotsAreTakenWhenTheNextKeyIsRead) {
    RunResult r = runLight(LIGHTTITLE + "<shot:menu> Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_TRUE(exists(r.shot("menu")));
    EXPECT_EQ(compareGolden(r.shot("menu"), "light-menu-vga"), "");
}

TEST(Script, NamedKeysGiveTheirCodesAndArrowsTwoBytes) {
    RunResult r = runLight(LIGHTTITLE +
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

TEST(VirtualClockDeath, ThirtyMinutesWithoutAKeyIsAStallWhileKeysRemain) {
    EXPECT_EXIT(
        {
            SETPLATFORM(headless("A"));
            for (int i = 0; i < 31 * 60; ++i) PLATFORM().sleepUs(1'000'000);
        },
        ::testing::ExitedWithCode(4), "");
}

TEST(VirtualClockDeath, PollingPastTheLastKeyIsTheEndOfTheScript) {
    EXPECT_EXIT(
        {
            SETPLATFORM(headless("A"));
            PLATFORM().readKey();
            for (int i = 0; i < 31 * 60; ++i) PLATFORM().sleepUs(1'000'000);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
