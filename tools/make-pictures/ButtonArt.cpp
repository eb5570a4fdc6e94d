#include "ButtonArt.h"

#include <cmath>

#include "RecessArt.h"

using namespace art;

namespace {

constexpr float kCx = kButtonWidth / 2.0f, kCy = kButtonHeight / 2.0f;
constexpr float kFootHalfX = 17.0f, kFootHalfY = 20.5f, kFootRadius = 6.5f;

const Rgbf kRubber{138, 138, 142};
const Rgbf kLedDark{92, 16, 14};
const Rgbf kLedLit{255, 44, 28};
const Rgbf kLedHot{255, 196, 170};
const Rgbf kGlow{255, 52, 34};

struct Pose {
  float bevel;   // width of the visible side wall
  float height;  // how far the top stands above the recess floor
  float shiftX, shiftY;
  float tone;  // overall brightness of the rubber
};

constexpr Pose kRaised{3.0f, 4.0f, 0.0f, 0.0f, 1.0f};
constexpr Pose kPressed{1.9f, 2.0f, 0.35f, 0.5f, 0.8f};

float TopDistance(float x, float y, const Pose& p) {
  return RoundRectDistance(x, y, kCx + p.shiftX, kCy + p.shiftY, kFootHalfX - p.bevel,
                           kFootHalfY - p.bevel, kFootRadius - p.bevel * 0.6f);
}

float LedDistance(float x, float y, const Pose& p) {
  return RoundRectDistance(x, y, kCx + p.shiftX, 11.5f + p.shiftY, 7.5f, 2.7f, 1.3f);
}

float BodyHeight(float x, float y, const Pose& p) {
  const float d = TopDistance(x, y, p);
  if (d <= 0) {
    // A barely domed top, so that it takes a faint gradient from the light.
    const float u = (x - kCx) / kFootHalfX, v = (y - kCy) / kFootHalfY;
    return p.height + 0.5f * (1.0f - 0.5f * (u * u + v * v));
  }
  const float t = Clamp01(d / p.bevel);
  return p.height * (1.0f - SmoothStep(0.0f, 1.0f, std::pow(t, 0.8f)));
}

// Returns the colour and whether the point lies on the rubber (for the grain).
Rgbaf ButtonColour(float x, float y, const Pose& p, bool lit) {
  const float foot = RoundRectDistance(x, y, kCx, kCy, kFootHalfX, kFootHalfY, kFootRadius);
  if (foot > 0) return {ToFloat(kRecessBlack), 0};
  const Vec3 n = NormalOf([&p](float a, float b) { return BodyHeight(a, b, p); }, x, y);
  Rgbf c = Shade(kRubber * p.tone, n, {0.38f, 0.8f, 0.07f, 8.0f});
  // The lower part of the wall meets the dark floor.
  c = c * (0.55f + 0.45f * SmoothStep(0.0f, 1.4f, -foot));
  const float led = LedDistance(x, y, p);
  if (lit && led > 0) c += kGlow * (0.55f * std::exp(-led / 3.2f));
  if (led > 0) return {c, 1};
  if (led > -0.6f) return {Rgbf{26, 8, 8} * p.tone, 0};  // the LED's dark bezel
  const float ty = Clamp01((y - (11.5f + p.shiftY - 2.1f)) / 4.2f);
  Rgbf lens;
  if (lit) {
    const float dx = x - (kCx + p.shiftX), dy = y - (11.5f + p.shiftY);
    lens = Mix(kLedLit, kLedHot, std::exp(-(dx * dx / 14.0f + dy * dy / 2.2f)));
  } else {
    lens = Mix(kLedDark * 0.7f, kLedDark * 1.15f, ty) * p.tone;
  }
  // A thin reflection along the top of the lens.
  const float gleam = std::exp(-std::pow((y - (11.5f + p.shiftY - 1.5f)) / 0.55f, 2.0f));
  return {lens + Rgbf{255, 255, 255} * (0.16f * gleam), 0};
}

Picture RenderButton(const Pose& pose, bool lit, std::uint32_t grainSeed) {
  Picture out(kButtonWidth, kButtonHeight, kRecessBlack);
  constexpr int n = 8;
  for (int j = 0; j < kButtonHeight; ++j) {
    for (int i = 0; i < kButtonWidth; ++i) {
      Rgbf sum;
      float rubber = 0;
      bool touched = false;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const float x = i + (sx + 0.5f) / n, y = j + (sy + 0.5f) / n;
          const Rgbaf s = ButtonColour(x, y, pose, lit);
          sum += s.c;
          rubber += s.a;
          touched |= RoundRectDistance(x, y, kCx, kCy, kFootHalfX, kFootHalfY, kFootRadius) <= 0;
        }
      }
      if (!touched) continue;  // the bare floor stays exactly the recess colour
      const float share = rubber / (n * n);
      const Rgbf c =
          sum * (1.0f / (n * n)) + Rgbf{1, 1, 1} * (Grain(i, j, grainSeed) * 2.0f * share);
      out.At(i, j) = Quantise(c, Grain(i, j, 211) * 0.4f);
    }
  }
  return out;
}

}  // namespace

ButtonArt MakeButtonArt() {
  ButtonArt art;
  for (int k = 0; k < 4; ++k) art.upOff[k] = RenderButton(kRaised, false, 11 + k);
  art.downOff = RenderButton(kPressed, false, 11);
  art.upOn = RenderButton(kRaised, true, 11);
  art.downOn = RenderButton(kPressed, true, 11);
  return art;
}
