// Every lesson of both programs, walked on every adapter: no page may reach past the screen, and
// nothing may be written over the lines of a page before the next key is read.

#include "support/harness.h"
#include "support/lightscripts.h"
#include "support/pagecheck.h"

#include <gtest/gtest.h>

namespace {

std::string repeat(const std::string &keys, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

// A walk presses the keys that move a lesson on (Enter, the space bar, the arrows, C to cancel),
// each a while after the last, so that animations and blinking prompts end too; back at the menu
// these keys choose nothing.
const std::string kLightSteps =
    repeat("<wait:2500><Enter><wait:2500><Space><wait:2500><Right><wait:2500><Up><wait:2500>C", 60);
// Past the title and the introduction, which takes two Enters on CGA and one elsewhere (an Enter
// at the menu chooses nothing).
const std::string kMassMenu = "<Enter><Enter><Enter>";
const std::string kMassSteps = repeat("<wait:2500><Enter><wait:2500><Space><wait:2500>N", 40);

struct Walk {
    const char *name;
    bool light;
    const char *entry; // the menu keys that open the lesson
};

const Walk kWalks[] = {
    {"light_beginning", true, "1"},
    {"light_device", true, "2"},
    {"light_measure", true, "3"},
    {"light_stopwatch", true, "4"},
    {"light_place_a", true, "5"},
    {"light_a_thinks", true, "6"},
    {"light_a_sees", true, "7"},
    {"light_common_sense", true, "8"},
    {"light_lorentz", true, "9"},
    {"light_dilation", true, "D"},
    {"light_second_mystery", true, "A1"},
    {"light_waves", true, "A2"},
    {"light_counter", true, "A3"},
    {"light_photons", true, "A4"},
    {"light_summary", true, "A5"},
    {"light_third_mystery", true, "B6"},
    {"light_research_notes", true, "B6R"}, // R at the third mystery's first page: the notes' page 1
    {"mass_omega", false, "O"},
    {"mass_xi", false, "X"},
    {"mass_sigma", false, "S"},
    {"mass_lambda", false, "Y"},
    {"mass_eta", false, "E"},
    {"mass_kaon", false, "K"},
    {"mass_pion", false, "P"},
    {"mass_muon", false, "M"},
    {"mass_tutorial", false, "T"},
    {"mass_summary", false, "Z"},
    {"mass_appendix", false, "A"},
    {"mass_leptons", false, "L"},
    {"mass_game", false, "G"},
};

std::string withTimes(const RunResult &r) {
    std::string t;
    for (size_t i = 0; i < r.trace.size(); ++i)
        t += std::to_string(i < r.times.size() ? r.times[i] : 0) + " " + r.trace[i] + "\n";
    return t;
}

class AdapterPages : public ::testing::TestWithParam<const char *> {};

TEST_P(AdapterPages, EveryLessonKeepsItsPagesOnTheScreenAndClear) {
    const std::string adapter = GetParam();
    const std::vector<std::string> args = {"--adapter=" + adapter, "--trace-text-boxes"};
    for (const Walk &w : kWalks) {
        RunResult r = w.light ? runLight(kLightTitle + w.entry + kLightSteps, args)
                              : runMass(kMassMenu + w.entry + kMassSteps, args);
        if (!w.light) {
            // The first key but Enter read at the menu must be the one that opens the lesson.
            std::string seen = "none";
            for (size_t i = 0; i < r.trace.size(); ++i)
                if (r.trace[i].find("\"A     APPENDIX\"") != std::string::npos) {
                    while (++i < r.trace.size() &&
                           (r.trace[i].rfind("key ", 0) != 0 || r.trace[i] == "key 13")) {
                    }
                    if (i < r.trace.size()) seen = r.trace[i];
                    break;
                }
            EXPECT_EQ(seen, "key " + std::to_string(int(w.entry[0])))
                << w.name << " on " << adapter << ": expected the menu to read the lesson's key";
        }
        EXPECT_EQ(r.exitCode, 3) << w.name << " on " << adapter << ": expected the walk to end "
                                 << "with its script, saw exit code " << r.exitCode;
        std::vector<std::string> faults = pageFaults(withTimes(r));
        std::string listed;
        for (size_t i = 0; i < faults.size() && i < 5; ++i) listed += "\n  " + faults[i];
        EXPECT_TRUE(faults.empty())
            << w.name << " on " << adapter << ": expected no page faults, saw " << faults.size()
            << ":" << listed;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterPages, ::testing::Values("vga", "ega", "cga"),
                         [](const auto &test) { return std::string(test.param); });

} // namespace

namespace {

// The letters' box of the text at trace line `i`, from the textbox line after it.
struct Box {
    long x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};
Box boxAfter(const RunResult &r, int i) {
    Box b;
    if (i >= 0 && size_t(i + 1) < r.trace.size())
        std::sscanf(r.trace[size_t(i + 1)].c_str(), "textbox %ld %ld %ld %ld", &b.x1, &b.y1, &b.x2,
                    &b.y2);
    return b;
}

// The short tutorials write their prompt on the line of "THE SPHERES IT TOUCHES.", behind blanks
// meant to step past it; the prompt's letters must begin after its last one.
TEST(AdapterPages, TheTutorialPromptStandsAfterTheLineItShares) {
    for (const char *adapter : {"vga", "ega", "cga"})
        for (const char *lesson : {"X", "E", "P", "M"}) {
            RunResult r = runMass(kMassMenu + lesson,
                                  {std::string("--adapter=") + adapter, "--trace-text-boxes"});
            Box touches = boxAfter(r, r.find("\"THE SPHERES IT TOUCHES.\"")),
                prompt = boxAfter(r, r.find(" PRESS ENTER or Q to quit\""));
            EXPECT_TRUE(touches.x2 >= 0 && prompt.x2 >= 0)
                << lesson << " on " << adapter << ": expected both texts in the trace";
            EXPECT_GT(prompt.x1, touches.x2)
                << lesson << " on " << adapter << ": expected the prompt's letters to begin right"
                << " of x " << touches.x2 << ", where \"TOUCHES.\" ends; they begin at x "
                << prompt.x1;
        }
}

} // namespace

namespace {

// A sphere-mass page too wide for CGA is wrapped again; its prompt line must not be run into the
// paragraph above it and broken between two lines or two parts ("... AT MOST. PRESS", "ENTER"),
// no entry of the appendix's tables may be broken between two lines ("K*", "890"), a word broken
// at its hyphen comes out whole, an initial stays with its name and a heading on its own line.
TEST(AdapterPages, WrappedMassPagesKeepPromptsAndTableEntriesWhole) {
    RunResult appendix = runMass(kMassMenu + "A" + kMassSteps, {"--adapter=cga"});
    std::string lines;
    for (const std::string &page : appendix.events("page"))
        for (const std::string &line : pagecheck::traceQuote(page, 0)) lines += line + "\n";
    for (const char *entry :
         {"LAMBDA+c 2285.2", "OMEGAc 2740", "ETA\" 958", "RHOV 1650 K* 890", "f\" 1514", "Ds+ 1969",
          "SHORT-LIVED", "\nF. LENZ,", "\nA. WYLER,", "Mp/Me  "})
        EXPECT_NE(lines.find(entry), std::string::npos)
            << "A on cga: expected the entry \"" << entry << "\" whole on a line, saw:\n"
            << lines;
    for (const char *lesson : {"Z", "A", "T"}) {
        RunResult r = runMass(kMassMenu + lesson + kMassSteps, {"--adapter=cga"});
        for (const std::string &page : r.events("page"))
            for (const std::string &line : pagecheck::traceQuote(page, 0)) {
                size_t end = line.find_last_not_of(' '), start = line.find_first_not_of(' ');
                if (end == std::string::npos) continue;
                std::string text = line.substr(start, end + 1 - start);
                bool split = text.starts_with("ENTER") ||
                             (text.ends_with("PRESS") && text.size() >= 5 &&
                              (text.size() == 5 || text[text.size() - 6] == ' '));
                EXPECT_FALSE(split) << lesson << " on cga: expected \"PRESS ENTER\" whole on one "
                                    << "line, saw the line \"" << text << "\" in: page " << page;
            }
    }
}

} // namespace

namespace {

// On CGA's 200 lines a page of 22 or 23 lines leaves little room: its prompt must still stand
// below it, clear of a framed page's frame (its outer line one row below the corner) and at least
// half a line under an unframed page's last line, and the frame must end on the screen.
struct PromptCase {
    const char *what;
    std::string keys; // from the entry menu
    const char *prompt;
    bool framed;
};

using lightscripts::kThirdToPage9;

TEST(AdapterPages, CgaPromptsStandClearOfTheirPages) {
    const PromptCase cases[] = {
        {"common sense page 2", "8<wait:1500><Enter>", "\"ENTER TO CONTINUE,R)EFERENCE, Q)UIT\"",
         true},
        {"reference screen", "8<wait:1500><Enter>R", "\"ENTER TO CONTINUE  OR Q)UIT\"", true},
        {"research page 1", "B6R", "\"ENTER TO CONTINUE, or Q)UIT\"", true},
        {"research page 2", "A5", "\"PRESS SPACE TO CONTINUE, or Q)UIT\"", true},
        {"research page 3", "A5<Space>", "\"ENTER TO CONTINUE, or Q)UIT\"", true},
        {"third mystery page 9", kThirdToPage9, "\"PRESS ENTER OR R)EFERENCE, OR Q)UIT\"", false},
    };
    for (const PromptCase &c : cases) {
        RunResult r = runLight(kLightTitle + c.keys, {"--adapter=cga", "--trace-text-boxes"});
        int at = r.find(c.prompt);
        int pageAt = at;
        while (pageAt >= 0 && r.trace[size_t(pageAt)].rfind("page ", 0) != 0) --pageAt;
        ASSERT_TRUE(at >= 0 && pageAt >= 0) << c.what << ": expected a page and then " << c.prompt;
        long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::sscanf(r.trace[size_t(pageAt)].c_str(), "page %ld %ld %ld %ld", &x1, &y1, &x2, &y2);
        std::vector<std::string> lines = pagecheck::traceQuote(r.trace[size_t(pageAt)], 0);
        long h = (y2 - y1 + long(lines.size()) / 2) / long(lines.size()), last = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!pagecheck::blank(lines[i])) last = y1 + long(i) * h + h / 2 + h;
        Box box = boxAfter(r, at);
        long clear = c.framed ? y2 + 2 : last + h / 2;
        EXPECT_GE(box.y1, clear) << c.what << " on cga: expected the prompt at y " << clear
                                 << " or below (the page " << r.trace[size_t(pageAt)].substr(0, 24)
                                 << "..., its last line's letters ending at y " << last
                                 << "), saw it at y " << box.y1;
        if (c.framed) {
            EXPECT_LE(y2 + 1, 199) << c.what << ": expected the frame's outer line on the screen";
        }
    }
}

} // namespace
