#include <gtest/gtest.h>

#include "CanvasPicture.h"
#include "platform/Canvas.h"

namespace {

using namespace canvas_picture;

struct RoundRectCase {
  const char* name;
  int width, height;  // of the rectangle, drawn at (1, 1) on a bitmap one pixel larger all round
  int rx, ry;         // corner ellipse
  std::vector<std::string> expected;
};

// Worked out from the rule: a pixel belongs to the shape when its centre lies inside the corner
// ellipse inscribed in the rx by ry corner box (or beyond the ellipse's centre lines); the outline
// is every shape pixel with a side neighbour outside the shape.
const RoundRectCase kCases[] = {
    {"plain, rounding 0",
     6,
     4,
     0,
     0,
     {"........", ".######.", ".#oooo#.", ".#oooo#.", ".######.", "........"}},
    {"rounding 1 is plain",
     6,
     4,
     1,
     1,
     {"........", ".######.", ".#oooo#.", ".#oooo#.", ".######.", "........"}},
    {"rounding 10 on 10 by 10",
     10,
     10,
     10,
     10,
     {"............", "....####....", "..##oooo##..", "..#oooooo#..", ".#oooooooo#.",
      ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.", "..#oooooo#..", "..##oooo##..",
      "....####....", "............"}},
    {"rounding 10 on a wider rectangle keeps straight edges",
     14,
     10,
     10,
     10,
     {"................", "....########....", "..##oooooooo##..", "..#oooooooooo#..",
      ".#oooooooooooo#.", ".#oooooooooooo#.", ".#oooooooooooo#.", ".#oooooooooooo#.",
      "..#oooooooooo#..", "..##oooooooo##..", "....########....", "................"}},
    {"elliptic corners 8 by 6",
     12,
     8,
     8,
     6,
     {"..............", "...########...", "..#oooooooo#..", ".#oooooooooo#.", ".#oooooooooo#.",
      ".#oooooooooo#.", ".#oooooooooo#.", "..#oooooooo#..", "...########...", ".............."}},
    {"rounding larger than the rectangle is clamped",
     4,
     3,
     10,
     10,
     {"......", "..##..", ".#oo#.", "..##..", "......"}},
    {"two pixels wide is all outline", 2, 3, 10, 10, {"....", ".##.", ".##.", ".##.", "...."}},
    {"one pixel", 1, 1, 4, 4, {"...", ".#.", "..."}},
};

TEST(CanvasRoundRect, PixelExactShapes) {
  for (const RoundRectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TBitmap b = Filled(c.width + 2, c.height + 2);
    TCanvas& canvas = b.Canvas();
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.RoundRect(1, 1, 1 + c.width, 1 + c.height, c.rx, c.ry);
    EXPECT_EQ(Picture(b), c.expected);
  }
}

TEST(CanvasRoundRect, ShapeIsSymmetricForManySizes) {
  for (int w = 1; w <= 13; ++w)
    for (int h = 1; h <= 9; ++h)
      for (int r : {0, 1, 2, 3, 5, 10, 20}) {
        TBitmap b = Filled(w, h);
        b.Canvas().Pen.Color = kPen;
        b.Canvas().Brush.Color = kBrush;
        b.Canvas().RoundRect(0, 0, w, h, r, r);
        const auto rows = Picture(b);
        for (int y = 0; y < h; ++y) {
          const std::string& row = rows[static_cast<std::size_t>(y)];
          ASSERT_EQ(row, std::string(row.rbegin(), row.rend()))
              << w << "x" << h << " r" << r << " row " << y;
          ASSERT_EQ(row, rows[static_cast<std::size_t>(h - 1 - y)]) << w << "x" << h << " r" << r;
          ASSERT_EQ(row.find('?'), std::string::npos);
        }
        // The edges of the bounding box always carry outline in their middle.
        ASSERT_EQ(rows[0][static_cast<std::size_t>(w / 2)], '#');
        ASSERT_EQ(rows[static_cast<std::size_t>(h / 2)][0], '#');
      }
}

TEST(CanvasRoundRect, ClearBrushLeavesInsideAlone) {
  TBitmap b = Filled(6, 5);
  b.Canvas().Pen.Color = kPen;
  b.Canvas().Brush.Style = TBrushStyle::bsClear;
  b.Canvas().RoundRect(0, 0, 6, 5, 0, 0);
  EXPECT_EQ(Picture(b),
            (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "######"}));
}

TEST(CanvasRoundRect, ReversedCornersDrawTheSameShape) {
  TBitmap a = Filled(12, 12), b = Filled(12, 12);
  for (TBitmap* t : {&a, &b}) {
    t->Canvas().Pen.Color = kPen;
    t->Canvas().Brush.Color = kBrush;
  }
  a.Canvas().RoundRect(1, 1, 11, 11, 10, 10);
  b.Canvas().RoundRect(11, 11, 1, 1, 10, 10);
  EXPECT_EQ(Picture(a), Picture(b));
}

// Through a control's canvas: offset by the origin and cut by the clip rectangle, and otherwise the
// same pixels as unclipped.
TEST(CanvasRoundRect, OriginAndClipCutTheSameShape) {
  TBitmap reference = Filled(10, 10);
  reference.Canvas().Pen.Color = kPen;
  reference.Canvas().Brush.Color = kBrush;
  reference.Canvas().RoundRect(0, 0, 10, 10, 10, 10);

  const TPoint origin{3, 2};
  const TRect clip{5, 4, 11, 9};
  TBitmap target = Filled(16, 14);
  TCanvas canvas(&target, origin, clip);
  canvas.Pen.Color = kPen;
  canvas.Brush.Color = kBrush;
  canvas.RoundRect(0, 0, 10, 10, 10, 10);
  for (int y = 0; y < target.Height(); ++y)
    for (int x = 0; x < target.Width(); ++x) {
      const TColor want =
          clip.Contains({x, y}) ? reference.Pixel(x - origin.X, y - origin.Y) : kBack;
      ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
    }
}

}  // namespace
