#pragma once
// A picture with coverage per pixel, for art that is laid over different backgrounds: keyed on
// white for the editor's transparent pictures, or blended straight onto the face plate.
#include <vector>

#include "Picture.h"

class Layer {
 public:
  Layer(int width, int height) : FWidth(width), FHeight(height), FPixels(width * height) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  art::Rgbaf& At(int x, int y) { return FPixels[y * FWidth + x]; }
  const art::Rgbaf& At(int x, int y) const { return FPixels[y * FWidth + x]; }

  // Pixels without coverage become pure white; the others are blended over underlay.
  Picture Keyed(art::Rgbf underlay) const;
  // Blends the layer onto target with its top-left at (x, y).
  void BlendOnto(Picture& target, int x, int y) const;

 private:
  int FWidth, FHeight;
  std::vector<art::Rgbaf> FPixels;
};
