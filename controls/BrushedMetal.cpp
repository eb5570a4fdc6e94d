#include "controls/BrushedMetal.h"

#include "controls/KitMath.h"
#include "platform/Random.h"

TBrushedMetal::TBrushedMetal(TComponent* owner)
    : TGraphicControl(owner),
      FColours{RGBColor(247, 241, 247), RGBColor(239, 239, 239), RGBColor(231, 231, 231),
               RGBColor(223, 223, 223)} {
  FCache.SetHandleType(TBitmapHandleType::bmDDB);
  SetWidth(200);
  SetHeight(100);
}

void TBrushedMetal::Changed() {
  FStale = true;
  Invalidate();
}

void TBrushedMetal::SetColour(int index, TColor value) {
  FColours[static_cast<std::size_t>(index)] = value;
  Changed();
}

void TBrushedMetal::SetShading(int value) {
  FShading = value;
  Changed();
}

void TBrushedMetal::SetQuantise(int value) {
  FQuantise = value;
  Changed();
}

void TBrushedMetal::Render() {
  // Cumulative thresholds of the weights: a pick v in 1..101 takes the last colour it exceeds.
  std::array<int, 4> threshold{};
  threshold[0] = 1;
  for (std::size_t k = 1; k < threshold.size(); ++k)
    threshold[k] = threshold[k - 1] + MetalGrainWeights[k - 1];
  const int range = threshold[3] + MetalGrainWeights[3];

  const int width = Width();
  const int height = Height();
  FCache.SetHeight(height);
  FCache.SetWidth(width);

  // The draw order (one R(15) per pixel, an R(range) per pick, row by row) fixes the texture.
  TColor current = FColours[0];
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = FCache.Row(y);
    for (int x = 0; x < width; ++x) {
      if (Random(15) == 0 || x == 0) {
        const int v = Random(range) + 1;
        for (int k = 3; k >= 0; --k) {
          if (v > threshold[static_cast<std::size_t>(k)]) {
            current = FColours[static_cast<std::size_t>(k)];
            break;
          }
        }
      }
      const int q = RoundHalfEven(
          (static_cast<double>(x) / width + static_cast<double>(y) / height) * FQuantise);
      const int s = q * FShading;
      // Held to 0..255 both ways, so a negative shade brightens without wrapping.
      row[x] = RGBColor(ClampChannel(RedOf(current) - s), ClampChannel(GreenOf(current) - s),
                        ClampChannel(BlueOf(current) - s));
    }
  }
}

void TBrushedMetal::Paint() {
  if (FStale) {
    Render();
    FStale = false;
  }
  Canvas().Draw(0, 0, FCache);
  if (OnPaint) OnPaint(nullptr);
}
