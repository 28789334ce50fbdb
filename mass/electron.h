// The lepton lesson: the rotating tetrahedron of spheres.
#pragma once

void ROTATE();
