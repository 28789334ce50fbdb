// ELECTRON: the lepton model of the sphere-mass program. A tetrahedron of four unit spheres
// turning about the axis through two of them (its twelve frames kept in the image cache file),
// and the lesson on the muon and the electron built on it.
#pragma once

// The image cache file, in the current directory (or the user's cache folder when the program
// was started in the home folder: see cachefolder.h), and the temporary name it is written
// under: the file appears under its own name only once it is complete.
constexpr const char *kImageFileName = "FLOXENFILE.BIN";
constexpr const char *kImageTempName = "FLOXENFILE.TMP";

// The lepton lesson (menu key L). On return CH is always 'Q'. Every picture it takes is given
// back before it returns, on a quit as well.
void ROTATE(char &CH);
void ROTATE();

// The turning tetrahedron: draws its frames (and saves them) when no usable image file is
// there, else loads them, and rocks the model until a key, then waits for Enter.
void LEPTONS();

// The image cache file of the current directory as the lesson takes it, on the graphics mode
// now open: when the file passes every check the lesson makes, its frames are put on the
// screen once each and true is returned; else nothing is put and false. No memory is kept
// either way.
bool playImageFile();
