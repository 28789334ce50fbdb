#include "about.h"

namespace {

// The entry menu (with the unlisted D), the second menu's A variant and the B variant.
constexpr LessonLink kLessons[] = {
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

} // namespace

// In the words of its menus; it writes no file of its own.
const ProgramAbout kLightProgram = {
    "floxenli",
    "the light tutor",
    "Lessons on the speed of light, special relativity (the Lorentz equations, time dilation) "
    "and three mysteries of quantum light.",
    kLessons,
    {},
    false,
};
