// The sentences that describe the light tutor's pictures where they depend on the run: the
// stopwatches' hands, the photo counter's place, how far a pushed text has gone.

#include "pictures.h"

#include <algorithm>

namespace {

// Turns the lessons' run state into English sentences for the screen reading. Each public function
// takes plain counts or flags, picks a wording and returns a new string, keeping no state between
// calls. The stopwatch sentences share two helpers, one wording a tick count and the other the
// hand's place, so a count and its dial position agree within a sentence. The remaining functions
// report how far something has been moved.
std::string ticksText(int ticks) {
    return std::to_string(ticks) + (ticks == 1 ? " tick" : " ticks");
}

} // namespace

std::string handPosition(int ticks) {
    // Eight positions an eighth of a turn apart, from 12 o'clock clockwise.
    static const char *const kPositions[8] = {"12 o'clock",
                                              "half past 1",
                                              "3 o'clock",
                                              "half past 4",
                                              "6 o'clock",
                                              "half past 7",
                                              "9 o'clock",
                                              "half past 10"};
    // Besides wording an unstarted watch, this keeps the index below from going negative: for 0
    // ticks, (0 - 1) % 8 is -1 in C++.
    if (ticks < 1) return "nowhere yet";
    // Tick 1 gives index 0, 12 o'clock; tick 4 gives index 3, half past 4; tick 9 wraps round to
    // 12 o'clock again.
    return kPositions[(ticks - 1) % 8];
}

std::string deviceStopped(int ticks) {
    return "The light wave has passed the first detector and reached the second: the stopwatch "
           "made " +
           ticksText(ticks) + ", an eighth of a turn each, and its hand stopped at " +
           handPosition(ticks) + ", where C is written.";
}

std::string observerStopped(bool b, int ticks) {
    if (!b)
        return "The light has crossed A's device: his stopwatch made " + ticksText(ticks) +
               " and stopped at " + handPosition(ticks) + ", marked C.";
    return "B walked toward the light as it crossed his device, leaving a trail behind it: his "
           "stopwatch stopped after only " +
           ticksText(ticks) + ", at " + handPosition(ticks) + ".";
}

std::string placedTick(int bTicks, bool bStopped, int aTicks) {
    // Tested before anything else, so with no B ticks both bStopped and aTicks are ignored.
    if (bTicks == 0)
        return "The light has reached B's first detector; the next key starts his stopwatch.";
    std::string s = "The light has moved on. B's stopwatch ";
    s += std::string(bStopped ? "stopped at " : "points to ") + handPosition(bTicks);
    s += "; A's ";
    // A's count is tested separately because his watch can still be at 0 while B's is running.
    s += aTicks == 0 ? "has not started." : "points to " + handPosition(aTicks) + ".";
    return s;
}

std::string placedStop(int bTicks, int aTicks) {
    return "B's stopwatch has stopped at " + handPosition(bTicks) + ", after " + ticksText(bTicks) +
           "; A's points to " + handPosition(aTicks) + " and runs on.";
}

std::string placedEnd(bool viewOfB, int bTicks, int aTicks) {
    if (viewOfB)
        return "B and his device stayed where the light first reached him while the light ran "
               "on: his stopwatch made " +
               ticksText(bTicks) + ", to " + handPosition(bTicks) +
               ", and is marked C; so is A's, at " + handPosition(aTicks) + ".";
    return "The light has reached A's second detector: A's stopwatch stopped at " +
           handPosition(aTicks) + " and is marked C; B's stopped at " + handPosition(bTicks) +
           " after " + ticksText(bTicks) + ", and his device shows C+.";
}

std::string pushedSteps(const std::string &what, int done, int total, const char *direction) {
    // Keeps a step past either end from reading as "11 of 10"; total must not be negative, since
    // std::clamp needs its low bound no greater than its high one.
    done = std::clamp(done, 0, total);
    return what + ", " + std::to_string(done) + " of " + std::to_string(total) + " steps " +
           direction + ".";
}

std::string counterPlace(int place, int period, int slowest) {
    // The order matters: 0 means silent, not fast, and 1 stays the bright band even if slowest is
    // 1. With slowest 12, a period of 5 "clicks more often" and 12 "only now and then".
    const char *rate = period == 0         ? "stops clicking"
                       : period == 1       ? "clicks fastest: a bright band"
                       : period >= slowest ? "clicks only now and then"
                                           : "clicks more often";
    return "The counter has moved to place " + std::to_string(place) +
           " of 5 down the plate line and " + rate + "; the plot of its counts grows beside it.";
}

std::string onItsWay(const std::string &what, const std::string &from, const std::string &to,
                     int done, int total) {
    // Multiplying before the integer division keeps the quarters: 3 of 10 gives 12 / 10 = 1, where
    // 3 / 10 first would give 0. Rounding is downward, so 99 of 100 is still three quarters and
    // "all the way" needs done to reach total. A total of 0 or less counts as just started.
    const int quarter = total > 0 ? std::clamp(4 * done / total, 0, 4) : 0;
    // Indexed by quarter; the empty first entry only holds the place, as quarter 0 returns its own
    // sentence below.
    static const char *const kWays[5] = {"",
                                         "is a quarter of the way from ",
                                         "is halfway from ",
                                         "is three quarters of the way from ",
                                         "has come all the way from "};
    if (quarter == 0) return what + " has just left " + from + ", on its way to " + to + ".";
    return what + " " + kWays[quarter] + from + " to " + to + ".";
}
