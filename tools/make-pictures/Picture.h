#pragma once
// An 8-bit RGB picture, top row first, as the generator hands it to the file writers.
#include <cstdint>
#include <string>
#include <vector>

#include "ArtMath.h"

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

inline constexpr Rgb8 kKeyWhite{255, 255, 255};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, Rgb8 fill = {})
      : FWidth(width), FHeight(height), FPixels(width * height, fill) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  Rgb8& At(int x, int y) { return FPixels[y * FWidth + x]; }
  const Rgb8& At(int x, int y) const { return FPixels[y * FWidth + x]; }

  // Copies the part of source from (sx, sy) of this picture's size.
  Picture Crop(int sx, int sy, int width, int height) const;
  // Draws source with its top-left at (x, y); with keyed set, pixels equal to key are left out.
  void Blit(const Picture& source, int x, int y, bool keyed = false, Rgb8 key = kKeyWhite);
  Picture Scaled(int factor) const;

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<Rgb8> FPixels;
};

// Rounds a float colour to 8 bits, adding dither (in levels) first.
inline Rgb8 Quantise(art::Rgbf c, float dither = 0.0f) {
  auto q = [dither](float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v + dither), 0L, 255L));
  };
  return {q(c.r), q(c.g), q(c.b)};
}
inline art::Rgbf ToFloat(Rgb8 c) { return {float(c.r), float(c.g), float(c.b)}; }

// A named picture as it is written to disk.
struct NamedPicture {
  std::string name;
  Picture picture;
};
