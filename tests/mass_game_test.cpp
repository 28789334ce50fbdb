// The sphere-mass program through the headless harness: start-up, the first menu, the game with
// its marking dialogue, and a long run of random keys.

#include "support/harness.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string START = "<Enter><Enter>"; // the title box and the introductory page

// Arrow presses while the cursor blinks: each must already be waiting when a blink ends.
std::string arrows(const char *key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string("<wait:1><") + key + ">";
    return s;
}
const std::string kEnterCursor = "<wait:1><Enter>";

// A text as the trace shows it: in double quotes.
std::string quotedText(const std::string &t) {
    return "\"" + t + "\"";
}
bool hasText(const RunResult &r, const std::string &t) {
    for (const auto &e : r.events("text"))
        if (e.find(quotedText(t)) != std::string::npos) return true;
    return false;
}
int countText(const RunResult &r, const std::string &t) {
    int n = 0;
    for (const auto &e : r.events("text"))
        if (e.find(quotedText(t)) != std::string::npos) ++n;
    return n;
}

TEST(MassStart, TitleIntroductionAndEveryMenuEntry) {
    RunResult r = runMass(START + "q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(r.trace.front(), "start vga 639 479");
    EXPECT_IN_TRACE(r.trace, "\"  FLOXENMASS!\"");
    EXPECT_IN_TRACE(r.trace, "text 324 337 14 \"PRESS ENTER TO CONTINUE,Q)UIT\"");
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_STARTS(pages[0], "0 20 ");
    EXPECT_HAS(pages[0], "\"MODERN PARTICLE PHYSICISTS ARE FRANTICALLY TRYING TO\"");
    EXPECT_HAS(pages[0], "PRESS ENTER \"");
    static const char *const menu[] = {"40 10 15 \"FIRST MENU\"",
                                       "40 50 15 \"A TRIP INTO A SPACE OF SPHERES\"",
                                       "60 70 15 \"PRESS ONE LETTER\"",
                                       "60 110 15 \"T     TUTORIAL\"",
                                       "60 130 15 \"O     OMEGA\"",
                                       "60 150 15 \"X     XI\"",
                                       "60 170 15 \"S     SIGMA\"",
                                       "60 190 15 \"Y     LAMBDA\"",
                                       "60 210 15 \"E     ETA\"",
                                       "60 230 15 \"K     KAON\"",
                                       "60 250 15 \"P     PION\"",
                                       "60 270 15 \"M     MUON\"",
                                       "60 290 15 \"Z     TUTORIAL SUMMARY\"",
                                       "60 310 15 \"L     LEPTONS\"",
                                       "60 330 15 \"G     GAME TIME\"",
                                       "60 350 15 \"Q     QUIT\"",
                                       "60 370 15 \"A     APPENDIX\""};
    std::vector<std::string> texts = r.events("text");
    int first = -1;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == menu[0]) first = int(i);
    ASSERT_GE(first, 0);
    ASSERT_GE(texts.size(), size_t(first) + 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(texts[size_t(first + i)], menu[i]);
    EXPECT_EQ(r.trace.back(), "exit 0");
}

TEST(MassStart, KeysOutsideTheMenuDoNothing) {
    // Digits, signs, arrows (whose scan codes read as letters) and Enter are ignored.
    RunResult r = runMass(START + "19#<Left><Right><Down><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countText(r, "FIRST MENU"), 1);
    EXPECT_NOT_IN_TRACE(r.trace, "HIDDEN IN THE WALLS"); // left arrow's code is K's
}

TEST(MassStart, LeptonKeyReturnsToTheMenu) {
    // The lesson: its first page, the model drawn and saved, stopped, then q at page 2.
    RunResult r = runMass(START + "l<Enter><Enter><wait:1><Enter>qQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countText(r, "FIRST MENU"), 2);
}

TEST(MassGame, InstructionsAndCursorBoxWaitForEnterOnly) {
    RunResult r = runMass(START + "GqX<Space><shot:box>");
    EXPECT_EQ(r.exitCode, kExitEndOfScript); // still waiting at the cursor box
    EXPECT_IN_TRACE(r.trace, "text 20 5 15 \"WITH ARROW KEYS, MOVE THE CURSOR, NOW SHOWING\"");
    EXPECT_IN_TRACE(r.trace, "text 20 460 15 \"LOWER SCREEN).  PRESS ENTER\"");
    EXPECT_NOT_IN_TRACE(r.events("text"), quotedText("KEEP MOVING THE CURSOR UNTIL YOU ARE IN"));
    EXPECT_EQ(compareGolden(r.shot("box"), "mass_planview"), "");
}

TEST(MassGame, TwoMarksGiveTheEtaSpaceAndItsCoordinates) {
    std::string keys = START + "G<Enter>" + arrows("Down", 10) + kEnterCursor + "YY" +
                       arrows("Up", 20) + kEnterCursor + "YN" + "<Enter>" + "r<Enter>" + "Q";
    RunResult r = runMass(keys);
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, "text 50 25 15 \"A SPHERE OF RADIUS 577.350 IF THE UNIT SPHERE\"");
    EXPECT_IN_TRACE(r.trace,
                    "text 50 420 15 \"THEN THE \\\"MASS\\\" YOU FOUND IS  542.449 MEV. \"");
    EXPECT_IN_TRACE(r.trace, "text 60 460 15 \"     DO YOU WANT TO REPEAT THE GAME? Y/N \"");
    // R: the found sphere, on the centre plane between the two level-2 spheres.
    EXPECT_IN_TRACE(r.trace, "text 202 380 15 \"4000.000\"");
    EXPECT_IN_TRACE(r.trace, "text 234 400 15 \"0.000\"");
    EXPECT_IN_TRACE(r.trace, "text 346 400 15 \"2632.988\"");
    EXPECT_IN_TRACE(r.trace, "text 545 400 15 \"577.350\"");
    EXPECT_EQ(countText(r, "FIRST MENU"), 2);
}

TEST(MassGame, OneMarkIsRefusedBeforeAnySearch) {
    RunResult r =
        runMass(START + "G<Enter>" + arrows("Down", 10) + kEnterCursor + "YN" + "<Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, "text 0 10 15 \"YOU HAVE MARKED LESS THAN 2 OR MORE THAN 4 SPHERES\"");
    EXPECT_IN_TRACE(r.trace,
                    "text 0 420 15 \"OR YOU HAVE MARKED SPHERES FOR WHICH THERE IS NO  \"");
    EXPECT_NOT_IN_TRACE(r.events("text"),
                        quotedText("THE SPACE BETWEEN THE MARKED SPHERES ALLOWS"));
}

TEST(MassGame, TheSameSphereTwiceIsRefusedBeforeAnySearch) {
    // The start point falls on the marked centre.
    RunResult r = runMass(START + "G<Enter>" + arrows("Down", 10) + kEnterCursor + "YY" +
                          kEnterCursor + "YN" + "<Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.events("text"),
                    quotedText("TANGENT SPHERE-DO A BETTER JOB OF MARKING AND--PRESS ENTER"));
    EXPECT_NOT_IN_TRACE(r.events("text"),
                        quotedText("THE SPACE BETWEEN THE MARKED SPHERES ALLOWS"));
}

TEST(MassGame, AFifthMarkIsRefusedAsTooMany) {
    std::string keys = START + "G<Enter>" + arrows("Down", 10);
    for (int i = 0; i < 4; ++i) keys += kEnterCursor + "YY";
    keys += kEnterCursor + "Y" + "<Enter>NQ";
    RunResult r = runMass(keys);
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countText(r, " DO YOU HAVE ANOTHER SPHERE TO TOUCH?--Y/N (LIMIT 4)"), 4);
    EXPECT_IN_TRACE(r.events("text"),
                    quotedText("YOU HAVE MARKED LESS THAN 2 OR MORE THAN 4 SPHERES"));
}

TEST(MassGame, NoToCorrectTakesTheMarkBack) {
    RunResult r =
        runMass(START + "G<Enter>" + arrows("Down", 10) + kEnterCursor + "N" + kEnterCursor + "Q");
    EXPECT_EQ(r.exitCode, kExitEndOfScript);
    std::vector<std::string> texts = r.events("text");
    int drawn = -1, erased = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == "165 263 15 \"X\"" && drawn < 0) drawn = int(i);
        if (texts[i] == "165 263 0 \"X\"") erased = int(i);
    }
    EXPECT_GE(drawn, 0);
    EXPECT_GT(erased, drawn);
    EXPECT_EQ(countText(r, "CORRECT? Y/N or enter Q to quit"), 2);
}

