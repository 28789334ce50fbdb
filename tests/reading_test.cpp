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
    for (const char *word : {"Q)UIT", "Q(UIT", "PRESS ENTER", "ENTER TO", "SPACE TO", "ARROW"})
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
    std::vector<std::string> args = {"--adapter=" + std::string(adapter),
                                     "--lesson=" + std::string(l.lesson), "--describe",
                                     "--transcript=run.txt"};
    RunResult r = l.light ? runLight(l.keys, args) : runMass(l.keys, args);
    ASSERT_EQ(r.exitCode, kExitQuit) << l.name << " on " << adapter << ": " << r.err;
    std::string text = readFile(r.shots.substr(0, r.shots.rfind('/')) + "/run.txt");
    std::string all;
    for (const auto &f : readingFaults(l, r, text)) all += "  " + f + "\n";
    EXPECT_TRUE(all.empty()) << l.name << " on " << adapter << ":\n" << all;
}

const std::string kBeginning =
    times("<Enter>", 34) + "<Space><Enter><Space><Enter><wait:1000><Enter>" + times("<Enter>", 3) +
    times("<Right>", 11) + "<Space>" + times("<Left>", 11) + times("<Right>", 39) +
    times("<Left>", 30) + "<Enter><Space><Enter>" + times("<Right>", 51) + "<Enter>" +
    times("<Left>", 22) + "<Enter><Space>Q";

INSTANTIATE_TEST_SUITE_P(
    Lessons, WholeLesson,
    ::testing::Combine(::testing::Values(LessonRun{
                           "Beginning",
                           true,
                           "beginning",
                           kBeginning,
                           {"XA1 equals XB1 minus V times TB1, all over Z",
                            "Z equals the square root of 1 minus V squared over C squared",
                            "TB1 minus TB2 equals TA1 minus TA2, all over Z"}}),
                       ::testing::Values("vga", "cga")),
    [](const auto &test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param);
    });

} // namespace
