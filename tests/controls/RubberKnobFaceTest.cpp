// The knob's face cache: ticks, labels, knob picture, protected pixels and the shimmer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "controls/DialGeometry.h"
#include "controls/RubberKnob.h"
#include "platform/Random.h"

namespace {

using kit_test::InkBox;
using kit_test::SolidImage;

constexpr TColor kKey = 0x00FF00;  // a transparent colour no drawing below uses

class FaceTest : public ::testing::Test {
 protected:
  FaceTest() : knob(new TRubberKnob(&form)) {
    knob->SetBounds(0, 0, 104, 104);
    knob->SetTransColour(kKey);
    knob->SetLabels(nullptr);
    knob->SetTicks(0);
  }
  const TBitmap& Face() {
    knob->Paint();
    return knob->FaceCache();
  }
  // Pixels of the face that are not the transparent colour.
  std::vector<TPoint> Drawn() {
    std::vector<TPoint> points;
    const TBitmap& face = Face();
    for (int y = 0; y < face.Height(); ++y)
      for (int x = 0; x < face.Width(); ++x)
        if (face.Pixel(x, y) != kKey) points.push_back({x, y});
    return points;
  }

  TComponent form{nullptr};
  TRubberKnob* knob;
};

TEST_F(FaceTest, CacheTakesTheKnobSizeAndCentre) {
  knob->SetBounds(0, 0, 81, 60);
  const TBitmap& face = Face();
  EXPECT_EQ(face.Width(), 81);
  EXPECT_EQ(face.Height(), 60);
  EXPECT_EQ(knob->Centre(), (TPoint{40, 30}));
  EXPECT_TRUE(face.Transparent());
  EXPECT_EQ(face.TransparentColor(), kKey);
  EXPECT_TRUE(Drawn().empty());  // no ticks, labels or pictures: all background
}

TEST_F(FaceTest, ResizingAloneKeepsTheOldCache) {
  Face();
  knob->SetBounds(0, 0, 60, 60);
  EXPECT_EQ(Face().Width(), 104);
  EXPECT_EQ(knob->Centre(), (TPoint{52, 52}));
}

TEST_F(FaceTest, TickBlocks) {
  struct Case {
    const char* name;
    bool hilight, shadow;
    std::vector<std::pair<TPoint, TColor>> pixels;  // relative to the tick point
  };
  const TColor c = 0x303030, h = 0x0000FF, s = 0xFF0000;
  const std::vector<Case> cases = {
      {"shadow only: 3 by 3 from (-1, -1)",
       false,
       true,
       {{{-1, -1}, c},
        {{0, -1}, c},
        {{-1, 0}, c},
        {{0, 0}, c},
        {{1, 0}, s},
        {{0, 1}, s},
        {{1, 1}, s}}},
      {"both: 4 by 4 from (-1, -1)",
       true,
       true,
       {{{-1, -1}, h},
        {{0, -1}, h},
        {{-1, 0}, h},
        {{0, 0}, c},
        {{1, 0}, c},
        {{0, 1}, c},
        {{1, 1}, c},
        {{2, 1}, s},
        {{1, 2}, s},
        {{2, 2}, s}}},
      {"hilight only",
       true,
       false,
       {{{-1, -1}, h},
        {{0, -1}, h},
        {{-1, 0}, h},
        {{0, 0}, c},
        {{1, 0}, c},
        {{0, 1}, c},
        {{1, 1}, c}}},
      {"neither: 2 by 2 from the point",
       false,
       false,
       {{{0, 0}, c}, {{1, 0}, c}, {{0, 1}, c}, {{1, 1}, c}}},
  };
  knob->SetTicks(1);  // one tick, at the top
  knob->SetHilight(h);
  knob->SetShadow(s);
  const TPoint top{52, 22};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    knob->SetDoHilight(tc.hilight);
    knob->SetDoShadow(tc.shadow);
    const std::vector<TPoint> drawn = Drawn();
    EXPECT_EQ(drawn.size(), tc.pixels.size());
    const TBitmap& face = knob->FaceCache();
    for (const auto& [offset, colour] : tc.pixels)
      EXPECT_EQ(face.Pixel(top.X + offset.X, top.Y + offset.Y), colour)
          << offset.X << "," << offset.Y;
  }
}

