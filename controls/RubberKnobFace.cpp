// The knob's face: labels, knob picture and ticks composed into a cache that an ordinary paint
// only copies, plus the shimmer frame drawn over it.
#include <cmath>
#include <cstdlib>

#include "controls/DialGeometry.h"
#include "controls/KitMath.h"
#include "controls/RubberKnob.h"
#include "platform/Random.h"

void TRubberKnob::Paint() {
  if (FStale) {
    FCache.SetSize(Width(), Height());
    FCache.SetTransparentColor(FTransColour);
    FCache.SetTransparent(true);
    BuildFace();
    FStale = false;
  }
  TCanvas& canvas = Canvas();
  canvas.Draw(0, 0, FCache);
  if (Enabled() && FShimmerCount > 0)
    canvas.Draw(FShimmerX, FShimmerY, FShimmerList[FShimmerIndex]->Picture());
}

void TRubberKnob::BuildFace() {
  FCentreX = Width() / 2;
  FCentreY = Height() / 2;
  TCanvas& canvas = FCache.Canvas();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = FTransColour;
  canvas.FillRect({0, 0, FCache.Width(), FCache.Height()});
  canvas.Brush.Style = TBrushStyle::bsClear;

  if (FLabels) {
    const int n = FLabels->Count();
    for (int i = 0; i < n; ++i) {
      const TPoint anchor = DialPoint(FCentreX, FCentreY, FTextRadius, FWedge, n, i, true);
      // A radius of 0 has no direction to offset along: such labels are centred on their anchors.
      float c = 0.0f;
      float d = 0.0f;
      if (FTextRadius != 0) {
        c = static_cast<float>(static_cast<double>(anchor.X - FCentreX) / FTextRadius);
        d = static_cast<float>(static_cast<double>(FCentreY - anchor.Y) / FTextRadius);
      }
      DrawLabel(anchor, FLabels->Strings(i), c, d);
    }
  }
  if (FDiameter > 0 && FMainImage && FDisabledImage) DrawKnobImage();
  for (int i = 0; i < FTicks; ++i)
    DrawTick(DialPoint(FCentreX, FCentreY, FTickRadius, FWedge, FTicks, i, false));
  CollectShimmer();
  SetValue(FValue);  // places the dot around the new centre
}

void TRubberKnob::CollectShimmer() {
  FShimmerCount = 0;
  for (TImage* image : FShimmer)
    if (image) FShimmerList[static_cast<std::size_t>(FShimmerCount++)] = image;
  if (FShimmerCount == 0) return;
  FShimmerIndex = Random(FShimmerCount);  // each rebuild starts at a random frame
  const TBitmap& first = FShimmerList[0]->Picture();
  FShimmerX = FCentreX - first.Width() / 2;
  FShimmerY = FCentreY - first.Height() / 2;
  if (FDiameter % 2 != 0) {
    ++FShimmerX;
    ++FShimmerY;
  }
}

void TRubberKnob::DrawLabel(TPoint anchor, const std::string& text, float c, float d) {
  if (text.empty()) return;
  TCanvas& canvas = FCache.Canvas();
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  const int len = static_cast<int>(text.size());
  // Average character width; a lone character is narrower than its cell.
  const int a = len == 1 ? RoundHalfEven(w * 0.9) : RoundHalfEven(static_cast<double>(w) / len);
  int top = anchor.Y - h / 2;
  const bool shifting = len > 2 || (FLabels && FLabels->Count() % 2 != 0);
  const int centred = anchor.X - w / 2;
  const int shift = RoundHalfEven(std::fabs(static_cast<double>(c)) * a);
  int left = centred;
  if (c < -0.01) {
    // Ends at the anchor, then moves back toward the centre.
    if (shifting) left = anchor.X - w + shift;
  } else if (c > 0.01) {
    if (shifting) left = anchor.X - shift;
  }
  // Labels below the centre line rise, the most near the horizontal line through the centre.
  if (d < 0) top -= RoundHalfEven((1.0 - std::fabs(static_cast<double>(d))) * 0.2 * h);

  if (FDoHilight) {
    canvas.Font.Color = FHilight;
    canvas.TextOut(left - 1, top - 1, text);
  }
  if (FDoShadow) {
    canvas.Font.Color = FShadow;
    canvas.TextOut(left + 1, top + 1, text);
  }
  canvas.Font.Color = FColour;
  canvas.TextOut(left, top, text);
}

void TRubberKnob::DrawTick(TPoint p) {
  // A tick with only a shadow stays centred on its point.
  const int o = (FDoShadow && !FDoHilight) ? -1 : 0;
  const auto block = [this](int x, int y, TColor colour) {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) FCache.SetPixel(x + i, y + j, colour);
  };
  if (FDoHilight) block(p.X + o - 1, p.Y + o - 1, FHilight);
  if (FDoShadow) block(p.X + o + 1, p.Y + o + 1, FShadow);
  block(p.X + o, p.Y + o, FColour);
}

void TRubberKnob::DrawKnobImage() {
  const int half = FDiameter / 2;
  const int lim = RoundHalfEven(FTickRadius / std::sqrt(2.0));
  const TBitmap& size = FMainImage->Picture();
  const TBitmap& picture = Enabled() ? FMainImage->Picture() : FDisabledImage->Picture();
  const float inner = static_cast<float>(FTickRadius - 2);
  const float outer = static_cast<float>(FTickRadius + 2);
  for (int i = 0; i < size.Width(); ++i) {
    for (int j = 0; j < size.Height(); ++j) {
      // A smaller disabled picture leaves the rest of the face as it is.
      if (i >= picture.Width() || j >= picture.Height()) continue;
      const int x = FCentreX - half + i;
      const int y = FCentreY - half + j;
      const int dx = std::abs(i - half);
      const int dy = std::abs(j - half);
      if (dx > lim && dy > lim) {
        const float r = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        if (inner < r && r < outer) {
          // Label pixels near the tick circle, in the picture's diagonal corners, stay on top.
          const TColor here = FCache.Pixel(x, y);
          if (here == FColour || (FDoHilight && here == FHilight) || (FDoShadow && here == FShadow))
            continue;
        }
      }
      const TColor source = picture.Pixel(i, j);
      if (source != clWhite) FCache.SetPixel(x, y, source);  // white is the pictures' fixed key
    }
  }
}

void TRubberKnob::ShimmerStep(TPoint dot) {
  // Only a move along both axes steps the shimmer, so straight runs of the dot do not flicker it.
  if (!Enabled() || FShimmerCount == 0 || dot.X == FLastDotX || dot.Y == FLastDotY) return;
  FShimmerIndex = (FShimmerIndex + 1) % FShimmerCount;
  Canvas().Draw(FShimmerX, FShimmerY, FShimmerList[FShimmerIndex]->Picture());
  FLastDotX = dot.X;
  FLastDotY = dot.Y;
}
