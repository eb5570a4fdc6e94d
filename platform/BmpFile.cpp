/*
 * Converts between bitmaps in memory and the bytes of a BMP file. Reading checks the headers and
 * the amount of pixel data before it creates the bitmap, so the pixel loop needs no bounds tests.
 * Writing produces a fixed 54-byte header and then the rows, in the layout that reading accepts.
 */
#include "platform/BmpFile.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// Assembled byte by byte, so the machine's byte order and alignment do not matter; the unsigned
// char casts keep bytes from 0x80 up from being sign-extended. The caller makes sure that four
// bytes are there.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

}  // namespace

TBitmap ReadBmp(std::string_view bytes) {
  // The size test covers the header reads below, which end before byte 34.
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    throw EBmpError("not a Windows bitmap file");
  const std::uint32_t offset = U32(bytes, 10);
  const std::uint32_t infoSize = U32(bytes, 14);
  // A longer header passes: the fields read here lie within the first 40 bytes, and the pixels are
  // found through offset.
  if (infoSize < kInfoHeaderSize) throw EBmpError("unsupported bitmap header");
  const auto width = static_cast<std::int32_t>(U32(bytes, 18));
  const auto rawHeight = static_cast<std::int32_t>(U32(bytes, 22));
  const std::uint16_t bits = U16(bytes, 28);
  const std::uint32_t compression = U32(bytes, 30);
  if (bits != 24 && bits != 32) throw EBmpError("only 24-bit and 32-bit bitmaps are supported");
  if (compression != 0) throw EBmpError("compressed bitmaps are not supported");
  if (width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min() ||
      width > 32768 || rawHeight > 32768 || rawHeight < -32768)
    throw EBmpError("bad bitmap size");
  // A negative height means that the top row is stored first.
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  const std::size_t bytesPerPixel = bits / 8;
  // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3) /
  // 4 * 4 gives 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
  // The offset is tested first because the unsigned subtraction would wrap, and dividing avoids a
  // product that could overflow. The last row must have its padding too.
  if (offset > bytes.size() || (bytes.size() - offset) / stride < static_cast<std::size_t>(height))
    throw EBmpError("bitmap data is truncated");

  TBitmap bitmap(width, height);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    const std::size_t base = offset + static_cast<std::size_t>(row) * stride;
    std::uint32_t* out = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::size_t p = base + static_cast<std::size_t>(x) * bytesPerPixel;
      // The file stores blue, green, red; the fourth byte of a 32-bit pixel is not read.
      const int blue = static_cast<unsigned char>(bytes[p]);
      const int green = static_cast<unsigned char>(bytes[p + 1]);
      const int red = static_cast<unsigned char>(bytes[p + 2]);
      out[x] = RGBColor(red, green, blue);
    }
  }
  return bitmap;
}

// An empty bitmap gives the headers alone, which ReadBmp refuses for their size.
std::string WriteBmp(const TBitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height();
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t dataSize = stride * static_cast<std::size_t>(height);
  std::string out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + dataSize);
  out += "BM";
  // A 2 by 2 picture has a stride of 8 and 16 data bytes, so the total written here is 70.
  Put32(out, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + dataSize));
  Put32(out, 0);
  Put32(out, kFileHeaderSize + kInfoHeaderSize);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(dataSize));
  Put32(out, 2835);  // 72 dpi, as most tools write
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // The positive height written above promises bottom-up rows, so the last row goes out first.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint32_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      out += static_cast<char>(BlueOf(row[x]));
      out += static_cast<char>(GreenOf(row[x]));
      out += static_cast<char>(RedOf(row[x]));
    }
    // Adds the zero to three bytes that fill the row up to the stride.
    out.append(stride - static_cast<std::size_t>(width) * 3, '\0');
  }
  return out;
}
