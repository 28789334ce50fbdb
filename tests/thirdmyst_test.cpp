// The third mystery through the headless harness: its pages and prompts, the arrows and the
// photon, the formula screens, the blinking T's, the research pages and the keys of every wait,
// on VGA and CGA.
#include "../framework/png.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The light tutor past its title screen.
RunResult runLesson(const std::string &keys, const std::vector<std::string> &args = {}) {
    return runLight(kLightTitle + keys, args);
}

const std::string R = "<Right>", U = "<Up>", E = "<Enter>", kSp = "<Space>";

// The waits of the lesson in order, with the key that moves it on.
struct WaitStep {
    const char *name;
    std::string key;
};
const std::vector<WaitStep> kWaits = {
    {"page1", E},    {"page2", kSp},      {"page3", R},   {"pause1", R},         {"pause2", R},
    {"pause3", R},   {"page4", E},        {"pathToC", R}, {"page5", U},          {"photonWave", R},
    {"page6", E},    {"pages7and8", kSp}, {"page9", E},   {"pages10and11", kSp}, {"cancelT", "C"},
    {"formula3", E}, {"page12", kSp},     {"page13", E},  {"page14", kSp},
};
int waitIndex(const std::string &name) {
    for (size_t i = 0; i < kWaits.size(); ++i)
        if (name == kWaits[i].name) return int(i);
    ADD_FAILURE() << "no wait " << name;
    return 0;
}

// The lesson's keys from wait `from` up to (not including) wait `to`.
std::string keysOf(size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < kWaits.size(); ++i) s += kWaits[i].key + " ";
    return s;
}
// Second menu B, the lesson with `middle` in place of the keys of waits [at, at + skip), then Q at
// the second menu and at the entry menu.
std::string lesson(size_t at = 0, const std::string &middle = "", size_t skip = 0) {
    return "B 6 " + keysOf(0, at) + middle + " " + keysOf(at + skip, kWaits.size()) + " Q Q";
}

struct AdapterCase {
    const char *name;
    int D;
    int maxx, maxy;
    int page, ink; // colour the page writer leaves and the lesson's own drawing colour
    int headAtPause[3], headEnd;
    int dot[2], c[2]; // the "." and the "C" at the end of the path to C
    int waveBand;     // lit pixels in each of the two end bands of the sinking wave
};
const AdapterCase VGA{.name = "vga",
                      .D = 2,
                      .maxx = 639,
                      .maxy = 479,
                      .page = 14,
                      .ink = 14,
                      .headAtPause = {214, 334, 454},
                      .headEnd = 556,
                      .dot = {296, 105},
                      .c = {312, 121},
                      .waveBand = 47};
const AdapterCase CGA{.name = "cga",
                      .D = 1,
                      .maxx = 319,
                      .maxy = 199,
                      .page = 2,
                      .ink = 3,
                      .headAtPause = {107, 167, 227},
                      .headEnd = 277,
                      .dot = {148, 48},
                      .c = {156, 55},
                      .waveBand = 12};

std::vector<std::string> adapterArg(const AdapterCase &a) {
    return {std::string("--adapter=") + a.name};
}
int px(const AdapterCase &a, double x) {
    return int(std::lround(a.maxx / 319.0 * x));
}
int py(const AdapterCase &a, double y) {
    return int(std::lround(a.maxy / 199.0 * y));
}
std::string textAt(int x, int y, int colour, const std::string &s) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour) + " \"" + s +
           "\"";
}

// The quoted strings of a trace line.
std::vector<std::string> stringsOf(const std::string &line) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = line.find('"', at)) != std::string::npos) {
        size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        out.push_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return out;
}
// The trace without its key lines: what the user saw and heard.
std::vector<std::string> drawn(const RunResult &r) {
    std::vector<std::string> out;
    for (const auto &l : r.trace)
        if (l.rfind("key ", 0) != 0) out.push_back(l);
    return out;
}
struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    explicit Shot(const std::string &path) { readPng(path, w, h, px); }
    bool lit(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x] != px.back();
    }
    // True when a pixel within one of (x, y) is lit.
    bool near(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit(x + dx, y + dy)) return true;
        return false;
    }
};

class Lesson : public ::testing::TestWithParam<AdapterCase> {};

