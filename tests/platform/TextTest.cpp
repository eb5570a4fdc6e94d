/*
 * Checks how text is measured, which font face is chosen and which pixels drawing changes.
 * Measuring needs only a canvas, while the drawing cases write on a bitmap filled with one ground
 * colour and then examine its pixels. Exact pixels are expected from the face's own coverage table
 * or from a reference drawing. Elsewhere a pixel only has to lie between two known colours,
 * because glyph edges are blended.
 */
#include <gtest/gtest.h>

#include <string>

#include "CanvasPicture.h"
#include "platform/Canvas.h"
#include "platform/FontFace.h"

namespace {

using canvas_picture::Filled;

// The ink is higher than ground and paper in every channel, and those two differ in every channel
// as well, so a pixel tells which background the ink was blended over.
constexpr TColor kGround = RGBColor(0, 150, 40);
constexpr TColor kInk = RGBColor(252, 252, 252);
constexpr TColor kPaper = RGBColor(30, 60, 90);

// The ends count as between, and a and b may come in either order.
bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Every channel of c lies between the same channels of a and b.
bool ColourBetween(TColor c, TColor a, TColor b) {
  // Channels are tested one by one, so each may round in its own way when blended. Pure a and pure
  // b pass too.
  return Between(RedOf(c), RedOf(a), RedOf(b)) && Between(GreenOf(c), GreenOf(a), GreenOf(b)) &&
         Between(BlueOf(c), BlueOf(a), BlueOf(b));
}

TEST(TextExtent, NewCanvasMeasuresWithTheDefaultFace) {
  TBitmap b(1, 1);
  TCanvas& c = b.Canvas();
  EXPECT_EQ(c.Font.Height, 11);
  EXPECT_FALSE(c.Font.Bold);
  EXPECT_EQ(c.TextHeight("Mono"), 13);  // the cell of 8-point "MS Sans Serif"
  // Empty text still has the height of a line, though no width.
  EXPECT_EQ(c.TextHeight(""), 13);
  EXPECT_EQ(c.TextWidth(""), 0);
}

TEST(TextExtent, WidthIsTheSumOfAdvancesAndHeightTheCell) {
  struct Face {
    int height;
    bool bold;
    int cell;
  };
  for (Face f :
       {Face{11, false, 13}, Face{11, true, 13}, Face{13, false, 16}, Face{13, true, 16}}) {
    SCOPED_TRACE(testing::Message() << f.height << (f.bold ? " bold" : ""));
    // Measuring reads only the font, so a canvas without a bitmap is enough.
    TCanvas c(nullptr, {0, 0}, {});
    c.Font.Height = f.height;
    c.Font.Bold = f.bold;
    EXPECT_EQ(c.TextHeight("gjpqy|"), f.cell);
    const std::string text = "Channel mode";
    int sum = 0;
    // Widths add up character by character, so no pair of letters is drawn closer together or
    // further apart.
    for (char ch : text) sum += c.TextWidth(std::string(1, ch));
    EXPECT_EQ(c.TextWidth(text), sum);
    for (char ch = 33; ch < 127; ++ch) EXPECT_GT(c.TextWidth(std::string(1, ch)), 0) << ch;
  }
}

TEST(TextExtent, BoldIsWiderAndLargerIsWider) {
  TCanvas c(nullptr, {0, 0}, {});
  // One property changes at a time, first the weight and then the height, so each comparison has a
  // single cause.
  const int regular11 = c.TextWidth("Feedback");
  c.Font.Bold = true;
  const int bold11 = c.TextWidth("Feedback");
  c.Font.Height = 13;
  const int bold13 = c.TextWidth("Feedback");
  EXPECT_LT(regular11, bold11);
  EXPECT_LT(bold11, bold13);
}

TEST(TextExtent, CharactersOutsidePrintableAsciiShowAsQuestionMarks) {
  TCanvas c(nullptr, {0, 0}, {});
  EXPECT_EQ(c.TextWidth("\xC2\xA9 2"), c.TextWidth("? 2"));  // one UTF-8 character, one mark
  EXPECT_EQ(c.TextWidth("\t"), c.TextWidth("?"));
}

TEST(TextFace, LookupTakesTheNearestHeightOfTheSameWeight) {
  struct Case {
    int height;
    bool bold;
    int faceHeight;
  };
  // The choice is between heights 11 and 13. 12 lies halfway and goes to 13, 0 and 8 go to 11, and
  // 40 goes to 13. The sign is dropped first: -13 gives 13, where the nearest signed value would
  // be 11.
  const Case cases[] = {{11, false, 11}, {13, true, 13}, {11, true, 11},  {13, false, 13},
                        {8, false, 11},  {12, true, 13}, {40, false, 13}, {-11, false, 11},
                        {-13, true, 13}, {0, true, 11}};
  for (const Case& c : cases) {
    const TFontFace& face = FindFontFace(c.height, c.bold);
    EXPECT_EQ(face.Height, c.faceHeight) << c.height << " " << c.bold;
    EXPECT_EQ(face.Bold, c.bold) << c.height;
  }
}

TEST(TextFace, TheNameIsNotConsulted) {
  TCanvas c(nullptr, {0, 0}, {});
  const int width = c.TextWidth("Stereo");
  c.Font.Name = "Arial";
  EXPECT_EQ(c.TextWidth("Stereo"), width);
}

// Draws text on a ground of one colour and checks where pixels changed and to what.
struct Drawn {
  TBitmap bitmap;
  int width, height;
};

// The style decides what lies under the ink: bsClear leaves the ground, bsSolid puts kPaper there
// first. Text starts at (4,3), so the bitmap keeps a margin on every side where stray pixels would
// show.
Drawn DrawText(std::string_view text, TBrushStyle style, int fontHeight, bool bold) {
  Drawn d{Filled(80, 24, kGround), 0, 0};
  TCanvas& c = d.bitmap.Canvas();
  c.Font.Height = fontHeight;
  c.Font.Bold = bold;
  c.Font.Color = kInk;
  c.Brush.Style = style;
  c.Brush.Color = kPaper;
  c.TextOut(4, 3, text);
  // Measured with the font still set as it was for drawing, so the size belongs to the pixels in
  // the bitmap.
  d.width = c.TextWidth(text);
  d.height = c.TextHeight(text);
  return d;
}

TEST(TextOut, TransparentTextBlendsInkOverTheGroundInsideItsCell) {
  for (const char* text : {"Mono", "Stereo", "gjpqy|", "V1.2", "Lo-fi"})
    for (bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << text << (bold ? " bold" : ""));
      const Drawn d = DrawText(text, TBrushStyle::bsClear, bold ? 13 : 11, bold);
      int inked = 0, blended = 0;
      for (int y = 0; y < d.bitmap.Height(); ++y)
        for (int x = 0; x < d.bitmap.Width(); ++x) {
          const TColor p = d.bitmap.Pixel(x, y);
          if (p == kGround) continue;
          // Glyphs may overhang their advance by a pixel, never the cell's top or bottom.
          EXPECT_TRUE(x >= 3 && x < 4 + d.width + 1 && y >= 3 && y < 3 + d.height) << x << "," << y;
          EXPECT_TRUE(ColourBetween(p, kGround, kInk)) << x << "," << y;
          // Pixels of the pure font colour and mixed ones are counted apart, because text drawn
          // without smoothing, or never at full strength, would pass the range checks above.
          ++(p == kInk ? inked : blended);
        }
      EXPECT_GT(inked, 3);    // full coverage gives exactly the font colour
      EXPECT_GT(blended, 3);  // and the edges are smoothed
    }
}

