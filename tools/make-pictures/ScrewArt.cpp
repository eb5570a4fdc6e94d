#include "ScrewArt.h"

#include <cmath>

using namespace art;

namespace {

constexpr float kCentre = kScrewSize / 2.0f;
constexpr float kRadius = 5.2f;
const Rgbf kSteel{150, 152, 158};
const Rgbf kSlot{40, 41, 45};
// The slot runs at a slant, as a screw driven home rarely stops square.
const float kSlotAngle = 0.62f;

Rgbaf ScrewSample(float x, float y) {
  const float dx = x - kCentre, dy = y - kCentre;
  const float r = Length(dx, dy);
  if (r >= kRadius) {
    // Soft shadow on the plate below and right of the head.
    const float d = Length(dx - 0.7f, dy - 0.9f);
    const float a = 0.5f * (1.0f - SmoothStep(kRadius - 0.8f, kRadius + 1.2f, d));
    return {Rgbf{20, 20, 22}, a};
  }
  const float ca = std::cos(kSlotAngle), sa = std::sin(kSlotAngle);
  const float across = -dx * sa + dy * ca;  // distance from the slot's centre line
  const float along = dx * ca + dy * sa;
  if (std::fabs(across) < 0.8f && std::fabs(along) < kRadius - 0.9f) {
    // The slot's far (lower) wall catches the light, its near wall lies in shadow.
    const float t = (across + 0.8f) / 1.6f;
    return {Mix(kSlot * 0.7f, kSlot * 2.2f, t * t), 1};
  }
  // A shallow dome with a darker chamfer at the rim.
  const float q = r / kRadius;
  const float z = std::sqrt(std::max(0.02f, 1.0f - q * q * 0.72f));
  Rgbf c =
      Shade(kSteel, Normalize({dx / kRadius, dy / kRadius, z * 1.3f}), {0.45f, 0.7f, 0.35f, 14.0f});
  c = c * (1.0f - 0.35f * SmoothStep(kRadius - 1.0f, kRadius, r));
  return {c, 1};
}

}  // namespace

Layer MakeScrew() {
  Layer out(kScrewSize, kScrewSize);
  for (int j = 0; j < kScrewSize; ++j)
    for (int i = 0; i < kScrewSize; ++i) out.At(i, j) = Supersample(ScrewSample, i, j, 8);
  return out;
}
