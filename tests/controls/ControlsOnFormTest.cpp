// The kit's controls on a form: drawing into its back buffer, immediate paints, mouse routing.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/Form.h"
#include "platform/Random.h"

namespace {

using kit_test::SolidImage;

constexpr TColor kFormColour = RGBColor(1, 2, 3);

class OnFormTest : public ::testing::Test {
 protected:
  OnFormTest() {
    form.SetBounds(0, 0, 300, 200);
    form.SetColor(kFormColour);
  }
  TColor At(int x, int y) { return form.BackBuffer().Pixel(x, y); }
  void Compose() { form.ComposePending(); }

  TForm form{nullptr};
};

class KnobOnFormTest : public OnFormTest {
 protected:
  KnobOnFormTest() : knob(new TRubberKnob(&form)) {
    knob->SetBounds(20, 30, 104, 104);
    knob->SetParent(&form);
    knob->SetDiameter(50);
    knob->SetMainImage(SolidImage(&form, 54, 54, clGray));
    knob->SetDisabledImage(SolidImage(&form, 54, 54, clSilver));
    for (int i = 1; i <= 4; ++i)
      knob->SetShimmer(i, SolidImage(&form, 20, 20, RGBColor(10 * i, 0, 0)));
    // A blue dot on white, the white keyed out by its bottom-left pixel.
    TImage* dot = SolidImage(&form, 8, 8, clWhite);
    for (int y = 2; y < 6; ++y)
      for (int x = 2; x < 6; ++x) dot->Picture().SetPixel(x, y, clBlue);
    knob->SetDotImage(dot);
    knob->OnChange = [this](TObject*) { ++changes; };
  }
  TColor Frame(int index) const { return RGBColor(10 * (index + 1), 0, 0); }
  TRubberKnob* knob;
  int changes = 0;
};

TEST_F(KnobOnFormTest, DotIsADisabledSiblingAboveTheKnob) {
  TImage* dot = knob->Dot();
  EXPECT_EQ(dot->Parent(), &form);
  EXPECT_EQ(form.IndexOfControl(dot), form.IndexOfControl(knob) + 1);
  EXPECT_EQ(dot->Owner(), knob);
  knob->SetParent(nullptr);
  EXPECT_EQ(dot->Parent(), nullptr);
}

TEST_F(KnobOnFormTest, FaceShowsThroughItsTransparentColour) {
  Compose();
  EXPECT_EQ(At(21, 31), kFormColour);                            // face background left out
  EXPECT_EQ(At(20 + 27, 30 + 27), clGray);                       // knob picture corner
  EXPECT_EQ(At(20 + 52, 30 + 52), Frame(knob->ShimmerIndex()));  // shimmer over the centre
  const TPoint dot{knob->Dot()->Left() + 4, knob->Dot()->Top() + 4};
  EXPECT_EQ(At(dot.X, dot.Y), clBlue);                             // the dot, drawn after the knob
  EXPECT_EQ(At(knob->Dot()->Left(), knob->Dot()->Top()), clGray);  // its white corner keyed out
}

TEST_F(KnobOnFormTest, EnablingSwitchesPictureAndShimmerAtOnce) {
  Compose();
  knob->SetEnabled(false);  // no composition in between: the knob painted itself
  EXPECT_EQ(At(20 + 52, 30 + 52), clSilver);
  EXPECT_EQ(At(20 + 27, 30 + 27), clSilver);
  knob->SetEnabled(true);
  EXPECT_EQ(At(20 + 52, 30 + 52), Frame(knob->ShimmerIndex()));
  EXPECT_EQ(At(20 + 27, 30 + 27), clGray);
}

TEST_F(KnobOnFormTest, DragRoutedThroughTheFormStepsTheShimmerAtOnce) {
  Compose();
  // Press on the dot itself: being disabled, it lets the press through to the knob.
  const TPoint dot{knob->Dot()->Left() + 4, knob->Dot()->Top() + 4};
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, dot.X, dot.Y);
  EXPECT_TRUE(knob->Dragging());
  const int before = knob->ShimmerIndex();
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, 20 + 52, 30);  // straight up
  EXPECT_NEAR(knob->Value(), 0.5f, 1e-7);
  EXPECT_EQ(knob->ShimmerIndex(), (before + 1) % 4);
  EXPECT_EQ(At(20 + 52, 30 + 52), Frame(knob->ShimmerIndex()));  // drawn before any composition
  // The capture keeps the drag going outside the knob.
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, 299, 30 + 52);
  EXPECT_NEAR(knob->Value(), 0.791666627f, 1e-7);
  EXPECT_EQ(changes, 0);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, 299, 199);
  EXPECT_FALSE(knob->Dragging());
  EXPECT_EQ(changes, 1);
}

TEST_F(KnobOnFormTest, DisabledKnobGetsNoInputAndNoShimmer) {
  knob->SetEnabled(false);
  Compose();
  EXPECT_EQ(At(20 + 52, 30 + 52), clSilver);
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, 20 + 52, 31);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, 20 + 52, 31);
  EXPECT_EQ(knob->Value(), 0.0f);
  EXPECT_EQ(changes, 0);
  knob->SetValue(0.5f);  // the dot still follows the value
  EXPECT_EQ(knob->Dot()->Top(), 30 + 30 - 4);
}

TEST_F(KnobOnFormTest, OrdinaryRepaintKeepsTheFace) {
  Compose();
  const std::uint32_t seed = RandSeed();
  knob->Invalidate();
  Compose();
  EXPECT_EQ(RandSeed(), seed);  // no rebuild, so no fresh shimmer frame was drawn
  EXPECT_FALSE(knob->FaceStale());
}

