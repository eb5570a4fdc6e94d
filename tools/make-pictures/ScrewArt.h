#pragma once
// The slotted screw heads at the corners of the face plate.
#include "Layer.h"

inline constexpr int kScrewSize = 12;

Layer MakeScrew();