// The fourteen pages: where each stands, how many lines it has and how it begins.
TEST_P(Lesson, ShowsItsFourteenPagesInOrderWhereTheyBelong) {
    const AdapterCase &a = GetParam();
    RunResult r = runLesson(lesson(), adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    struct {
        int lines;
        double y0;
        const char *first;
    } pages[14] = {
        {20, 10, "    THE THIRD MYSTERY OF LIGHT     "},
        {20, 10, "most mysterious of all. In fact, to"},
        {8, 77, "To demonstrate the way modern sci- "},
        {14, 64, "The arrow represents the movement  "},
        {4, a.maxy == 479 ? 102.0 : 92.0, "Now show a photon coming up from   "},
        {14, 69, "After the photon is absorbed, the  "},
        {11, 10, "ment to C times the amplitude for  "},
        // On CGA page 8 and the formula above it stand a line lower, clear of page 7.
        {6, a.D == 1 ? 128.0 : 120.0, "where PI is the ratio of the diam- "},
        // On CGA page 9 stands higher, clear of its prompt.
        {22, a.D == 1 ? 5.0 : 10.0, "This arrangement of fundamental na-"},
        {8, 10, "some insight as to why so much at- "},
        {6, 120, "Both parts of the bigger fraction  "},
        {11, 84, "The Mp and Me are the masses of the"},
        {21, 10, "This new h is of interest because  "},
        {20, 10, ",h,and C missing entirely.         "},
    };
    std::vector<std::string> shown = r.events("page");
    ASSERT_EQ(shown.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        std::string at = std::to_string(px(a, 12)) + " " + std::to_string(py(a, pages[i].y0)) + " ";
        EXPECT_STARTS(shown[i], at) << "page " << i + 1;
        std::vector<std::string> lines = stringsOf(shown[i]);
        // The writer adds the blank row after the last line.
        ASSERT_EQ(lines.size(), size_t(pages[i].lines + 1)) << "page " << i + 1;
        EXPECT_EQ(lines.front(), pages[i].first) << "page " << i + 1;
        for (int l = 0; l < pages[i].lines; ++l)
            EXPECT_EQ(lines[size_t(l)].size(), 35u) << "page " << i + 1 << " line " << l + 1;
    }
}

TEST_P(Lesson, DrawsEveryPromptWhereAndWhenItsStepSays) {
    const AdapterCase &a = GetParam();
    RunResult r = runLesson(lesson(), adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    const std::string RIGHT = "PRESS RIGHT ARROW  OR Q)UIT)";
    struct {
        int colour;
        double y;
        std::string text;
    } prompts[] = {
        {a.page, 187, "PRESS ENTER TO CONTINUE, OR Q)UIT"},
        {a.page, 187, "PRESS SPACE TO CONTINUE, OR Q)UIT"},
        {a.page, 187, RIGHT},
        {a.page, 187, "PRESS ENTER  OR Q)UIT)"},
        {0, 187, "PRESS ENTER  OR Q)UIT)"},
        {a.ink, 187, RIGHT},
        {a.page, 187, "PRESS UP ARROW  OR Q)UIT)"},
        {0, 187, "PRESS UP ARROW  OR Q)UIT)"},
        {a.ink, 187, RIGHT},
        {a.page, 187, "PRESS ENTER OR Q)UIT)"},
        {a.page, 187, "PRESS SPACE TO CONTINUE, OR Q)UIT"},
        {a.page, 190, "PRESS ENTER OR R)EFERENCE, OR Q)UIT"},
        {a.page, 187, "PRESS SPACE R)EFERENCE OR Q)UIT"},
        {a.page, 187, "PRESS SPACE, OR Q)UIT"},
        {a.page, 187, "PRESS ENTER OR R)EFERENCE, OR Q)UIT"},
        {a.page, 187, "PRESS SPACE OR R)EFEREMCE, OR Q)UIT"},
    };
    std::vector<std::string> expected, got;
    for (auto &p : prompts) expected.push_back(textAt(px(a, 20), py(a, p.y), p.colour, p.text));
    std::string left = std::to_string(px(a, 20)) + " ";
    for (const auto &t : r.events("text"))
        if (t.rfind(left, 0) == 0 && t.find("PRESS") != std::string::npos) got.push_back(t);
    EXPECT_EQ(got, expected);
}

// The head of the A-to-B arrow, as it stands at each wait of the lesson.
TEST_P(Lesson, ArrowToBPausesThreeTimesAndEndsJustLeftOfB) {
    const AdapterCase &a = GetParam();
    RunResult r = runLesson(lesson(), adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    std::string headY = " " + std::to_string(py(a, 18)) + " " + std::to_string(a.ink) + " \">\"";
    int head = -1, moves = 0;
    std::vector<int> atWait;
    for (const auto &l : r.trace) {
        if (l.rfind("text ", 0) == 0 && l.size() > headY.size() &&
            l.compare(l.size() - headY.size(), headY.size(), headY) == 0) {
            head = std::atoi(l.c_str() + 5);
            ++moves;
        }
        if (l == "key 0") atWait.push_back(head);
    }
    // Extended keys: page 3, the three pauses, the path to C, page 5 and the photon wave.
    std::vector<int> expected = {-1,        a.headAtPause[0], a.headAtPause[1], a.headAtPause[2],
                                 a.headEnd, a.headEnd,        a.headEnd};
    EXPECT_EQ(atWait, expected);
    // One move per step of nearest(gx) from 6 to the end, and the head drawn again after the
    // recoil.
    EXPECT_EQ(moves, (a.D == 1 ? 224 : 228) + 1);
    EXPECT_EQ(head, a.headEnd);
    EXPECT_IN_TRACE(r.trace, "text " + std::to_string(px(a, 280)) + " " +
                                 std::to_string(py(a, 16)) + " " + std::to_string(a.page) +
                                 " \". B\"");
}

TEST_P(Lesson, PathToCThePhotonAndTheRecoilMeetAtC) {
    const AdapterCase &a = GetParam();
    size_t photon = size_t(waitIndex("photonWave"));
    std::string keys = "B 6 " + keysOf(0, photon - 1) + "<shot:before> " + kWaits[photon - 1].key +
                       " <shot:wave> " + keysOf(photon, photon + 1) + " <shot:recoil> Q Q Q";
    RunResult r = runLesson(keys, adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, "text " + textAt(a.dot[0], a.dot[1], a.page, "."));
    EXPECT_IN_TRACE(r.trace, "text " + textAt(a.c[0], a.c[1], a.page, "C"));
    Shot before(r.shot("before")), wave(r.shot("wave")), recoil(r.shot("recoil"));
    ASSERT_GT(wave.w, 0);
    ASSERT_GT(recoil.w, 0);
    // The path from A ends at C, with the arrowhead left there.
    int ax = px(a, 35), ay = py(a, 21), cx = a.D == 1 ? 150 : 300, cy = a.D == 1 ? 52 : 114;
    for (double f : {0.1, 0.3, 0.5, 0.7})
        EXPECT_TRUE(
            before.near(int(std::lround(ax + f * (cx - ax))), int(std::lround(ay + f * (cy - ay)))))
            << "path to C at " << f;
    // The arrowhead's upper corner, at its last place; it lies off the line.
    int steps = a.D == 1 ? 54 : 108;
    EXPECT_TRUE(before.near(px(a, 40) + 2 * steps, py(a, 21) + steps / 2)) << "arrowhead at C";
    // The photon wave rises from lower left to C; before it the band under the path is empty.
    int ydim = py(a, a.maxy == 479 ? 102 : 92);
    int top = ydim - py(a, 11 * a.D + 32) + 1, bottom = ydim - 5 * a.D - 1;
    int x0 = px(a, 40), step = int(std::lround(a.maxx / 319.0));
    auto band = [&](const Shot &s, int from, int to, double &meanY) {
        int n = 0;
        double sum = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = x0 + from * step; x <= x0 + to * step; ++x)
                if (s.lit(x, y)) {
                    ++n;
                    sum += y;
                }
        meanY = n ? sum / n : 0;
        return n;
    };
    double yl = 0, yr = 0, unused = 0;
    EXPECT_EQ(band(before, 5, 80, unused), 0);
    EXPECT_EQ(band(wave, 2, 25, yl), a.waveBand);
    EXPECT_EQ(band(wave, 75, 98, yr), a.waveBand);
    EXPECT_GT(yl, yr + 4 * a.D) << "the wave is lowest farthest behind its front";
    // The recoil leaves C aimed at B: the line runs up to the right.
    int bx = px(a, 160) + (a.D == 1 ? 120 : 240), by = a.D == 1 ? 20 : 51;
    int c2x = cx, c2y = a.D == 1 ? 53 : 117;
    for (double f : {0.2, 0.4, 0.6, 0.8})
        EXPECT_TRUE(recoil.near(int(std::lround(c2x + f * (bx - c2x))),
                                int(std::lround(c2y + f * (by - c2y)))))
            << "recoil at " << f;
}

TEST_P(Lesson, FormulaScreensWriteTheFineStructureConstantAndPlancksConstant) {
    const AdapterCase &a = GetParam();
    RunResult r = runLesson(lesson(), adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    const double low = a.D == 1 ? 8 : 0; // the first formula, a line lower on CGA
    struct {
        double x, y;
        const char *text;
    } texts[] = {{132, 101 + low, "2PI x E"}, {190, 94 + low, "2"}, {140, 114 + low, "h x C"},
                 {132, 90, "2PI x E"},        {162, 101, "C"},      {164, 113, "h"},
                 {140, 35, "2 X R"},          {156, 80, "C x T"},   {140, 137, "2 x C x T"},
                 {108, 67, "h = "},           {212, 60, "Mp"},      {212, 74, "Me"}};
    std::vector<std::string> all = r.events("text");
    for (auto &t : texts) {
        std::string at = std::to_string(px(a, t.x)) + " " + std::to_string(py(a, t.y)) + " ";
        bool found = false;
        for (const auto &s : all)
            found =
                found || (s.rfind(at, 0) == 0 && stringsOf(s) == std::vector<std::string>{t.text});
        EXPECT_TRUE(found) << t.text << " at " << t.x << "," << t.y;
    }
}

// The T's blink ten times, two seconds each, whatever keys come meanwhile; then C cancels them.
TEST_P(Lesson, TheTsBlinkTwentySecondsThenCCancelsThem) {
    const AdapterCase &a = GetParam();
    size_t cancel = size_t(waitIndex("cancelT"));
    std::string keys = "B 6 " + keysOf(0, cancel) + " <wait:100> R <wait:100> " + E +
                       " <wait:100> C <shot:cancelled> " + E + " Q Q Q";
    RunResult r = runLesson(keys, adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    int shown = r.find("\"CANCEL T BY PRESSING C.\"");
    ASSERT_GE(shown, 0);
    int blinks = 0;
    for (const auto &t : r.events("text"))
        blinks += t == textAt(px(a, 140), py(a, 137), 0, "        T");
    EXPECT_EQ(blinks, 10);
    // The keys typed ahead are read only when the blinking is over; R and Enter do nothing.
    int r82 = r.find("key 82", shown), c67 = r.find("key 67", shown);
    ASSERT_GT(r82, shown);
    ASSERT_GT(c67, r82);
    EXPECT_GE(r.times[size_t(r82)] - r.times[size_t(shown)], 20000);
    EXPECT_EQ(r.find("page ", shown), r.find("page ", c67)) << "no page before the C";
    int now = r.find("\"NOW PRESS ENTER, OR, OR Q)UIT\"", shown);
    EXPECT_GT(now, c67);
    EXPECT_IN_TRACE(r.trace, "text " + textAt(px(a, 140), py(a, 137), 0, "      x  "));
    // The fraction bar now spans only the denominator 2 x C.
    Shot s(r.shot("cancelled"));
    ASSERT_GT(s.w, 0);
    EXPECT_TRUE(s.lit(px(a, 160), py(a, 132)));
    EXPECT_FALSE(s.lit(px(a, 210), py(a, 132)));
    int t = 0; // the cell of the T after " x "
    for (int y = py(a, 127); y < py(a, 127) + 8 * a.D; ++y)
        for (int x = px(a, 228) + 24 * a.D; x < px(a, 228) + 32 * a.D; ++x) t += s.lit(x, y);
    EXPECT_EQ(t, 0) << "the T is gone";
}

// Called again, the lesson starts at its first page and draws the same demonstration.
TEST_P(Lesson, SecondRunDrawsTheSameDemonstration) {
    const AdapterCase &a = GetParam();
    size_t page6 = size_t(waitIndex("page6"));
    std::string run = "6 " + keysOf(0, page6);
    RunResult r =
        runLesson("B " + run + "<shot:first> Q " + run + "<shot:second> Q Q Q", adapterArg(a));
    ASSERT_EQ(r.exitCode, kExitQuit);
    Shot first(r.shot("first")), second(r.shot("second"));
    ASSERT_GT(first.w, 0);
    EXPECT_EQ(first.px, second.px);
}

INSTANTIATE_TEST_SUITE_P(Adapters, Lesson, ::testing::Values(VGA, CGA),
                         [](const auto &test) { return std::string(test.param.name); });

// The photon wave rises to C and leaves its last wave below it: above C and left of it, nothing
// on the screen may change while it runs (no smear of earlier waves, no part of the path gone).
TEST(PhotonWave, ChangesNothingAboveC) {
    for (const char *adapter : {"vga", "ega", "cga"}) {
        size_t photon = size_t(waitIndex("photonWave"));
        std::string keys = "B 6 " + keysOf(0, photon - 1) + "<shot:before> " +
                           kWaits[photon - 1].key + " <shot:wave> Q Q Q";
        RunResult r = runLesson(keys, {std::string("--adapter=") + adapter});
        ASSERT_EQ(r.exitCode, kExitQuit) << adapter;
        int cx = -1, cy = -1, colour = 0;
        for (const std::string &t : r.events("text"))
            if (t.ends_with(" \"C\"") && std::sscanf(t.c_str(), "%d %d %d", &cx, &cy, &colour) == 3)
                break;
        ASSERT_GT(cy, 8) << adapter << ": expected the label C in the trace";
        Shot before(r.shot("before")), wave(r.shot("wave"));
        ASSERT_TRUE(before.w > 0 && wave.w == before.w) << adapter;
        int changed = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < cy - 8; ++y)
            for (int x = 0; x < cx; ++x)
                if (before.lit(x, y) != wave.lit(x, y) && changed++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(changed, 0) << adapter << ": expected no pixel above y " << cy - 8
                              << " and left of x " << cx << " (C at " << cx << "," << cy
                              << ") to change, saw " << changed << ", the first at " << firstX
                              << "," << firstY;
    }
}

// Keys a wait must not take, by wait.
struct Ignored {
    const char *wait;
    std::string keys;
};
class WaitKeys : public ::testing::TestWithParam<Ignored> {};

TEST_P(WaitKeys, OtherKeysAreReadAndChangeNothing) {
    const Ignored &c = GetParam();
    size_t i = size_t(waitIndex(c.wait));
    RunResult plain = runLesson(lesson());
    RunResult extra = runLesson(lesson(i, c.keys + " " + kWaits[i].key, 1));
    ASSERT_EQ(plain.exitCode, kExitQuit);
    ASSERT_EQ(extra.exitCode, kExitQuit);
    EXPECT_GT(extra.events("key").size(), plain.events("key").size());
    EXPECT_EQ(drawn(extra), drawn(plain));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, WaitKeys,
    ::testing::Values(Ignored{"page2", E + " X " + R + " C"}, Ignored{"page3", E + " M " + U + kSp},
                      Ignored{"pause1", "R " + kSp + U + " M"}, Ignored{"pause3", "R <Down> X"},
                      Ignored{"page4", kSp + R + " C"}, Ignored{"pathToC", E + U + " m"},
                      Ignored{"page5", E + R + " X"}, Ignored{"photonWave", E + U},
                      Ignored{"page6", kSp + R}, Ignored{"pages7and8", E + " X"},
                      Ignored{"page9", kSp + " X"}, Ignored{"pages10and11", E + R},
                      Ignored{"cancelT", "R " + E + kSp + " X"}, Ignored{"formula3", "R C " + kSp},
                      Ignored{"page12", E + " C"}, Ignored{"page13", kSp + " X"},
                      Ignored{"page14", E + " X"}),
    [](const auto &test) { return std::string(test.param.wait); });

const std::string MENU = "text 0 20 14 \"SELECT THE ENTRY POINT \"";

// Q (or q) at a wait ends the lesson at once: the next thing drawn is the second menu.
class QuitAt : public ::testing::TestWithParam<const char *> {};

TEST_P(QuitAt, QEndsTheLessonAtOnce) {
    size_t i = size_t(waitIndex(GetParam()));
    for (const char *q : {"Q", "q"}) {
        RunResult r = runLesson("B 6 " + keysOf(0, i) + q + " Q Q");
        ASSERT_EQ(r.exitCode, kExitQuit) << q;
        int quit = r.find(std::string("key ") + (q[0] == 'Q' ? "81" : "113"));
        ASSERT_GE(quit, 0);
        int next = r.find("text ", quit);
        ASSERT_GE(next, 0);
        EXPECT_EQ(r.trace[size_t(next)], MENU) << "after " << q << " at " << GetParam();
        EXPECT_EQ(r.find("page ", quit), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWait, QuitAt,
                         ::testing::Values("page1", "page2", "page3", "pause1", "pause2", "pause3",
                                           "page4", "pathToC", "page5", "photonWave", "page6",
                                           "pages7and8", "page9", "pages10and11", "cancelT",
                                           "formula3", "page12", "page13", "page14"),
                         [](const auto &test) { return std::string(test.param); });

// R shows a research page, one key later the script goes on where it was.
struct ResearchCase {
    const char *wait;
    int page;
    std::string key; // the key read at the research page
};
const char *const kResearchFirst[7] = {"",
                                       "Although the EPR paradox generally ",
                                       "",
                                       "",
                                       "",
                                       "For general interest in FSC        ",
                                       "More references for advanced mathe-"};

class ResearchAt : public ::testing::TestWithParam<ResearchCase> {};

TEST_P(ResearchAt, RShowsTheResearchPageAndTheLessonGoesOn) {
    const ResearchCase &c = GetParam();
    size_t i = size_t(waitIndex(c.wait));
    RunResult plain = runLesson(lesson());
    RunResult r = runLesson(lesson(i, "r " + c.key, 1));
    ASSERT_EQ(r.exitCode, kExitQuit);
    // The research page, with its own prompt, comes right after the R.
    int rkey = r.find("key 114");
    ASSERT_GE(rkey, 0);
    int page = r.find("page ", rkey);
    ASSERT_GE(page, 0);
    std::vector<std::string> lines = stringsOf(r.trace[size_t(page)]);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[c.page == 1 ? 1 : 0], kResearchFirst[c.page]);
    EXPECT_EQ(lines.size(), 24u) << "23 lines and the blank row";
    int prompt = r.find(c.page % 2 ? "\"ENTER TO CONTINUE, or Q)UIT\""
                                   : "\"PRESS SPACE TO CONTINUE, or Q)UIT\"",
                        page);
    ASSERT_GT(prompt, page);
    // Apart from the research page, the user sees what he would have seen without it: nothing
    // drawn before is drawn again.
    std::vector<std::string> seen;
    for (size_t l = 0; l < r.trace.size(); ++l)
        if ((int(l) < page || int(l) > prompt) && r.trace[l].rfind("key ", 0) != 0)
            seen.push_back(r.trace[l]);
    EXPECT_EQ(seen, drawn(plain));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReference, ResearchAt,
    ::testing::Values(ResearchCase{"page1", 1, "X"}, ResearchCase{"page2", 1, E},
                      ResearchCase{"page3", 1, R}, ResearchCase{"page4", 1, kSp},
                      ResearchCase{"pathToC", 5, "R"}, ResearchCase{"page5", 6, E},
                      ResearchCase{"photonWave", 5, U}, ResearchCase{"page6", 6, E},
                      ResearchCase{"pages7and8", 5, E}, ResearchCase{"page9", 5, kSp},
                      ResearchCase{"pages10and11", 6, E}, ResearchCase{"page12", 5, "X"},
                      ResearchCase{"page13", 6, E}, ResearchCase{"page14", 5, E}),
    [](const auto &test) { return std::string(test.param.wait); });

TEST(ResearchAt, QAtAResearchPageEndsTheLesson) {
    RunResult r = runLesson("B 6 " + E + " R Q Q Q");
    ASSERT_EQ(r.exitCode, kExitQuit);
    int quit = r.find("key 81");
    ASSERT_GE(quit, 0);
    int menu = r.find("text ", quit);
    ASSERT_GE(menu, 0) << "no text after the Q at trace line " << quit;
    EXPECT_EQ(r.trace[size_t(menu)], MENU);
    EXPECT_EQ(r.events("page").size(), 3u); // pages 1 and 2 and the research page
}

// In the middle of the demonstration the research page stays and the drawing goes on over it.
TEST(ResearchAt, ArrowToBIsDrawnOverTheResearchPage) {
    size_t page3 = size_t(waitIndex("page3"));
    RunResult r = runLesson("B 6 " + keysOf(0, page3) + " R X <shot:over> Q Q Q", adapterArg(VGA));
    ASSERT_EQ(r.exitCode, kExitQuit);
    Shot s(r.shot("over"));
    ASSERT_GT(s.w, 0);
    // The head at its first pause and the research window's text below it.
    EXPECT_TRUE(s.near(VGA.headAtPause[0] + 8, py(VGA, 18) + 6));
    int text = 0;
    for (int y = 200; y < 260; ++y)
        for (int x = 40; x < 600; ++x) text += s.lit(x, y);
    EXPECT_EQ(text, 7068);
}

} // namespace
