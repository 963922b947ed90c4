// The basic-shape table computed when the program starts instead of stored in it (300 KB).
//
// The engine reads the table as `const float basicShapes[..]` (core/basic_shapes.h), which the
// normal build defines with the generated values. Here the same object is defined writable and
// zero, in the program's uninitialised data, under the engine's linkage name for it, and filled
// by the formula the generator runs, so it holds the same bits.
#include "intro/basic_shapes_at_startup.h"

#include "core/basic_shape_formula.h"

namespace tickwave::intro {

// tickwave::basicShapes, as the linker names it (external, for the engine's reads to find it).
extern float shapes[shapeKinds][shapeHarmonics][wavetableStorage] __asm__(
    "_ZN8tickwave11basicShapesE");
float shapes[shapeKinds][shapeHarmonics][wavetableStorage];

void computeBasicShapesAtStartup() {
  computeBasicShapes(shapes);
}

}  // namespace tickwave::intro