TEST(TextOut, OpaqueTextFillsItsBoxWithTheBrushFirst) {
  const Drawn d = DrawText("Depth", TBrushStyle::bsSolid, 13, true);
  for (int y = 0; y < d.bitmap.Height(); ++y)
    for (int x = 0; x < d.bitmap.Width(); ++x) {
      const TColor p = d.bitmap.Pixel(x, y);
      const bool inBox = x >= 4 && x < 4 + d.width && y >= 3 && y < 3 + d.height;
      if (inBox) {
        EXPECT_TRUE(ColourBetween(p, kPaper, kInk)) << x << "," << y;
      } else if (x != 3 && x != 4 + d.width) {
        // Columns 3 and 4 + width, just outside the box, are skipped since a glyph may overhang by
        // a pixel; everything further out must be untouched.
        EXPECT_EQ(p, kGround) << x << "," << y;
      }
    }
  EXPECT_EQ(d.bitmap.Pixel(4, 3), kPaper);  // the top-left of the cell is above every glyph
}

// Pixels of full and of no coverage in the face land exactly where the glyph says.
TEST(TextOut, GlyphsLandWhereTheirMetricsPlaceThem) {
  // The bitmap's canvas keeps its default font, height 11 and not bold, so this is the face it
  // draws with.
  const TFontFace& face = FindFontFace(11, false);
  for (int ch = kFirstGlyphChar; ch <= kLastGlyphChar; ++ch) {
    const TGlyph& g = face.Glyph(static_cast<unsigned char>(ch));
    TBitmap b = Filled(20, 16, kGround);
    b.Canvas().Brush.Style = TBrushStyle::bsClear;
    b.Canvas().Font.Color = kInk;
    b.Canvas().TextOut(3, 1, std::string(1, static_cast<char>(ch)));
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x) {
        // A glyph's coverage is stored row by row from its Offset: in a glyph 5 wide, pixel (2,1)
        // is entry 1 * 5 + 2 = 7.
        const int coverage = face.Coverage[g.Offset + static_cast<std::size_t>(y * g.Width + x)];
        // The text starts at (3,1); Left and Top then shift the glyph's own rectangle from that
        // point.
        const TColor p = b.Pixel(3 + g.Left + x, 1 + g.Top + y);
        // Only the two extremes have an exact colour. Values in between are blends and are not
        // checked here.
        if (coverage == 255) {
          ASSERT_EQ(p, kInk) << char(ch) << " " << x << "," << y;
        }
        if (coverage == 0) {
          ASSERT_EQ(p, kGround) << char(ch) << " " << x << "," << y;
        }
      }
  }
}