TEST_F(FaceTest, TicksSitOnTheDialPoints) {
  knob->SetTicks(11);
  knob->SetDoShadow(false);
  const TBitmap& face = Face();
  int drawn = 0;
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 104; ++x) drawn += face.Pixel(x, y) != kKey;
  EXPECT_EQ(drawn, 11 * 4);
  // The eleven dial points of tick radius 30 around (52, 52).
  const TPoint points[] = {{39, 79}, {27, 69}, {22, 53}, {26, 38}, {37, 26}, {52, 22},
                           {67, 26}, {78, 38}, {82, 53}, {77, 69}, {65, 79}};
  for (const TPoint& p : points) EXPECT_EQ(face.Pixel(p.X, p.Y), 0x303030u) << p.X << "," << p.Y;
}

TEST_F(FaceTest, KnobPictureIsCentredOnItsDisc) {
  // Diameter 50: the disc's centre (25, 25) of a 54 by 54 picture falls on the dial centre.
  knob->SetDiameter(50);
  knob->SetMainImage(SolidImage(&form, 54, 54, clGray));
  knob->SetDisabledImage(SolidImage(&form, 54, 54, clSilver));
  const TBitmap& face = Face();
  EXPECT_EQ(InkBox(face, kKey), (TRect{27, 27, 81, 81}));
  EXPECT_EQ(face.Pixel(27, 27), clGray);
}

TEST_F(FaceTest, DisabledKnobShowsTheDisabledPicture) {
  knob->SetDiameter(50);
  knob->SetMainImage(SolidImage(&form, 54, 54, clGray));
  knob->SetDisabledImage(SolidImage(&form, 54, 54, clSilver));
  EXPECT_EQ(Face().Pixel(52, 52), clGray);
  knob->SetEnabled(false);
  EXPECT_EQ(knob->FaceCache().Pixel(52, 52), clSilver);  // rebuilt at once
  knob->SetEnabled(true);
  EXPECT_EQ(knob->FaceCache().Pixel(52, 52), clGray);
}

