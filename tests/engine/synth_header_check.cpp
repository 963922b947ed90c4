// The engine's interface reaches no processor-specific header: a layer that
// includes synth.h compiles for any target, and the vector kernels stay inside
// the engine's own files. This file fails to compile if that stops being true.
#include "fast/synth.h"

#if defined(_IMMINTRIN_H_INCLUDED) || defined(__IMMINTRIN_H)
#error "fast/synth.h includes immintrin.h"
#endif
