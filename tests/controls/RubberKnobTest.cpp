// The knob's value model, properties and mouse interaction.
#include "controls/RubberKnob.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

#include "KitTestSupport.h"
#include "platform/Random.h"

namespace {

using kit_test::SolidImage;

// These tests pin down how a TRubberKnob stores its value, when its face goes stale and how mouse
// input becomes a value. The fixture puts a 104 by 104 knob at (20, 30) on a form and counts
// OnChange calls. Mouse angles are measured from the dial centre, which stays (0, 0) until a face
// rebuild, so the mouse tests call Build before they press. A press or drag changes the value
// silently and the release notifies. Positions passed to the mouse methods are relative to the
// knob, while the dot's are relative to its parent.
class KnobTest : public ::testing::Test {
 protected:
  KnobTest() : knob(new TRubberKnob(&form)) {
    knob->SetBounds(20, 30, 104, 104);
    knob->OnChange = [this](TObject* sender) {
      ++changes;
      lastSender = sender;
    };
  }
  // A face rebuild sets the dial centre, as the first paint does.
  void Build() { knob->Paint(); }
  void Click(int x, int y) {
    knob->MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    knob->MouseUp(TMouseButton::mbLeft, 0, x, y);
  }

  // Must stay declared before knob: members are initialised in declaration order, and the knob's
  // constructor is handed the address of form.
  TComponent form{nullptr};
  TRubberKnob* knob;  // owned by form
  int changes = 0;
  TObject* lastSender = nullptr;
};

TEST_F(KnobTest, Defaults) {
  // A separate knob is needed because the fixture has already changed the bounds and set a handler
  // on its own.
  TRubberKnob fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 100);
  EXPECT_EQ(fresh.Height(), 100);
  EXPECT_EQ(fresh.Diameter(), 39);
  EXPECT_EQ(fresh.Ticks(), 11);
  ASSERT_NE(fresh.Labels(), nullptr);
  ASSERT_EQ(fresh.Labels()->Count(), 11);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(fresh.Labels()->Strings(i), std::to_string(i));
  // Compared bit by bit, so even a last-place change in the stored float fails.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fresh.Wedge()), 0x3E124925u);
  EXPECT_FALSE(fresh.Quantise());
  EXPECT_EQ(fresh.TextRadius(), 39);
  EXPECT_EQ(fresh.TickRadius(), 30);
  EXPECT_EQ(fresh.DotRadius(), 22);
  EXPECT_EQ(fresh.Value(), 0.0f);
  EXPECT_EQ(fresh.Colour(), 0x303030u);
  EXPECT_EQ(fresh.Hilight(), 0x000000u);
  EXPECT_EQ(fresh.Shadow(), 0xF8F0F8u);
  EXPECT_FALSE(fresh.DoHilight());
  EXPECT_TRUE(fresh.DoShadow());
  EXPECT_EQ(fresh.TransColour(), 0xFFFFFFu);
  EXPECT_TRUE(fresh.FaceStale());
  EXPECT_FALSE(fresh.Dragging());
  EXPECT_EQ(fresh.Centre(), (TPoint{0, 0}));
  // The dot: an invisible, disabled, empty image owned by the knob.
  ASSERT_NE(fresh.Dot(), nullptr);
  EXPECT_EQ(fresh.Dot()->Owner(), &fresh);
  EXPECT_FALSE(fresh.Dot()->Visible());
  EXPECT_FALSE(fresh.Dot()->Enabled());
  EXPECT_EQ(fresh.Dot()->Width(), 0);
  EXPECT_EQ(fresh.Dot()->Height(), 0);
}

