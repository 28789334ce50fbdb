// Every page of text both programs lay out, walked through whole lessons: the page writer leaves
// out a line with 35 or more trailing blanks and the cells past the first line's width, so no
// line with words may have either.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

std::string times(const std::string &k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k;
    return s;
}

// What the writer would lose of one line of a page whose first line is `width` long, or "".
std::string lost(const std::string &line, size_t width) {
    size_t last = line.find_last_not_of(' ');
    if (last == std::string::npos) return ""; // a blank line: nothing to lose
    if (last >= width) return "the cells past the page's width of " + std::to_string(width);
    if (width - 1 - last >= 35)
        return "the whole line: " + std::to_string(width - 1 - last) + " trailing blanks";
    return "";
}

const std::string R = "<Right>", U = "<Up>", E = "<Enter>", kSp = "<Space>";

struct Walk {
    const char *name;
    bool mass;
    std::string keys;
};

// Whole lessons of both programs, every text page among them.
std::vector<Walk> walks() {
    const std::string plateRun = E + R + times(R, 5) + E + kSp + R + times(R, 5) + E;
    const std::string counterRun =
        E + R + times(R, 5) + E + R + U + E + R + times(R, 4) + E + kSp + E;
    const std::string mysteryRun = E + R + R + times(R, 4) + E + times(R, 4) + E + U + E + U + E +
                                   U + R + times(U, 7) + E + U + "<wait:1700>" + E + "R" + kSp + E +
                                   kSp;
    // The third mystery, with R at its first page (research page 1) and at its last pages.
    const std::string third = "B6R" + E + kSp + R + R + R + R + E + R + U + R + E + kSp + E + kSp +
                              "C" + E + "R" + kSp + kSp + "R" + E + E + kSp + "QQ";
    const std::string dilation = R + times(R, 10) + kSp + "<Left>" + times("<Left>", 10) +
                                 times(R, 39) + times("<Left>", 30) + E + kSp + E + times(R, 19) +
                                 kSp + times(R, 31) + E + times("<Left>", 22) + E + kSp;
    const std::string GO = "<wait:1>" + E;
    const std::string xi = E + GO + E;
    const std::string tutorials = "T" + kSp + E + kSp + E + GO + E + xi + xi + E + GO + E + kSp +
                                  GO + E + E + GO + E + kSp + GO + E + E + kSp + xi + xi + E + E +
                                  GO + E + E + E + GO + E + E + "N";
    return {
        {"Beginning chain", false,
         "1" + times(E, 12) + "xxxxxxxxx" + times(E, 3) + "xxxxxxxx" + E + E + kSp + E + kSp + E +
             "<wait:600>Q"},
        {"common sense and its reference", false, "8<wait:1200>R" + times(E, 3) + "Q"},
        {"relativity", false, "9R" + E + "QQ"},
        {"time dilation", false, "D" + dilation + "Q"},
        {"second mystery", false, "A1" + plateRun + kSp + counterRun + mysteryRun + "QQ"},
        {"second mystery summary", false, "A5" + kSp + E + kSp + "QQ"},
        {"third mystery", false, third},
        {"tutorials", true, "<Enter><Enter>" + tutorials + "Q"},
        {"tutorial summary", true, "<Enter><Enter>Z" + times(E, 3) + "NQ"},
        {"appendix", true, "<Enter><Enter>A" + E + E + "Q"},
    };
}

TEST(PageTexts, NoLineOfAnyPageIsLeftOut) {
    for (const char *adapter : {"vga", "cga"}) {
        int pages = 0;
        for (const Walk &w : walks()) {
            std::vector<std::string> args{std::string("--adapter=") + adapter};
            RunResult r = w.mass ? runMass(w.keys, args) : runLight(kLightTitle + w.keys, args);
            EXPECT_FALSE(r.contains("stalled")) << w.name << " on " << adapter;
            for (const std::string &p : r.events("page")) {
                std::vector<std::string> lines = pageLines(p);
                if (lines.empty()) continue;
                ++pages;
                for (size_t i = 0; i < lines.size(); ++i) {
                    std::string what = lost(lines[i], lines[0].size());
                    EXPECT_EQ(what, "") << w.name << " on " << adapter << ", the page beginning \""
                                        << lines[0] << "\", line " << i + 1 << " \"" << lines[i]
                                        << "\": the writer would leave out " << what;
                }
            }
        }
        EXPECT_GE(pages, 60) << "the walks on " << adapter << " showed too few pages";
    }
}

} // namespace
