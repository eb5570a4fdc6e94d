/*
 * Checks the bitmap's pixel storage: bounds, resizing, the transparent colour and the sharing of
 * pixels between copies. Most tests start from a bitmap whose pixels encode their own coordinates,
 * change it through one of its writing paths, then read it back pixel by pixel, so a pixel that
 * moved or was lost shows up as a wrong colour. The brush of the bitmap's canvas is part of the
 * state under test, since it decides the colour of area added by a resize.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {

constexpr TColor kA = RGBColor(10, 20, 30);
constexpr TColor kB = RGBColor(200, 100, 50);

// Each pixel holds its own coordinates, so a resize that moves pixels shows.
TColor Coded(int x, int y) { return RGBColor(x, y, 7); }

TBitmap CodedBitmap(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Coded(x, y));
  return b;
}

TEST(Bitmap, NewBitmapIsWhiteAndOutOfRangeAccessIsHarmless) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Pixel(x, y), clWhite);
  // Each pair lies one step outside a different edge of the 3 by 2 bitmap. Such a write is dropped
  // and such a read gives black, which differs from both the white fill and the colour written.
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    b.SetPixel(x, y, kA);
    EXPECT_EQ(b.Pixel(x, y), clBlack);
  }
  EXPECT_EQ(b.Pixel(0, 0), clWhite);
  EXPECT_TRUE(TBitmap().Empty());
  EXPECT_TRUE(TBitmap(0, 5).Empty());
}

TEST(Bitmap, ResizeKeepsOverlapAndFillsNewAreaWithBrushColour) {
  struct Case {
    int w, h;
  };
  // The sizes mix growing and shrinking: 6x3 adds two columns in the brush colour but loses the
  // last row, 2x5 does the reverse, and 4x4 must change nothing.
  for (Case c : {Case{6, 3}, Case{2, 5}, Case{7, 7}, Case{1, 1}, Case{4, 4}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    TBitmap b = CodedBitmap(4, 4);
    b.Canvas().Brush.Color = kB;
    b.SetSize(c.w, c.h);
    ASSERT_EQ(b.Width(), c.w);
    ASSERT_EQ(b.Height(), c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(b.Pixel(x, y), x < 4 && y < 4 ? Coded(x, y) : kB) << x << "," << y;
  }
}

TEST(Bitmap, WidthThenHeightGrowsInTwoSteps) {
  TBitmap b = CodedBitmap(2, 2);
  b.SetWidth(3);  // new column in the default white brush
  b.Canvas().Brush.Color = kA;
  b.SetHeight(3);  // new row in the brush colour now set
  EXPECT_EQ(b.Pixel(2, 0), clWhite);
  EXPECT_EQ(b.Pixel(2, 1), clWhite);
  EXPECT_EQ(b.Pixel(0, 2), kA);
  // The corner belongs to the row added second, so it takes the later brush colour.
  EXPECT_EQ(b.Pixel(2, 2), kA);
  EXPECT_EQ(b.Pixel(1, 1), Coded(1, 1));
}

TEST(Bitmap, TransparentColourIsBottomLeftPixelUntilFixed) {
  TBitmap b = CodedBitmap(3, 4);
  EXPECT_EQ(b.TransparentMode(), TTransparentMode::tmAuto);
  EXPECT_EQ(b.TransparentColor(), Coded(0, 3));
  b.SetPixel(0, 3, kA);
  EXPECT_EQ(b.TransparentColor(), kA);  // follows the pixel
  // Row 3 is cut off together with the pixel just changed, so the bottom-left pixel is now (0,1),
  // which still has its coded colour.
  b.SetHeight(2);
  EXPECT_EQ(b.TransparentColor(), Coded(0, 1));

  b.SetTransparentColor(kB);
  EXPECT_EQ(b.TransparentMode(), TTransparentMode::tmFixed);
  // Overwrites the bottom-left pixel while the colour is fixed: no effect now, but automatic mode
  // reads it again below and finds this value.
  b.SetPixel(0, 1, kA);
  EXPECT_EQ(b.TransparentColor(), kB);
  b.SetTransparentMode(TTransparentMode::tmAuto);
  EXPECT_EQ(b.TransparentColor(), kA);
}

// Copies share their pixels until one side writes, whichever side and however it writes.
TEST(Bitmap, CopiesSharePixelsUntilEitherSideWrites) {
  struct TCase {
    const char* Write;
    void (*Apply)(TBitmap&);
  } cases[] = {
      {"SetPixel", [](TBitmap& b) { b.SetPixel(1, 1, kA); }},
      {"Row", [](TBitmap& b) { b.Row(1)[1] = kA; }},
      {"Canvas",
       [](TBitmap& b) {
         b.Canvas().Brush.Color = kA;
         b.Canvas().FillRect({0, 0, 2, 2});
       }},
      {"drawn onto itself", [](TBitmap& b) { b.Canvas().Draw(1, 1, b); }},
      {"SetSize", [](TBitmap& b) { b.SetSize(1, 1); }},
  };
  for (const TCase& c : cases) {
    for (bool writeToCopy : {false, true}) {
      SCOPED_TRACE(std::string(c.Write) + (writeToCopy ? " on the copy" : " on the original"));
      TBitmap original = CodedBitmap(3, 3);
      TBitmap copy;
      copy = original;
      EXPECT_TRUE(copy.SharesPixelsWith(original));
      TBitmap& written = writeToCopy ? copy : original;
      const TBitmap& kept = writeToCopy ? original : copy;
      c.Apply(written);
      EXPECT_FALSE(copy.SharesPixelsWith(original));
      // Stops here if a resize of the written side reached the kept one.
      ASSERT_EQ(kept.Width(), 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(kept.Pixel(x, y), Coded(x, y)) << x << "," << y;
      // Pixel (1,1) changes in every case: drawing the bitmap onto itself at (1,1) brings the
      // colour of (0,0) there, and after SetSize(1, 1) it is out of range and reads black.
      EXPECT_NE(written.Pixel(1, 1), Coded(1, 1)) << "the write itself took effect";
    }
  }
}

TEST(Bitmap, CopyIsIndependent) {
  TBitmap a = CodedBitmap(3, 3);
  a.SetTransparent(true);
  a.SetTransparentColor(kB);
  TBitmap b(a);
  // Written after the copy was made, so b must keep the old pixel, while c, assigned later, must
  // have the new one.
  a.SetPixel(1, 1, kA);
  EXPECT_EQ(b.Pixel(1, 1), Coded(1, 1));
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), kB);
  TBitmap c;
  c = a;
  EXPECT_EQ(c.Pixel(1, 1), kA);
  EXPECT_EQ(c.Width(), 3);
}

}  // namespace
