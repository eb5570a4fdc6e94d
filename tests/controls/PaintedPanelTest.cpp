#include "controls/PaintedPanel.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "KitTestSupport.h"
#include "platform/Random.h"

namespace {

TEST(PanelColours, GradientBlendsPerChannelTruncatingTheStep) {
  struct Case {
    const char* name;
    TColor c1, c2;
    double lo, hi, pos;
    TColor expected;
  };
  const Case cases[] = {
      {"at lo", RGBColor(0, 255, 0), RGBColor(0, 128, 0), 0, 2, 0, RGBColor(0, 255, 0)},
      {"at hi", RGBColor(0, 255, 0), RGBColor(0, 128, 0), 0, 2, 2, RGBColor(0, 128, 0)},
      {"halfway, the step truncated toward zero", RGBColor(0, 255, 0), RGBColor(0, 128, 0), 0, 2, 1,
       RGBColor(0, 192, 0)},  // 255 + trunc(-63.5)
      {"rising step truncated down", RGBColor(10, 0, 0), RGBColor(13, 0, 0), 0, 2, 1,
       RGBColor(11, 0, 0)},
      {"each channel on its own", RGBColor(10, 20, 30), RGBColor(30, 20, 10), 0, 1, 0.5,
       RGBColor(20, 20, 20)},
      {"equal ends give the first colour", RGBColor(1, 2, 3), RGBColor(200, 200, 200), 1, 1, 5,
       RGBColor(1, 2, 3)},
      {"beyond hi the blend runs on", RGBColor(0, 100, 0), RGBColor(0, 50, 0), 0, 2, 3,
       RGBColor(0, 25, 0)},
      {"far beyond hi it is held at 0", RGBColor(0, 100, 0), RGBColor(0, 50, 0), 0, 2, 10,
       RGBColor(0, 0, 0)},
      {"far beyond hi it is held at 255", RGBColor(0, 100, 0), RGBColor(0, 200, 0), 0, 2, 10,
       RGBColor(0, 255, 0)},
      {"below lo it is held too", RGBColor(0, 100, 0), RGBColor(0, 200, 0), 0, 2, -4,
       RGBColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GradientColour(c.c1, c.c2, c.lo, c.hi, c.pos), c.expected);
  }
}

TEST(PanelColours, TextureDrawsThreeTimesAndKeepsChannelsInRange) {
  for (int amount : {0, 1}) {
    SetRandSeed(5);
    EXPECT_EQ(TextureColour(RGBColor(10, 20, 30), amount), RGBColor(10, 20, 30));
    EXPECT_EQ(RandSeed(), kit_test::SeedAfter(5, 3));
  }
  // Offsets of range 4 are -2..+1 for red, green and blue in turn; one that would leave 0..255
  // is dropped. The draws of each seed worked out by hand.
  struct Case {
    std::uint32_t seed;
    TColor expected;
  };
  const Case cases[] = {
      {0, RGBColor(253, 0, 101)},   // offsets -2, -2 (dropped), +1
      {1, RGBColor(253, 1, 98)},    // -2, +1, -2
      {12, RGBColor(254, 1, 101)},  // -1, +1, +1
      {20, RGBColor(255, 0, 100)},  // 0, 0, 0
      {24, RGBColor(255, 1, 98)},   // +1 (dropped), +1, -2
      {29, RGBColor(255, 0, 101)},  // +1 (dropped), -2 (dropped), +1
  };
  for (const Case& c : cases) {
    SetRandSeed(c.seed);
    EXPECT_EQ(TextureColour(RGBColor(255, 0, 100), 4), c.expected) << c.seed;
  }
}

TEST(PanelColours, NegativeTextureNeverWraps) {
  SetRandSeed(0);
  for (int i = 0; i < 100; ++i) {
    const TColor c = TextureColour(RGBColor(0, 128, 255), -7);
    EXPECT_LE(c, 0xFFFFFFu);
  }
}

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() : panel(new TPaintedPanel(&form)) {}
  const TBitmap& Render() {
    panel->SetTexture(panel->Texture());  // marks the cache stale
    panel->Paint();
    return panel->Cache();
  }
  TComponent form{nullptr};
  TPaintedPanel* panel;
};

TEST_F(PanelTest, Defaults) {
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(panel->Fill1(), RGBColor(0, 255, 0));
  EXPECT_EQ(panel->Fill2(), RGBColor(0, 128, 0));
  EXPECT_EQ(panel->Border1(), RGBColor(128, 128, 128));
  EXPECT_EQ(panel->Border2(), RGBColor(224, 224, 224));
  EXPECT_EQ(panel->Rounding(), 10);
  EXPECT_EQ(panel->Texture(), 4);
  EXPECT_FALSE(panel->ShadeInParent());
  EXPECT_TRUE(panel->Stale());
}

