// Links to lessons (--lesson=NAME): each name opens its lesson at once, with no key typed, on the
// screen the menus lead to, and the lesson's menu comes back when it ends; a name that is no
// lesson is refused in one line.
#include "support/harness.h"

#include "../framework/lessonlinks.h"
#include "../light/about.h"
#include "../mass/about.h"

#include <cctype>
#include <cstdlib>
#include <set>

namespace {

struct LessonCase {
    const char *program;
    const char *name;
    const char *firstText; // in the first page or text the lesson writes
};

std::ostream &operator<<(std::ostream &os, const LessonCase &c) {
    return os << c.program << " --lesson=" << c.name;
}

const LessonCase kLessons[] = {
    {"floxenli", "beginning", "DAVOZIVUDUZ DEMONSTRATES THREE"},
    {"floxenli", "test-device", "FIRST DETECTOR"},
    {"floxenli", "light-speed", "You see the light wave ready to"},
    {"floxenli", "stopwatch", "In this case the observer, B,"},
    {"floxenli", "place-a", "This screen shows a combination of"},
    {"floxenli", "a-thinks", "This screen shows that B will sure-"},
    {"floxenli", "a-sees", "This screen shows that A is placed"},
    {"floxenli", "common-sense", "WHAT CAN YOU DO"},
    {"floxenli", "lorentz", "V is velocity of B in A."},
    {"floxenli", "dilation", "V is velocity of B in A."},
    {"floxenli", "second-mystery", "This screen will"},
    {"floxenli", "waves", "This screen will"},
    {"floxenli", "photons", "This time the"},
    {"floxenli", "two-slit", "You will now see"},
    {"floxenli", "second-summary", "Although the simple imaginary ex-"},
    {"floxenli", "third-mystery", "THE THIRD MYSTERY OF LIGHT"},
    {"floxenma", "tutorial", "COULD EMPTY SPACE BE GRANULAR"},
    {"floxenma", "omega", "COULD EMPTY SPACE BE GRANULAR"},
    {"floxenma", "xi", "FIND THE XI PARTICLE"},
    {"floxenma", "sigma", "FIND THE SIGMA PARTICLE"},
    {"floxenma", "lambda", "FIND THE LAMBDA PARTICLE"},
    {"floxenma", "eta", "FIND THE ETA PARTICLE"},
    {"floxenma", "kaon", "HIDDEN IN THE WALLS OF THE TRENCH IS THE KAON"},
    {"floxenma", "pion", "FIND THE PION PARTICLE"},
    {"floxenma", "muon", "FIND THE MUON PARTICLE"},
    {"floxenma", "summary", "PARTICLE ACTUAL MASS  FLOXENMASS PERCENTAGE ERROR"},
    {"floxenma", "lepton", "THE TUTORIAL SHOWED THAT THE MASSES OF UNSTABLE"},
    {"floxenma", "game", "WITH ARROW KEYS, MOVE THE CURSOR, NOW SHOWING"},
    {"floxenma", "appendix", "APPENDIX 1"},
};

std::string binary(const std::string &program) {
    return program == "floxenli" ? FLOXENLI_BIN : FLOXENMA_BIN;
}

const ProgramAbout &about(const std::string &program) {
    return program == "floxenli" ? kLightProgram : kMassProgram;
}

class LessonLinkOpens : public ::testing::TestWithParam<LessonCase> {};

// With no key at all the program reaches the lesson's first wait: the title and the opening
// page did not wait, and the lesson's text is written after the link's trace line.
TEST_P(LessonLinkOpens, ItsLessonWithNoKeyTyped) {
    const LessonCase &c = GetParam();
    RunResult r = runProgram(binary(c.program), "", {std::string("--lesson=") + c.name});
    EXPECT_EQ(r.exitCode, kExitEndOfScript) << r.err;
    int at = r.find(std::string("lesson ") + c.name);
    ASSERT_GE(at, 0) << "no `lesson " << c.name << "` line in the trace";
    EXPECT_GE(r.find(c.firstText, at), 0)
        << "expected \"" << c.firstText << "\" after the lesson began, at trace line " << at;

    // The screen it waits at is the one the menus lead to: the title and the opening page
    // passed with a key, then the lesson's menu keys.
    const LessonLink *link = findLessonLink(about(c.program).lessons, c.name);
    ASSERT_NE(link, nullptr);
    std::string opening = c.program == std::string("floxenli") ? kLightTitle : "<Enter><Enter>";
    RunResult byMenu = runProgram(binary(c.program), opening + link->keys);
    EXPECT_EQ(byMenu.exitCode, kExitEndOfScript) << byMenu.err;
    const std::string linked = readFile(r.shot("end")), menus = readFile(byMenu.shot("end"));
    ASSERT_FALSE(linked.empty() || menus.empty()) << "no end.png from one of the two runs";
    EXPECT_TRUE(linked == menus) << "the lesson link's screen " << r.shot("end")
                                 << " differs from the menus' " << byMenu.shot("end");
}

INSTANTIATE_TEST_SUITE_P(EveryName, LessonLinkOpens, ::testing::ValuesIn(kLessons));

// The table here names every lesson the programs list, and nothing else.
TEST(LessonLinks, EveryListedLessonIsTested) {
    for (const char *program : {"floxenli", "floxenma"}) {
        std::set<std::string> listed, tested;
        for (const LessonLink &l : about(program).lessons) listed.insert(l.name);
        for (const LessonCase &c : kLessons)
            if (c.program == std::string(program)) tested.insert(c.name);
        EXPECT_EQ(listed, tested) << program;
    }
}

// The site's lists are made from the same tables: the index links every lesson, with its still
// and what it teaches, in the menus' order, and lessons.js names each one for the page's check.
TEST(LessonLinks, TheSiteListsEveryLessonInOrder) {
    const std::string folder = makeTestFolder();
    for (const char *page : {"index.html", "lessons.js"}) {
        const std::string out = folder + "/" + page;
        const std::string command =
            std::string(MKLESSONS_BIN) + " " + WEB_DIR + "/" + page + " " + out;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string text = readFile(out);
        EXPECT_EQ(text.find("@FLOXEN_LESSONS"), std::string::npos) << out << " kept a mark";
        for (const char *program : {"floxenli", "floxenma"}) {
            size_t at = 0;
            for (const LessonLink &l : about(program).lessons) {
                const std::string entry =
                    page == std::string("lessons.js")
                        ? "[\"" + std::string(l.name) + "\", \"" + l.what + "\"]"
                        : std::string("<a href=\"") + program + ".html?lesson=" + l.name +
                              "\"><img src=\"stills/" + program + "-" + l.name + ".png\"";
                size_t found = text.find(entry, at);
                EXPECT_NE(found, std::string::npos)
                    << page << ": expected " << entry << " after offset " << at;
                if (found != std::string::npos) at = found;
            }
        }
    }
}

// A card of the site tells a teacher in one sentence what the lesson teaches, with one full stop
// at its end and no doubled punctuation, and names the keys it needs.
TEST(LessonLinks, EachCardSaysWhatItTeachesInOneSentence) {
    for (const char *program : {"floxenli", "floxenma"}) {
        for (const LessonLink &l : about(program).lessons) {
            const std::string t = l.teaches, where = std::string(program) + " " + l.name + ": ";
            ASSERT_FALSE(t.empty()) << where << "no sentence";
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(t[0]))) << where << t;
            EXPECT_TRUE(t.back() == '.' || t.back() == '?') << where << "no full stop: " << t;
            const size_t ends = t.find_first_of(".?!");
            EXPECT_EQ(ends, t.size() - 1) << where << "more than one sentence: " << t;
            for (size_t i = 1; i < t.size(); ++i)
                EXPECT_FALSE(std::ispunct(static_cast<unsigned char>(t[i - 1])) &&
                             std::ispunct(static_cast<unsigned char>(t[i])) && t[i - 1] != '\'' &&
                             t[i] != '\'')
                    << where << "doubled punctuation at " << i << ": " << t;
            const std::string needs = l.needs;
            EXPECT_TRUE(!needs.empty() && !std::ispunct(static_cast<unsigned char>(needs.back())))
                << where << "the keys it needs: '" << needs << "'";
        }
    }
}

