// The second mystery through the headless harness: the two-hole scenery, the wave animation,
// the photo plate, the counter run, the photon lesson and the research notes, on VGA and CGA.
#include "../framework/png.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

const std::string R = "<Right>", U = "<Up>", E = "<Enter>", kSp = "<Space>";

std::string rep(const std::string &k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k + " ";
    return s;
}

// Key scripts of whole lessons, from the second menu's key on. Both adapters pause at the same
// frames: every 15th, 5 pauses a plate pass, 6 in the counter run's first pass.
std::string plateRun() {
    return E + R + rep(R, 5) + E + kSp + R + rep(R, 5) + E;
}
std::string counterRun() {
    return E + R + rep(R, 5) + E + R + U + E + R + rep(R, 4) + E + kSp + E;
}
std::string mysteryRun() {
    return E + R + R + rep(R, 4) + E + rep(R, 4) + E + U + E + U + E + U + R + rep(U, 7) + E + U +
           "<wait:1700>" + E + "R" + kSp + E + kSp;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t bg = 0;
    explicit Picture(const std::string &path) {
        if (readPng(path, w, h, px)) bg = px[size_t(h - 1) * w];
    }
    bool ok() const { return w > 0; }
    bool lit(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x] != bg;
    }
    int litInRow(int y, int x1, int x2) const {
        int n = 0;
        for (int x = x1; x <= x2; ++x) n += lit(x, y);
        return n;
    }
    int litInColumn(int x, int y1, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) n += lit(x, y);
        return n;
    }
};

// The geometry both adapters must show, in pixels.
struct Geometry {
    const char *adapter;
    int D, maxx, maxy;
    int X1LINE, plate, LOCPHOTX, GUNX, LOCPHOTY, gunHalf, barrierBottom;
    int holes[4]; // upper hole top and bottom, lower hole top and bottom
    const char *laserText;
    int START, BEAMTOP, BEAMBOTTOM, Y37, Y80;
    int hb;
    int inPhase15[4], inPhase62[4], cancel15[4], cancel62[4]; // upper x, y, lower x, y
    int caught[2];                                            // the counter's last place
    int counterX0, counterHalf, slotStep, plotX0, peak, sidePeak;
    int zerosY[4], peaksY[3];
    int bands[5];
    std::vector<int> down, up; // offsets of the band lines from the band centre
    int faceEdge;              // x of the turned plate's far edge
    const char *countsText[3];
    int wavePixels; // lit pixels of the two waves past the barrier at the frame-15 pause
};

const Geometry VGA{
    .adapter = "vga",
    .D = 2,
    .maxx = 639,
    .maxy = 479,
    .X1LINE = 311,
    .plate = 484,
    .LOCPHOTX = 223,
    .GUNX = 143,
    .LOCPHOTY = 138,
    .gunHalf = 12,
    .barrierBottom = 409,
    .holes = {108, 120, 156, 168},
    .laserText = "111 174",
    .START = 232,
    .BEAMTOP = 129,
    .BEAMBOTTOM = 147,
    .Y37 = 89,
    .Y80 = 193,
    .hb = 18,
    .inPhase15 = {343, 103, 343, 141},
    .inPhase62 = {437, 119, 437, 124},
    .cancel15 = {339, 114, 343, 151},
    .cancel62 = {419, 165, 437, 168},
    .caught = {421, 158},
    .counterX0 = 489,
    .counterHalf = 12,
    .slotStep = 65,
    .plotX0 = 569,
    .peak = 68,
    .sidePeak = 34,
    .zerosY = {32, 97, 162, 227},
    .peaksY = {65, 130, 195},
    .bands = {65, 137, 209, 281, 353},
    .down = {0, 0, 1, 2, 4, 7, 10, 16},
    .up = {0, -2, -3, -6, -10, -13, -22},
    .faceEdge = 533,
    .countsText = {"489 126 14 \"COUNTS \"", "489 150 14 \" PER  \"", "489 174 14 \"SECOND \""},
    .wavePixels = 52};
