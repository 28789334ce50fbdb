// The particle tutorials, the tutorial loop, the summary and the appendix, through the harness.

#include "support/harness.h"

#include "../framework/png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string START = "<Enter><Enter>";
// The key that lets the automatic marking start must be waiting while the cursor blinks.
const std::string GO = "<wait:1><Enter>";

// The keys of each lesson up to its result page, and the result page's Enter.
const std::string kOmegaKeys = "<Space><Enter><Space><Enter>" + GO + "<Enter>";
const std::string kXiKeys = "<Enter>" + GO + "<Enter>";
const std::string kLambdaKeys = "<Enter>" + GO + "<Enter>" + "<Space>" + GO + "<Enter>" +
                                "<Enter>" + GO + "<Enter>" + "<Space>" + GO + "<Enter>" +
                                "<Enter><Space>";
const std::string kKaonKeys = "<Enter><Enter>" + GO + "<Enter>";
const std::string kMuonKeys = "<Enter><Enter>" + GO + "<Enter>" + "<Enter>"; // and the afterword

std::vector<std::string> resultLines(const RunResult &r, const std::string &start) {
    std::vector<std::string> out;
    for (const auto &t : r.events("text"))
        if (t.find(start) != std::string::npos) out.push_back(t);
    return out;
}

// A text as the trace shows it: in double quotes.
std::string quotedText(const std::string &t) {
    return "\"" + t + "\"";
}

struct Lesson {
    const char *name;
    std::string key, keys;
    std::vector<std::string> radius, mass, particle;
};

class OneTutorial : public ::testing::TestWithParam<Lesson> {};

TEST_P(OneTutorial, MarksSearchesAndShowsItsResult) {
    const Lesson &l = GetParam();
    RunResult r = runMass(START + l.key + l.keys + "NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> radius = resultLines(r, "\"A SPHERE OF RADIUS ");
    std::vector<std::string> mass = resultLines(r, "\"939.55, AND THE NEW SPHERE WOULD BE ");
    std::vector<std::string> particle = resultLines(r, "\"MEV COMPARED TO THE ");
    ASSERT_EQ(radius.size(), l.radius.size());
    ASSERT_EQ(mass.size(), l.mass.size());
    ASSERT_EQ(particle.size(), l.particle.size());
    for (size_t i = 0; i < radius.size(); ++i) {
        EXPECT_EQ(radius[i], "50 25 15 \"A SPHERE OF RADIUS " + l.radius[i] + " IF THE UNIT\"");
        EXPECT_EQ(mass[i], "50 420 15 \"939.55, AND THE NEW SPHERE WOULD BE " + l.mass[i] + "\"");
        EXPECT_EQ(particle[i],
                  "50 440 15 \"MEV COMPARED TO THE " + l.particle[i] + "--PRESS ENTER\"");
    }
    EXPECT_IN_TRACE(r.trace, quotedText("      DO YOU WANT TO REPEAT TUTOR OR PARTS? Y/N "));
    EXPECT_EQ(r.events("text").back(), "60 370 15 \"A     APPENDIX\"");
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, OneTutorial,
    ::testing::Values(
        Lesson{"Omega", "O", kOmegaKeys, {"1732.050"}, {"1627.348"}, {"OMEGA AT 1672.5"}},
        Lesson{"Xi", "x", kXiKeys, {"1375.443"}, {"1292.297"}, {"XI  AT  1314.9"}},
        Lesson{"Sigma", "S", kXiKeys, {"1270.392"}, {"1193.597"}, {"SIGMA   1197.47"}},
        Lesson{"Lambda",
               "Y",
               kLambdaKeys,
               {"1154.700", "1190.569", "1203.870", "1190.569"},
               {"1084.898", "1118.599", "1131.096", "1118.599"},
               {"LAMDA AT 1115.5", "LAMDA AT 1115.5", "LAMDA AT 1115.5", "LAMDA AT 1115.5"}},
        Lesson{"Eta", "E", kXiKeys, {"577.350"}, {"542.449"}, {"ETA  AT  548.8 "}},
        Lesson{"Pion", "p", kXiKeys, {"154.700"}, {"145.348"}, {"PION AT 139.58"}},
        Lesson{"Kaon", "K", kKaonKeys, {"527.525"}, {"495.636"}, {"KAON AT 497.75"}},
        Lesson{"Muon", "M", kMuonKeys, {"224.741"}, {"211.155"}, {"MUON AT 105.66"}}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(Tutorials, AllEightInOrderThenTheRepeatQuestion) {
    std::string keys = START + "T" + kOmegaKeys + kXiKeys + kXiKeys + kLambdaKeys + kXiKeys +
                       kXiKeys + kKaonKeys + kMuonKeys + "NQ";
    RunResult r = runMass(keys);
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> order;
    for (const auto &t : resultLines(r, "\"MEV COMPARED TO THE "))
        order.push_back(t.substr(t.find("THE ") + 4, 6));
    EXPECT_EQ(order,
              (std::vector<std::string>{"OMEGA ", "XI  AT", "SIGMA ", "LAMDA ", "LAMDA ", "LAMDA ",
                                        "LAMDA ", "ETA  A", "PION A", "KAON A", "MUON A"}));
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS").size(), 1u);
    EXPECT_NOT_IN_TRACE(r.trace, quotedText("PARTICLE ACTUAL MASS  FLOXENMASS PERCENTAGE ERROR"));
    // The afterword of the muon, 14 lines from 120 down.
    EXPECT_IN_TRACE(r.trace,
                    "text 20 120 15 \"A STRANGE THING OCCURED HERE. THE EARLY DISCOVERED\"");
    EXPECT_IN_TRACE(r.trace,
                    "text 20 380 15 \"THE GAME COMES LATER !.  PRESS ENTER or Q to quit\"");
}

TEST(Tutorials, QInsideTheSequenceReturnsToTheMenuWithoutTheQuestion) {
    RunResult r = runMass(START + "T" + kOmegaKeys + "qQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(resultLines(r, "\"MEV COMPARED TO THE ").size(), 1u);
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS"), std::vector<std::string>{});
    EXPECT_EQ(resultLines(r, "\"FIRST MENU\"").size(), 2u);
}

TEST(Tutorials, LowerCaseQOnTheResultLineQuits) {
    RunResult r = runMass(START + "X<Enter>" + GO + "q<Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS"), std::vector<std::string>{});
    EXPECT_EQ(resultLines(r, "\"FIRST MENU\"").size(), 2u);
}

