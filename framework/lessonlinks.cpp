#include "lessonlinks.h"

// The list alone: the start at a lesson is the run time's (framework/runtime.cpp), so that the
// build's tools can read the list without it.

namespace {

// The light tutor: its entry menu (with the unlisted D), the second menu's A variant and the
// B variant.
constexpr LessonLink kLight[] = {
    {"beginning", "1", "the whole course in order, from the introduction to the Lorentz equations"},
    {"test-device", "2", "the light-speed test device"},
    {"light-speed", "3", "measuring the speed of light with a stopwatch"},
    {"stopwatch", "4", "carrying the stopwatch toward the light"},
    {"place-a", "5", "placing observer A where the light hits"},
    {"a-thinks", "6", "what A might think he would see"},
    {"a-sees", "7", "what A sees and measures: the shrinking picture"},
    {"common-sense", "8", "what if common sense fails?"},
    {"lorentz", "9", "a new common sense: the Lorentz equations"},
    {"dilation", "D", "time dilation, hands on"},
    {"second-mystery", "A1", "the whole second mystery: waves, the photo plate, single photons"},
    {"waves", "A2", "waves through two holes that add and cancel on a plate"},
    {"photons", "A3", "the photo counter: photons through two holes"},
    {"two-slit", "A4", "single photons that still interfere"},
    {"second-summary", "A5", "the summary of the second mystery"},
    {"third-mystery", "B6", "the third, EPR-like mystery and its research notes"},
};

// The sphere-mass program's first menu.
constexpr LessonLink kMass[] = {
    {"tutorial", "T", "the eight particle tutorials in order"},
    {"omega", "O", "the omega's space between the spheres"},
    {"xi", "X", "the xi's space"},
    {"sigma", "S", "the sigma's space"},
    {"lambda", "Y", "the lambda's spaces, in five steps"},
    {"eta", "E", "the eta's space"},
    {"kaon", "K", "the kaon's space"},
    {"pion", "P", "the pion's space"},
    {"muon", "M", "the muon's space and its factor of two"},
    {"summary", "Z", "the table of the tutorials' masses against the measured ones"},
    {"lepton", "L", "the leptons: a rotating tetrahedron of spheres"},
    {"game", "G", "the game: mark spheres and find the one that touches them"},
    {"appendix", "A", "the particles found later, and attempts at the proton-electron ratio"},
};

} // namespace

std::span<const LessonLink> lessonLinks(std::string_view program) {
    if (program == "floxenli") return kLight;
    if (program == "floxenma") return kMass;
    return {};
}

const LessonLink *findLessonLink(std::string_view program, std::string_view name) {
    for (const LessonLink &l : lessonLinks(program))
        if (name == l.name) return &l;
    return nullptr;
}

std::string lessonNames(std::string_view program) {
    std::string out;
    for (const LessonLink &l : lessonLinks(program))
        out += (out.empty() ? "" : ", ") + std::string(l.name);
    return out;
}
