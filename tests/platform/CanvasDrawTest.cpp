/*
 * Checks what a TCanvas leaves in a small bitmap after fills, lines and bitmap copies, by turning
 * the result into rows of characters and comparing them with expected pictures. A canvas built by
 * hand takes a target, an origin and a clip: coordinates are shifted by the origin, then cut by
 * the clip, which is given in bitmap coordinates. The canvas from b.Canvas() draws without an
 * offset. The line and draw tables run through one loop each, with a freshly filled bitmap per
 * case so that no pixels carry over.
 */
#include <gtest/gtest.h>

#include "CanvasPicture.h"
#include "platform/Canvas.h"

namespace {

using namespace canvas_picture;

using Rows = std::vector<std::string>;

TEST(CanvasFill, FillRectIsOffsetAndClipped) {
  TBitmap b = Filled(6, 5);
  TCanvas canvas(&b, {1, 1}, {1, 1, 5, 4});
  canvas.Brush.Color = kBrush;
  // The origin turns this into (-2, -2, 3, 11) in the bitmap, and the clip leaves (1, 1, 3, 4):
  // columns 1 and 2 of rows 1 to 3.
  canvas.FillRect({-3, -3, 2, 10});  // in canvas coordinates: columns up to 1, all rows
  EXPECT_EQ(Picture(b), (Rows{"......", ".oo...", ".oo...", ".oo...", "......"}));
  canvas.FillRect({3, 1, 3, 2});  // empty
  canvas.FillRect({2, 0, 1, 2});  // reversed: empty
  EXPECT_EQ(Picture(b), (Rows{"......", ".oo...", ".oo...", ".oo...", "......"}));
}

TEST(CanvasFill, ClipOutsideTheBitmapIsHarmless) {
  TBitmap b = Filled(3, 3);
  TCanvas canvas(&b, {-5, 2}, {-10, -10, 100, 100});
  canvas.Brush.Color = kBrush;
  // Shifted by (-5, 2), the fill starts at row 2, so just the last row changes. Pixel (5, -2)
  // lands on (0, 0): negative canvas coordinates are valid as long as the shifted place lies in
  // the bitmap.
  canvas.FillRect({0, 0, 100, 100});
  canvas.SetPixel(5, -2, kPen);
  EXPECT_EQ(Picture(b), (Rows{"#..", "...", "ooo"}));
  EXPECT_EQ(canvas.Pixel(5, -2), kPen);
  EXPECT_EQ(canvas.Pixel(0, 0), clBlack);  // outside the bitmap
}

TEST(CanvasFill, CanvasOfABitmapFollowsItsSize) {
  TBitmap b = Filled(2, 2);
  // The reference is taken before SetSize, so it has to stay valid and its drawing area has to
  // grow from 2 by 2 to 4 by 3.
  TCanvas& canvas = b.Canvas();
  b.SetSize(4, 3);  // new area in the canvas's white brush
  canvas.Brush.Color = kBrush;
  canvas.FillRect({1, 1, 10, 10});
  EXPECT_EQ(b.Pixel(0, 2), clWhite);
  EXPECT_EQ(b.Pixel(3, 2), kBrush);
  EXPECT_EQ(b.Pixel(0, 0), kBack);
}

TEST(CanvasFill, NullTargetDrawsNothing) {
  TCanvas canvas(nullptr, {0, 0}, {0, 0, 10, 10});
  EXPECT_FALSE(canvas.CanDraw());
  canvas.FillRect({0, 0, 5, 5});
  canvas.RoundRect(0, 0, 5, 5, 2, 2);
  canvas.LineTo(4, 4);
  canvas.TextOut(0, 0, "x");
  canvas.Draw(0, 0, Filled(2, 2));
  EXPECT_EQ(canvas.Pixel(1, 1), clBlack);
  EXPECT_GT(canvas.TextWidth("x"), 0);  // measuring needs no target
}

struct LineCase {
  const char* name;
  TPoint from, to;
  Rows expected;
};

// One pixel wide, the end point left out, so that a polyline draws each corner once.
const LineCase kLines[] = {
    {"horizontal", {0, 1}, {4, 1}, {".....", "####.", ".....", "....."}},
    {"leftward", {4, 2}, {1, 2}, {".....", ".....", "..###", "....."}},
    {"diagonal", {0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#."}},
    {"steep", {1, 0}, {2, 4}, {".#...", ".#...", "..#..", "..#.."}},
    {"point", {2, 2}, {2, 2}, {".....", ".....", ".....", "....."}},
};

// In the steep case x gains 1 over 4 rows, so row 2 sits at 1.5 and rounds up to column 2. A line
// from a point to itself has nothing left once its end is omitted.
TEST(CanvasLine, LinesLeaveOutTheEndPoint) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.name);
    TBitmap b = Filled(5, 4);
    b.Canvas().Pen.Color = kPen;
    b.Canvas().MoveTo(c.from.X, c.from.Y);
    b.Canvas().LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(b), c.expected);
  }
}

