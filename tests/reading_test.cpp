// Whole lessons read as a blind learner hears them: the transcript with --describe of the
// Beginning chain, the second and third mysteries, two tutorials, the lepton lesson and the game,
// on VGA and CGA. Every page of the trace stands in it whole, once and in turn; its prompt comes
// after it, never before; no row is a fragment of one or two letters; the formulas drawn in
// pieces are read as spoken lines; and the pages of a described lesson are described.
#include "support/harness.h"
#include "support/readfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

std::string times(const std::string &key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A prompt names the keys that go on.
bool isPrompt(const std::string &line) {
    std::string upper = line;
    for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char *word : {"Q)UIT", "Q(UIT", "PRESS ENTER", "PRESS THE", "PRESS SPACE",
                             "ENTER TO", "SPACE TO", "ARROW", "Y/N"})
        if (upper.find(word) != std::string::npos) return true;
    return false;
}

bool isDescription(const std::string &line) {
    return line.size() > 1 && line.front() == '[' && line.back() == ']';
}

size_t glyphs(const std::string &line) {
    return size_t(std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; }));
}

struct LessonRun {
    const char *name;
    bool light;
    const char *lesson;
    std::string keys;
    std::vector<std::string> spoken; // formulas that must be read as these lines
    bool described = false;          // every page's reading holds a description
};
void PrintTo(const LessonRun &l, std::ostream *os) {
    *os << l.name;
}

// Every fault of the transcript `text` of run `r`, one line each: what is wrong and where.
std::vector<std::string> readingFaults(const LessonRun &l, const RunResult &r,
                                       const std::string &text) {
    std::vector<std::string> faults;
    std::vector<std::string> lines = linesOf(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (!line.empty() && glyphs(line) <= 2)
            faults.push_back("line " + std::to_string(i + 1) + " is a fragment: \"" + line + "\"");
    }
    // The pages in turn, each whole, with a prompt after it in its reading and none before it.
    size_t at = 0;
    for (const std::string &event : r.events("page")) {
        std::vector<std::string> page = pageLines(event);
        for (auto &p : page) p.erase(p.find_last_not_of(' ') + 1);
        while (!page.empty() && page.back().empty()) page.pop_back();
        if (page.empty()) continue;
        size_t found = at;
        for (; found + page.size() <= lines.size(); ++found)
            if (std::equal(page.begin(), page.end(), lines.begin() + long(found))) break;
        if (found + page.size() > lines.size()) {
            faults.push_back("the page \"" + page.front() + "\" is not whole after line " +
                             std::to_string(at + 1));
            continue;
        }
        size_t start = found; // the reading the page is in starts after a blank line
        while (start > at && !lines[start - 1].empty()) --start;
        for (size_t k = start; k < found; ++k)
            if (isPrompt(lines[k]))
                faults.push_back("the prompt \"" + lines[k] + "\" (line " + std::to_string(k + 1) +
                                 ") comes before its page \"" + page.front() + "\"");
        size_t end = found + page.size();
        bool prompted = isPrompt(page.back()), described = false; // a prompt of its own
        for (size_t k = end; k < lines.size() && !lines[k].empty(); ++k) {
            prompted = prompted || isPrompt(lines[k]);
            described = described || isDescription(lines[k]);
        }
        if (!prompted)
            faults.push_back("no prompt follows the page \"" + page.front() + "\" (line " +
                             std::to_string(found + 1) + ")");
        if (l.described && !described)
            faults.push_back("nothing describes the picture of the page \"" + page.front() +
                             "\" (line " + std::to_string(found + 1) + ")");
        at = end;
    }
    for (const std::string &s : l.spoken)
        if (std::find(lines.begin(), lines.end(), s) == lines.end())
            faults.push_back("the formula \"" + s + "\" is not read as one line");
    return faults;
}

class WholeLesson : public ::testing::TestWithParam<std::tuple<LessonRun, const char *>> {};