TEST_F(FaceTest, PictureNeedsBothImagesAndADiameter) {
  struct Case {
    const char* name;
    bool main, disabled;
    int diameter;
  };
  const Case cases[] = {{"no disabled picture", true, false, 50},
                        {"no main picture", false, true, 50},
                        {"diameter 0", true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knob->SetMainImage(c.main ? SolidImage(&form, 54, 54, clGray) : nullptr);
    knob->SetDisabledImage(c.disabled ? SolidImage(&form, 54, 54, clSilver) : nullptr);
    knob->SetDiameter(c.diameter);
    knob->SetEnabled(true);
    EXPECT_TRUE(Drawn().empty());
    knob->SetEnabled(false);
    EXPECT_TRUE(Drawn().empty());
    knob->SetEnabled(true);
  }
}

TEST_F(FaceTest, WhitePicturePixelsNeverReachTheCache) {
  TImage* main = SolidImage(&form, 20, 20, clWhite);
  main->Picture().SetPixel(4, 5, clGray);
  knob->SetDiameter(20);
  knob->SetMainImage(main);
  knob->SetDisabledImage(main);
  for (TColor key : {kKey, clBlack, clSilver}) {
    SCOPED_TRACE(key);
    knob->SetTransColour(key);
    const TBitmap& face = Face();
    int drawn = 0;
    for (int y = 0; y < 104; ++y)
      for (int x = 0; x < 104; ++x) drawn += face.Pixel(x, y) != key;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(face.Pixel(52 - 10 + 4, 52 - 10 + 5), clGray);
  }
}

TEST_F(FaceTest, SmallerDisabledPictureLeavesTheRestOfTheFace) {
  knob->SetDiameter(20);
  knob->SetMainImage(SolidImage(&form, 20, 20, clGray));
  knob->SetDisabledImage(SolidImage(&form, 10, 10, clSilver));
  knob->SetEnabled(false);
  EXPECT_EQ(InkBox(knob->FaceCache(), kKey), (TRect{42, 42, 52, 52}));
}

TEST_F(FaceTest, PixelsOfTheTextColoursNearTheTickCircleAreProtected) {
  // With the background in one of the protected colours every pixel it covers counts as a label
  // pixel, which shows the protected region itself: outside |dx|, |dy| <= 21 and within 2 of
  // the tick radius 30.
  struct Case {
    const char* name;
    TColor background;
    bool hilight, shadow;
    bool protects;
  };
  const TColor colour = 0x303030, hilight = 0x101080, shadow = 0x801010;
  const Case cases[] = {
      {"Colour", colour, false, true, true},
      {"Shadow with DoShadow", shadow, false, true, true},
      {"Shadow without DoShadow", shadow, false, false, false},
      {"Hilight with DoHilight", hilight, true, false, true},
      {"Hilight without DoHilight", hilight, false, true, false},
      {"another colour", kKey, true, true, false},
  };
  knob->SetDiameter(80);
  knob->SetMainImage(SolidImage(&form, 80, 80, clGray));
  knob->SetDisabledImage(SolidImage(&form, 80, 80, clGray));
  knob->SetHilight(hilight);
  knob->SetShadow(shadow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knob->SetTransColour(c.background);
    knob->SetDoHilight(c.hilight);
    knob->SetDoShadow(c.shadow);
    const TBitmap& face = Face();
    const TColor kept = c.protects ? c.background : clGray;
    // Offsets from the centre (52, 52), in all four diagonal corners.
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        EXPECT_EQ(face.Pixel(52 + sx * 22, 52 + sy * 22), kept);    // r 31.1
        EXPECT_EQ(face.Pixel(52 + sx * 22, 52 + sy * 20), clGray);  // dy at the limit 21 or below
        EXPECT_EQ(face.Pixel(52 + sx * 21, 52 + sy * 21), clGray);  // r 29.7 but dx = lim
        EXPECT_EQ(face.Pixel(52 + sx * 23, 52 + sy * 23), clGray);  // r 32.5
        EXPECT_EQ(face.Pixel(52 + sx * 5, 52 + sy * 5), clGray);
      }
    }
    EXPECT_EQ(face.Pixel(52 + 22, 52 + 23), kept);  // r 31.8
  }
}

// Labels: one visible text among empty ones, so only its placement shows. The text's ink is
// compared with the same text drawn on its own at a known place.
class LabelTest : public FaceTest {
 protected:
  LabelTest() {
    knob->SetDoShadow(false);
    knob->SetColour(clBlack);
  }
  // The left and top of where the label's text was drawn.
  TPoint PlacedAt(const std::vector<std::string>& labels) {
    TStringList list;
    for (const std::string& s : labels) list.Add(s);
    knob->SetLabels(&list);
    const TRect ink = InkBox(Face(), kKey);
    const TRect own = OwnInk(Visible(labels));
    return {ink.Left - own.Left, ink.Top - own.Top};
  }
  static std::string Visible(const std::vector<std::string>& labels) {
    for (const std::string& s : labels)
      if (!s.empty()) return s;
    return {};
  }
  static TRect OwnInk(const std::string& text) {
    TBitmap scratch(100, 40);
    scratch.Canvas().Brush.Color = kKey;
    scratch.Canvas().FillRect({0, 0, 100, 40});
    scratch.Canvas().Brush.Style = TBrushStyle::bsClear;
    scratch.Canvas().Font.Color = clBlack;
    scratch.Canvas().TextOut(0, 0, text);
    return InkBox(scratch, kKey);
  }
};