const Geometry kCgaGeometry{
    .adapter = "cga",
    .D = 1,
    .maxx = 319,
    .maxy = 199,
    .X1LINE = 155,
    .plate = 241,
    .LOCPHOTX = 111,
    .GUNX = 71,
    .LOCPHOTY = 58,
    .gunHalf = 5,
    .barrierBottom = 170,
    .holes = {45, 50, 65, 70},
    .laserText = "55 73",
    .START = 115,
    .BEAMTOP = 54,
    .BEAMBOTTOM = 62,
    .Y37 = 37,
    .Y80 = 80,
    .hb = 8,
    .inPhase15 = {171, 43, 171, 59},
    .inPhase62 = {218, 50, 218, 52},
    .cancel15 = {169, 48, 171, 63},
    .cancel62 = {209, 69, 218, 70},
    .caught = {210, 64},
    .counterX0 = 244,
    .counterHalf = 5,
    .slotStep = 27,
    .plotX0 = 284,
    .peak = 34,
    .sidePeak = 17,
    .zerosY = {14, 41, 68, 95},
    .peaksY = {27, 54, 81},
    .bands = {27, 57, 87, 117, 147},
    .down = {0, 0, 0, 1, 2, 3, 4, 6},
    .up = {0, 0, -2, -3, -4, -5, -8},
    .faceEdge = 252,
    .countsText = {"244 53 2 \"COUNTS \"", "244 63 2 \" PER  \"", "244 73 2 \"SECOND \""},
    .wavePixels = 26};

std::vector<std::string> adapterArg(const Geometry &g) {
    return {std::string("--adapter=") + g.adapter};
}

// The page shown, by the page number its last line carries (0 when none).
int pageNumber(const std::string &pageEvent) {
    size_t at = pageEvent.find("PAGE ");
    return at == std::string::npos ? 0 : std::atoi(pageEvent.c_str() + at + 5);
}
std::vector<int> pagesShown(const RunResult &r) {
    std::vector<int> out;
    for (const auto &p : r.events("page")) out.push_back(pageNumber(p));
    return out;
}

class Scenery : public ::testing::TestWithParam<Geometry> {};

TEST_P(Scenery, BarrierHolesPlateAndLaserStandWhereTheGeometrySays) {
    const Geometry &g = GetParam();
    RunResult r =
        runLight(kLightTitle + "A 2 " + E, adapterArg(g)); // ends at page 2 with the laser drawn
    ASSERT_EQ(r.exitCode, kExitEndOfScript);
    Picture p(r.shot("end"));
    ASSERT_TRUE(p.ok());
    for (int y = 0; y <= g.barrierBottom; ++y) {
        bool hole = (y >= g.holes[0] && y <= g.holes[1]) || (y >= g.holes[2] && y <= g.holes[3]);
        EXPECT_EQ(p.lit(g.X1LINE, y), !hole) << "barrier at y " << y;
        EXPECT_TRUE(p.lit(g.plate, y)) << "plate at y " << y;
    }
    EXPECT_FALSE(p.lit(g.X1LINE - 1, g.holes[0]));
    // The gun: an outlined box from GUNX to the muzzle, centred on the beam axis.
    int top = g.LOCPHOTY - g.gunHalf, bottom = g.LOCPHOTY + g.gunHalf;
    EXPECT_EQ(p.litInRow(top, g.GUNX, g.LOCPHOTX), g.LOCPHOTX - g.GUNX + 1);
    EXPECT_EQ(p.litInRow(bottom, g.GUNX, g.LOCPHOTX), g.LOCPHOTX - g.GUNX + 1);
    EXPECT_EQ(p.litInColumn(g.GUNX, top, bottom), bottom - top + 1);
    EXPECT_EQ(p.litInColumn(g.LOCPHOTX, top, bottom), bottom - top + 1);
    EXPECT_FALSE(p.lit(g.GUNX - 1, top));
    EXPECT_FALSE(p.lit(g.LOCPHOTX + 1, top));
    EXPECT_FALSE(p.lit(g.LOCPHOTX + 1, g.LOCPHOTY)) << "no photon is left in front of the gun";
    EXPECT_IN_TRACE(r.trace, std::string("text ") + g.laserText + " ");
}

