#include "about.h"

namespace {

// The first menu.
constexpr LessonLink kLessons[] = {
    {"tutorial",
     "T",
     "the eight particle tutorials in order",
     "The eight particle tutorials in order: how the sphere that fits between marked spheres of "
     "the packing gives each particle's mass.",
     "Space, Enter and Q",
     9},
    {"omega",
     "O",
     "the omega's space between the spheres",
     "Empty space pictured as a dense packing of spheres, and the omega as the sphere that fits a "
     "space between them.",
     "Space, Enter, Q and N",
     2},
    {"xi",
     "X",
     "the xi's space",
     "The program marks the spheres around the xi's space and turns the radius of the sphere that "
     "fits there into the xi's mass.",
     "Enter, Q and N",
     1},
    {"sigma",
     "S",
     "the sigma's space",
     "The spheres around the sigma's space, marked by the program, and the sigma's mass from the "
     "sphere that fits between them.",
     "Enter, Q and N",
     1},
    {"lambda",
     "Y",
     "the lambda's spaces, in five steps",
     "The lambda's five spaces of the packing, one step each, and the masses the spheres that fit "
     "them give.",
     "Enter, Space, Q and N",
     3},
    {"eta",
     "E",
     "the eta's space",
     "The spheres the eta touches, marked by the program, and the eta's mass from the sphere that "
     "fits between them.",
     "Enter, Q and N",
     1},
    {"kaon",
     "K",
     "the kaon's space",
     "The kaon hidden in the walls of the trench: a space of the same kind as the others, and its "
     "mass.",
     "Enter, Q and N",
     1},
    {"pion",
     "P",
     "the pion's space",
     "The pion's space in the packing and the mass of the sphere that fits it.",
     "Enter, Q and N",
     1},
    {"muon",
     "M",
     "the muon's space and its factor of two",
     "The muon's space in the packing, and the factor of two its mass needs.",
     "Enter and Q",
     2},
    {"summary",
     "Z",
     "the table of the tutorials' masses against the measured ones",
     "A table of the masses the tutorials found, beside the measured ones and the percentage "
     "errors.",
     "Enter, Space and N",
     2},
    {"lepton",
     "L",
     "the leptons: a rotating tetrahedron of spheres",
     "The leptons pictured as a tetrahedron of spheres that turns on the screen, a model of their "
     "masses.",
     "Enter",
     6},
    {"game",
     "G",
     "the game: mark spheres and find the one that touches them",
     "The learner marks two to four spheres with the cursor and the program finds the sphere that "
     "touches them all and its mass.",
     "the arrow keys, Enter, Y, N and Q",
     2},
    {"appendix",
     "A",
     "the particles found later, and attempts at the proton-electron ratio",
     "The particles found after the tutorials, and attempts at the ratio of the proton's mass to "
     "the electron's.",
     "Enter and letters the pages name",
     1},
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
