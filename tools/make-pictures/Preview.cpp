#include "Preview.h"

#include <cmath>

using namespace art;

namespace {

// A green sheet that darkens towards the bottom right, as the painted panels do.
void FillPanel(Picture& p, int x0, int y0, int w, int h, float top, float bottom) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const float t = ((x - x0) / float(w) + (y - y0) / float(h)) / 2;
      p.At(x, y) = Quantise({0, top + (bottom - top) * t, 0}, Grain(x, y, 5) * 1.5f);
    }
}

void FillMetal(Picture& p, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const float v = 225 - 60.0f * (x - x0) / w + 4 * Grain(x / 9, y, 7);
      p.At(x, y) = Quantise({v, v, v});
    }
}

}  // namespace

Picture MakePreview(const PictureSet& set) {
  Picture sheet(640, 200, {236, 236, 236});
  const KnobArt& k = set.knob;
  const ButtonArt& b = set.button;

  // Knobs on a panel: enabled with shimmer frame 2 and the dot, disabled, and a plain one.
  FillPanel(sheet, 4, 4, 250, 64, 130, 86);
  for (int n = 0; n < 4; ++n) {
    const int x = 8 + n * 60, y = 8;
    const bool disabled = n == 3;
    sheet.Blit(disabled ? k.disabled : k.knob, x, y, true);
    if (!disabled && n > 0) sheet.Blit(k.shimmer[n], x + kShimmerOffset, y + kShimmerOffset);
    // The dot at 12 pixels from the centre, at a few angles.
    const float a = 2.3f - n * 0.9f;
    const int cx = x + kKnobDiscCentre + static_cast<int>(std::lround(12 * std::cos(a)));
    const int cy = y + kKnobDiscCentre - static_cast<int>(std::lround(12 * std::sin(a)));
    sheet.Blit(k.dot, cx - kDotSize / 2, cy - kDotSize / 2, true, k.dot.At(0, kDotSize - 1));
  }
  // As stored.
  sheet.Blit(k.knob, 262, 8);
  sheet.Blit(k.disabled, 320, 8);
  for (int n = 0; n < 4; ++n) sheet.Blit(k.shimmer[n], 380 + n * 40, 8);
  sheet.Blit(k.dot, 540, 8);

  // Buttons in their recesses, on a panel.
  FillPanel(sheet, 4, 72, 330, 60, 120, 92);
  sheet.Blit(set.recess, 8, 76);
  sheet.Blit(b.upOn, 11, 79);
  sheet.Blit(set.recess, 56, 76);
  sheet.Blit(b.downOff, 59, 79);
  sheet.Blit(set.wideRecess, 106, 76);
  sheet.Blit(b.upOff[2], 109, 79);
  sheet.Blit(b.upOff[3], 148, 79);
  sheet.Blit(b.downOn, 187, 79);
  sheet.Blit(b.upOff[1], 226, 79);
  sheet.Blit(set.recess, 272, 76);
  sheet.Blit(b.upOff[0], 275, 79);
  // As stored.
  const Picture* stored[] = {&b.upOff[0], &b.upOff[1], &b.upOff[2], &b.upOff[3],
                             &b.downOff,  &b.upOn,     &b.downOn};
  for (int n = 0; n < 7; ++n) sheet.Blit(*stored[n], 340 + n * 41, 80);

  // Logo on the title strip's green and as stored; screws on metal and as stored.
  FillPanel(sheet, 4, 136, 170, 48, 140, 118);
  set.logo.BlendOnto(sheet, 10, 140);
  sheet.Blit(set.logo.Keyed(kPanelUnderlay), 180, 140);
  FillMetal(sheet, 340, 140, 120, 40);
  for (int n = 0; n < 4; ++n) set.screw.BlendOnto(sheet, 346 + n * 28, 146);
  const Picture keyed = set.screw.Keyed(kMetalUnderlay);
  for (int n = 0; n < 2; ++n) sheet.Blit(keyed, 346 + n * 28, 164, true);
  sheet.Blit(keyed, 470, 146);
  return sheet;
}
