// The editor as composed after creation: the face plate shows wherever the live controls draw
// nothing of their own, so its scale texts, not the knobs', are seen, and each button's right and
// bottom strip shows its recess.
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "platform/Canvas.h"

namespace {

class EditFormRendering : public ::testing::Test {
 protected:
  void SetUp() override { form.Paint(); }
  TQuorvelEditForm form{nullptr};
};

TEST_F(EditFormRendering, KnobsDrawNothingBeyondTheirDialsSoTheFacePlatesScaleTextsShow) {
  const TBitmap& shown = form.BackBuffer();
  const TBitmap& plate = form.IFacePlate->Picture();
  // Ticks lie on radius 30; the face plate's own art starts beyond that.
  constexpr int kDialRadius = 34;
  const TRubberKnob* knobs[] = {form.rkCutoff, form.rkDelay,    form.rkDepth,
                                form.rkRate,   form.rkFeedback, form.rkMix};
  auto nearADial = [&](int x, int y) {
    for (const TRubberKnob* k : knobs) {
      const int dx = x - (k->Left() + k->Centre().X), dy = y - (k->Top() + k->Centre().Y);
      if (dx * dx + dy * dy <= kDialRadius * kDialRadius) return true;
    }
    return false;
  };
  for (const TRubberKnob* k : knobs) {
    SCOPED_TRACE(k->Name());
    int differing = 0;
    for (int y = k->Top(); y < k->Top() + k->Height(); ++y)
      for (int x = k->Left(); x < k->Left() + k->Width(); ++x)
        if (!nearADial(x, y) && form.ControlAtPos({x, y}, true) == k)
          differing += shown.Pixel(x, y) != plate.Pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(EditFormRendering, EachButtonsRightAndBottomStripShowsItsRecess) {
  const struct {
    TRubberLEDButton* Button;
    TImage* Recess;
    int Dx;  // from the recess's left edge
  } pairs[] = {{form.rbBassMode, form.iBassModeButtonHole, 3},
               {form.rbLoFi, form.iLoFiButtonHole, 3},
               {form.rbMono, form.i4ButtonHole, 3},
               {form.rbStereo, form.i4ButtonHole, 42},
               {form.rbDual, form.i4ButtonHole, 81},
               {form.rbHaas, form.i4ButtonHole, 120}};
  const TBitmap& shown = form.BackBuffer();
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.Button->Name());
    const TRubberLEDButton& b = *p.Button;
    EXPECT_EQ(b.Left() - p.Recess->Left(), p.Dx);
    EXPECT_EQ(b.Top() - p.Recess->Top(), 3);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        if (x < 38 && y < 45) continue;  // the button's picture
        const int sx = b.Left() + x, sy = b.Top() + y;
        const TControl* top = form.ControlAtPos({sx, sy}, true);
        if (top != &b) continue;  // a neighbouring button drawn over this one
        EXPECT_EQ(shown.Pixel(sx, sy),
                  p.Recess->Picture().Pixel(sx - p.Recess->Left(), sy - p.Recess->Top()))
            << x << "," << y;
      }
  }
}

TEST_F(EditFormRendering, LitButtonsShowTheLitPictureAndTheOthersTheirOwnGrain) {
  const TBitmap& shown = form.BackBuffer();
  auto showsPicture = [&](const TRubberLEDButton& b, const TImage& picture) {
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 38; ++x)
        if (shown.Pixel(b.Left() + x, b.Top() + y) != picture.Picture().Pixel(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(showsPicture(*form.rbBassMode, *form.iUpOn));
  EXPECT_TRUE(showsPicture(*form.rbMono, *form.iUpOn));
  EXPECT_TRUE(showsPicture(*form.rbLoFi, *form.IUpOff2));
  EXPECT_TRUE(showsPicture(*form.rbStereo, *form.IUpOff4));
  EXPECT_TRUE(showsPicture(*form.rbDual, *form.iUpOff));
  EXPECT_TRUE(showsPicture(*form.rbHaas, *form.IUpOff2));
}

// Editors share the pictures read from the stored description; one that draws on its face plate
// changes its own frame only, and an editor built after it still gets the stored pictures.
TEST_F(EditFormRendering, AnEditorDrawingOnItsPictureLeavesTheOtherEditorsAlone) {
  TQuorvelEditForm other{nullptr};
  EXPECT_TRUE(other.IFacePlate->Picture().SharesPixelsWith(form.IFacePlate->Picture()));
  EXPECT_TRUE(other.iKnob->Picture().SharesPixelsWith(form.iKnob->Picture()));
  const TColor stored = form.IFacePlate->Picture().Pixel(5, 140);
  constexpr TColor kDrawn = RGBColor(255, 0, 255);
  ASSERT_NE(stored, kDrawn);

  TCanvas& canvas = other.IFacePlate->Picture().Canvas();
  canvas.Brush.Color = kDrawn;
  canvas.FillRect({0, 0, 10, 285});
  other.Paint();
  EXPECT_EQ(other.BackBuffer().Pixel(5, 140), kDrawn);
  form.Paint();
  EXPECT_EQ(form.IFacePlate->Picture().Pixel(5, 140), stored);
  EXPECT_EQ(form.BackBuffer().Pixel(5, 140), stored);
  TQuorvelEditForm later{nullptr};
  EXPECT_EQ(later.IFacePlate->Picture().Pixel(5, 140), stored);
}

}  // namespace
