#include "controls/BrushedMetal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "KitTestSupport.h"
#include "platform/Random.h"

namespace {

class MetalTest : public ::testing::Test {
 protected:
  MetalTest() : metal(new TBrushedMetal(&form)) {}
  const TBitmap& Render() {
    metal->SetShading(metal->Shading());  // marks the cache stale
    metal->Paint();
    return metal->Cache();
  }
  void OneColour(TColor c) {
    metal->SetLight(c);
    metal->SetMedLight(c);
    metal->SetMedDark(c);
    metal->SetDark(c);
  }

  TComponent form{nullptr};
  TBrushedMetal* metal;
};

TEST_F(MetalTest, Defaults) {
  EXPECT_EQ(metal->Width(), 200);
  EXPECT_EQ(metal->Height(), 100);
  EXPECT_EQ(metal->Light(), RGBColor(247, 241, 247));
  EXPECT_EQ(metal->MedLight(), RGBColor(239, 239, 239));
  EXPECT_EQ(metal->MedDark(), RGBColor(231, 231, 231));
  EXPECT_EQ(metal->Dark(), RGBColor(223, 223, 223));
  EXPECT_EQ(metal->Shading(), 4);
  EXPECT_EQ(metal->Quantise(), 10);
  EXPECT_TRUE(metal->Stale());
}

TEST_F(MetalTest, EditorSurfaceShadesByDiagonalBands) {
  metal->SetBounds(0, 0, 566, 285);
  OneColour(RGBColor(200, 150, 100));
  const TBitmap& cache = Render();
  EXPECT_EQ(cache.Pixel(0, 0), RGBColor(200, 150, 100));
  EXPECT_EQ(cache.Pixel(565, 284), RGBColor(120, 70, 20));  // 80 levels darker
  // Constant along lines of equal x / W + y / H, one step of 4 per band, 21 bands.
  std::set<TColor> bands;
  for (int y = 0; y < 285; ++y)
    for (int x = 0; x < 566; ++x) bands.insert(cache.Pixel(x, y));
  EXPECT_EQ(bands.size(), 21u);
  // The band boundary: (x / 566) * 10 crosses 0.5 between x = 28 and 29 on the top row, and the
  // tie at exactly 0.5 stays in the lower (even) band.
  EXPECT_EQ(cache.Pixel(28, 0), RGBColor(200, 150, 100));
  EXPECT_EQ(cache.Pixel(29, 0), RGBColor(196, 146, 96));
  metal->SetBounds(0, 0, 20, 10);
  metal->SetQuantise(1);
  const TBitmap& tie = Render();
  EXPECT_EQ(tie.Pixel(10, 0), RGBColor(200, 150, 100));  // 0.5 rounds to 0
  EXPECT_EQ(tie.Pixel(11, 0), RGBColor(196, 146, 96));
  EXPECT_EQ(tie.Pixel(10, 5), RGBColor(196, 146, 96));  // 1.0
  EXPECT_EQ(tie.Pixel(19, 9), RGBColor(192, 142, 92));  // 1.85
}

TEST_F(MetalTest, NoShadingLeavesOnlyGrainColours) {
  const std::array<TColor, 4> grain{RGBColor(250, 0, 0), RGBColor(0, 250, 0), RGBColor(0, 0, 250),
                                    RGBColor(9, 9, 9)};
  metal->SetLight(grain[0]);
  metal->SetMedLight(grain[1]);
  metal->SetMedDark(grain[2]);
  metal->SetDark(grain[3]);
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    metal->SetShading(variant == 0 ? 0 : 4);
    metal->SetQuantise(variant == 0 ? 10 : 0);
    const TBitmap& cache = Render();
    std::set<TColor> seen;
    for (int y = 0; y < cache.Height(); ++y)
      for (int x = 0; x < cache.Width(); ++x) seen.insert(cache.Pixel(x, y));
    EXPECT_EQ(seen, std::set<TColor>(grain.begin(), grain.end()));
  }
}

TEST_F(MetalTest, PicksFollowTheGrainWeights) {
  // One column: every pixel is a fresh pick, so the colours count the pick odds 9:43:43:5 (plus
  // 1 in 101 that keeps the colour before).
  metal->SetBounds(0, 0, 1, 20200);
  metal->SetShading(0);
  metal->SetLight(RGBColor(1, 0, 0));
  metal->SetMedLight(RGBColor(2, 0, 0));
  metal->SetMedDark(RGBColor(3, 0, 0));
  metal->SetDark(RGBColor(4, 0, 0));
  const TBitmap& cache = Render();
  std::array<int, 5> count{};
  for (int y = 0; y < cache.Height(); ++y)
    ++count[static_cast<std::size_t>(RedOf(cache.Pixel(0, y)))];
  const double rows = 20200.0;
  const double weights[] = {0, 9, 43, 43, 5};
  for (int k = 1; k <= 4; ++k) {
    // Each weight w gives w/101 of the picks and also its share of the keeps.
    const double expected = rows * weights[k] / 100.0;
    EXPECT_NEAR(count[static_cast<std::size_t>(k)], expected, 0.1 * expected + 40) << k;
  }
}

