/*
 * Draws an edge as one-pixel strips in two shades: the style decides which shade comes first, the
 * shape decides where the strips lie. Both setters store the value and invalidate the control, so
 * a change shows at the next Paint.
 */
#include "platform/Bevel.h"

namespace {

// The classic scheme's button shadow and highlight.
constexpr TColor kShadow = clGray;
constexpr TColor kHighlight = clWhite;

// The canvas keeps this brush afterwards.
void Fill(TCanvas& canvas, TColor color, const TRect& rect) {
  canvas.Brush.Color = color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(rect);
}

}  // namespace

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape shape) {
  FShape = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  FStyle = style;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& canvas = Canvas();
  const bool lowered = FStyle == TBevelStyle::bsLowered;
  // A lowered edge is dark on the outer side of the line, light on the inner.
  const TColor first = lowered ? kShadow : kHighlight;
  const TColor second = lowered ? kHighlight : kShadow;
  const int w = Width(), h = Height();
  // Right and bottom are exclusive, so {w - 2, 0, w - 1, h} is the single column w - 2.
  switch (FShape) {
    case TBevelShape::bsLeftLine:
      Fill(canvas, first, {0, 0, 1, h});
      Fill(canvas, second, {1, 0, 2, h});
      break;
    case TBevelShape::bsRightLine:
      Fill(canvas, first, {w - 2, 0, w - 1, h});
      Fill(canvas, second, {w - 1, 0, w, h});
      break;
    case TBevelShape::bsTopLine:
      Fill(canvas, first, {0, 0, w, 1});
      Fill(canvas, second, {0, 1, w, 2});
      break;
    case TBevelShape::bsBottomLine:
      Fill(canvas, first, {0, h - 2, w, h - 1});
      Fill(canvas, second, {0, h - 1, w, h});
      break;
    // The second shade is painted last and so owns the top-right and bottom-left corners.
    case TBevelShape::bsBox:
      Fill(canvas, first, {0, 0, w, 1});
      Fill(canvas, first, {0, 0, 1, h});
      Fill(canvas, second, {0, h - 1, w, h});
      Fill(canvas, second, {w - 1, 0, w, h});
      break;
    // Halfway down a frame 10 wide, the first shade has columns 0 and 8, the second columns 1 and
    // 9.
    case TBevelShape::bsFrame:  // two nested one-pixel frames, shadow outside-top-left
      Fill(canvas, first, {0, 0, w - 1, 1});
      Fill(canvas, first, {0, 0, 1, h - 1});
      Fill(canvas, first, {w - 2, 1, w - 1, h - 1});
      Fill(canvas, first, {1, h - 2, w - 1, h - 1});
      // These inner strips stop short of column w - 2 and row h - 2, which would otherwise lose
      // the first shade.
      Fill(canvas, second, {1, 1, w - 2, 2});
      Fill(canvas, second, {1, 1, 2, h - 2});
      Fill(canvas, second, {w - 1, 0, w, h});
      Fill(canvas, second, {0, h - 1, w, h});
      break;
    case TBevelShape::bsSpacer: break;
  }
}
