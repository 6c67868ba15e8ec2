// The arithmetic of the mapping modes: multiply-divide with rounding and the isotropic
// adjustment of the viewport extent. Pure.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace gdi::core {

// a × b / c with a 64-bit product, rounded half away from zero; 0 when c is 0.
int mul_div(int a, int b, int c);

// The viewport extent that gives equal scales in x and y: the axis with the larger scale is
// shrunk to the other's, keeping its sign. A zero extent is left as it is.
SIZE isotropic_viewport(SIZE window, SIZE viewport);

} // namespace gdi::core
