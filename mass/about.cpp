#include "about.h"

namespace {

// The first menu.
constexpr LessonLink kLessons[] = {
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

// The lepton lesson's image cache (mass/electron.cpp), in the cache folder's rule.
constexpr HelpRow kFiles[] = {
    {"FLOXENFILE.BIN",
     "the lepton lesson's image cache, made the first time the lesson runs. It goes in the "
     "current directory, except when the program starts in the home folder (as from the desktop "
     "menu): then in $XDG_CACHE_HOME/floxen, else ~/.cache/floxen"},
};

} // namespace

// In the words of its menus.
const ProgramAbout kMassProgram = {
    "floxenma",
    "the sphere-mass program",
    "A dense packing of unit spheres with a V-shaped trench: mark two to four spheres and the "
    "program finds the sphere that touches them all and turns its radius into a particle mass.",
    kLessons,
    kFiles,
    true,
};
