#pragma once
// The LED push button's pictures: raised or pressed, LED dark or lit.
#include <array>

#include "Picture.h"

inline constexpr int kButtonWidth = 38;
inline constexpr int kButtonHeight = 45;

struct ButtonArt {
  std::array<Picture, 4> upOff;  // four grains of the released, dark button
  Picture downOff;
  Picture upOn;
  Picture downOn;
};

ButtonArt MakeButtonArt();
