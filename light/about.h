// The light tutor as it presents itself: its name, its lessons' links and its help text's parts,
// handed to the start-up by its main and read by the build's tools (mkman, mklessons).
#pragma once

#include "../framework/usage.h"

// The light tutor's description (light/about.cpp).
extern const ProgramAbout kLightProgram;