TEST(CanvasLine, PolylineContinuesFromTheLastPoint) {
  TBitmap b = Filled(4, 4);
  TCanvas canvas(&b, {1, 1}, {0, 0, 4, 4});
  canvas.Pen.Color = kPen;
  canvas.MoveTo(0, 0);
  canvas.LineTo(2, 0);
  canvas.LineTo(2, 2);
  canvas.LineTo(0, 2);
  // The closing segment ends on the starting corner, which the first segment already drew; the
  // omitted end point therefore leaves no gap.
  canvas.LineTo(0, 0);
  EXPECT_EQ(Picture(b), (Rows{"....", ".###", ".#.#", ".###"}));
}

// A source whose corner pixels are keys: the bottom-left one 'k', the top-right one 'f'.
constexpr TColor kKey = RGBColor(9, 9, 9);
constexpr TColor kFixedKey = RGBColor(8, 8, 8);

// Gives the rows "okf" over "koo". The key colour occurs twice, so the transparent cases show that
// pixels are skipped by colour and not by position.
TBitmap Source() {
  TBitmap s = Filled(3, 2, kBrush);
  s.SetPixel(0, 1, kKey);
  s.SetPixel(2, 0, kFixedKey);
  s.SetPixel(1, 0, kKey);
  return s;
}

// Picture shows both key colours as '?', so they are overwritten here with letters that tell them
// apart.
Rows Keyed(const TBitmap& b) {
  Rows rows = Picture(b);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) == kKey)
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'k';
      if (b.Pixel(x, y) == kFixedKey)
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'f';
    }
  return rows;
}

struct DrawCase {
  const char* name;
  bool transparent;
  bool fixed;
  TPoint at;
  Rows expected;
};

const DrawCase kDraws[] = {
    {"opaque", false, false, {1, 1}, {".....", ".okf.", ".koo.", "....."}},
    {"transparent: bottom-left colour left out",
     true,
     false,
     {1, 1},
     {".....", ".o.f.", "..oo.", "....."}},
    {"transparent: fixed colour left out",
     true,
     true,
     {1, 1},
     {".....", ".ok..", ".koo.", "....."}},
    {"opaque, cut at the top-left", false, false, {-1, -1}, {"oo...", ".....", ".....", "....."}},
    {"opaque, cut at the bottom-right", false, false, {3, 3}, {".....", ".....", ".....", "...ok"}},
};

TEST(CanvasDraw, OpaqueAndTransparentDrawing) {
  for (const DrawCase& c : kDraws) {
    SCOPED_TRACE(c.name);
    TBitmap source = Source();
    source.SetTransparent(c.transparent);
    // Without a fixed colour, the bottom-left pixel supplies the transparent one.
    if (c.fixed) source.SetTransparentColor(kFixedKey);
    TBitmap b = Filled(5, 4);
    b.Canvas().Draw(c.at.X, c.at.Y, source);
    EXPECT_EQ(Keyed(b), c.expected);
  }
}

TEST(CanvasDraw, DrawIsOffsetByOriginAndClipped) {
  TBitmap source = Filled(4, 4, kBrush);
  TBitmap b = Filled(6, 5);
  TCanvas canvas(&b, {2, 1}, {1, 1, 5, 3});
  canvas.Draw(-1, 0, source);
  EXPECT_EQ(Picture(b), (Rows{"......", ".oooo.", ".oooo.", "......", "......"}));
}

TEST(CanvasDraw, DrawingABitmapOntoItselfReadsTheOldPixels) {
  TBitmap b = Filled(4, 1);
  b.SetPixel(0, 0, kPen);
  b.SetPixel(1, 0, kBrush);
  // Source and target overlap: copying "#o.." in place from left to right would smear the first
  // pixel into "####".
  b.Canvas().Draw(1, 0, b);
  EXPECT_EQ(Picture(b), (Rows{"##o."}));
}

}  // namespace
