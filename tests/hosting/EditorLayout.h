#pragma once
// Where the editor's knobs and buttons sit in its 560 by 285 window, and where a knob's dot and a
// button's LED show, as the host's pointer and eyes find them.
#include <array>
#include <cmath>
#include <numbers>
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
    {"cutoff", 1, 27, 47, 104, 104},   {"delay", 2, 145, 47, 105, 104},
    {"depth", 3, 239, 47, 104, 104},   {"rate", 4, 332, 47, 104, 104},
    {"feedback", 5, 425, 47, 104, 104}, {"mix", 8, 425, 159, 104, 104},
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
inline constexpr std::array<TButtonPlace, 4> ModeButtons{{
    {"mono", 258, 187}, {"stereo", 297, 187}, {"dual", 336, 187}, {"haas", 375, 187}}};

// A lit LED is bright red, a dark one dull red.
inline bool LedLit(int red) { return red > 200; }
inline bool LedDark(int red) { return red < 140; }

// The knob's scale leaves a gap of one seventh of a turn straight down; value 0 is at its left
// end, 1 at its right end, clockwise over the top.
inline constexpr double KnobGap = 1.0 / 7.0;
inline constexpr int DotRadius = 12;

// Turn fraction (counter-clockwise from three o'clock) of a value on the scale.
inline double ValueTurn(double value) { return (1.0 - KnobGap) * (1.0 - value) + KnobGap / 2 - 0.25; }

// The value a press at turn fraction f gives (f inside the scale).
inline double TurnValue(double f) { return (0.75 - KnobGap / 2 - f) / (1.0 - KnobGap); }

// The centre of the dot for a value, in window coordinates.
inline void DotCentre(const TKnobPlace& k, double value, double& x, double& y) {
  const double a = 2 * std::numbers::pi * ValueTurn(value);
  x = k.CentreX() + DotRadius * std::cos(a);
  y = k.CentreY() - DotRadius * std::sin(a);
}

}  // namespace hosting_test