// The cases run in order on one knob and their settings pile up, so a new case must not depend on
// defaults that earlier ones changed. Values, quantising and the dot are not part of the cached
// face, so their setters leave it fresh.
TEST_F(KnobTest, WhichSettersMarkTheFaceStale) {
  TImage* picture = SolidImage(&form, 10, 10, clGray);
  struct Case {
    const char* name;
    std::function<void(TRubberKnob&)> set;
    bool stales;
  };
  TStringList two;
  two.Add("lo");
  two.Add("hi");
  const Case cases[] = {
      {"MainImage", [&](TRubberKnob& k) { k.SetMainImage(picture); }, true},
      {"DisabledImage while enabled", [&](TRubberKnob& k) { k.SetDisabledImage(picture); }, false},
      {"Shimmer3", [&](TRubberKnob& k) { k.SetShimmer(3, picture); }, true},
      {"Diameter", [](TRubberKnob& k) { k.SetDiameter(50); }, true},
      {"Ticks", [](TRubberKnob& k) { k.SetTicks(5); }, true},
      {"Labels", [&](TRubberKnob& k) { k.SetLabels(&two); }, true},
      {"Labels to nil", [](TRubberKnob& k) { k.SetLabels(nullptr); }, true},
      {"Wedge", [](TRubberKnob& k) { k.SetWedge(0.25f); }, true},
      {"TextRadius", [](TRubberKnob& k) { k.SetTextRadius(40); }, true},
      {"TickRadius", [](TRubberKnob& k) { k.SetTickRadius(31); }, true},
      {"DotRadius", [](TRubberKnob& k) { k.SetDotRadius(20); }, true},
      {"Colour", [](TRubberKnob& k) { k.SetColour(clRed); }, true},
      {"Hilight", [](TRubberKnob& k) { k.SetHilight(clRed); }, true},
      {"Shadow", [](TRubberKnob& k) { k.SetShadow(clRed); }, true},
      {"DoHilight", [](TRubberKnob& k) { k.SetDoHilight(true); }, true},
      {"DoShadow", [](TRubberKnob& k) { k.SetDoShadow(false); }, true},
      {"TransColour", [](TRubberKnob& k) { k.SetTransColour(clLime); }, true},
      {"Quantise", [](TRubberKnob& k) { k.SetQuantise(true); }, false},
      {"Value", [](TRubberKnob& k) { k.SetValue(0.7f); }, false},
      {"DotImage", [&](TRubberKnob& k) { k.SetDotImage(picture); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the mark left by the previous case; otherwise a setter that marks nothing would
    // appear to.
    Build();
    ASSERT_FALSE(knob->FaceStale());
    c.set(*knob);
    EXPECT_EQ(knob->FaceStale(), c.stales);
  }
}

TEST_F(KnobTest, NothingGoesStaleWhileLoading) {
  // The face has to be fresh first, since a new knob starts out stale and the check below would
  // then prove nothing.
  Build();
  knob->SetLoading(true);
  knob->SetTicks(3);
  knob->SetColour(clRed);
  EXPECT_FALSE(knob->FaceStale());
  EXPECT_EQ(knob->Ticks(), 3);  // stored all the same
  knob->SetLoading(false);
}

TEST_F(KnobTest, KnobDisabledWhileLoadingBuildsItsFaceAtTheFirstPaint) {
  // A stored form may disable the knob before its pictures are assigned.
  knob->SetLoading(true);
  // Outside loading this call would rebuild at once and clear the stale mark. The setters that
  // follow mark nothing while loading, so the first paint would then keep a face without pictures.
  knob->SetEnabled(false);
  knob->SetDiameter(20);
  knob->SetMainImage(SolidImage(&form, 20, 20, clGray));
  knob->SetDisabledImage(SolidImage(&form, 20, 20, clSilver));
  knob->SetLoading(false);
  EXPECT_TRUE(knob->FaceStale());
  Build();
  EXPECT_EQ(knob->FaceCache().Pixel(52, 52), clSilver);
}

TEST_F(KnobTest, DisabledImageMarksStaleOnlyWhileDisabled) {
  knob->SetEnabled(false);  // repaints at once, so the face is fresh again
  EXPECT_FALSE(knob->FaceStale());
  knob->SetDisabledImage(SolidImage(&form, 10, 10, clGray));
  EXPECT_TRUE(knob->FaceStale());
}

TEST_F(KnobTest, SettingEnabledToItsStateDoesNothing) {
  Build();
  // With one shimmer frame a rebuild draws from the generator, even though the only possible index
  // is 0. The seed therefore reveals a rebuild that FaceStale cannot, because an immediate rebuild
  // leaves the face fresh as well.
  knob->SetShimmer(1, SolidImage(&form, 8, 8, clGray));
  Build();
  const std::uint32_t seed = RandSeed();
  knob->SetEnabled(true);
  EXPECT_FALSE(knob->FaceStale());
  EXPECT_EQ(RandSeed(), seed);  // no rebuild drew a shimmer frame
}

TEST_F(KnobTest, EnabledChangeRebuildsAtOnce) {
  knob->SetShimmer(1, SolidImage(&form, 8, 8, clGray));
  Build();
  const std::uint32_t seed = RandSeed();
  knob->SetEnabled(false);
  EXPECT_FALSE(knob->FaceStale());
  EXPECT_EQ(RandSeed(), kit_test::SeedAfter(seed, 1));  // one rebuild, one shimmer draw
  knob->SetEnabled(true);
  EXPECT_FALSE(knob->FaceStale());
  // Counted from the seed taken before both changes, so the two rebuilds together made exactly two
  // draws.
  EXPECT_EQ(RandSeed(), kit_test::SeedAfter(seed, 2));
}

TEST_F(KnobTest, ValueFromCodeIsStoredAsGivenAndNeverNotifies) {
  Build();
  // 1.1 and -3.5 lie outside the dial's 0 to 1 range and must come back exactly, neither clamped
  // nor wrapped.
  for (float v : {0.25f, 1.1f, -3.5f, 0.0f}) {
    knob->SetValue(v);
    EXPECT_EQ(knob->Value(), v);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(knob->FaceStale());  // a value change never rebuilds the face
}

TEST_F(KnobTest, PressSetsTheValueOfThePressedAngle) {
  Build();
  struct Case {
    const char* name;
    int x, y;
    float expected;
  };
  // Angles run clockwise from straight down, and the default wedge leaves a gap of one seventh of
  // a turn centred there. Pressing left is a quarter turn: (0.25 - 1/14) / (6/7) = 0.2083. Inside
  // the gap the value goes to the nearer end, and straight down counts as 0.
  const Case cases[] = {
      {"above", 52, 0, 0.5f},
      {"left", 0, 52, 0.208333313f},
      {"right", 103, 52, 0.791666627f},
      {"below", 52, 103, 0.0f},
      {"gap right of straight down", 60, 103, 1.0f},
      {"gap left of straight down", 44, 103, 0.0f},
      {"corner, outside the disc", 103, 0, 0.644030631f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from 0.3, which no case expects, shows that each press really set the value.
    knob->SetValue(0.3f);
    knob->MouseDown(TMouseButton::mbLeft, ssLeft, c.x, c.y);
    EXPECT_TRUE(knob->Dragging());
    EXPECT_NEAR(knob->Value(), c.expected, 1e-7);
    knob->MouseUp(TMouseButton::mbLeft, 0, c.x, c.y);
    EXPECT_FALSE(knob->Dragging());
  }
  // One notification for each of the seven releases; the SetValue calls between them add none.
  EXPECT_EQ(changes, 7);
}

TEST_F(KnobTest, DragFollowsThePointerAndNotifiesOnlyAtRelease) {
  Build();
  knob->MouseMove(0, 52, 0);  // hovering does nothing
  EXPECT_EQ(knob->Value(), 0.0f);
  // The right button drags just as the left one does in the other tests.
  knob->MouseDown(TMouseButton::mbRight, ssRight, 0, 52);
  EXPECT_NEAR(knob->Value(), 0.208333313f, 1e-7);
  knob->MouseMove(ssRight, 52, 0);
  EXPECT_NEAR(knob->Value(), 0.5f, 1e-7);
  knob->MouseMove(ssRight, 300, 52);  // far outside the control: still the pointer's angle
  EXPECT_NEAR(knob->Value(), 0.791666627f, 1e-7);
  EXPECT_EQ(changes, 0);
  knob->MouseUp(TMouseButton::mbRight, 0, 300, 52);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(lastSender, knob);
  knob->MouseMove(0, 0, 52);  // not dragging any more
  EXPECT_NEAR(knob->Value(), 0.791666627f, 1e-7);
}

TEST_F(KnobTest, CentrePressKeepsTheValueButStillNotifies) {
  Build();
  knob->SetValue(0.42f);
  // At the exact centre there is no angle to read, so the value stays, but the release notifies as
  // usual.
  Click(52, 52);
  EXPECT_EQ(knob->Value(), 0.42f);
  EXPECT_EQ(changes, 1);
}

TEST_F(KnobTest, EveryReleaseNotifiesEvenWithoutAChange) {
  Build();
  Click(52, 0);
  Click(52, 0);
  knob->MouseUp(TMouseButton::mbMiddle, 0, 5, 5);  // a release without a press
  EXPECT_EQ(changes, 3);
}

TEST_F(KnobTest, DisabledKnobIgnoresPresses) {
  Build();
  knob->SetEnabled(false);
  knob->MouseDown(TMouseButton::mbLeft, ssLeft, 52, 0);
  EXPECT_FALSE(knob->Dragging());
  EXPECT_EQ(knob->Value(), 0.0f);
  // The held button in the shift state is not enough to drag; a press must have been accepted
  // first.
  knob->MouseMove(ssLeft, 0, 52);
  EXPECT_EQ(knob->Value(), 0.0f);
}

TEST_F(KnobTest, QuantisedMouseValuesLandOnTicks) {
  Build();
  knob->SetTicks(5);
  knob->SetQuantise(true);
  Build();
  // Five ticks make four steps of 0.25, so 0.2083 * 4 = 0.83 rounds to step 1.
  knob->MouseDown(TMouseButton::mbLeft, ssLeft, 0, 52);  // 0.2083 -> 0.25
  EXPECT_EQ(knob->Value(), 0.25f);
  knob->MouseMove(ssLeft, 52, 0);
  EXPECT_EQ(knob->Value(), 0.5f);
  // Down and right at 45 degrees is 0.875 of a turn, which gives 0.9375 before quantising; times 4
  // that is 3.75, rounded to step 4.
  knob->MouseMove(ssLeft, 90, 90);
  EXPECT_EQ(knob->Value(), 1.0f);
  knob->MouseUp(TMouseButton::mbLeft, 0, 90, 90);
  knob->SetValue(0.3f);  // code is not quantised
  EXPECT_EQ(knob->Value(), 0.3f);
}

TEST_F(KnobTest, QuantisingWithOneTickLeavesTheValue) {
  // One tick leaves no interval between ticks to round to, so the mouse value must pass through
  // unrounded.
  knob->SetTicks(1);
  knob->SetQuantise(true);
  Build();
  Click(0, 52);
  EXPECT_NEAR(knob->Value(), 0.208333313f, 1e-7);
}

TEST_F(KnobTest, DotImageSizesTheDotAndResetsTheValue) {
  Build();
  // A value other than 0 makes the reset by SetDotImage visible.
  knob->SetValue(0.6f);
  TImage* dot = SolidImage(&form, 10, 12, clRed);
  knob->SetDotImage(dot);
  EXPECT_EQ(knob->Value(), 0.0f);
  EXPECT_EQ(knob->Dot()->Width(), 10);
  EXPECT_EQ(knob->Dot()->Height(), 12);
  EXPECT_TRUE(knob->Dot()->Visible());
  EXPECT_TRUE(knob->Dot()->Transparent());
  EXPECT_EQ(knob->Dot()->Picture().Pixel(3, 3), clRed);
  knob->SetDotImage(nullptr);
  EXPECT_FALSE(knob->Dot()->Visible());
}

TEST_F(KnobTest, DotOrbitsTheCentreInParentCoordinates) {
  Build();
  knob->SetDotImage(SolidImage(&form, 10, 12, clRed));
  struct Case {
    float value;
    TPoint dot;  // the dial point; the dot's corner is knob corner + point - width div 2
  };
  // 1.1 runs on past the end into the gap: 1/14 + 1.1 * 6/7 is 0.014 of a turn beyond straight
  // down, so the dot sits slightly left of the bottom at (50, 74). At 0.5 it is 22 above the
  // centre, at (52, 30), which puts its corner at (67, 55) in the parent.
  const Case cases[] = {{0.5f, {52, 30}}, {0.0f, {42, 72}}, {1.0f, {62, 72}}, {1.1f, {50, 74}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    knob->SetValue(c.value);
    EXPECT_EQ(knob->Dot()->Left(), 20 + c.dot.X - 5);
    // With a height of 12, half the height would give 6 here instead of 5, which is why the
    // picture is not square.
    EXPECT_EQ(knob->Dot()->Top(), 30 + c.dot.Y - 5);  // half the width on both axes
    EXPECT_EQ(knob->Dot()->Width(), 10);
    EXPECT_EQ(knob->Dot()->Height(), 12);
  }
}

TEST_F(KnobTest, DotAroundOriginUntilTheFirstRebuild) {
  knob->SetDotImage(SolidImage(&form, 10, 10, clRed));  // before any face: centre (0, 0)
  knob->SetValue(0.5f);
  // The dot radius of 22 is already applied, but around (0, 0), giving (15, 3); the rebuild moves
  // it to (67, 55) without a new value.
  EXPECT_EQ(knob->Dot()->Left(), 20 + 0 - 5);
  EXPECT_EQ(knob->Dot()->Top(), 30 - 22 - 5);
  Build();  // the rebuild places the dot around the real centre
  EXPECT_EQ(knob->Dot()->Left(), 20 + 52 - 5);
  EXPECT_EQ(knob->Dot()->Top(), 30 + 30 - 5);
}

TEST_F(KnobTest, MovingTheKnobLeavesTheDotUntilTheNextValue) {
  Build();
  knob->SetDotImage(SolidImage(&form, 10, 10, clRed));
  knob->SetValue(0.5f);
  knob->SetLeft(100);
  EXPECT_EQ(knob->Dot()->Left(), 20 + 52 - 5);
  // Setting the same value again must still place the dot, so SetValue cannot return early when
  // nothing changed.
  knob->SetValue(0.5f);
  EXPECT_EQ(knob->Dot()->Left(), 100 + 52 - 5);
}

TEST_F(KnobTest, LabelsAreCopiedAndMayBeCleared) {
  TStringList mine;
  mine.Add("a");
  knob->SetLabels(&mine);
  // Added after the assignment, so it must not show up in the knob's own list.
  mine.Add("b");
  ASSERT_EQ(knob->Labels()->Count(), 1);
  EXPECT_EQ(knob->Labels()->Strings(0), "a");
  knob->SetLabels(nullptr);
  EXPECT_EQ(knob->Labels(), nullptr);
  knob->SetLabels(&mine);
  ASSERT_NE(knob->Labels(), nullptr);
  EXPECT_EQ(knob->Labels()->Count(), 2);

  Build();
  knob->Labels()->Clear();  // in place: no setter, so the face stays as it is
  EXPECT_FALSE(knob->FaceStale());
}

TEST(KnobLifetime, OwnerFreesKnobAndDot) {
  // Run under the sanitizers: the knob frees its list and cache, and its dot goes with it.
  TComponent form(nullptr);
  auto* knob = new TRubberKnob(&form);
  knob->SetDotImage(kit_test::SolidImage(&form, 4, 4, clRed));
  // The one component is the dot; its picture source belongs to the form.
  EXPECT_EQ(knob->ComponentCount(), 1);
  // Deleting the knob early must also take it off the form's list, or the form would free it a
  // second time when it goes out of scope.
  delete knob;
  EXPECT_EQ(form.ComponentCount(), 1);  // only the dot picture is left
}

}  // namespace
