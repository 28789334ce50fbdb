// The sums the lepton lesson writes beside its spheres, each in the words a teacher reads it out
// in: the reading of the screen says these instead of the rows and signs they are drawn in.
// × and ÷ are said as words.
#pragma once

namespace spoken {

inline constexpr const char *kElectron =
    "Diameter 2.1718, radius 1.0859; times .93955, divided by 2, equals .51012 MEV";
inline constexpr const char *kMuon = "224.745 equals the radius; times .93955 equals 211.159 MEV; "
                                     "211.159 divided by 2 equals 105.579 MEV";
inline constexpr const char *kUnitSphere =
    "Unit sphere: 1000 equals the radius; times .93955 equals 939.55 MEV";
inline constexpr const char *kProton = "998.622 equals the radius; times .93955 equals 939.256 MEV";

} // namespace spoken
