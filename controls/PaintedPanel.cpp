#include "controls/PaintedPanel.h"

#include <cmath>

#include "controls/KitMath.h"
#include "platform/Random.h"
#include "platform/WinControl.h"

TColor GradientColour(TColor c1, TColor c2, double lo, double hi, double pos) {
  const double f = hi != lo ? (pos - lo) / (hi - lo) : 0.0;
  const auto blend = [f](int a, int b) { return ClampChannel(a + std::trunc((b - a) * f)); };
  return RGBColor(blend(RedOf(c1), RedOf(c2)), blend(GreenOf(c1), GreenOf(c2)),
                  blend(BlueOf(c1), BlueOf(c2)));
}

TColor TextureColour(TColor c, int amount) {
  // Red, then green, then blue: the draw is used up even when the offset is dropped.
  const auto noisy = [amount](int channel) {
    // Wide arithmetic: a negative amount makes the draw range the whole 32-bit span.
    const long long moved = channel + static_cast<long long>(Random(amount)) - amount / 2;
    return moved >= 0 && moved <= 255 ? static_cast<int>(moved) : channel;
  };
  const int r = noisy(RedOf(c));
  const int g = noisy(GreenOf(c));
  const int b = noisy(BlueOf(c));
  return RGBColor(r, g, b);
}

TPaintedPanel::TPaintedPanel(TComponent* owner) : TGraphicControl(owner) {
  FCache.SetHandleType(TBitmapHandleType::bmDDB);
  SetWidth(200);
  SetHeight(100);
}

template <typename T>
void TPaintedPanel::Set(T& field, T value) {
  field = value;
  FStale = true;
  Invalidate();
}

void TPaintedPanel::SetFill1(TColor value) { Set(FFill1, value); }
void TPaintedPanel::SetFill2(TColor value) { Set(FFill2, value); }
void TPaintedPanel::SetBorder1(TColor value) { Set(FBorder1, value); }
void TPaintedPanel::SetBorder2(TColor value) { Set(FBorder2, value); }
void TPaintedPanel::SetRounding(int value) { Set(FRounding, value); }
void TPaintedPanel::SetTexture(int value) { Set(FTexture, value); }
void TPaintedPanel::SetShadeInParent(bool value) { Set(FShadeInParent, value); }

void TPaintedPanel::Render() {
  const int width = Width();
  const int height = Height();
  FCache.SetWidth(width);
  FCache.SetHeight(height);
  TCanvas& canvas = FCache.Canvas();
  // Everything outside the rounded corners must be the transparent colour on every rendering,
  // also after the size or the rounding changed.
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = clWhite;
  canvas.FillRect({0, 0, width, height});
  // Mark outline and interior with two key colours, then replace them pixel by pixel.
  canvas.Pen.Color = clBlue;
  canvas.Brush.Color = clRed;
  canvas.RoundRect(0, 0, width, height, FRounding, FRounding);

  int ox = 0, oy = 0, areaW = width, areaH = height;
  if (FShadeInParent && Parent()) {
    ox = Left();
    oy = Top();
    areaW = Parent()->Width();
    areaH = Parent()->Height();
  }
  // An empty measured area has no extent to shade across.
  const auto along = [](int p, int size) { return size > 0 ? static_cast<double>(p) / size : 0.0; };
  const int half = FRounding / 2;
  // Column by column, top to bottom: the order of the noise draws fixes the texture.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const TColor here = FCache.Pixel(x, y);
      if (here == clRed) {
        const double t = along(ox + x, areaW) + along(oy + y, areaH);
        FCache.SetPixel(x, y, TextureColour(GradientColour(FFill1, FFill2, 0, 2, t), FTexture));
      } else if (here == clBlue) {
        FCache.SetPixel(x, y, x < width - half && y < height - half ? FBorder1 : FBorder2);
      }
    }
  }
  // The transparent colour is the bottom-left pixel, outside the rounded corner.
  FCache.SetTransparentMode(TTransparentMode::tmAuto);
  FCache.SetTransparent(true);
}

void TPaintedPanel::Paint() {
  if (FStale) {
    Render();
    FStale = false;
  }
  Canvas().Draw(0, 0, FCache);
}