TEST(TextOut, TextIsOffsetByOriginAndClipped) {
  TBitmap reference = Filled(40, 16, kGround);
  reference.Canvas().Brush.Style = TBrushStyle::bsClear;
  reference.Canvas().Font.Color = kInk;
  reference.Canvas().TextOut(0, 0, "Mix");

  const TPoint origin{5, 2};
  const TRect clip{9, 4, 17, 12};
  TBitmap target = Filled(40, 16, kGround);
  // The origin moves what is drawn, while the clip is in the bitmap's own coordinates and does not
  // move with it.
  TCanvas canvas(&target, origin, clip);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Color = kInk;
  canvas.TextOut(0, 0, "Mix");
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) {
      // The target's pixel (9,4) must equal the reference's (4,2). The clip starts right of and
      // below the origin, so these lookups never go negative.
      const TColor want =
          clip.Contains({x, y}) ? reference.Pixel(x - origin.X, y - origin.Y) : kGround;
      ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
      // Counts the text pixels inside the clip, as the comparison would also hold if nothing had
      // been drawn.
      differing += want != kGround;
    }
  EXPECT_GT(differing, 0);  // the clip does cut through the text
}

TEST(TextOut, PenMovesToTheEndOfTheText) {
  TBitmap b = Filled(60, 16, kGround);
  TCanvas& c = b.Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = clRed;
  c.TextOut(2, 14, "Rate");
  // The line starts where TextOut left the pen, at 2 plus the width. That pixel must be red and
  // the one before it still ground.
  c.LineTo(c.TextWidth("Rate") + 4, 14);
  EXPECT_EQ(b.Pixel(c.TextWidth("Rate") + 2, 14), clRed);
  EXPECT_EQ(b.Pixel(c.TextWidth("Rate") + 1, 14), kGround);
}

}  // namespace
