/*
 * Loads the whole file into memory and checks its header before decoding any pixel. A file that
 * fails a check gives an empty result, not a partial picture.
 */
#include "BmpReader.h"

#include <fstream>
#include <iterator>

namespace {

// Little-endian, so the last byte goes in first: 36 02 00 00 in hex gives 0x236, or 566.
std::uint32_t Le(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + i];
  return v;
}

}  // namespace

std::optional<BmpPicture> ReadBmp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
  const std::uint32_t offset = Le(d, 10, 4);
  const auto width = static_cast<std::int32_t>(Le(d, 18, 4));
  const auto height = static_cast<std::int32_t>(Le(d, 22, 4));
  if (Le(d, 14, 4) != 40 || Le(d, 26, 2) != 1 || Le(d, 28, 2) != 24 || Le(d, 30, 4) != 0)
    return std::nullopt;
  if (width <= 0 || height <= 0) return std::nullopt;
  // Rows are padded to a multiple of 4 bytes: width 54 gives 162 bytes of colour and a stride of
  // 164.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (Le(d, 2, 4) != d.size() || offset + stride * height != d.size()) return std::nullopt;
  BmpPicture p{width, height, std::vector<BmpPixel>(static_cast<std::size_t>(width) * height)};
  for (int row = 0; row < height; ++row) {
    const std::size_t base = offset + stride * row;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = base + 3 * static_cast<std::size_t>(x);
      // The file stores the bottom row first and each pixel as blue, green, red; both orders are
      // turned round here.
      p.pixels[static_cast<std::size_t>(height - 1 - row) * width + x] = {d[at + 2], d[at + 1],
                                                                          d[at]};
    }
  }
  return p;
}
