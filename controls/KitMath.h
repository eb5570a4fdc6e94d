#pragma once
// Rounding and channel helpers shared by the kit's renderers.
#include <algorithm>
#include <cmath>

#include "platform/Color.h"

// Nearest integer, halves to the even neighbour (the default rounding mode).
inline int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

// A colour channel held to 0..255 instead of wrapping.
inline int ClampChannel(int c) { return std::clamp(c, 0, 255); }
inline int ClampChannel(double c) { return static_cast<int>(std::clamp(c, 0.0, 255.0)); }
