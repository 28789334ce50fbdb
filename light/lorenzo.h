// The relativity module's own state, which its tests look at: the equation pictures and the
// reference screens.
#pragma once

namespace LORENZO {
// Pictures of the equation screen: made by LORENZ (or by DILATION when it runs alone) and given
// back when that lesson ends; null in between.
extern void *ROOTPTR, *TB1PTR, *TBEQUATION;
// Shows reference screen `page` over the current screen and puts the screen back afterwards.
void REFERENCE(int page, char CHMAIN);
} // namespace LORENZO
