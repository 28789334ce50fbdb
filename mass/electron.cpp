#include "electron.h"

// The lepton lesson is built in its own module; until then the menu entry returns at once.
void ROTATE() {}
