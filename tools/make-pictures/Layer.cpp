/*
 * Flattens a layer's colours by their coverage, either over one flat underlay with empty pixels
 * left in the key white, or over what a target picture already holds, clipped to its edges.
 */
#include "Layer.h"

using namespace art;

namespace {
// Coverage below this reads as empty: such faint pixels would only show the key's colour wrongly.
constexpr float kEmpty = 0.03f;
}  // namespace

Picture Layer::Keyed(Rgbf underlay) const {
  Picture out(FWidth, FHeight, kKeyWhite);
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      const Rgbaf p = At(x, y);
      if (p.a < kEmpty) continue;
      Rgb8 c = Quantise(Mix(underlay, p.c, p.a));
      // A covered pixel that rounds to the key white would read as empty, so it becomes 254.
      if (c == kKeyWhite) c = {254, 254, 254};
      out.At(x, y) = c;
    }
  }
  return out;
}

void Layer::BlendOnto(Picture& target, int x, int y) const {
  for (int j = 0; j < FHeight; ++j) {
    for (int i = 0; i < FWidth; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= target.Width() || ty >= target.Height()) continue;
      const Rgbaf p = At(i, j);
      if (p.a <= 0) continue;
      target.At(tx, ty) = Quantise(Mix(ToFloat(target.At(tx, ty)), p.c, p.a));
    }
  }
}
