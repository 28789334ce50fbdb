#include "about.h"

namespace {

// The entry menu (with the unlisted D), the second menu's A variant and the B variant.
constexpr LessonLink kLessons[] = {
    {"beginning",
     "1",
     "the whole course in order, from the introduction to the Lorentz equations",
     "The whole relativity course in order, from the puzzle of a speed that is the same for every "
     "observer to the Lorentz equations.",
     "Enter, Space, R, Q and the right arrow"},
    {"test-device",
     "2",
     "the light-speed test device",
     "A light wave passes two detectors and a stopwatch between them measures its speed, C.",
     "Enter, R and Q"},
    {"light-speed",
     "3",
     "measuring the speed of light with a stopwatch",
     "Observer A measures the speed of light with his stopwatch as the wave passes his device.",
     "Enter and Q"},
    {"stopwatch",
     "4",
     "carrying the stopwatch toward the light",
     "Observer B carries his stopwatch toward the light and finds the same speed C, though his "
     "clock stops sooner.",
     "Enter and Q"},
    {"place-a",
     "5",
     "placing observer A where the light hits",
     "A stands where the light reaches B, who moves on, and both time the same light.",
     "Enter, R and Q"},
    {"a-thinks",
     "6",
     "what A might think he would see",
     "What common sense makes A expect to see of B's clock and light, with B stopped at the first "
     "detector.",
     "Enter, R and Q"},
    {"a-sees",
     "7",
     "what A sees and measures: the shrinking picture",
     "What A really sees and measures of the moving B: a device shrunk and a light that seems "
     "slowed.",
     "Enter, Space, R and Q"},
    {"common-sense",
     "8",
     "what if common sense fails?",
     "Why the same speed of light for every observer asks for a new common sense of time and "
     "space.",
     "Enter, R and Q"},
    {"lorentz",
     "9",
     "a new common sense: the Lorentz equations",
     "The Lorentz equations built step by step by moving their terms on the screen.",
     "Enter, R, Q and the right arrow"},
    {"dilation",
     "D",
     "time dilation, hands on",
     "Time dilation by hand: the learner moves the equation's terms and sees a moving clock run "
     "slow.",
     "Enter, Q and the right arrow"},
    {"second-mystery",
     "A1",
     "the whole second mystery: waves, the photo plate, single photons",
     "The whole second mystery: waves through two holes, the photo plate and counter, and single "
     "photons that still interfere.",
     "Enter, Space, Q and the up and right arrows"},
    {"waves",
     "A2",
     "waves through two holes that add and cancel on a plate",
     "Light from a laser passes two small holes, and the learner pushes the waves on to see them "
     "add and cancel on a plate.",
     "Enter, Space, Q and the right arrow"},
    {"photons",
     "A3",
     "the photo counter: photons through two holes",
     "A photo counter behind the two holes counts single photons where the waves' bands were.",
     "Enter, Q and the up and right arrows"},
    {"two-slit",
     "A4",
     "single photons that still interfere",
     "Photons sent one at a time through two holes still build up the bands of interfering waves.",
     "Enter, Q and the up and right arrows"},
    {"second-summary",
     "A5",
     "the summary of the second mystery",
     "What the two-hole experiments show of light as wave and as particle, with references to read "
     "on.",
     "Enter, Space and Q"},
    {"third-mystery",
     "B6",
     "the third, EPR-like mystery and its research notes",
     "An EPR-like paradox of two electrons far apart, with the research notes on the fine "
     "structure constant.",
     "Enter, Q and the right arrow"},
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