class ButtonOnFormTest : public OnFormTest {
 protected:
  ButtonOnFormTest() : button(new TRubberLEDButton(&form)) {
    button->SetBounds(100, 50, 40, 48);
    button->SetParent(&form);
    button->SetUpOff(SolidImage(&form, 40, 40, RGBColor(10, 0, 0)));
    button->SetDownOff(SolidImage(&form, 40, 40, RGBColor(20, 0, 0)));
    button->SetUpOn(SolidImage(&form, 40, 40, RGBColor(30, 0, 0)));
    button->SetDownOn(SolidImage(&form, 40, 40, RGBColor(40, 0, 0)));
  }
  TRubberLEDButton* button;
};

TEST_F(ButtonOnFormTest, PicturesAreDrawnAtTheTopLeftOnly) {
  Compose();
  EXPECT_EQ(At(100, 50), RGBColor(10, 0, 0));
  EXPECT_EQ(At(139, 89), RGBColor(10, 0, 0));
  EXPECT_EQ(At(120, 95), kFormColour);  // below the 40 by 40 picture the form shows
}

TEST_F(ButtonOnFormTest, StateSetterPaintsAtOnce) {
  Compose();
  const TRubberLEDButtonState states[] = {rlbUpOn, rlbDownOn, rlbDownOff, rlbUpOff};
  const TColor colours[] = {RGBColor(30, 0, 0), RGBColor(40, 0, 0), RGBColor(20, 0, 0),
                            RGBColor(10, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    button->SetButtonState(states[i]);
    EXPECT_EQ(At(110, 60), colours[i]) << i;
  }
}

TEST_F(ButtonOnFormTest, ClickThroughTheFormShowsEachPicture) {
  Compose();
  std::vector<TColor> seen;
  button->OnLEDChange = [&](TObject*) { seen.push_back(At(110, 60)); };
  button->OnChange = [&](TObject*) { seen.push_back(At(110, 60)); };
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, 110, 60);
  seen.push_back(At(110, 60));
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, 290, 190);  // released elsewhere
  // QuickChange: LED toggled before the pressed picture; the release picture before OnChange.
  const std::vector<TColor> expected{RGBColor(10, 0, 0), RGBColor(40, 0, 0), RGBColor(30, 0, 0)};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(button->ButtonState(), rlbUpOn);
}

TEST_F(ButtonOnFormTest, MissingPictureDrawsNothing) {
  Compose();
  button->SetUpOn(nullptr);
  Compose();
  button->SetButtonState(rlbUpOn);
  EXPECT_EQ(At(110, 60), kFormColour);  // recomposed with nothing on top
}

TEST_F(ButtonOnFormTest, StateSetWhileLoadingShowsAtTheNextPaint) {
  Compose();
  button->SetLoading(true);
  button->SetButtonState(rlbDownOn);
  button->SetLoading(false);
  Compose();
  EXPECT_EQ(At(110, 60), RGBColor(40, 0, 0));
}

TEST(ButtonWithoutParent, StateSetterDoesNothingVisible) {
  TRubberLEDButton button(nullptr);
  button.SetButtonState(rlbUpOn);  // no surface: nothing to draw on, and no failure
  EXPECT_TRUE(button.FLEDOn);
}

TEST_F(OnFormTest, MetalIsDrawnOpaque) {
  auto* metal = new TBrushedMetal(&form);
  metal->SetBounds(10, 10, 50, 20);
  metal->SetParent(&form);
  int paints = 0;
  metal->OnPaint = [&](TObject*) { ++paints; };
  Compose();
  EXPECT_EQ(paints, 1);
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 60; ++x) ASSERT_EQ(At(x, y), metal->Cache().Pixel(x - 10, y - 10));
}

TEST_F(OnFormTest, PanelCornersShowTheForm) {
  auto* panel = new TPaintedPanel(&form);
  panel->SetBounds(10, 10, 100, 60);
  panel->SetParent(&form);
  Compose();
  EXPECT_EQ(At(10, 10), kFormColour);
  EXPECT_EQ(At(109, 69), kFormColour);
  EXPECT_EQ(At(60, 10), panel->Border1());
}

TEST_F(OnFormTest, PanelsShadedInTheParentContinueEachOther) {
  form.SetBounds(0, 0, 200, 50);
  auto* left = new TPaintedPanel(&form);
  auto* right = new TPaintedPanel(&form);
  for (TPaintedPanel* p : {left, right}) {
    p->SetParent(&form);
    p->SetTexture(0);
    p->SetRounding(0);
    p->SetFill1(RGBColor(0, 250, 0));
    p->SetFill2(RGBColor(0, 50, 200));
  }
  left->SetBounds(0, 0, 100, 50);
  right->SetBounds(100, 0, 100, 50);
  right->SetShadeInParent(true);
  left->SetShadeInParent(true);
  Compose();
  // Row 20 of the form, x / 200 + 20 / 50 of the way from Fill1 (0 of 2) to Fill2 (2 of 2): one
  // gradient across both panels.
  const std::pair<int, TColor> row[] = {{1, RGBColor(0, 210, 40)},    {50, RGBColor(0, 185, 65)},
                                        {98, RGBColor(0, 161, 89)},   {101, RGBColor(0, 160, 90)},
                                        {150, RGBColor(0, 136, 114)}, {198, RGBColor(0, 111, 139)}};
  for (const auto& [x, colour] : row) EXPECT_EQ(At(x, 20), colour) << x;
  // Measured over the panel alone the right panel would restart at Fill1: its pixel (1, 1) lies
  // 1 / 100 + 1 / 50 of the way.
  right->SetShadeInParent(false);
  Compose();
  EXPECT_EQ(At(101, 1), RGBColor(0, 247, 3));
}

}  // namespace