TEST_P(Scenery, BeamAndWavesStayInsideTheirBands) {
    const Geometry &g = GetParam();
    RunResult r =
        runLight(kLightTitle + "A 2 " + E + R, adapterArg(g)); // ends at the frame-15 pause
    ASSERT_EQ(r.exitCode, kExitEndOfScript);
    Picture p(r.shot("end"));
    ASSERT_TRUE(p.ok());
    // The beam starts one pixel right of START and keeps within the amplitude.
    EXPECT_GT(p.litInColumn(g.START + 1, g.BEAMTOP, g.BEAMBOTTOM), 0);
    EXPECT_EQ(p.litInColumn(g.START, 0, g.LOCPHOTY + 3 * g.gunHalf), 0);
    for (int x = g.START; x < g.X1LINE; ++x) {
        EXPECT_EQ(p.litInColumn(x, 0, g.BEAMTOP - 1), 0) << "x " << x;
        EXPECT_EQ(p.litInColumn(x, g.BEAMBOTTOM + 1, g.LOCPHOTY + 2 * g.gunHalf), 0) << "x " << x;
    }
    // The two waves have left the holes and stay in the band the frames erase.
    int waves = 0;
    for (int x = g.X1LINE + 1; x < g.plate; ++x) {
        waves += p.litInColumn(x, g.Y37, g.Y80);
        EXPECT_EQ(p.litInColumn(x, 0, g.Y37 - 1) + p.litInColumn(x, g.Y80 + 1, g.barrierBottom), 0)
            << "x " << x;
    }
    EXPECT_EQ(waves, g.wavePixels);
}

TEST_P(Scenery, PlateTurnsAndShowsEightyOneStripesInFiveBands) {
    const Geometry &g = GetParam();
    RunResult r = runLight(kLightTitle + "A 2 " + plateRun(), adapterArg(g)); // ends at page 6
    ASSERT_EQ(r.exitCode, kExitEndOfScript);
    EXPECT_EQ(pagesShown(r).back(), 6);
    Picture p(r.shot("end"));
    ASSERT_TRUE(p.ok());
    std::set<int> rows;
    for (int k = 0; k < 5; ++k) {
        for (int o : g.down) rows.insert(g.bands[k] + o);
        for (int o : g.up) rows.insert(g.bands[k] + o);
    }
    EXPECT_EQ(p.litInColumn(g.faceEdge, 1, g.barrierBottom - 1), g.barrierBottom - 1);
    EXPECT_EQ(p.litInColumn(g.faceEdge + 1, 0, g.barrierBottom), 0);
    for (int y = 1; y < g.barrierBottom; ++y) {
        int n = p.litInRow(y, g.plate + 1, g.faceEdge - 1);
        if (rows.count(y))
            EXPECT_GT(n, 0) << "stripe missing at y " << y;
        else
            EXPECT_EQ(n, 0) << "no stripe expected at y " << y;
    }
}

TEST_P(Scenery, CounterMovesSlotBySlotAndPlotsTheCounts) {
    const Geometry &g = GetParam();
    std::string keys = "A 3 " + E + R + rep(R, 5) + E + R + U + "<shot:slot1>" + E + R;
    for (int k = 1; k <= 4; ++k) keys += "<shot:move" + std::to_string(k) + "> " + R;
    keys += "<shot:slot5>" + E + kSp + "<shot:label>" + E;
    RunResult r = runLight(kLightTitle + keys, adapterArg(g));
    ASSERT_EQ(r.exitCode, kExitEndOfScript);
    int width = 40 * g.D, height = 2 * g.counterHalf;
    auto boxAt = [&](const Picture &p, int slot) {
        int y = g.slotStep * (slot - 1);
        return p.litInRow(y, g.counterX0 + 1, g.counterX0 + width - 1) == width - 1 &&
               p.litInColumn(g.counterX0, y + 1, y + height - 1) == height - 1;
    };
    const char *shots[] = {"slot1", "move1", "move2", "move3", "move4", "slot5"};
    const int slots[] = {1, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        Picture p(r.shot(shots[i]));
        ASSERT_TRUE(p.ok()) << shots[i];
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(boxAt(p, s), s == slots[i]) << shots[i] << " slot " << s;
    }
    Picture end(r.shot("label"));
    ASSERT_TRUE(end.ok());
    for (int y : g.zerosY) EXPECT_TRUE(end.lit(g.plotX0, y)) << "zero at y " << y;
    for (int i = 0; i < 3; ++i) {
        int dx = i == 1 ? g.peak : g.sidePeak;
        EXPECT_TRUE(end.lit(g.plotX0 + dx, g.peaksY[i])) << "peak at y " << g.peaksY[i];
        EXPECT_FALSE(end.lit(g.plotX0 + dx + 1, g.peaksY[i]));
    }
    for (const char *t : g.countsText) EXPECT_IN_TRACE(r.trace, std::string("text ") + t);
    EXPECT_EQ(pagesShown(r).back(), 13);
}

