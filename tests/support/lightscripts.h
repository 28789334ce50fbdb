// Test support: key scripts that bring the light tutor to screens several tests look at, from
// the entry menu on (after kLightTitle).
#pragma once

#include <string>

namespace lightscripts {

inline std::string times(const std::string &key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}
inline const std::string kR = "<Right>", kL = "<Left>";

// The photon lesson up to the wait at page 22, the first that shows the counter's pointer moved.
inline const std::string kPhotonsTo22 =
    "A4<Enter>" + times(kR, 6) + "<Enter>" + times(kR, 4) + "<Enter><Up><Enter><Up>";
// The counter run up to its last page, with the counts per second beside the plot.
inline const std::string kCountsPerSecond =
    "A3<Enter>" + times(kR, 6) + "<Enter><Right><Up><Enter>" + times(kR, 5) + "<Enter><Space>";
// The time-dilation lesson up to its consolidating step.
inline const std::string kConsolidate = "D" + times(kR, 11) + "<Space>" + times(kL, 11) +
                                        times(kR, 39) + times(kL, 30) + "<Enter><Space><Enter>" +
                                        times(kR, 19) + "<Space>" + times(kR, 31) + "<Enter>";
// The plate run up to the start of its second pass, the waves at the greater angle.
inline const std::string kAngledPass = "A2<Enter>" + times(kR, 6) + "<Enter><Space><Right>";
// The third mystery up to the photon's step, the path to C drawn.
inline const std::string kThirdPhoton =
    "B6<Enter><Space>" + times(kR, 4) + "<Enter><Right><Up><Right>";
// The third mystery up to its page 9.
inline const std::string kThirdToPage9 = kThirdPhoton + "<Enter><Space>";

} // namespace lightscripts
