#pragma once
// The knob's dial: values and scale positions to points and pointer positions back to values.
// Angles are turn fractions, counter-clockwise from three o'clock; screen y grows downward. The
// scale runs clockwise from its minimum end at 0.75 - wedge/2 over the top to its maximum end at
// wedge/2 - 0.25, leaving a gap of wedge turns centred straight down.
#include "platform/Geometry.h"

// Horizontal stretch of label anchors, so labels clear the ticks at the sides.
constexpr float kTextStretch = 1.03f;

// The point at turn fraction f and distance r from (cx, cy); k stretches x only.
TPoint TurnPoint(int cx, int cy, int r, float f, float k = 1.0f);

// Position p (0 = minimum end, n - 1 = maximum end, may be fractional) of a scale of n positions.
// A scale of one position puts it at the top.
TPoint DialPoint(int cx, int cy, int r, float wedge, int n, double p, bool isText);

// The point of a value (0 = minimum end, 1 = maximum end); values outside 0..1 run on around.
TPoint ValuePoint(int cx, int cy, int r, float wedge, float value);

// The value under the pointer (x, y); the centre itself gives current. With quantiseSteps above 1
// the value snaps to the nearest of that many evenly spaced positions (ties to the even index).
float PointToValue(int cx, int cy, float wedge, int x, int y, float current, int quantiseSteps = 0);
