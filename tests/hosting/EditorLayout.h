#pragma once
// Where the editor's knobs and buttons sit in its 560 by 285 window, and where a knob's dot and a
// button's LED show, as the host's pointer and eyes find them.
#include <array>
#include <cmath>
#include <string_view>

namespace hosting_test {

struct TKnobPlace {
  std::string_view Name;
  int Index;  // parameter
  int Left, Top, Width, Height;
  int CentreX() const { return Left + Width / 2; }
  int CentreY() const { return Top + Height / 2; }
};

inline constexpr std::array<TKnobPlace, 6> Knobs{{
    {"cutoff", 1, 27, 47, 104, 104},
    {"delay", 2, 145, 47, 105, 104},
    {"depth", 3, 239, 47, 104, 104},
    {"rate", 4, 332, 47, 104, 104},
    {"feedback", 5, 425, 47, 104, 104},
    {"mix", 8, 425, 159, 104, 104},
}};

inline const TKnobPlace& Knob(std::string_view name) {
  for (const TKnobPlace& k : Knobs)
    if (k.Name == name) return k;
  return Knobs[0];
}

struct TButtonPlace {
  std::string_view Name;
  int Left, Top;
  int ClickX() const { return Left + 19; }
  int ClickY() const { return Top + 22; }
  // The middle of the LED on the button's released pictures.
  int LedX() const { return Left + 19; }
  int LedY() const { return Top + 11; }
};

inline constexpr TButtonPlace BassMode{"bass mode", 60, 187};
inline constexpr TButtonPlace LoFi{"lo-fi", 178, 187};
inline constexpr std::array<TButtonPlace, 4> ModeButtons{
    {{"mono", 258, 187}, {"stereo", 297, 187}, {"dual", 336, 187}, {"haas", 375, 187}}};

// A lit LED is bright red, a dark one dull red.
inline bool LedLit(int red) { return red > 200; }
inline bool LedDark(int red) { return red < 140; }

// The value a press straight right of a knob's centre gives: three o'clock on a scale that runs
// clockwise from its left end (0) over the top to its right end (1), leaving a seventh of a turn
// open straight down.
inline constexpr double RightOfCentre = 0.791666627;

// Where the middle of a knob's dot lies, from the knob's centre, for the values the tests set:
// on that scale, 12 pixels out.
struct TDotOffset {
  double Value, Dx, Dy;
};
inline constexpr std::array<TDotOffset, 6> DotOffsets{{
    {0.0, -5.21, 10.81},
    {0.3, -10.57, -5.69},
    {0.7, 10.57, -5.69},
    {0.85, 11.41, 3.71},
    {1.0, 5.21, 10.81},
    {RightOfCentre, 12.0, 0.0},
}};

// The centre of the dot for a value, in window coordinates; false for a value not listed above.
inline bool DotCentre(const TKnobPlace& k, double value, double& x, double& y) {
  for (const TDotOffset& d : DotOffsets) {
    if (std::abs(d.Value - value) > 1e-6) continue;
    x = k.CentreX() + d.Dx;
    y = k.CentreY() + d.Dy;
    return true;
  }
  return false;
}

}  // namespace hosting_test
