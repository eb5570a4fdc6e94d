/*
 * Checks reading and writing of 24-bit BMP files held in strings. A file assembled byte by byte
 * fixes the expected layout independently of the writer, a written bitmap is then read back, and
 * damaged variants of the handmade file must each raise EBmpError.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/BmpFile.h"

namespace {

// A 2 by 2, 24-bit, bottom-up file written out by hand: rows padded to 8 bytes, blue first.
std::string HandMadeFile() {
  std::string f("BM", 2);
  // Appends the value low byte first, the byte order of BMP header fields.
  auto u32 = [&](unsigned v) {
    for (int i = 0; i < 4; ++i) f += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  auto u16 = [&](unsigned v) {
    f += static_cast<char>(v & 0xFF);
    f += static_cast<char>(v >> 8 & 0xFF);
  };
  // The file is 70 bytes long: 54 of headers, where the pixel data starts, and two rows of 8.
  u32(70), u32(0), u32(54);
  u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(0), u32(0), u32(0), u32(0);
  const unsigned char bottom[8] = {0x00, 0x00, 0xFF, 0x00,
                                   0xFF, 0x00, 0xEE, 0xEE};  // red, green, padding
  const unsigned char top[8] = {0xFF, 0x00, 0x00, 0x10,
                                0x20, 0x30, 0xEE, 0xEE};  // blue, (0x30,0x20,0x10)
  f.append(reinterpret_cast<const char*>(bottom), 8);
  f.append(reinterpret_cast<const char*>(top), 8);
  return f;
}

TEST(BmpFile, ReadsBottomUpRowsIntoColorrefPixels) {
  const TBitmap b = ReadBmp(HandMadeFile());
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
  EXPECT_EQ(b.Pixel(1, 0), RGBColor(0x30, 0x20, 0x10));
  EXPECT_EQ(b.Pixel(0, 1), clRed);
  EXPECT_EQ(b.Pixel(1, 1), clLime);
}

TEST(BmpFile, WrittenFileReadsBackTheSame) {
  // Each row is padded from 15 to 16 bytes, so the file takes 54 + 3 * 16 = 102.
  TBitmap b(5, 3);  // 15 bytes a row: padding needed
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, RGBColor(x * 50, y * 100, x + y));
  const std::string file = WriteBmp(b);
  EXPECT_EQ(file.size(), 54u + 3 * 16);
  const TBitmap back = ReadBmp(file);
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(BmpFile, RefusesWhatItCannotRead) {
  const std::string good = HandMadeFile();
  // Changes one byte of a good file, so each patched case has a single reason to be refused. For
  // the multi-byte fields it is the lowest byte: at offset 10 the pixel data's start becomes 127,
  // past the 70 bytes there are.
  auto patched = [&](std::size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  const std::string cases[] = {
      good.substr(0, 60),   // truncated pixels
      good.substr(0, 20),   // truncated header
      patched(0, 'X'),      // not BM
      patched(28, 8),       // 8 bits per pixel
      patched(30, 1),       // run-length compressed
      patched(18, 0),       // width 0
      patched(10, '\x7F'),  // pixel data beyond the end
  };
  for (const std::string& bad : cases) EXPECT_THROW(ReadBmp(bad), EBmpError);
}

}  // namespace