TEST_P(Scenery, ClicksComeFasterTheBrighterTheSlot) {
    const Geometry &g = GetParam();
    RunResult r = runLight(kLightTitle + "A 3 " + counterRun() + " Q Q", adapterArg(g));
    ASSERT_EQ(r.exitCode, kExitQuit);
    // Clicks between the right-arrow presses that move the counter in the counting pass.
    int from = r.find("The waves will  ");
    ASSERT_GE(from, 0);
    std::vector<int> counts;
    int clicks = -1;
    for (size_t i = size_t(from); i < r.trace.size(); ++i) {
        const std::string &l = r.trace[i];
        if (l == "key 77") {
            if (clicks >= 0) counts.push_back(clicks);
            clicks = 0;
        } else if (l == "sound 400" && clicks >= 0) {
            ++clicks;
        } else if (l.find("By this time you") != std::string::npos) {
            break;
        }
    }
    std::vector<int> expected =
        g.D == 2 ? std::vector<int>{1, 10, 10, 3} : std::vector<int>{0, 3, 5, 3};
    EXPECT_EQ(counts, expected);
}

TEST_P(Scenery, PhotonPairsFollowTheirPaths) {
    const Geometry &g = GetParam();
    std::string keys = "A 4 " + E + R + R + "<shot:in15>" + rep(R, 4) + "<shot:in62>" + E +
                       rep(R, 4) + "<shot:cancel62>" + E + U + E + U + E + U + "<shot:cancel15>" +
                       R + rep(U, 7) + "<shot:caught>" + E;
    RunResult r = runLight(kLightTitle + keys, adapterArg(g));
    ASSERT_EQ(r.exitCode, kExitEndOfScript);
    // A picture's first and last columns each hold one point, on its axis; where the other
    // picture covers the first column only the last one is checked.
    int last = g.D == 1 ? 41 : 78;
    auto placed = [&](const Picture &p, int x, int y, bool left) {
        int axis = y + g.hb;
        bool ends = p.lit(x + last, axis) && !p.lit(x + last + 1, axis);
        return ends && (!left || (p.lit(x, axis) && !p.lit(x - 1, axis)));
    };
    struct {
        const char *shot;
        const int *corners;
    } cases[] = {{"in15", g.inPhase15},
                 {"in62", g.inPhase62},
                 {"cancel62", g.cancel62},
                 {"cancel15", g.cancel15}};
    for (auto &c : cases) {
        Picture p(r.shot(c.shot));
        ASSERT_TRUE(p.ok()) << c.shot;
        bool covered = c.corners == g.cancel62 && g.D == 1; // the upper picture overlaps it
        EXPECT_TRUE(placed(p, c.corners[0], c.corners[1], true)) << c.shot << " upper";
        EXPECT_TRUE(placed(p, c.corners[2], c.corners[3], !covered)) << c.shot << " lower";
    }
    // Seven pushes bring the counter in front of the lower photon.
    Picture p(r.shot("caught"));
    ASSERT_TRUE(p.ok());
    int x = g.caught[0], y = g.caught[1], w = 40 * g.D, h = 2 * g.counterHalf;
    EXPECT_GE(p.litInRow(y, x + 1, x + w - 1), w * 3 / 4);
    EXPECT_GE(p.litInRow(y + h, x + 1, x + w - 1), w * 3 / 4);
    EXPECT_LE(p.litInRow(y - 1, x + 1, x + w - 1), w / 4);
    EXPECT_EQ(pagesShown(r).back(), 25);
}

