// The sphere-mass program as it presents itself: its name, its lessons' links and its help
// text's parts, handed to the start-up by its main and read by the build's tools (mkman,
// mklessons).
#pragma once

#include "../framework/usage.h"

// The sphere-mass program's description (mass/about.cpp).
extern const ProgramAbout kMassProgram;
