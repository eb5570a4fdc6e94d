/*
 * Copies pixels one at a time between the platform's TBitmap and Picture, in both directions,
 * keeping size and coordinates. Each call returns a new object, so later changes to the source do
 * not reach the copy.
 */
#include "KitSurface.h"

Picture ToPicture(const TBitmap& bitmap) {
  Picture out(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.Pixel(x, y);
      out.At(x, y) = {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                      static_cast<std::uint8_t>(BlueOf(c))};
    }
  }
  return out;
}

TBitmap ToBitmap(const Picture& picture) {
  TBitmap out(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb8 c = picture.At(x, y);
      out.SetPixel(x, y, RGBColor(c.r, c.g, c.b));
    }
  return out;
}
