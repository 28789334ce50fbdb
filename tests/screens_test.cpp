// How the screens look: the title of each program on every adapter and one screen of each
// lesson module on VGA and CGA, against the golden images in tests/golden.
#include "support/harness.h"
#include "support/lightscripts.h"

#include <gtest/gtest.h>

namespace {

struct Screen {
    const char *name; // the golden image is NAME-ADAPTER.png
    bool light;       // the light tutor, else the sphere-mass program
    std::string keys; // the script up to the screen
    const char *shot; // the snapshot compared: taken by the script, or "end" where it runs out
    const char *adapter;
};

// The title box and the introductory page, which CGA shows in two parts.
std::string massStart(const std::string &adapter) {
    return adapter == "cga" ? "<Enter><Enter><Enter>" : "<Enter><Enter>";
}

std::vector<Screen> screens() {
    std::vector<Screen> out;
    for (const char *a : {"vga", "ega", "cga"}) {
        out.push_back({"light-title", true, "<wait:1000><shot:title><Enter>", "title", a});
        out.push_back({"mass-title", false, "<shot:title><Enter>", "title", a});
    }
    for (const char *a : {"vga", "cga"}) {
        const std::string mass = massStart(a);
        const Screen lessons[] = {
            {"light-intro", true, kLightTitle + "1", "end", a},
            {"light-measure", true, kLightTitle + "3", "end", a},
            {"light-relativity", true, kLightTitle + "9", "end", a},
            {"light-wave", true, kLightTitle + "A 2 <Enter>", "end", a},
            {"light-thirdmyst", true, kLightTitle + "B 6", "end", a},
            {"mass-menu", false, mass, "end", a},
            {"mass-tutorial", false, mass + "T", "end", a},
            {"mass-lepton", false, mass + "L", "end", a},
            {"mass-results", false, mass + "Z", "end", a},
        };
        out.insert(out.end(), std::begin(lessons), std::end(lessons));
    }
    // The game's plan view on VGA is mass_game_test's golden image.
    out.push_back({"mass-game", false, massStart("cga") + "G", "end", "cga"});
    // The sphere-mass screens that the shorter screens once garbled, each on the adapters that
    // showed the fault: the lepton chart, the results' spheres and labels, the lepton lesson's
    // numbers and notch, the wrapped appendix, the coordinates, the summary's points, the
    // prompt lines beside the ownership notice, the kaon's cluster and its quit label.
    const std::string go = "<wait:1><Enter>", lepton = "L<Enter><Enter><wait:1><Enter><Space>";
    auto spaces = [](int n) {
        std::string k;
        for (int i = 0; i < n; ++i) k += "<Space>";
        return k;
    };
    auto arrows = [](const char *key, int n) {
        std::string k;
        for (int i = 0; i < n; ++i) k += std::string("<wait:1><") + key + ">";
        return k;
    };
    const std::string chart = lepton + "<Enter>" + spaces(7) + "<wait:1000><Enter>" + spaces(3);
    for (const char *a : {"vga", "ega", "cga"})
        out.push_back({"mass-chart", false, massStart(a) + chart, "end", a});
    const std::string cga = massStart("cga"), ega = massStart("ega");
    const Screen fixed[] = {
        {"mass-omega", false, ega + "O<Space><Enter><Space><Enter>" + go, "end", "ega"},
        {"mass-kaon", false, ega + "K<Enter><Enter>" + go, "end", "ega"},
        {"mass-kaon", false, cga + "K<Enter><Enter>" + go, "end", "cga"},
        {"mass-kaon", false, massStart("vga") + "K<Enter><Enter>" + go, "end", "vga"},
        {"mass-pion", false, cga + "P<Enter>" + go, "end", "cga"},
        {"mass-lambda", false, cga + "Y<Enter>" + go + "<Enter>", "end", "cga"},
        {"mass-xi", false, massStart("vga") + "X", "end", "vga"},
        {"mass-summary", false, ega + "Z", "end", "ega"},
        {"mass-appendix1", false, cga + "A", "end", "cga"},
        {"mass-appendix2", false, cga + "A<Enter><Enter>", "end", "cga"},
        {"mass-notch", false, cga + lepton + "<Enter><Space>", "end", "cga"},
        {"mass-numbers", false, cga + lepton + "<Enter>" + spaces(7) + "<wait:1000><Enter>", "end",
         "cga"},
        {"mass-scale", false, cga + lepton + "<Enter>" + spaces(7) + "<wait:1000><Enter><Space>",
         "end", "cga"},
        {"mass-coordinates", false,
         cga + "G<Enter>" + arrows("Down", 10) + go + "YY" + arrows("Up", 20) + go + "YN<Enter>r",
         "end", "cga"},
    };
    out.insert(out.end(), std::begin(fixed), std::end(fixed));
    // Light-tutor screens as they were mended, each on the adapter where it was broken.
    using namespace lightscripts;
    const std::string t = kLightTitle, stopwatch = "5" + times("<wait:300><Enter>", 12);
    const Screen mended[] = {
        {"light-page22", true, t + kPhotonsTo22 + "<shot:s>", "s", "vga"},
        {"light-page22", true, t + kPhotonsTo22 + "<shot:s>", "s", "cga"},
        {"light-catch", true, t + kPhotonsTo22 + "<Enter><Up><shot:s>", "s", "vga"},
        {"light-caught", true,
         t + kPhotonsTo22 + "<Enter><Up><Right>" + times("<Up>", 7) + "<shot:s>", "s", "ega"},
        {"light-angledpass", true, t + kAngledPass + "<shot:s>", "s", "vga"},
        {"light-counts", true, t + kCountsPerSecond + "<shot:s>", "s", "vga"},
        {"light-reference", true, t + "8<wait:1500><Enter>R<shot:s>", "s", "vga"},
        {"light-reference", true, t + "8<wait:1500><Enter>R<shot:s>", "s", "cga"},
        {"light-commonsense", true, t + "8<wait:1500><Enter><shot:s>", "s", "cga"},
        {"light-research", true, t + "A5<Space><shot:s>", "s", "cga"},
        {"light-thirdmyst9", true, t + kThirdToPage9 + "<shot:s>", "s", "cga"},
        {"light-pathc", true, t + kThirdPhoton + "<shot:s>", "s", "ega"},
        {"light-abench", true, t + "6<Enter><shot:s>", "s", "vga"},
        {"light-consolidate", true, t + kConsolidate + "<shot:s>", "s", "vga"},
        {"light-stopwatch", true, t + stopwatch + "<shot:s>", "s", "ega"},
        {"light-stopwatch", true, t + stopwatch + "<shot:s>", "s", "cga"},
        {"light-device", true, t + "2<wait:2500><Enter><shot:s>", "s", "ega"},
        {"light-device", true, t + "2<wait:2500><Enter><shot:s>", "s", "cga"},
        {"light-shrink", true,
         t + "7" + times("<wait:300><Enter><wait:300><Space>", 2) + "<shot:s>", "s", "ega"},
        {"light-shrink", true,
         t + "7" + times("<wait:300><Enter><wait:300><Space>", 2) + "<shot:s>", "s", "cga"},
        {"light-menu2", true, t + "A5<Space><Enter><Space><shot:s>", "s", "cga"},
    };
    out.insert(out.end(), std::begin(mended), std::end(mended));
    return out;
}

class Looks : public ::testing::TestWithParam<Screen> {};

TEST_P(Looks, AsTheGoldenImage) {
    const Screen &s = GetParam();
    std::vector<std::string> args = {std::string("--adapter=") + s.adapter};
    RunResult r = s.light ? runLight(s.keys, args) : runMass(s.keys, args);
    EXPECT_EQ(r.exitCode, kExitEndOfScript) << r.err;
    EXPECT_EQ(compareGolden(r.shot(s.shot), std::string(s.name) + "-" + s.adapter), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, Looks, ::testing::ValuesIn(screens()), [](const auto &test) {
    return caseName({test.param.name, test.param.adapter});
});

} // namespace
