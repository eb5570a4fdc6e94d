/*
 * Copies pixels between pictures one by one: cutting out, overlaying with clipping at the target's
 * edges, and enlarging.
 */
#include "Picture.h"

// The rectangle must lie wholly inside this picture, as nothing is clipped here.
Picture Picture::Crop(int sx, int sy, int width, int height) const {
  Picture out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.At(x, y) = At(sx + x, sy + y);
  return out;
}

void Picture::Blit(const Picture& source, int x, int y, bool keyed, Rgb8 key) {
  for (int j = 0; j < source.Height(); ++j) {
    for (int i = 0; i < source.Width(); ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= FWidth || ty >= FHeight) continue;
      const Rgb8 c = source.At(i, j);
      if (keyed && c == key) continue;
      At(tx, ty) = c;
    }
  }
}

// Integer division repeats pixels without smoothing: at factor 2, columns 0 and 1 both read source
// column 0.
Picture Picture::Scaled(int factor) const {
  Picture out(FWidth * factor, FHeight * factor);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.At(x, y) = At(x / factor, y / factor);
  return out;
}
