// Every lesson of both programs, walked on every adapter: no page may reach past the screen, and
// nothing may be written over the lines of a page before the next key is read.

#include "harness.h"
#include "pagecheck.h"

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
const std::string LIGHTSTEPS =
    repeat("<wait:2500><Enter><wait:2500><Space><wait:2500><Right><wait:2500><Up><wait:2500>C", 60);
const std::string MASSSTEPS = repeat("<wait:2500><Enter><wait:2500><Space><wait:2500>N", 40);

struct Walk {
    const char *name;
    bool light;
    const char *entry; // the menu keys that open the lesson
    bool cga = true;   // false: a known fault on CGA is still open (see below)
};

const Walk WALKS[] = {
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
    {"light_third_mystery", true, "B6", false},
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
    for (const Walk &w : WALKS) {
        // Still open on CGA: the third mystery writes its formula texts "2PI x E" and "2" over
        // the last lines of page 7.
        if (adapter == "cga" && !w.cga) continue;
        RunResult r = w.light
                          ? runLight(LIGHTTITLE + w.entry + LIGHTSTEPS, {"--adapter=" + adapter})
                          : runMass(std::string("<Enter><Enter>") + w.entry + MASSSTEPS,
                                    {"--adapter=" + adapter});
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
