// The kit's classes as a stored form description names them.
#include "controls/ControlClasses.h"

#include <gtest/gtest.h>

#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/ClassRegistry.h"
#include "platform/Form.h"

namespace {

// Numeric properties within one object mostly get different values, so a setter wired to the wrong
// property shows up as a mismatch below. Image properties name the iDot object, and the On...
// lines name handlers that the form must know.
constexpr const char* kDescription = R"(
object KitForm: TKitTestForm
  ClientWidth = 300
  ClientHeight = 200
  object Metal: TBrushedMetal
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    Light = $00F1F7F7
    MedLight = 1
    MedDark = 2
    Dark = 3
    Shading = 5
    Quantise = 7
    OnPaint = Painted
  end
  object Panel: TPaintedPanel
    Left = 10
    Top = 20
    Width = 120
    Height = 40
    Fill1 = $00112233
    Fill2 = 4
    Border1 = 5
    Border2 = 6
    Rounding = 8
    Texture = 2
    ShadeInParent = True
  end
  object iDot: TImage
    Left = 0
    Top = 0
    Width = 9
    Height = 7
    Visible = False
  end
  object Knob: TRubberKnob
    Left = 30
    Top = 40
    Width = 104
    Height = 104
    MainImage = iDot
    DisabledImage = iDot
    DotImage = iDot
    Shimmer1 = iDot
    Shimmer2 = nil
    Shimmer3 = iDot
    Shimmer4 = iDot
    Diameter = 50
    Ticks = 5
    Labels = ('Lo' 'Mid' 'Hi')
    Wedge = 0.25
    Quantise = True
    TextRadius = 40
    TickRadius = 31
    DotRadius = 21
    Min = -1
    Max = 2.5
    Value = 0.75
    OnChange = Changed
    Colour = $00101010
    Hilight = $00202020
    Shadow = $00303030
    DoHilight = True
    DoShadow = False
    TransColour = clBlack
  end
  object Button: TRubberLEDButton
    Left = 200
    Top = 10
    Width = 40
    Height = 48
    UpOff = iDot
    DownOff = iDot
    UpOn = iDot
    DownOn = nil
    ButtonState = rlbUpOn
    QuickChange = False
    OnChange = Changed
    OnLEDChange = Changed
  end
end
)";

