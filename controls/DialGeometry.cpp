#include "controls/DialGeometry.h"

#include <cmath>
#include <numbers>

#include "controls/KitMath.h"

TPoint TurnPoint(int cx, int cy, int r, float f, float k) {
  const float a = static_cast<float>(2.0 * std::numbers::pi * f);
  const double ca = std::cos(static_cast<double>(a));
  const double sa = std::sin(static_cast<double>(a));
  // Rounded as a whole: with ties to even, cx + round(d) can differ from round(cx + d).
  return {RoundHalfEven(cx + ca * k * r), RoundHalfEven(cy - sa * r)};
}

TPoint DialPoint(int cx, int cy, int r, float wedge, int n, double p, bool isText) {
  const double w = wedge;
  // One position has no span to spread over: put it at the top.
  const float f =
      n > 1 ? static_cast<float>((1.0 - w) * (n - 1 - p) / (n - 1) + w / 2 - 0.25) : 0.25f;
  return TurnPoint(cx, cy, r, f, isText ? kTextStretch : 1.0f);
}

TPoint ValuePoint(int cx, int cy, int r, float wedge, float value) {
  // A value with no place on the dial (NaN, an infinity) shows at the minimum end instead of
  // becoming NaN pixel coordinates.
  if (!std::isfinite(value)) value = 0.0f;
  const double w = wedge;
  float f = static_cast<float>((1.0 - w) * (1.0 - value) + w / 2 - 0.25);
  // From 2^24 on a single is a whole number of turns, and 2 pi times it may overflow.
  if (std::fabs(f) >= 16777216.0f) f = 0.0f;
  return TurnPoint(cx, cy, r, f);
}

namespace {

// The pointer's turn fraction, in (-0.25, 0.75]; the seam lies straight down, inside the gap.
double PointerTurn(int dx, int dy) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  if (dx == 0) return dy < 0 ? 0.25 : 0.75;
  if (dy == 0) return dx > 0 ? 0.0 : 0.5;
  const double f = std::atan(-static_cast<double>(dy) / dx) / twoPi;
  return dx > 0 ? f : f + 0.5;
}

}  // namespace

float PointToValue(int cx, int cy, float wedge, int x, int y, float current, int quantiseSteps) {
  if (x == cx && y == cy) return current;
  double f = PointerTurn(x - cx, y - cy);
  const double w = wedge;
  const float hi = static_cast<float>(0.75 - w / 2);  // minimum end
  const float lo = static_cast<float>(w / 2 - 0.25);  // maximum end
  if (f < lo)
    f = lo;
  else if (f > hi)
    f = hi;
  float v = static_cast<float>((f - hi) / (static_cast<double>(lo) - hi));
  if (quantiseSteps > 1) {
    const int steps = quantiseSteps - 1;
    v = static_cast<float>(static_cast<double>(RoundHalfEven(static_cast<double>(v) * steps)) /
                           steps);
  }
  return v;
}