// Worked out by hand from each label's dial anchor (the anchors of DialGeometryTest), the text's
// size in the default font (height 13; "7" 7 wide, "10" 14, "100" 21) and the placement rules.
TEST_F(LabelTest, PlacementFollowsTheAnchorTheCountAndTheTextLength) {
  struct Case {
    const char* name;
    int count, index;
    std::string text;
    int textRadius;
    TPoint placed;  // the text's left and top
  };
  const Case cases[] = {
      // Anchor (17, 71), below the centre (d = -0.487): centred, and up by 1.
      {"even count centres a one-character label", 10, 1, "7", 39, {14, 64}},
      {"even count centres a two-character label", 10, 1, "10", 39, {10, 64}},
      // Anchor (12, 54): c = -1.026 and a = 6, so the text ends at the anchor and moves back by
      // 6 toward the centre; d = -0.051 lifts it by 2.
      {"odd count shifts a short label toward the centre", 11, 2, "7", 39, {11, 46}},
      // Anchor (92, 49), above the centre: c = 1.026 and a = 7, so the text starts at the anchor
      // and moves back by 7.
      {"a long label shifts whatever the count", 10, 7, "100", 39, {85, 43}},
      // Anchor (52, 13).
      {"a label on the vertical line is centred", 3, 1, "Mid", 39, {43, 7}},
      {"a lone label sits centred at the top", 1, 0, "Mix", 39, {43, 7}},
      // Anchor (52, 52).
      {"text radius 0 centres the label on the centre", 5, 0, "Lo", 0, {46, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knob->SetTextRadius(c.textRadius);
    std::vector<std::string> labels(static_cast<std::size_t>(c.count));
    labels[static_cast<std::size_t>(c.index)] = c.text;
    EXPECT_EQ(PlacedAt(labels), c.placed);
  }
}

TEST_F(LabelTest, ShadowAndHilightCopiesAreOffsetByOnePixel) {
  TStringList labels;
  for (const char* s : {"", "7", ""}) labels.Add(s);
  knob->SetLabels(&labels);
  knob->SetHilight(0x0000FF);
  knob->SetShadow(0xFF0000);
  knob->SetDoHilight(true);
  knob->SetDoShadow(true);
  const TBitmap& face = Face();
  // The copies stick out one pixel up-left and one down-right of the text's ink, which spans
  // (49, 9) to (56, 17) with the text centred at the top anchor (52, 13).
  EXPECT_EQ(InkBox(face, kKey), (TRect{48, 8, 57, 18}));
  // The bar of the 7 is fully covered, so each copy leaves pixels of exactly its colour.
  int hilight = 0, shadow = 0, colour = 0;
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 104; ++x) {
      hilight += face.Pixel(x, y) == 0x0000FFu;
      shadow += face.Pixel(x, y) == 0xFF0000u;
      colour += face.Pixel(x, y) == clBlack;
    }
  EXPECT_GT(hilight, 0);
  EXPECT_GT(shadow, 0);
  EXPECT_GT(colour, 0);
}

TEST_F(LabelTest, EmptyListAndEmptyTextsDrawNothing) {
  EXPECT_TRUE(Drawn().empty());
  TStringList none;
  knob->SetLabels(&none);
  EXPECT_TRUE(Drawn().empty());
  TStringList blanks;
  blanks.Add("");
  blanks.Add("");
  knob->SetLabels(&blanks);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(LabelTest, ClearingInPlaceShowsAtTheNextRebuild) {
  TStringList one;
  one.Add("X");
  knob->SetLabels(&one);
  EXPECT_FALSE(Drawn().empty());
  knob->Labels()->Clear();
  EXPECT_FALSE(Drawn().empty());  // still the old face
  knob->SetTicks(0);              // any face-stale setter
  EXPECT_TRUE(Drawn().empty());
}

// Shimmer: four frames of 36 by 36.
class ShimmerTest : public FaceTest {
 protected:
  ShimmerTest() {
    for (int i = 1; i <= 4; ++i) knob->SetShimmer(i, SolidImage(&form, 36, 36, RGBColor(i, i, i)));
    knob->SetDiameter(50);
  }
};

TEST_F(ShimmerTest, RebuildCollectsTheFramesAndStartsAtARandomOne) {
  EXPECT_EQ(knob->ShimmerCount(), 0);
  SetRandSeed(0);
  Face();
  EXPECT_EQ(knob->ShimmerCount(), 4);
  SetRandSeed(0);
  EXPECT_EQ(knob->ShimmerIndex(), Random(4));
  EXPECT_EQ(knob->ShimmerOrigin(), (TPoint{34, 34}));
}

TEST_F(ShimmerTest, OddDiameterMovesTheFrameOnePixelRightAndDown) {
  knob->SetDiameter(51);
  Face();
  EXPECT_EQ(knob->ShimmerOrigin(), (TPoint{35, 35}));
}

TEST_F(ShimmerTest, FramesArePackedAndEmptiedBySetters) {
  knob->SetShimmer(2, nullptr);
  knob->SetShimmer(3, nullptr);
  EXPECT_EQ(knob->ShimmerCount(), 0);
  Face();
  EXPECT_EQ(knob->ShimmerCount(), 2);
  knob->SetShimmer(4, nullptr);
  EXPECT_EQ(knob->ShimmerCount(), 0);  // no shimmer until the next rebuild
  Face();
  EXPECT_EQ(knob->ShimmerCount(), 1);
  EXPECT_EQ(knob->ShimmerIndex(), 0);
}

TEST_F(ShimmerTest, StepsOnlyWhenTheDotMovesAlongBothAxes) {
  Face();
  knob->SetDotImage(SolidImage(&form, 8, 8, clRed));  // the dot at value 0
  const auto at = [this](float v) {
    return ValuePoint(52, 52, knob->DotRadius(), knob->Wedge(), v);
  };
  // 0.7 mirrors 0.3 across the vertical line, 0.11667 across the horizontal one.
  ASSERT_EQ(at(0.7f).Y, at(0.3f).Y);
  ASSERT_NE(at(0.7f).X, at(0.3f).X);
  ASSERT_EQ(at(0.11667f).X, at(0.3f).X);
  ASSERT_NE(at(0.11667f).Y, at(0.3f).Y);
  struct Step {
    const char* name;
    float value;
    bool steps;
  };
  const Step steps[] = {
      {"both axes", 0.3f, true},
      {"same point", 0.3f, false},
      {"only x", 0.7f, false},
      {"only y", 0.11667f, false},
      {"both axes again", 0.5f, true},
      {"same pixel", 0.5001f, false},
      {"both axes, into the gap", 1.1f, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int before = knob->ShimmerIndex();
    knob->SetValue(s.value);
    EXPECT_EQ(knob->ShimmerIndex(), s.steps ? (before + 1) % 4 : before);
  }
}

TEST_F(ShimmerTest, DisabledKnobNeitherStepsNorRecordsTheMove) {
  Face();
  knob->SetDotImage(SolidImage(&form, 8, 8, clRed));
  knob->SetValue(0.3f);
  knob->SetEnabled(false);
  const int index = knob->ShimmerIndex();
  knob->SetValue(0.5f);
  EXPECT_EQ(knob->ShimmerIndex(), index);
  // Enabling rebuilds (a fresh random frame) and places the dot at 0.5 again; the disabled move
  // was never recorded, so this placement steps once more.
  SetRandSeed(123);
  knob->SetEnabled(true);
  SetRandSeed(123);
  EXPECT_EQ(knob->ShimmerIndex(), (Random(4) + 1) % 4);
}

}  // namespace