// Where the cursor stands when Enter marks it: refused with the four-line message, or taken
// as a mark (a place that designates no sphere is taken, and the search reports it).
struct PlaceCase {
    const char *name;
    std::string moves;
    bool refused;
};

class MarkingPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MarkingPlaces, RefusedOrTaken) {
    const PlaceCase &c = GetParam();
    RunResult r = runMass(START + "G<Enter>" + c.moves + kEnterCursor + "<Enter>");
    bool refused = hasText(r, "YOUR ARE NOT IN THE BEST MARKING AREA -- PUT YOUR") &&
                   hasText(r, "TER OF THE SCREEN.--PRESS ENTER");
    EXPECT_EQ(refused, c.refused);
    EXPECT_IN_TRACE_IF(r.events("text"), quotedText("YOU HAVE ENTERED THE SPHERE MARKED WITH X."),
                       !c.refused);
}

INSTANTIATE_TEST_SUITE_P(Places, MarkingPlaces,
                         ::testing::Values(PlaceCase{"LevelTwo", arrows("Down", 10), false},
                                           PlaceCase{"ItsMirror", arrows("Up", 10), false},
                                           PlaceCase{"ParityColumn3Row2",
                                                     arrows("Left", 10) + arrows("Down", 10), true},
                                           PlaceCase{"RowValue12", arrows("Down", 12), true},
                                           PlaceCase{"RowValue2", arrows("Down", 2), true},
                                           PlaceCase{"MiddleLineEmptyCell", "", false},
                                           PlaceCase{"LeftOfTheTable", arrows("Left", 40), true},
                                           PlaceCase{"BelowTheTable", arrows("Down", 41), true},
                                           PlaceCase{"RightOfTheTable", arrows("Right", 90), true}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST(MassGame, RefusedPlaceLetsTheUserTryAgain) {
    RunResult r = runMass(START + "G<Enter>" + arrows("Down", 2) + kEnterCursor + "x<Enter>" +
                          arrows("Down", 8) + kEnterCursor + "Y");
    EXPECT_IN_TRACE(r.trace, "text 20 460 15 \"TER OF THE SCREEN.--PRESS ENTER\"");
    EXPECT_EQ(countText(r, "KEEP MOVING THE CURSOR UNTIL YOU ARE IN"), 2);
    EXPECT_IN_TRACE(r.events("text"),
                    quotedText(" DO YOU HAVE ANOTHER SPHERE TO TOUCH?--Y/N (LIMIT 4)"));
}

TEST(MassGame, AMarkOnNoSphereStopsTheSearchWithAMessage) {
    // The middle line designates no sphere: taken, then reported by the search.
    RunResult r = runMass(START + "G<Enter>" + arrows("Down", 10) + kEnterCursor + "YY" +
                          arrows("Up", 10) + kEnterCursor + "YN" + "<Enter><Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.events("text"), quotedText("TRY THAT AGAIN---PRESS ENTER"));
    EXPECT_IN_TRACE(r.events("text"), quotedText("A SPHERE OF RADIUS 1.000 IF THE UNIT SPHERE"));
}

TEST(MassGame, WrongKeysInTheCursorStepShowTheHint) {
    RunResult r = runMass(START + "G<Enter><wait:1>x" + kEnterCursor + "Q");
    EXPECT_IN_TRACE(r.trace, "text 0 440 15 \"USE ARROW KEYS TO MOVE THE CURSOR--\"");
    EXPECT_IN_TRACE(r.trace, "text 0 460 15 \"TRY USING ARROWS AGAIN.\"");
}

TEST(MassGame, QWhileMarkingEndsTheGame) {
    RunResult r = runMass(START + "G<Enter><wait:1>qQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(countText(r, "FIRST MENU"), 2);
    EXPECT_NOT_IN_TRACE(r.events("text"),
                        quotedText("YOUR PROGRAM IS CALCULATING A SPHERE THAT TOUCHES THE"));
}

TEST(MassGame, FourMarksWithoutASolutionRunUntilSpace) {
    // [1,1,1], its mirror, [5,1,1] and [2,1,4]: no sphere touches all four.
    std::string keys = START + "G<Enter>" + arrows("Left", 30) + arrows("Down", 5) + kEnterCursor +
                       "YY" + arrows("Up", 10) + kEnterCursor + "YY" + arrows("Right", 80) +
                       arrows("Down", 10) + kEnterCursor + "YY" + arrows("Left", 30) +
                       arrows("Down", 15) + kEnterCursor + "YN" + "<wait:3000><Space><Enter>NQ";
    RunResult r = runMass(keys);
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> texts = r.events("text");
    int readouts = 0;
    for (const auto &t : texts)
        if (t.rfind("20 60 15 ", 0) == 0) ++readouts;
    EXPECT_EQ(readouts, 7822); // it kept searching until Space, showing the radius as it went
    EXPECT_IN_TRACE(r.events("text"), quotedText("COMPARE IT TO A KNOWN PARTICLE --PRESS ENTER"));
}

TEST(MassGame, RandomKeysNeverBreakIt) {
    std::mt19937 rng(20);
    static const char *const pool[] = {"<Enter>", "<Space>", "<Esc>",       "<Up>",  "<Down>",
                                       "<Left>",  "<Right>", "<Backspace>", "<Tab>", "<lt>"};
    const std::string letters = "AEGKLMOPSTXYZNRQaegy0129.";
    for (int run = 0; run < 4; ++run) {
        std::string keys = START;
        for (int i = 0; i < 400; ++i) {
            int k = int(rng() % 3);
            // Every key waits a little, so that a search or a blinking cursor sees it too.
            keys += "<wait:" + std::to_string(rng() % 300) + ">";
            if (k == 0)
                keys += pool[rng() % 10];
            else
                keys += letters[rng() % letters.size()];
        }
        RunResult r = runMass(keys, {run % 2 ? "--adapter=cga" : "--adapter=vga"});
        EXPECT_TRUE(r.exitCode == kExitQuit || r.exitCode == kExitEndOfScript ||
                    r.exitCode == kExitStalled)
            << "exit " << r.exitCode << " " << r.err;
        EXPECT_LACKS(r.err, "runtime error");
        EXPECT_LACKS(r.err, "AddressSanitizer");
        for (const auto &t : r.events("text")) EXPECT_LACKS(t, "nan");
    }
}

} // namespace