TEST(ControlClasses, DescriptionSetsEveryPublishedProperty) {
  RegisterControlClasses();
  RegisterControlClasses();  // a second call is harmless
  // The root object's class name in the text must be registered too; here it stands for a plain
  // TForm.
  RegisterBaseClass<TForm>("TKitTestForm", "TForm");
  TForm form(nullptr);
  int changed = 0, painted = 0;
  // Handlers are registered before the load, because the description binds events to them by name.
  // The lambdas count into locals, so the totals can be checked at the end.
  form.RegisterHandler("Changed", [&](TObject*) { ++changed; });
  form.RegisterHandler("Painted", [&](TObject*) { ++painted; });
  form.LoadDescriptionText(kDescription);

  const auto& metal = form.Child<TBrushedMetal>("Metal");
  EXPECT_EQ(metal.Light(), 0x00F1F7F7u);
  EXPECT_EQ(metal.MedLight(), 1u);
  EXPECT_EQ(metal.MedDark(), 2u);
  EXPECT_EQ(metal.Dark(), 3u);
  EXPECT_EQ(metal.Shading(), 5);
  EXPECT_EQ(metal.Quantise(), 7);
  ASSERT_TRUE(metal.OnPaint);

  const auto& panel = form.Child<TPaintedPanel>("Panel");
  EXPECT_EQ(panel.Fill1(), 0x00112233u);
  EXPECT_EQ(panel.Fill2(), 4u);
  EXPECT_EQ(panel.Border1(), 5u);
  EXPECT_EQ(panel.Border2(), 6u);
  EXPECT_EQ(panel.Rounding(), 8);
  EXPECT_EQ(panel.Texture(), 2);
  EXPECT_TRUE(panel.ShadeInParent());
  // Left, Top, Width and Height become edges: right is 10 + 120 = 130, bottom is 20 + 40 = 60.
  EXPECT_EQ(panel.BoundsRect(), (TRect{10, 20, 130, 60}));

  // Not const, unlike the metal and the panel, because the knob is passed as the sender to its own
  // handler further down.
  auto& knob = form.Child<TRubberKnob>("Knob");
  // References are compared by address: each must lead to the form's own iDot object, not to an
  // equal picture.
  TImage* dot = &form.Child<TImage>("iDot");
  EXPECT_EQ(knob.MainImage(), dot);
  EXPECT_EQ(knob.DisabledImage(), dot);
  EXPECT_EQ(knob.DotImage(), dot);
  EXPECT_EQ(knob.Shimmer(1), dot);
  EXPECT_EQ(knob.Shimmer(2), nullptr);
  EXPECT_EQ(knob.Shimmer(3), dot);
  EXPECT_EQ(knob.Shimmer(4), dot);
  EXPECT_EQ(knob.Diameter(), 50);
  EXPECT_EQ(knob.Ticks(), 5);
  ASSERT_NE(knob.Labels(), nullptr);
  ASSERT_EQ(knob.Labels()->Count(), 3);
  // The bracketed list is indexed from 0, so 1 is the middle string. The two assertions before it
  // stop the test if the list is missing or short.
  EXPECT_EQ(knob.Labels()->Strings(1), "Mid");
  // 0.25 has an exact binary form, so a plain equality check is enough.
  EXPECT_EQ(knob.Wedge(), 0.25f);
  EXPECT_TRUE(knob.Quantise());
  EXPECT_EQ(knob.TextRadius(), 40);
  EXPECT_EQ(knob.TickRadius(), 31);
  EXPECT_EQ(knob.DotRadius(), 21);
  // References are resolved after the other properties, and the dot picture resets the value.
  EXPECT_EQ(knob.Value(), 0.0f);
  EXPECT_EQ(knob.Colour(), 0x00101010u);
  EXPECT_EQ(knob.Hilight(), 0x00202020u);
  EXPECT_EQ(knob.Shadow(), 0x00303030u);
  EXPECT_TRUE(knob.DoHilight());
  EXPECT_FALSE(knob.DoShadow());
  EXPECT_EQ(knob.TransColour(), clBlack);
  // The dot takes its width from the 9 pixel wide iDot picture, and its parent is the form rather
  // than the knob.
  EXPECT_EQ(knob.Dot()->Width(), 9);
  EXPECT_EQ(knob.Dot()->Parent(), &form);
  EXPECT_EQ(knob.BoundsRect(), (TRect{30, 40, 134, 144}));

  auto& button = form.Child<TRubberLEDButton>("Button");
  EXPECT_EQ(button.UpOff(), dot);
  EXPECT_EQ(button.DownOff(), dot);
  EXPECT_EQ(button.UpOn(), dot);
  EXPECT_EQ(button.DownOn(), nullptr);
  EXPECT_EQ(button.ButtonState(), rlbUpOn);
  // The description never sets the LED itself; it is lit as a result of ButtonState = rlbUpOn.
  EXPECT_TRUE(button.FLEDOn);
  EXPECT_FALSE(button.QuickChange());
  EXPECT_EQ(button.Height(), 48);

  // The bound handlers are the form's.
  ASSERT_TRUE(knob.OnChange && button.OnChange && button.OnLEDChange);
  knob.OnChange(&knob);
  button.OnChange(&button);
  button.OnLEDChange(&button);
  // Exactly the three calls above: loading the properties must not have raised a change event by
  // itself.
  EXPECT_EQ(changed, 3);
  // Composing paints the metal, which runs Painted. At least one paint is required, and no area
  // may be left waiting afterwards.
  form.ComposePending();
  EXPECT_GE(painted, 1);
  EXPECT_TRUE(form.PendingRects().empty());
}

TEST(ControlClasses, UnknownKitPropertyFailsTheLoad) {
  // Registered again so that this test also works when run alone.
  RegisterControlClasses();
  RegisterBaseClass<TForm>("TKitTestForm", "TForm");
  TForm form(nullptr);
  // Shimmer1 to Shimmer4 load in the test above, so only the number 5 is unknown here. The value
  // nil keeps an unresolved image name from being the cause of the error.
  EXPECT_THROW(form.LoadDescriptionText(
                   "object F: TKitTestForm\n object K: TRubberKnob\n  Shimmer5 = nil\n end\nend\n"),
               ELoadError);
}

}  // namespace