TEST_F(MetalTest, DrawsOneGrainAndOnePickPerPixelOfColumnZero) {
  // In column 0 each pixel draws both R(15) and R(101), whatever the first draw gave.
  metal->SetBounds(0, 0, 1, 37);
  SetRandSeed(99);
  Render();
  EXPECT_EQ(RandSeed(), kit_test::SeedAfter(99, 2 * 37));
}

TEST_F(MetalTest, FirstPixelOfARowMayKeepThePreviousRowsColour) {
  // A pick of v = 1 keeps the colour: find a seed whose draws give R(15) then R(101) = 0 at the
  // start of the second row of a 1-wide surface.
  metal->SetBounds(0, 0, 1, 2);
  metal->SetShading(0);
  metal->SetLight(RGBColor(1, 0, 0));
  metal->SetMedLight(RGBColor(2, 0, 0));
  metal->SetMedDark(RGBColor(3, 0, 0));
  metal->SetDark(RGBColor(4, 0, 0));
  std::uint32_t seed = 0;
  for (;; ++seed) {
    SetRandSeed(seed);
    Random(15);
    const int first = Random(101);
    Random(15);
    if (Random(101) == 0 && first > 10) break;  // second row keeps a colour other than Light
  }
  SetRandSeed(seed);
  const TBitmap& cache = Render();
  EXPECT_EQ(cache.Pixel(0, 1), cache.Pixel(0, 0));
  EXPECT_NE(cache.Pixel(0, 0), RGBColor(1, 0, 0));
}

TEST_F(MetalTest, ChannelsAreHeldToTheByteRange) {
  metal->SetBounds(0, 0, 566, 285);
  OneColour(RGBColor(60, 100, 250));
  const TBitmap& dark = Render();
  EXPECT_EQ(dark.Pixel(565, 284), RGBColor(0, 20, 170));  // 60 - 80 is held at 0
  metal->SetShading(-4);
  const TBitmap& bright = Render();
  EXPECT_EQ(bright.Pixel(565, 284), RGBColor(140, 180, 255));  // 250 + 80 is held at 255
  EXPECT_EQ(bright.Pixel(0, 0), RGBColor(60, 100, 250));
}

TEST_F(MetalTest, RendersOnlyWhenAPropertyChanged) {
  int paints = 0;
  TObject* sender = &form;
  metal->OnPaint = [&](TObject* s) {
    ++paints;
    sender = s;
  };
  metal->Paint();
  EXPECT_FALSE(metal->Stale());
  const std::uint32_t seed = RandSeed();
  metal->SetBounds(0, 0, 300, 150);  // resizing alone keeps the old cache
  metal->Paint();
  EXPECT_EQ(RandSeed(), seed);
  EXPECT_EQ(metal->Cache().Width(), 200);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(sender, nullptr);
  metal->SetDark(clBlack);
  EXPECT_TRUE(metal->Stale());
  metal->Paint();
  EXPECT_EQ(metal->Cache().Width(), 300);
  EXPECT_EQ(metal->Cache().Height(), 150);
  EXPECT_EQ(paints, 3);
}

TEST_F(MetalTest, EmptySurfaceStillRaisesOnPaint) {
  int paints = 0;
  metal->OnPaint = [&](TObject*) { ++paints; };
  metal->SetBounds(0, 0, 0, 40);
  const std::uint32_t seed = RandSeed();
  metal->Paint();
  EXPECT_TRUE(metal->Cache().Empty());
  EXPECT_EQ(RandSeed(), seed);
  EXPECT_EQ(paints, 1);
}

TEST_F(MetalTest, EditorSurfaceFromTheFirstGeneratorStateIsFixed) {
  // The editor's 566 by 285 surface with the default colours, rendered from seed 0. To
  // regenerate after a deliberate change of the texture, print PixelChecksum(cache) here.
  metal->SetBounds(0, 0, 566, 285);
  SetRandSeed(0);
  const TBitmap& cache = Render();
  EXPECT_EQ(kit_test::PixelChecksum(cache), 15275844306672622111ull);
  EXPECT_EQ(cache.Pixel(0, 0), RGBColor(247, 241, 247));  // the first pick is Light
}

}  // namespace