INSTANTIATE_TEST_SUITE_P(Adapters, Scenery, ::testing::Values(VGA, kCgaGeometry),
                         [](const auto &test) { return std::string(test.param.adapter); });

// Key rules of the waits: each case runs a script from the second menu's A variant and names the
// pages it must end on, and whether control is back at the second menu when the script runs out.
struct KeyCase {
    const char *name;
    std::string keys;
    std::vector<int> lastPages;
    bool backAtMenu;
};

class KeyRules : public ::testing::TestWithParam<std::tuple<KeyCase, Geometry>> {};

TEST_P(KeyRules, WaitsTakeOnlyTheirKeys) {
    const auto &[c, g] = GetParam();
    RunResult r = runLight(kLightTitle + "A " + c.keys, adapterArg(g));
    ASSERT_EQ(r.exitCode, kExitEndOfScript) << r.err;
    std::vector<int> pages = pagesShown(r);
    ASSERT_GE(pages.size(), c.lastPages.size());
    std::vector<int> tail(pages.end() - long(c.lastPages.size()), pages.end());
    EXPECT_EQ(tail, c.lastPages);
    std::vector<std::string> texts = r.events("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().find("\" Q)uit      \"") != std::string::npos, c.backAtMenu)
        << texts.back();
}

const std::string toPage3 = E + R + rep(R, 5);
const std::string toPage5 = toPage3 + E + kSp + R + rep(R, 5);
const std::string toPage10 = E + R + rep(R, 5);
const std::string toPage13 = toPage10 + E + R + U + E + R + rep(R, 4) + E;
const std::string toPage17 = E + R + R + rep(R, 4);
const std::string toRun3 = toPage17 + E + rep(R, 4) + E + U + E + U + E + U;

