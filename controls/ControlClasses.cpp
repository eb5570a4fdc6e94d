/*
 * Maps the class and property names used in stored forms to the setters of four controls. Each
 * helper registers one class and chains its properties, pairing a name with a member setter, or
 * with a lambda where no setter has the needed shape. The single public function runs the
 * platform's registration and then the helpers. The quoted names are a contract with stored forms,
 * so a setter can be renamed freely but a string cannot.
 */
#include "controls/ControlClasses.h"

#include <utility>

#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/ClassRegistry.h"
#include "platform/Image.h"

namespace {

void RegisterKnob() {
  using K = TRubberKnob;
  // SetDotImage resets the value to 0, so a Value applied before DotImage is lost. The Shimmer
  // lambdas bind the one-based frame number that SetShimmer expects. SetLabels copies the strings,
  // so the list passed in need not outlive the call. Quantise snaps to the Ticks positions: with
  // 11 ticks, a pointer value of 0.34 becomes 3 / 10 = 0.3.
  RegisterComponentClass<K>("TRubberKnob", "TGraphicControl")
      .Reference<TImage>("MainImage", &K::SetMainImage)
      .Reference<TImage>("DisabledImage", &K::SetDisabledImage)
      .Reference<TImage>("DotImage", &K::SetDotImage)
      .Reference<TImage>("Shimmer1", [](K& k, TImage* i) { k.SetShimmer(1, i); })
      .Reference<TImage>("Shimmer2", [](K& k, TImage* i) { k.SetShimmer(2, i); })
      .Reference<TImage>("Shimmer3", [](K& k, TImage* i) { k.SetShimmer(3, i); })
      .Reference<TImage>("Shimmer4", [](K& k, TImage* i) { k.SetShimmer(4, i); })
      .Int("Diameter", &K::SetDiameter)
      .Int("Ticks", &K::SetTicks)
      .Strings("Labels", [](K& k, const TStringList& labels) { k.SetLabels(&labels); })
      .Float("Wedge", &K::SetWedge)
      .Bool("Quantise", &K::SetQuantise)
      .Int("TextRadius", &K::SetTextRadius)
      .Int("TickRadius", &K::SetTickRadius)
      .Int("DotRadius", &K::SetDotRadius)
      // Stored forms may give a range; it is read and dropped, as Value always runs from 0 to 1.
      .Float("Min", [](K&, float) {})
      .Float("Max", [](K&, float) {})
      .Float("Value", &K::SetValue)
      .Event("OnChange", [](K& k, TNotifyEvent e) { k.OnChange = std::move(e); })
      .Color("Colour", &K::SetColour)
      .Color("Hilight", &K::SetHilight)
      .Color("Shadow", &K::SetShadow)
      .Bool("DoHilight", &K::SetDoHilight)
      .Bool("DoShadow", &K::SetDoShadow)
      .Color("TransColour", &K::SetTransColour);
}

void RegisterLEDButton() {
  using B = TRubberLEDButton;
  // The events are assigned through lambdas because they are plain public members without setters.
  RegisterComponentClass<B>("TRubberLEDButton", "TGraphicControl")
      .Reference<TImage>("UpOff", &B::SetUpOff)
      .Reference<TImage>("DownOff", &B::SetDownOff)
      .Reference<TImage>("UpOn", &B::SetUpOn)
      .Reference<TImage>("DownOn", &B::SetDownOn)
      .Enum<TRubberLEDButtonState>("ButtonState",
                                   {{"rlbUpOff", rlbUpOff},
                                    {"rlbDownOff", rlbDownOff},
                                    {"rlbUpOn", rlbUpOn},
                                    {"rlbDownOn", rlbDownOn}},
                                   &B::SetButtonState)
      .Bool("QuickChange", &B::SetQuickChange)
      .Event("OnChange", [](B& b, TNotifyEvent e) { b.OnChange = std::move(e); })
      .Event("OnLEDChange", [](B& b, TNotifyEvent e) { b.OnLEDChange = std::move(e); });
}

void RegisterBrushedMetal() {
  using M = TBrushedMetal;
  // Quantise is a whole number here, while the knob's property of the same name is a Bool.
  RegisterComponentClass<M>("TBrushedMetal", "TGraphicControl")
      .Color("Light", &M::SetLight)
      .Color("MedLight", &M::SetMedLight)
      .Color("MedDark", &M::SetMedDark)
      .Color("Dark", &M::SetDark)
      .Int("Shading", &M::SetShading)
      .Int("Quantise", &M::SetQuantise)
      .Event("OnPaint", [](M& m, TNotifyEvent e) { m.OnPaint = std::move(e); });
}

void RegisterPaintedPanel() {
  using P = TPaintedPanel;
  // Each of these setters only marks the cache stale and invalidates, so setting several before a
  // paint costs one rendering.
  RegisterComponentClass<P>("TPaintedPanel", "TGraphicControl")
      .Color("Fill1", &P::SetFill1)
      .Color("Fill2", &P::SetFill2)
      .Color("Border1", &P::SetBorder1)
      .Color("Border2", &P::SetBorder2)
      .Int("Rounding", &P::SetRounding)
      .Int("Texture", &P::SetTexture)
      .Bool("ShadeInParent", &P::SetShadeInParent);
}

}  // namespace

void RegisterControlClasses() {
  // Comes first because the controls below name TGraphicControl as their base and two of them take
  // TImage references.
  RegisterPlatformClasses();
  RegisterKnob();
  RegisterLEDButton();
  RegisterBrushedMetal();
  RegisterPaintedPanel();
}
