// The formulas the light tutor draws in pieces (fractions, exponents, roots), each in the words
// a teacher reads it out in: the reading of the screen says these instead of the rows the
// pieces stand in. × and ÷ are said as words, a raised 2 as "squared".
#pragma once

namespace spoken {

// The Lorentz transformation as the equation screen draws it, event 1 on the left, 2 on the
// right, and the root factor beside it.
inline constexpr const char *kLorentzXA = "XA1 equals XB1 minus V times TB1, all over Z\n"
                                          "XA2 equals XB2 minus V times TB2, all over Z";
inline constexpr const char *kLorentzTB =
    "TB1 equals TA1 plus V times XA1 over C squared, all over Z\n"
    "TB2 equals TA2 plus V times XA2 over C squared, all over Z";
inline constexpr const char *kRootZ =
    "Z equals the square root of 1 minus V squared over C squared";

// The time-dilation lesson works the TB rows over step by step; each is the screen at a rest.
// TB1 carried back to the left, away from its equals sign.
inline constexpr const char *kDilationTB1Apart =
    "TB1, then a gap, equals TA1 plus V times XA1 over C squared, all over Z\n"
    "TB2 equals TA2 plus V times XA2 over C squared, all over Z";
// TB2 taken away from TB1, and its equation subtracted.
inline constexpr const char *kDilationDifference =
    "TB1 minus TB2 equals TA1 plus V times XA1 over C squared, all over Z, "
    "minus TA2 plus V times XA2 over C squared, all over Z";
// XA1 is zero: its term is gone.
inline constexpr const char *kDilationNoXA1 =
    "TB1 minus TB2 equals TA1 over Z, minus TA2 plus V times XA2 over C squared, all over Z";
// XA2 is zero too.
inline constexpr const char *kDilationNoXA2 = "TB1 minus TB2 equals TA1 over Z, minus TA2 over Z";
// The two fractions made one: the dilation of time.
inline constexpr const char *kDilationResult = "TB1 minus TB2 equals TA1 minus TA2, all over Z";

// The third mystery: the fine structure constant and the steps that rework it.
inline constexpr const char *kFineStructure = "2 pi E squared, over h times C";
inline constexpr const char *kFineStructureOverH = "2 pi E squared over C, all over h";
inline constexpr const char *kSphereEnergy = "E squared over 2 times R";
inline constexpr const char *kSphereRadius = "R equals C times T";
inline constexpr const char *kSphereEnergyInTime = "E squared over 2 times C times T, times T";
inline constexpr const char *kSphereEnergyCancelled = "E squared over 2 times C";
inline constexpr const char *kPlanck = "h equals E squared over 2 times C, times Mp over Me";

} // namespace spoken