INSTANTIATE_TEST_SUITE_P(
    Adapters, KeyRules,
    ::testing::Combine(
        ::testing::Values(
            KeyCase{"QAtPage1Returns", "1 Q", {1}, true},
            KeyCase{"RAtPage2StartsTheWaves", "1 " + E + "R" + rep(R, 5), {2, 3}, false},
            KeyCase{"PausesTakeOnlyTheRightArrow",
                    "1 " + E + R + "Q " + E + kSp + U + "M " + rep(R, 5),
                    {2, 3},
                    false},
            KeyCase{"Page3TakesOnlyEnter", "1 " + toPage3 + "Q " + kSp + R + E, {3, 4}, false},
            KeyCase{"Page4NeedsSpaceThenRight",
                    "1 " + toPage3 + E + R + kSp + R + rep(R, 5) + E,
                    {5, 6},
                    false},
            KeyCase{"Page5GoesOnWithAnyFirstKey", "1 " + toPage5 + "x", {5, 6}, false},
            KeyCase{"Page5AfterARightArrowWantsEnterQOrDown",
                    "1 " + toPage5 + R + "x " + kSp + "<Down>",
                    {5, 6},
                    false},
            KeyCase{"Page5Q", "1 " + toPage5 + R + "q", {5}, true},
            KeyCase{"TypedAheadKeyEndsThePasses",
                    "2 " + toPage3 + E + kSp + R + "<wait:0>" + kSp,
                    {3, 4, 6},
                    true},
            KeyCase{
                "Page6TakesSpaceOrQInEitherCase", "2 " + toPage5 + E + "x " + E + "q", {6}, true},
            KeyCase{"Page10EnterOrQGoesOnWithoutQuitting",
                    "3 " + E + R + rep(R, 5) + "Q " + R,
                    {10, 9},
                    false},
            KeyCase{"LetterHCountsAsUpAtPage9", "3 " + toPage10 + E + R + "h", {9, 11}, false},
            KeyCase{"QAtPage9Returns", "3 " + toPage10 + E + R + "Q", {9}, true},
            KeyCase{"RAtPage13RepeatsAfterTheLabelWait",
                    "3 " + toPage13 + "R " + E + "Q",
                    {12, 13, 7},
                    true},
            KeyCase{"Run1PausesTakeOnlyTheRightArrow",
                    "4 " + E + R + R + U + "Q " + rep(R, 4),
                    {16, 17},
                    false},
            KeyCase{
                "LaterPausesTakeTheUpArrowToo", "4 " + toPage17 + E + rep(U, 4), {17, 18}, false},
            KeyCase{"QAtPage19Returns", "4 " + toPage17 + E + rep(R, 4) + E + "Q", {18, 19}, true},
            KeyCase{"CounterPushesIgnoreLowerCaseH",
                    "4 " + toRun3 + R + "h h h h h h h h",
                    {23},
                    false},
            KeyCase{"CounterPushesTakeUpperCaseH",
                    "4 " + toRun3 + R + "h H H H H H H H",
                    {23, 24},
                    false},
            KeyCase{"BlinkKeyPassesPage26",
                    "4 " + toRun3 + R + rep(U, 7) + E + U + "<wait:1200>" + E,
                    {25, 26, 27},
                    false},
            KeyCase{"UpArrowAtPage27LeadsToTheNotes",
                    "4 " + toRun3 + R + rep(U, 7) + E + U + "<wait:1200>" + E + U + kSp + E + kSp,
                    {27, 0, 0, 0},
                    true},
            KeyCase{"TypedAheadKeySkipsTheLaterRuns",
                    "4 " + toPage17 + E + "<wait:0> x" + R + kSp,
                    {16, 17},
                    true},
            KeyCase{"ResearchPagesWaitForTheirKeys",
                    "5 " + E + "Q " + kSp + kSp + E + E + kSp,
                    {0, 0, 0},
                    true}),
        ::testing::Values(VGA, kCgaGeometry)),
    [](const auto &test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).adapter;
    });

// The first line of every page, and the prompt it shows.
const char *const kFirstLines[27] = {
    "This screen will", "through the two ", "These two waves ", "The waves that  ",
    "The lower wave  ", "When the plate  ", "This time the   ", "Push the waves  ",
    "Now if you push ", "The clicks have ", "The waves will  ", "By this time you",
    "the waves shown ", "You will now see", "When you press  ", "The one photon  ",
    "Since the two   ", "You now see that", "So that you can ", "One of the laws ",
    "Use a law called", "Cancellation is ", "Now send the two", "As you pressed  ",
    "the upper one?  ", "So it seems that", "it ceases to be "};
const char *const kEnterPrompt = "PRESS THE ENTER KEY OR  Q)UIT             ";
const char *const kUpPrompt = "PRESS THE UP ARROW  KEY  OR Q)UIT      ";
const char *const kThenRight = "PRESS THE ENTER KEY THEN RIGHT ARROW      ";
const char *const kPlainEnter = "PRESS THE  ENTER  KEY        ";
const char *const kRightOrQ = "PRESS RIGHT ARROW KEY  OR Q)UIT";
const char *const kPrompts[27] = {kPlainEnter,
                                  "PRESS THE RIGHT ARROW KEY        ",
                                  kPlainEnter,
                                  "PRESS SPACE THEN RIGHT ARROW",
                                  kPlainEnter,
                                  "PRESS SPACE  OR Q)UIT",
                                  kPlainEnter,
                                  kRightOrQ,
                                  kUpPrompt,
                                  kThenRight,
                                  kThenRight,
                                  kEnterPrompt,
                                  "PRESS SPACE OR R)EPEAT OR Q)UIT      ",
                                  kEnterPrompt,
                                  kRightOrQ,
                                  kThenRight,
                                  kThenRight,
                                  kEnterPrompt,
                                  kUpPrompt,
                                  kEnterPrompt,
                                  kUpPrompt,
                                  kEnterPrompt,
                                  kUpPrompt,
                                  kEnterPrompt,
                                  kUpPrompt,
                                  kEnterPrompt,
                                  "PRESS UPARROW OR R)ESEARCH OR Q)UIT      "};

