#include "KnobArt.h"

#include <cmath>

using namespace art;

namespace {

constexpr float kCentre = kKnobDiscCentre + 0.5f;  // pixel centres lie at half-integers
constexpr float kOuterRadius = 25.2f;
constexpr float kCapRadius = 17.0f;
constexpr float kRingInner = kCapRadius + 0.7f;
constexpr float kRimHeight = 2.2f;

const Rgbf kRingGrey{64, 65, 68};
const Rgbf kGroove{16, 17, 18};
const Rgbf kCapGreen{62, 158, 70};
const Rgbf kCapGrey{172, 174, 172};

// The drop shadow of the whole knob on the panel, cast to the bottom right.
float DropShadow(float x, float y) {
  const float d = Length(x - 1.4f, y - 2.0f);
  return 0.6f * (1.0f - SmoothStep(kOuterRadius - 1.5f, kOuterRadius + 2.2f, d));
}

// The rubber ring: a rounded rim with fine grip ribs around it.
constexpr int kRibs = 48;

float RimHeight(float x, float y) {
  const float r = Length(x, y);
  const float u = Clamp01((r - kRingInner) / (kOuterRadius - kRingInner));
  const float v = 2.0f * u - 1.0f;
  const float ribs = 0.16f * std::cos(kRibs * std::atan2(y, x)) * SmoothStep(0.25f, 0.6f, u);
  return kRimHeight * (1.0f - v * v * v * v) - 0.35f * u + ribs;
}

float CapHeight(float r) {
  const float q = r / kCapRadius;
  const float roll = SmoothStep(kCapRadius - 2.6f, kCapRadius + 0.3f, r);
  return 2.4f * (1.0f - q * q) - 1.8f * roll * roll;
}

Rgbf KnobColour(float x, float y, Rgbf cap, Rgbf underlay) {
  const float r = Length(x, y);
  if (r >= kOuterRadius) return underlay * (1.0f - DropShadow(x, y));
  if (r < kCapRadius) {
    const Vec3 n = NormalOf([](float a, float b) { return CapHeight(Length(a, b)); }, x, y);
    return Shade(cap, n, {0.5f, 0.7f, 0.17f, 10.0f});
  }
  if (r < kRingInner) return kGroove;
  const Vec3 n = NormalOf([](float a, float b) { return RimHeight(a, b); }, x, y);
  Rgbf c = Shade(kRingGrey, n, {0.42f, 0.8f, 0.22f, 22.0f});
  // The cap stands above the ring and shades its lower right part.
  const float capShadow =
      1.0f - SmoothStep(kCapRadius + 0.2f, kCapRadius + 2.0f, Length(x - 0.8f, y - 1.0f));
  return c * (1.0f - 0.5f * capShadow);
}

Picture RenderKnob(Rgbf cap, std::uint32_t grainSeed, Rgbf underlay) {
  Picture out(kKnobPictureSize, kKnobPictureSize);
  constexpr int n = 8;
  for (int j = 0; j < kKnobPictureSize; ++j) {
    for (int i = 0; i < kKnobPictureSize; ++i) {
      Rgbf sum;
      int inDisc = 0, inCap = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const float x = i + (sx + 0.5f) / n - kCentre;
          const float y = j + (sy + 0.5f) / n - kCentre;
          sum += KnobColour(x, y, cap, underlay);
          const float r = Length(x, y);
          inDisc += r < kOuterRadius;
          inCap += r < kCapRadius;
        }
      }
      const float cx = i + 0.5f - kCentre, cy = j + 0.5f - kCentre;
      if (inDisc == 0 && DropShadow(cx, cy) < 0.04f) {
        out.At(i, j) = kKeyWhite;
        continue;
      }
      Rgbf c = sum * (1.0f / (n * n));
      const float capShare = static_cast<float>(inCap) / (n * n);
      // Rubber grain on the cap (it differs between frames), a fixed fine dither elsewhere.
      const float g = Grain(i, j, grainSeed) * 2.4f * capShare;
      c += Rgbf{0.6f, 1.0f, 0.65f} * g;
      Rgb8 q = Quantise(c, Grain(i, j, 97) * 0.45f * (1.0f - capShare));
      if (q == kKeyWhite) q.b = 254;  // white would be a hole in the disc
      out.At(i, j) = q;
    }
  }
  return out;
}

// A small raised bead of light grey; its bottom-left pixel is the key colour. Edge pixels get a
// dark rim rather than a blend into the key, so that the bead looks the same on the grey cap of a
// disabled knob as on the green one.
Picture RenderDot(Rgb8 key) {
  Picture out(kDotSize, kDotSize, key);
  constexpr float centre = 3.5f, radius = 2.25f;
  constexpr int n = 8;
  const Rgbf bead{214, 218, 214};
  const Rgbf rim{52, 58, 52};
  for (int j = 0; j < kDotSize; ++j) {
    for (int i = 0; i < kDotSize; ++i) {
      Rgbf sum;
      int inside = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const float x = i + (sx + 0.5f) / n - centre, y = j + (sy + 0.5f) / n - centre;
          const float r = Length(x, y);
          if (r >= radius) continue;
          const float z = std::sqrt(std::max(0.0f, radius * radius - r * r));
          sum += Shade(bead, Normalize({x, y, z}), {0.55f, 0.6f, 0.35f, 12.0f});
          ++inside;
        }
      }
      const float cover = static_cast<float>(inside) / (n * n);
      if (cover < 0.3f) continue;
      Rgb8 c = Quantise(Mix(rim, sum * (1.0f / inside), SmoothStep(0.3f, 0.95f, cover)));
      if (c == key) c.r ^= 1;
      out.At(i, j) = c;
    }
  }
  return out;
}

}  // namespace

KnobArt MakeKnobArt(Rgbf underlay) {
  KnobArt art;
  art.knob = RenderKnob(kCapGreen, 1, underlay);
  art.disabled = RenderKnob(kCapGrey, 1, underlay);
  for (int k = 0; k < 4; ++k) {
    art.shimmer[k] = RenderKnob(kCapGreen, static_cast<std::uint32_t>(k + 1), underlay)
                         .Crop(kShimmerOffset, kShimmerOffset, kShimmerSize, kShimmerSize);
  }
  // The dot circles at mid radius, where the cap shows about its unlit green.
  art.dot = RenderDot(Quantise(kCapGreen));
  return art;
}
