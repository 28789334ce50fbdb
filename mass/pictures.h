// What the sphere-mass program's pictures show, in words, for the reading of the screen: each
// sentence goes to `describe` (framework/reading.h) where the lesson draws or changes the
// picture, and is read in square brackets with --describe and in the page's live region. The
// fixed sentences are here; those that depend on the run (the cursor's place, a mark, the sphere
// found) are made from the lesson's own state by the functions below.
#pragma once

#include <string>

namespace pictured {

inline constexpr const char *kGameCursorBox =
    "The cursor, a small white box, stands on the middle line at column 4.";
inline constexpr const char *kMarkTakenAway = "The X is taken away; no sphere is counted.";
inline constexpr const char *kRefusedPlace =
    "The X stands at no marking place: it will be taken away again.";
inline constexpr const char *kNoSearch = "No search is made: the marks leave no sphere to find.";

// The kaon tutorial's own picture.
inline constexpr const char *kKaonPicture =
    "Right of the plan view, a small cluster: four spheres of the wall moved together around "
    "the kaon's space.";
// The muon tutorial's fourth sphere.
inline constexpr const char *kMuonFourthSphere =
    "A fourth sphere, drawn in red, is laid on top of the first three marked spheres.";

// The lepton lesson, step by step.
inline constexpr const char *kLeptonDrawn =
    "The twelve frames of the turning tetrahedron of four equal spheres have been drawn one "
    "after another while you watched, each turned a little further about the axis through two "
    "of them.";
inline constexpr const char *kLeptonTurning =
    "Four equal spheres packed as a tetrahedron rock to and fro about the axis through two of "
    "them, the axis spheres; a key stops the model.";
inline constexpr const char *kLeptonStopped =
    "The model stands still, one turning sphere hiding the other behind it.";
inline constexpr const char *kLeptonMuonRevealed =
    "The bottom sphere is gone: a small sphere, the muon, shows in the lower notch between the "
    "two axis spheres.";
inline constexpr const char *kLeptonMuonAtTop =
    "The muon has rolled up between the axis spheres and rests in the notch at their top.";
inline constexpr const char *kLeptonDiagram =
    "The enlarged diagram: two large neutron spheres side by side and, in the notch above "
    "them, the muon; a line from the left neutron's centre to the muon's and a level line "
    "from the same centre make the angle B.";
inline constexpr const char *kLeptonSymmetry =
    "A dashed arrow points down from the muon's centre between the neutrons: the line of "
    "symmetry; the muon and a neutron are labelled.";
inline constexpr const char *kLeptonProton =
    "A smaller circle, the reduced proton, is drawn inside the left neutron, touching its rim "
    "and the muon, with a line straight down from its centre.";
inline constexpr const char *kLeptonElectron =
    "A small circle, the electron, sits below the proton on the line down from the proton's "
    "centre, pressed against it inside the neutron; its diameter, radius and mass are written "
    "beside it.";
inline constexpr const char *kLeptonFactor =
    "The muon's radius and mass are written at the top, the unit sphere's beside the right "
    "neutron; the lepton factor 2 blinks where the muon's and the electron's masses are "
    "divided by it.";
inline constexpr const char *kLeptonProtonNumbers =
    "The proton's radius and mass are written beside it: every radius and its mass is now on "
    "the screen.";
inline constexpr const char *kLeptonChart =
    "The diagram has moved up, the neutrons drawn thick, with dotted lines marked R and A; below "
    "it a chart of five multiplets, neutron and proton, pion, kaon, sigma and xi: for each its "
    "gap A, its radius R, the whole number n and the electron's mass R over n.";

} // namespace pictured

// The plan view, as every game and tutorial shows it first, in the adapter's colours.
std::string planViewDescription();
// Where the game's cursor is, as the plan view's layout counts it: its column (a thousand
// space units each), its row (a hundred units, one arrow press, up or down from the middle
// line), the level whose band that row lies in, and whether marking there would take a sphere.
std::string cursorDescription(double cursorX, double cursorY);
// A sphere of the lattice, by where the plan view draws it: "the level 2 sphere (light red) at
// column 4, lower half" (its colour the adapter's).
std::string sphereName(int mm, int n, int p);
// The X written by the game's marking at the cursor, or by a tutorial's automatic marking.
std::string markDescription(int mm, int n, int p);
// The kaon tutorial's k-th mark, on a sphere of its own cluster.
std::string kaonMarkDescription(int k);
// A mark confirmed: its number and its sphere.
std::string confirmedDescription(int count, int mm, int n, int p);
// The sphere the search found (its circle drawn when every mark is touched), and the marked
// spheres it touches.
std::string foundDescription();
