/*
 * Serialises pictures pixel by pixel. The bitmap is built completely in memory, headers first and
 * then padded rows, so its bytes can be used without a file; WriteBmp just saves them. For PNG the
 * pixels are packed into 32-bit words and handed to WriteRgbPngFile.
 */
#include "ImageFiles.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "hostlib/RgbPng.h"

namespace {

// Low byte first, as the bitmap format requires whatever the host's byte order; Put32 builds on
// this by sending its low half first.
void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string BmpBytes(const Picture& picture) {
  const unsigned w = picture.Width(), h = picture.Height();
  // Rows are padded to a multiple of four bytes: a width of 38 takes 114 bytes, which becomes 116,
  // so two zero bytes follow each row.
  const unsigned stride = (w * 3 + 3) & ~3u;
  const unsigned imageSize = stride * h;
  std::vector<unsigned char> out;
  out.reserve(54 + imageSize);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageSize);
  Put32(out, 0);
  Put32(out, 54);
  // BITMAPINFOHEADER: bottom-up rows, 24 bits, no compression, 96 dpi.
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (unsigned row = 0; row < h; ++row) {
    // The first row stored is the picture's last, since a positive height in the header means
    // bottom-up.
    const int y = static_cast<int>(h - 1 - row);
    for (unsigned x = 0; x < w; ++x) {
      const Rgb8 c = picture.At(static_cast<int>(x), y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    for (unsigned pad = w * 3; pad < stride; ++pad) out.push_back(0);
  }
  return std::string(out.begin(), out.end());
}

void WriteBmp(const std::string& path, const Picture& picture) {
  const std::string bytes = BmpBytes(picture);
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

void WritePng(const std::string& path, const Picture& picture) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(picture.Width()) *
                 static_cast<std::size_t>(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb8 c = picture.At(x, y);
      // Red goes in the lowest byte: r 1, g 2, b 3 gives 0x030201.
      pixels.push_back(static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
                       (static_cast<std::uint32_t>(c.b) << 16));
    }
  }
  WriteRgbPngFile(path, picture.Width(), picture.Height(), pixels.data());
}
