// What the light tutor's pictures show, in words, for the reading of the screen: each sentence
// goes to `describe` (framework/reading.h) where the lesson draws or changes the picture, and is
// read in square brackets with --describe and in the page's live region. The fixed sentences
// are here, by lesson; those that depend on the run (a stopwatch's hand, the counter's place, how
// far a text has been pushed) are made from the lesson's own state by the functions below.
#pragma once

#include <string>

namespace pictured {

// The title, as it plays until a key.
inline constexpr const char *kTitle =
    "Around the framed title, B's half-size test device crosses the top of the screen from left "
    "to right and a light wave slides down the left edge, pass after pass, until a key is "
    "pressed.";

// The light-speed test device (entry 2, and the Beginning after its two pages).
inline constexpr const char *kTestDevice =
    "The test device: two detector posts stand on a bench, the first on the left, the second "
    "on the right, joined by arms to a stopwatch dial between them. A light wave, a little more "
    "than one wavelength long, waits at the left edge.";

// The measuring lesson's scenes (entries 3 to 6).
inline constexpr const char *kObserverA =
    "Upper right, observer A stands at rest beside a half-size test device; upper left, the "
    "light wave waits to start toward him.";
inline constexpr const char *kObserverB =
    "Upper right, observer B stands beside his half-size test device, ready to walk toward the "
    "light; upper left, the light wave waits to start.";
inline constexpr const char *kPlacedA =
    "A's device now stands in the middle of the screen, where the light first reaches B's first "
    "detector; B waits upper right, the light upper left. Each key pushes the light on to the "
    "next tick.";
inline constexpr const char *kPlacedAStopB =
    "A's device stands in the middle of the screen again; this time B will be stopped where the "
    "light first reaches his first detector. Each key pushes the light on to the next tick.";
inline constexpr const char *kLightPastA = "The light wave has run on to the right, past A.";
inline constexpr const char *kBShowsCPlus =
    "B's device, carried on to the left, now shows C+ beside its dial: the speed common sense "
    "expects, greater than C.";

// What A sees: the shrinking picture (entry 7), at the end of each stage.
inline constexpr const char *kShrinkMeet =
    "A's device stands left of the middle; above it B's device, squeezed to half its length, has "
    "come in from the right. A's light has reached the first detector of both, and B is stopped "
    "there.";
inline constexpr const char *kShrinkHalfway =
    "A's light, below, has run on four times as far as B's light above it, a wave of twice the "
    "frequency that moves at a quarter of the speed, while B's device comes on from the right.";
inline constexpr const char *kShrinkBArrives =
    "B's light has reached B's second detector: B's device is marked c, and A's stopwatch C.";
inline constexpr const char *kShrinkSecondEvent =
    "B's second detector has come to where the light was first stopped, over A's first "
    "detector: the second event. Both lights have run on to the right.";

// What if common sense fails? (entry 8), and the Lorentz equations (entry 9).
inline constexpr const char *kGetANewOne =
    "Under the large title, the call to get a new one blinks on and off until a key is pressed.";
inline constexpr const char *kLorentzScreen =
    "The Lorentz equations fill the lower half of the screen: the space equations above the "
    "time equations, event 1 on the left, event 2 on the right, the root factor Z at the right.";

// Time dilation (entry D, and after the Lorentz equations), step by step.
inline constexpr const char *kDilationStart =
    "The two time equations stand in the lower half of the screen, a small square cursor above "
    "TB1; each right arrow moves them a step to the right.";
inline constexpr const char *kDilationShifted =
    "The time equations have moved to the right as far as they go.";
inline constexpr const char *kDilationTB1Back =
    "The letters TB1 have been carried back to the left, a gap left after them.";
inline constexpr const char *kDilationAtTB2 = "The cursor stands above TB2.";
inline constexpr const char *kDilationTB2Back =
    "TB2 has been carried back after TB1, a minus sign between them; another minus sign, where "
    "TB2 stood, takes TB2's equation away from TB1's.";
inline constexpr const char *kDilationFirstEvent =
    "A's test device stands near the top; above it B's shortened device has slid in from the "
    "right until its first detector lines up with A's first detector: the first event.";
inline constexpr const char *kDilationSecondEvent =
    "B's device has slid on to the left until its second detector lines up with A's first "
    "detector: the second event.";
inline constexpr const char *kDilationAtXA1 =
    "The XA1 term, which is zero, is rubbed out; the cursor has moved down to the XA row.";
inline constexpr const char *kDilationNoXA2 = "The XA2 term, zero too, is rubbed out.";
inline constexpr const char *kDilationConsolidate =
    "The second fraction bar and its Z are gone; the cursor stands in the bottom row, and each "
    "left arrow carries TA2 toward TA1.";
inline constexpr const char *kDilationUsual =
    "TA2 stands beside TA1: the row reads as time dilation is usually shown, the root factor Z "
    "beside it.";

// The second mystery, by the page of text each picture stands beside (pages 1 to 27). Empty
// where the page changes nothing in the picture.
inline constexpr const char *kWavePagePictures[28] = {
    "",
    // 1: the scenery
    "In the middle a thin opaque wall with two small holes; right of it a photographic plate, "
    "seen edge-on as a vertical line.",
    // 2
    "On the left a laser gun points its beam at the two holes. Each right arrow pushes the light "
    "wave on.",
    // 3: the first pass at the plate
    "The two waves from the holes have converged straight ahead and met on the plate in step, "
    "crest on crest: they add, and the plate is bright there.",
    // 4
    "",
    // 5: the angled pass
    "The two angled waves meet on the plate: the lower, faster one arrives half a cycle ahead of "
    "the upper, crest on trough, so they cancel and the plate stays dark there.",
    // 6: the plate turned
    "The plate has turned to face you: five bright horizontal bands, each brightest at its "
    "centre and fading into dark between them, the diffraction pattern.",
    // 7: the counter run
    "The wall with its two holes stands in the middle again, the plate's line right of it.",
    // 8
    "The laser on the left and, right of the wall where the plate was, a photo counter, a small "
    "box on the beam's line.",
    // 9
    "The converging waves have run into the counter, which clicked as they came: each click is "
    "a counted photon.",
    // 10
    "The waves have reached the counter, and it has begun to click.",
    // 11
    "The counter has stepped to its first place down the plate line.",
    // 12
    "The counter has moved down the plate line; the plot of its counts beside its path rises and "
    "falls, bright and dark.",
    // 13
    "The counter has reached the end of its path; the plot of its counts beside it is the "
    "diffraction pattern again, drawn by counted photons.",
    // 14: the photons
    "The wall with its two holes, the laser on the left, ready for the experiment with photons.",
    // 15
    "",
    // 16
    "One photon stands in front of the laser, drawn as a short wave packet.",
    // 17
    "The photon's two halves, one from each hole, have converged on the beam's axis and meet on "
    "the plate in phase: one count there.",
    // 18
    "The two halves went off at different angles and speeds and met on the plate, but drawn "
    "as two wave packets they do not cancel.",
    // 19
    "",
    // 20
    "One packet is moved up a little; an arrow points to the one place where the two still "
    "cancel, labelled: cancels here only.",
    // 21
    "",
    // 22
    "Both packets are drawn again at twice the frequency; the label now says they cancel near "
    "the centre only.",
    // 23
    "",
    // 24
    "The two halves stopped just after the holes; pushed up, the counter stands in front of the "
    "lower one and has caught it: one count.",
    // 25
    "",
    // 26
    "",
    // 27
    "",
};
inline constexpr const char *kPhotonsStopped =
    "The photon's two halves have stopped just after the holes; a photo counter stands behind "
    "the plate, below the beam. Each up arrow pushes it up toward the lower half.";
inline constexpr const char *kUpperPhotonBlinks =
    "The upper photon blinks on and off: is it still there, now that the lower one is caught?";
inline constexpr const char *kCountsPerSecond =
    "COUNTS PER SECOND is written beside the plot, with an arrow pointing at it.";

// The third mystery.
inline constexpr const char *kThirdAandB =
    "Across the top of the screen, point A on the left with an arrow head beside it, and point B "
    "on the right.";
inline constexpr const char *kThirdAtB =
    "The arrow has reached B: a line traces the electron's path from A straight to B.";
inline constexpr const char *kThirdAtC =
    "A second path: an arrow head has moved down and to the right from A to a point C, below "
    "the line from A to B, and a line joins A to C.";
inline constexpr const char *kThirdPhoton =
    "A photon wave has risen from the lower left and reached C, where the electron is.";
inline constexpr const char *kThirdRecoil =
    "The photon is absorbed: the electron recoils from C up toward B, a line from C aimed at B.";
inline constexpr const char *kThirdTBlinking =
    "The two T's, in the fraction's denominator and after its times sign, blink ten times and "
    "are gone: press C to cancel them.";
inline constexpr const char *kThirdTCancelled =
    "The T's and their times signs are cancelled; the fraction bar is shortened to the "
    "denominator 2 times C.";

} // namespace pictured