class WholeMystery : public ::testing::TestWithParam<Geometry> {};

TEST_P(WholeMystery, ShowsAllPagesWithTheirPromptsAndGivesBackItsMemory) {
    const Geometry &g = GetParam();
    std::vector<std::string> args = adapterArg(g);
    args.push_back("--trace-heap");
    RunResult r = runLight(
        kLightTitle + "A 1 " + plateRun() + kSp + counterRun() + mysteryRun() + " Q Q", args);
    ASSERT_EQ(r.exitCode, kExitQuit) << r.err;
    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13};
    for (int n = 14; n <= 27; ++n) expected.push_back(n);
    for (int n = 0; n < 3; ++n) expected.push_back(0);
    EXPECT_EQ(pagesShown(r), expected);

    std::string promptAt =
        std::to_string(10 * g.D) + " " + std::to_string(g.D == 2 ? 457 : 190) + " ";
    for (size_t i = 0; i < r.trace.size(); ++i) {
        if (r.trace[i].rfind("page ", 0) != 0) continue;
        std::vector<std::string> lines = pageLines(r.trace[i]);
        int n = pageNumber(r.trace[i]);
        if (n == 0) {
            // A research page: 23 lines of 35 characters and the blank last row; on 200 lines
            // its 23rd line, blank on every page, is left out.
            const size_t kept = g.D == 1 ? 22 : 23;
            ASSERT_EQ(lines.size(), kept + 1);
            for (size_t k = 0; k < kept; ++k) EXPECT_EQ(lines[k].size(), 35u);
            continue;
        }
        ASSERT_EQ(lines.size(), 13u) << "page " << n;
        for (int k = 0; k < 12; ++k) EXPECT_EQ(lines[size_t(k)].size(), 16u) << "page " << n;
        EXPECT_EQ(lines[0], kFirstLines[n - 1]);
        std::string last = lines[11], num = std::to_string(n);
        EXPECT_EQ(last.substr(16 - num.size()), num);
        ASSERT_LT(i + 1, r.trace.size());
        EXPECT_EQ(r.trace[i + 1], "text " + promptAt + std::to_string(g.D == 2 ? 14 : 2) + " \"" +
                                      kPrompts[n - 1] + "\"")
            << "page " << n;
    }

    // Everything the lessons took is given back on the way to the entry menu.
    std::vector<std::string> heap = r.events("heap");
    ASSERT_EQ(heap.size(), 2u);
    EXPECT_EQ(heap[1], heap[0]);
}

TEST_P(WholeMystery, ResearchPagesShareOneCentredWindow) {
    const Geometry &g = GetParam();
    RunResult r = runLight(kLightTitle + "A 5 " + kSp + E + kSp + " Q Q", adapterArg(g));
    ASSERT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 3u);
    auto corners = [](const std::string &p) { return p.substr(0, p.find('"')); };
    EXPECT_EQ(corners(pages[1]), corners(pages[0]));
    EXPECT_EQ(corners(pages[2]), corners(pages[0]));
    EXPECT_EQ(pageLines(pages[0])[0], "Although the simple imaginary ex-  ");
    EXPECT_EQ(pageLines(pages[1])[0], "detectors. They are described in   ");
    EXPECT_EQ(pageLines(pages[2])[0], "For non physicists:                ");
    std::string at = g.D == 2 ? "40 455 " : "20 189 ";
    std::vector<std::string> texts = r.events("text");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        at + (g.D == 2 ? "14" : "2") + " \"PRESS SPACE TO CONTINUE, or Q)UIT\""),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        at + (g.D == 2 ? "14" : "2") + " \"ENTER TO CONTINUE, or Q)UIT\""),
              texts.end());
}

INSTANTIATE_TEST_SUITE_P(Adapters, WholeMystery, ::testing::Values(VGA, kCgaGeometry),
                         [](const auto &test) { return std::string(test.param.adapter); });

} // namespace
