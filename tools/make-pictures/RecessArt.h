#pragma once
// The dark recesses that the buttons sit in.
#include "Picture.h"

// The recess floor; the button pictures use the same colour around the button so that they join.
inline constexpr Rgb8 kRecessBlack{7, 7, 7};

// A recess of the given size: black with a dark grey inner edge and a sunken green outer edge.
Picture MakeRecess(int width, int height);