TEST_P(WholeLesson, ReadsAsABlindLearnerHearsIt) {
    const auto &[l, adapter] = GetParam();
    std::vector<std::string> args = {"--adapter=" + std::string(adapter), "--describe",
                                     "--transcript=run.txt"};
    if (*l.lesson) args.push_back("--lesson=" + std::string(l.lesson));
    RunResult r = l.light ? runLight(l.keys, args) : runMass(l.keys, args);
    ASSERT_EQ(r.exitCode, kExitQuit) << l.name << " on " << adapter << ": " << r.err;
    std::string text = readFile(r.shots.substr(0, r.shots.rfind('/')) + "/run.txt");
    std::string all;
    for (const auto &f : readingFaults(l, r, text)) all += "  " + f + "\n";
    EXPECT_TRUE(all.empty()) << l.name << " on " << adapter << ":\n" << all;
}

const std::string R = "<Right>", L = "<Left>", U = "<Up>", E = "<Enter>", kSp = "<Space>";

const std::string kBeginning = times(E, 34) + "<Space><Enter><Space><Enter><wait:1000><Enter>" +
                               times(E, 3) + times(R, 11) + kSp + times(L, 11) + times(R, 39) +
                               times(L, 30) + E + kSp + E + times(R, 51) + E + times(L, 22) + E +
                               kSp + "Q";
// From the title: the second mystery's plate, counter and photon runs (as the page walks of
// page_texts_test), the third mystery, the eight tutorials, the game with two spheres marked.
const std::string kTitle = "<wait:1000><Enter>";
const std::string kSecond = kTitle + "A1" + E + R + times(R, 5) + E + kSp + R + times(R, 5) + E +
                            kSp + E + R + times(R, 5) + E + R + U + E + R + times(R, 4) + E + kSp +
                            E + E + R + R + times(R, 4) + E + times(R, 4) + E + U + E + U + E + U +
                            R + times(U, 7) + E + U + "<wait:1700>" + E + "R" + kSp + E + kSp +
                            "QQ";
const std::string kThird = kTitle + "B6" + E + kSp + times(R, 4) + E + R + U + R + E + kSp + E +
                           kSp + "C" + E + kSp + E + kSp + "QQ";
const std::string GO = "<wait:1>" + E, XI = E + GO + E;
const std::string kTutorials = "<Enter><Enter>T" + kSp + E + kSp + E + GO + E + XI + XI + E + GO +
                               E + kSp + GO + E + E + GO + E + kSp + GO + E + E + kSp + XI + XI +
                               E + E + GO + E + E + E + GO + E + E + "NQ";
// In a fresh folder: the model is drawn and saved first.
const std::string kLepton =
    E + E + "<wait:1000>" + times(E, 10) + "<wait:1000>" + times(E, 8) + "Q";
const std::string kGame = "<Enter><Enter>G<Enter>" + times("<wait:1><Down>", 10) + GO + "YY" +
                          times("<wait:1><Up>", 20) + GO + "YN<Enter>r<Enter>Q";

INSTANTIATE_TEST_SUITE_P(
    Lessons, WholeLesson,
    ::testing::Combine(
        ::testing::Values(
            LessonRun{"Beginning",
                      true,
                      "beginning",
                      kBeginning,
                      {"XA1 equals XB1 minus V times TB1, all over Z",
                       "Z equals the square root of 1 minus V squared over C squared",
                       "TB1 minus TB2 equals TA1 minus TA2, all over Z"}},
            LessonRun{"SecondMystery", true, "", kSecond, {}},
            LessonRun{"ThirdMystery",
                      true,
                      "",
                      kThird,
                      {"2 pi E squared, over h times C", "E squared over 2 times C",
                       "h equals E squared over 2 times C, times Mp over Me"}},
            LessonRun{"Tutorials", false, "", kTutorials, {}},
            LessonRun{"Lepton",
                      false,
                      "lepton",
                      kLepton,
                      {"Diameter 2.1718, radius 1.0859; times .93955, divided by 2, equals .51012 "
                       "MEV"}}),
        ::testing::Values("vga", "cga")),
    [](const auto &test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param);
    });
// The game's cursor steps are the 640 by 480 grid's.
INSTANTIATE_TEST_SUITE_P(
    Game, WholeLesson,
    ::testing::Combine(::testing::Values(LessonRun{"Game", false, "", kGame, {}}),
                       ::testing::Values("vga")),
    [](const auto &test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param);
    });

} // namespace
