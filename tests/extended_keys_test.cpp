// Extended keys other than the arrows (Home, End, PgUp, PgDn, Ins, Del, F1 to F10) at every kind
// of wait of both programs: their scan codes equal letters (PgDn's 81 is "Q", Ins's 82 "R", F7
// to F10 "A" to "D"), and none of them may act as that letter. At each wait the extended key
// must do what a plain key without a meaning there does.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

// The trace without its key lines: what the program drew, wrote and played, in order.
std::vector<std::string> withoutKeys(const RunResult &r) {
    std::vector<std::string> out;
    for (const auto &l : r.trace)
        if (l.rfind("key ", 0) != 0) out.push_back(l);
    return out;
}

// The first line where two traces part, for the failure message.
std::string firstDifference(const std::vector<std::string> &want,
                            const std::vector<std::string> &got) {
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    auto at = [&](const std::vector<std::string> &v) {
        return i < v.size() ? v[i].substr(0, 120) : std::string("(trace ends)");
    };
    return "line " + std::to_string(i) + ": expected \"" + at(want) + "\", saw \"" + at(got) + "\"";
}

struct Wait {
    const char *name;
    bool mass;               // the sphere-mass program, else the light tutor
    std::string before;      // keys that reach the wait (after the light tutor's title)
    std::string after;       // keys that finish the run from the wait
    std::string plain = "x"; // a plain key without a meaning at the wait
};

const char *const KEYS[] = {"<Home>", "<End>", "<PgUp>", "<PgDn>", "<Ins>", "<Del>",
                            "<F1>",   "<F2>",  "<F3>",   "<F4>",   "<F5>",  "<F6>",
                            "<F7>",   "<F8>",  "<F9>",   "<F10>"};

const char *const kAdapters[] = {"vga", "cga"};

class ExtendedKey : public ::testing::TestWithParam<Wait> {};

TEST_P(ExtendedKey, ActsAsAKeyWithoutMeaningThere) {
    const Wait &w = GetParam();
    auto run = [&](const std::string &key, const char *adapter) {
        std::string keys = w.before + key + w.after;
        // On CGA the sphere-mass program's introductory page comes in two parts.
        if (w.mass && std::string(adapter) == "cga") keys = "<Enter>" + keys;
        std::vector<std::string> args{std::string("--adapter=") + adapter};
        return w.mass ? runMass(keys, args) : runLight(kLightTitle + keys, args);
    };
    for (const char *adapter : kAdapters) {
        // Where a wait takes any key the plain key goes on, where it takes some keys it is
        // passed over.
        RunResult plain = run(w.plain, adapter);
        ASSERT_EQ(plain.exitCode, 0) << w.name << " on " << adapter << ": the plain run";
        std::vector<std::string> want = withoutKeys(plain);
        for (const char *key : KEYS) {
            RunResult r = run(key, adapter);
            std::vector<std::string> got = withoutKeys(r);
            EXPECT_EQ(r.exitCode, 0) << key << " at the " << w.name << " on " << adapter;
            EXPECT_TRUE(got == want)
                << key << " at the " << w.name << " on " << adapter
                << " did not act as a plain key without meaning: " << firstDifference(want, got);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ExtendedKey,
    ::testing::Values(Wait{"entry menu", false, "", "Q"}, Wait{"second menu", false, "A", "QQ"},
                      Wait{"first page of the Beginning", false, "1", "Q"},
                      // Observer A's closing prompt, where R repeats the step.
                      Wait{"repeat prompt", false, "1<Enter><Enter><Enter><Enter><Enter><Enter>",
                           "Q"},
                      // The light-speed device waits for the key that starts its animation.
                      Wait{"animation start", false, "4", "<Enter><Enter>x<Enter>Q"},
                      // The common-sense lesson: the key that ends the blinking title is read by
                      // the prompt where R opens the reference screen.
                      Wait{"reference prompt", false, "8<wait:600>", "QQ"},
                      Wait{"sphere-mass menu", true, "<Enter><Enter>", "q", "~"}),
    [](const auto &test) {
        std::string n;
        for (char c : std::string(test.param.name)) n += std::isalnum((unsigned char)c) ? c : '_';
        return n;
    });

} // namespace
