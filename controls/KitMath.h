#pragma once
// Rounding and channel helpers shared by the kit's renderers.
#include <algorithm>
#include <cmath>

#include "platform/Color.h"

// x rounded to the nearest integer, halves to the even neighbour: the floating-point unit's
// rounding in its default mode, which the kit never changes. For pixel-sized values, well inside
// the int range.
inline int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// A colour channel held to 0..255 instead of wrapping.
inline int ClampChannel(int c) { return std::clamp(c, 0, 255); }
// The same for a whole number held in a double, which may lie far outside the int range.
inline int ClampChannel(double c) { return static_cast<int>(std::clamp(c, 0.0, 255.0)); }