// When the lesson ends, the menu it belongs to is drawn again and takes the person's keys.
TEST(LessonLinks, TheLessonsMenuComesBackAfterIt) {
    const struct {
        const char *program, *name, *keys, *menuText;
    } cases[] = {
        {"floxenli", "test-device", "QQ", "SELECT THE ENTRY POINT "},
        {"floxenli", "second-summary", "<Space><Enter><Space>QQ",
         " 1.Complete second mystery of C "},
        {"floxenli", "third-mystery", "QQQ", " 6.The third mystery"},
        {"floxenma", "summary", "<Enter><Enter><Enter>NQ", "FIRST MENU"},
        {"floxenma", "omega", "QQ", "FIRST MENU"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.program) + " --lesson=" + c.name + " keys " + c.keys);
        RunResult r = runProgram(binary(c.program), c.keys, {std::string("--lesson=") + c.name});
        EXPECT_EQ(r.exitCode, kExitQuit) << r.err;
        int at = r.find(std::string("lesson ") + c.name);
        ASSERT_GE(at, 0);
        EXPECT_GE(r.find(c.menuText, at + 1), 0) << "the menu was not drawn again after the lesson";
    }
}

TEST(LessonLinks, ANameThatIsNoLessonIsRefusedInOneLine) {
    const struct {
        const char *program, *option, *message;
    } cases[] = {
        {"floxenli", "--lesson=omega", "unknown lesson 'omega' (floxenli's lessons: beginning,"},
        {"floxenma", "--lesson=Omega", "unknown lesson 'Omega' (floxenma's lessons: tutorial,"},
        {"floxenma", "--lesson=x\x1b[2J", "unknown lesson 'x\\x1b[2J'"},
        {"floxenli", "--lesson=", "--lesson needs a lesson's name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        RunResult r = runProgram(binary(c.program), "", {c.option});
        EXPECT_EQ(r.exitCode, kExitBadOptions);
        EXPECT_HAS(r.err, c.message);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.trace.empty()) << "the program started";
    }
}

} // namespace