TEST(Tutorials, SpaceAtTheWaitingPromptStopsTheSearchAtOnce) {
    RunResult r = runMass(START + "X<Enter><wait:1><Space><Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, quotedText("A SPHERE OF RADIUS 1.000 IF THE UNIT"));
}

TEST(Tutorials, RepeatShowsTheMenuAndGameLeadsBackToTheQuestion) {
    RunResult r = runMass(START + "X" + kXiKeys + "Y" + "G" + "NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS").size(), 2u);
    EXPECT_NOT_IN_TRACE(r.trace, quotedText("WITH ARROW KEYS, MOVE THE CURSOR, NOW SHOWING"));
    EXPECT_EQ(resultLines(r, "\"FIRST MENU\"").size(), 3u);
}

TEST(Tutorials, AppendixChosenInTheRepeatedMenuRunsAfterTheLoop) {
    RunResult r = runMass(START + "X" + kXiKeys + "YA" + "N" + "<Enter><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS").size(), 2u);
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_HAS(pages[1], "APPENDIX 1");
}

TEST(Tutorials, QAtTheFirstScreenEndsTheLesson) {
    RunResult r = runMass(START + "OqQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_NOT_IN_TRACE(r.trace, quotedText("WAIT FOR YOUR PROGRAM TO SOLVE THE"));
    EXPECT_EQ(resultLines(r, "\"FIRST MENU\"").size(), 2u);
}

TEST(Tutorials, KaonPictureAndItsShiftedResultCircle) {
    RunResult r = runMass(START + "K" + "<Enter><Enter>" + GO + "<shot:kaon><Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, quotedText("HIDDEN IN THE WALLS OF THE TRENCH IS THE KAON,"));
    EXPECT_IN_TRACE(r.trace, quotedText("VERTICAL CENTER OF THE SCREEN.--PRESS ENTER"));
    EXPECT_IN_TRACE(r.trace, quotedText("NOW A TANGENT SPHERE WILL RESULT--PRESS ENTER."));
}

TEST(Summary, TableNotesAndTwoPages) {
    RunResult r = runMass(START + "Z<Enter><Enter><Enter>NQ");
    EXPECT_EQ(r.exitCode, kExitQuit);
    EXPECT_IN_TRACE(r.trace, "text 50 30 15 \"PARTICLE ACTUAL MASS  FLOXENMASS PERCENTAGE ERROR\"");
    // Each figure in its column, the points (or the ends of whole numbers) under each other:
    // figures with as many whole digits start at one x, those with fewer further right.
    auto xOf = [&](int y, const std::string &figure) {
        std::string tail = " " + std::to_string(y) + " 15 \"" + figure + "\"";
        for (const std::string &l : r.events("text"))
            if (l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
                return std::atoi(l.c_str());
        ADD_FAILURE() << "no \"" << figure << "\" written at y " << y;
        return -1000;
    };
    struct Column {
        const char *upper;
        int upperY;
        const char *lower;
        int lowerY;
        bool fewerDigits; // the lower has fewer whole digits: it starts further right
    } columns[] = {{"1672", 70, "1314.9", 90, false},      {"1672", 70, "548.8", 210, true},
                   {"548.8", 210, "105.66*", 270, false},  {"1627.348", 70, "1292.297", 90, false},
                   {"1627.348", 70, "542.449", 210, true}, {"542.449", 210, "145.348", 250, false},
                   {"-2.67", 70, "-1.15", 210, false},     {"-2.67", 70, "+4.13", 250, false}};
    for (const Column &c : columns) {
        const int upper = xOf(c.upperY, c.upper), lower = xOf(c.lowerY, c.lower);
        if (c.fewerDigits)
            EXPECT_GT(lower, upper) << "\"" << c.lower << "\" against \"" << c.upper << "\"";
        else
            EXPECT_EQ(lower, upper) << "\"" << c.lower << "\" under \"" << c.upper << "\"";
    }
    EXPECT_IN_TRACE(r.trace,
                    "text 10 360 15 \" THE 2. THE ELECTRON IS ALSO A LEPTON-PRESS ENTER\"");
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 3u); // the introductory page and the two summary pages
    EXPECT_STARTS(pages[1], "100 290 ");
    EXPECT_HAS(pages[1], "\"THE TABLE ABOVE SHOWS EACH AMOUNT   \"");
    EXPECT_HAS(pages[1], "\"                      PRESS ENTER   \"");
    EXPECT_STARTS(pages[2], "0 20 ");
    EXPECT_HAS(pages[2], "\"THE MOST NOTABLE FAILURE OF THIS SCHEME IS THAT ONLY\"");
    EXPECT_HAS(pages[2], "MASS 1296.139 MEV");
    EXPECT_HAS(pages[2], "EIGHT-FOLD WAY");
    EXPECT_HAS(pages[2], "\"CONCEPT THAT GEOMETRY IS IMPORTANT.  PRESS ENTER.  \"");
    EXPECT_EQ(resultLines(r, "REPEAT TUTOR OR PARTS").size(), 1u);
}

TEST(Appendix, TwoPages) {
    RunResult r = runMass(START + "A<Enter><Enter>Q");
    EXPECT_EQ(r.exitCode, kExitQuit);
    std::vector<std::string> pages = r.events("page");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_STARTS(pages[1], "0 20 ");
    EXPECT_HAS(pages[1], "\"HADRONS.............................................\"");
    EXPECT_HAS(pages[1], "LAMBDA+c 2285.2");
    EXPECT_HAS(pages[1], "Ds+ 1969");
    EXPECT_HAS(pages[1], "\"FOR THE SECOND APPENDIX                  PRESS ENTER\"");
    EXPECT_STARTS(pages[2], "60 100 ");
    EXPECT_HAS(pages[2], "\" SOME ATTEMPTS AT THE RATIO Mp/Me  \"");
    EXPECT_EQ(resultLines(r, "\"FIRST MENU\"").size(), 2u);
}

// The omega's sphere touches both marked spheres of level 4: in the column through its centre
// the thick outline of each marked sphere runs into its own, so the first lit band above and
// below its centre is wider than one outline (3 rows). Circles are drawn round on the 350-line
// screen; their centres must be scaled alike, or the sphere floats clear of its spheres.
TEST(Tutorials, TheFoundSphereTouchesItsSpheresOnEveryScreenHeight) {
    for (const char *adapter : {"vga", "ega"}) {
        RunResult r = runMass(START + "O<Space><Enter><Space><Enter>" + GO,
                              {std::string("--adapter=") + adapter});
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPng(r.shot("end"), w, h, px)) << adapter;
        const uint32_t bg = px[size_t(h - 1) * size_t(w)];
        const int x = 411, centre = h / 2;
        auto lit = [&](int y) { return px[size_t(y) * size_t(w) + x] != bg; };
        for (int step : {-1, 1}) {
            int y = centre;
            while (y > 0 && y < h - 1 && !lit(y)) y += step;
            int from = y;
            while (y > 0 && y < h - 1 && lit(y)) y += step;
            int rows = std::abs(y - from);
            EXPECT_GE(rows, 4) << adapter << ": expected the found sphere's outline to run into "
                               << "the marked sphere's " << (step < 0 ? "above" : "below")
                               << " it in column " << x << "; the first band from row " << from
                               << " is " << rows << " rows wide, one outline alone";
        }
    }
}

} // namespace
