#pragma once
// Reads the uncompressed 24-bit bitmaps that the editor stores; anything else is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BmpPixel {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const BmpPixel&, const BmpPixel&) = default;
};

struct BmpPicture {
  int width = 0, height = 0;
  std::vector<BmpPixel> pixels;  // top row first
  BmpPixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Empty when the file is missing or not an uncompressed 24-bit bottom-up bitmap of exact length.
std::optional<BmpPicture> ReadBmp(const std::string& path);
