// The basic-shape table computed when the program starts instead of stored in it (300 KB).
#pragma once

namespace tickwave::intro {

// Fills the engine's basicShapes; before any wavetable is built. About a second.
void computeBasicShapesAtStartup();

}  // namespace tickwave::intro
