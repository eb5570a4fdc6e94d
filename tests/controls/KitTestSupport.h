#pragma once
// Small helpers shared by the control-kit tests.
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Random.h"

namespace kit_test {

// An image control of w by h showing a picture of one colour; freed by its owner.
inline TImage* SolidImage(TComponent* owner, int w, int h, TColor colour) {
  auto* image = new TImage(owner);
  TBitmap picture(w, h);
  picture.Canvas().Brush.Color = colour;
  picture.Canvas().FillRect({0, 0, w, h});
  image->SetPicture(picture);
  image->SetBounds(0, 0, w, h);
  image->SetVisible(false);
  return image;
}

// FNV-1a over the pixels, row by row, for fixed renderings.
inline std::uint64_t PixelChecksum(const TBitmap& bitmap) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t p = bitmap.Pixel(x, y);
      for (int b = 0; b < 4; ++b) {
        hash ^= (p >> (8 * b)) & 0xFF;
        hash *= 1099511628211ull;
      }
    }
  }
  return hash;
}

// The generator's seed after a number of draws from seed, whatever their ranges, taken by the
// generator itself (RandomTest pins its steps down); its state is left as it was.
inline std::uint32_t SeedAfter(std::uint32_t seed, int draws) {
  const std::uint32_t saved = RandSeed();
  SetRandSeed(seed);
  for (int i = 0; i < draws; ++i) Random(1);
  const std::uint32_t after = RandSeed();
  SetRandSeed(saved);
  return after;
}

// The smallest rectangle holding every pixel that differs from background.
inline TRect InkBox(const TBitmap& bitmap, TColor background) {
  TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) != background) box = box.Union({x, y, x + 1, y + 1});
  return box.Empty() ? TRect{} : box;
}

}  // namespace kit_test
