#pragma once
#include <string>

#include "platform/Color.h"

// Height is the character height in pixels. A new canvas has the platform default, which stands
// for 8-point "MS Sans Serif" at 96 dpi.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 11;
  bool Bold = false;
  TColor Color = clWindowText;
  friend bool operator==(const TFont&, const TFont&) = default;
};