TEST_F(PanelTest, OutlineSplitsAtTheCornerCentres) {
  const TColor b1 = RGBColor(10, 10, 10), b2 = RGBColor(250, 250, 250);
  panel->SetBorder1(b1);
  panel->SetBorder2(b2);
  const TBitmap& cache = Render();
  // half = 5: columns from 195 and rows from 95 take Border2.
  EXPECT_EQ(cache.Pixel(100, 0), b1);      // top
  EXPECT_EQ(cache.Pixel(0, 50), b1);       // left
  EXPECT_EQ(cache.Pixel(199, 50), b2);     // right
  EXPECT_EQ(cache.Pixel(100, 99), b2);     // bottom
  EXPECT_EQ(cache.Pixel(194, 0), b1);      // top edge before the split
  EXPECT_EQ(cache.Pixel(196, 0), b2);      // and beyond it, in the top-right arc
  EXPECT_EQ(cache.Pixel(0, 0), clWhite);   // outside the rounding
  EXPECT_EQ(cache.Pixel(0, 99), clWhite);  // bottom-left: the transparent colour
  EXPECT_TRUE(cache.Transparent());
  EXPECT_EQ(cache.TransparentColor(), clWhite);
  // Every pixel is outline, noisy fill or white.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const TColor p = cache.Pixel(x, y);
      ASSERT_TRUE(p == b1 || p == b2 || p == clWhite || (RedOf(p) <= 1 && BlueOf(p) <= 1))
          << x << "," << y;
    }
}

TEST_F(PanelTest, SquareCornersMakeTheOutlineTransparent) {
  for (int rounding : {0, 1}) {
    SCOPED_TRACE(rounding);
    panel->SetRounding(rounding);
    const TBitmap& cache = Render();
    EXPECT_EQ(cache.Pixel(199, 99), panel->Border1());
    EXPECT_EQ(cache.TransparentColor(), panel->Border1());
  }
}

TEST_F(PanelTest, CornersStayTransparentAfterTheRoundingGrows) {
  panel->SetRounding(2);
  Render();
  panel->SetRounding(40);
  const TBitmap& cache = Render();
  EXPECT_EQ(cache.Pixel(1, 1), clWhite);
  EXPECT_EQ(cache.Pixel(198, 98), clWhite);
  EXPECT_EQ(cache.TransparentColor(), clWhite);
  // And after the panel grew: the new area is white as well, not the fill colour of an older
  // rendering or the canvas brush.
  panel->SetBounds(0, 0, 260, 120);
  const TBitmap& grown = Render();
  EXPECT_EQ(grown.Pixel(259, 0), clWhite);
  EXPECT_EQ(grown.Pixel(0, 119), clWhite);
}

TEST_F(PanelTest, GradientRunsAcrossThePanel) {
  panel->SetTexture(0);
  panel->SetFill1(RGBColor(0, 200, 0));
  panel->SetFill2(RGBColor(0, 100, 0));
  panel->SetBounds(0, 0, 100, 50);
  panel->SetRounding(0);
  const TBitmap& cache = Render();
  // Top-left interior pixel (1, 1): t = 0.01 + 0.02, f = 0.015.
  EXPECT_EQ(cache.Pixel(1, 1), RGBColor(0, 199, 0));
  // Bottom-right interior (98, 48): f = (0.98 + 0.96) / 2 = 0.97 of the way.
  EXPECT_EQ(cache.Pixel(98, 48), RGBColor(0, 103, 0));
  // Constant along x / W + y / H: (50, 0) and (0, 25) lie on the same line; pick interior ones.
  EXPECT_EQ(cache.Pixel(52, 24), cache.Pixel(50, 25));
}

TEST_F(PanelTest, WhiteInteriorIsLeftOutWhenDrawn) {
  panel->SetTexture(0);
  panel->SetFill1(clWhite);
  panel->SetFill2(clWhite);
  panel->SetBounds(0, 0, 20, 10);
  const TBitmap& cache = Render();
  TBitmap surface(20, 10);
  surface.Canvas().Brush.Color = clRed;
  surface.Canvas().FillRect({0, 0, 20, 10});
  surface.Canvas().Draw(0, 0, cache);
  EXPECT_EQ(surface.Pixel(10, 5), clRed);             // interior: white, so left out
  EXPECT_EQ(surface.Pixel(10, 0), panel->Border1());  // outline drawn
}

TEST_F(PanelTest, DrawsThreeTimesPerInteriorPixelOnly) {
  panel->SetBounds(0, 0, 30, 12);
  panel->SetRounding(0);  // a plain frame: (30 - 2) * (12 - 2) interior pixels
  SetRandSeed(3);
  Render();
  EXPECT_EQ(RandSeed(), kit_test::SeedAfter(3, 3 * 28 * 10));
}

TEST_F(PanelTest, RendersOnlyWhenAPropertyChanged) {
  panel->Paint();
  const std::uint32_t seed = RandSeed();
  panel->SetBounds(0, 0, 50, 50);
  panel->Paint();
  EXPECT_EQ(RandSeed(), seed);
  EXPECT_EQ(panel->Cache().Width(), 200);
  panel->SetShadeInParent(false);
  EXPECT_TRUE(panel->Stale());
  panel->Paint();
  EXPECT_EQ(panel->Cache().Width(), 50);
}

TEST_F(PanelTest, EditorPanelsFromTheFirstGeneratorStateAreFixed) {
  // The editor's four panel sizes, each rendered from seed 0 with the default colours. To
  // regenerate after a deliberate change of the texture, print PixelChecksum(cache) here.
  struct Case {
    int w, h;
    std::uint64_t checksum;
  };
  const Case cases[] = {{513, 41, 6967778429495911814ull},
                        {393, 110, 3665455829123694592ull},
                        {393, 113, 14642307454539901124ull},
                        {113, 227, 10320533434805776171ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    panel->SetBounds(0, 0, c.w, c.h);
    SetRandSeed(0);
    EXPECT_EQ(kit_test::PixelChecksum(Render()), c.checksum);
  }
}

}  // namespace
