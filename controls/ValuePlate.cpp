/*
 * Sizes a plate to its text with an off-screen measurement, places it within its parent and paints
 * it. SetText has to come before ShowAbove, which centres the plate by its current width and
 * height.
 */
#include "controls/ValuePlate.h"

#include <algorithm>

#include "platform/WinControl.h"

namespace {
constexpr int kPadX = 5, kPadY = 2, kCorner = 6;
}

TValuePlate::TValuePlate(TComponent* owner) : TGraphicControl(owner) {
  SetVisible(false);
  SetEnabled(false);
  Font().Color = Ink;
}

void TValuePlate::SetText(std::string text) {
  if (text == FText && Width() > 0) return;
  FText = std::move(text);
  // Measuring needs only a canvas with the plate's font, so a one-pixel bitmap serves.
  TBitmap measure(1, 1);
  TCanvas canvas(&measure);
  canvas.Font = Font();
  SetBounds(Left(), Top(), canvas.TextWidth(FText) + 2 * kPadX,
            canvas.TextHeight(FText) + 2 * kPadY);
  Invalidate();
}

void TValuePlate::ShowAbove(int x, int y) {
  int left = x - Width() / 2, top = y - Height();
  if (const TWinControl* parent = Parent()) {
    // std::clamp needs its upper bound to be no lower than 0; a plate wider than its parent
    // therefore sits at 0.
    left = std::clamp(left, 0, std::max(0, parent->Width() - Width()));
    top = std::clamp(top, 0, std::max(0, parent->Height() - Height()));
  }
  SetBounds(left, top, Width(), Height());
  SetVisible(true);
}

void TValuePlate::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush.Color = Plate;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Pen.Color = Rim;
  canvas.RoundRect(0, 0, Width(), Height(), kCorner, kCorner);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font = Font();
  canvas.TextOut(kPadX, kPadY, FText);
}