// Where a stopwatch hand points after `ticks` ticks: the first tick sets it at 12 o'clock, each
// further one an eighth of a turn clockwise ("12 o'clock", "half past 1", ... "half past 10").
std::string handPosition(int ticks);
// The test device's stopwatch stopped at its last tick.
std::string deviceStopped(int ticks);
// A's or B's stopwatch stopped on the half-size device.
std::string observerStopped(bool b, int ticks);
// The light pushed on a tick at a time with A's device placed: both stopwatches' hands.
std::string placedTick(int bTicks, bool bStopped, int aTicks);
// B's stopwatch stopped while A's placed one runs on.
std::string placedStop(int bTicks, int aTicks);
// The run's end with A placed: where the light came to rest and what each stopwatch shows.
std::string placedEnd(bool viewOfB, int bTicks, int aTicks);
// A picture pushed along by the arrow keys, at each press: "TB1, 3 of 10 steps to the left."
// (`direction`: "to the left", "up"...).
std::string pushedSteps(const std::string &what, int done, int total, const char *direction);
// The photo counter at its place `place` (1 to 5) down the plate line, and how fast it clicks
// there: once every `period` frames (0: silent), against its slowest.
std::string counterPlace(int place, int period, int slowest);
// Something pushed along on its way, at each push: "The electron's arrow is halfway from A to B."
std::string onItsWay(const std::string &what, const std::string &from, const std::string &to,
                     int done, int total);
