/*
 * Enters the kit's classes in the class registry and ties each stored property name to the setter
 * that applies its value. RegisterPlatformClasses runs the steps with base classes first, so a
 * class such as TForm finds the parent it names already entered. Properties common to controls,
 * the font's included, go on TControl once, and the classes below it list just what they add. Most
 * values arrive converted to the setter's type; Font.Style takes the raw stored value and checks
 * it itself.
 */
#include <cstdlib>
#include <utility>

#include "platform/Bevel.h"
#include "platform/ClassRegistry.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace {

// Font.* properties: changing the font gives the control a font of its own.
void RegisterFontProperties(TClassBuilder<TControl>& control) {
  // Name, Height, Color and Style each end with ParentFont off, so one stored font value is enough
  // to detach the control; Font.Charset leaves it untouched.
  control.Text("Font.Name", [](TControl& c, std::string name) {
    c.Font().Name = std::move(name);
    c.SetParentFont(false);
  });
  control.Int("Font.Height", [](TControl& c, int height) {
    // Stored heights of -13 and 13 both give 13.
    c.Font().Height = std::abs(height);  // a negative height, as some tools write, means the same
    c.SetParentFont(false);
  });
  control.Color("Font.Color", [](TControl& c, TColor color) {
    c.Font().Color = color;
    c.SetParentFont(false);
  });
  // The setter is handed a TComponent, hence the cast; in its reference form dynamic_cast throws
  // std::bad_cast for a component that is no control.
  control.Custom("Font.Style", [](TComponent& target, const TStoredValue& v, TLoadContext&) {
    if (v.Kind != TValueKind::vkSet) throw ELoadError("expected a set of font styles");
    auto& c = dynamic_cast<TControl&>(target);
    // Starting from false makes the set replace the earlier style: an empty set gives a plain
    // font, and a repeated fsBold changes nothing more.
    c.Font().Bold = false;
    for (const std::string& style : v.Items) {
      // An unknown style ends the setter here, before ParentFont is changed.
      if (style != "fsBold") throw ELoadError("unsupported font style '" + style + "'");
      c.Font().Bold = true;
    }
    c.SetParentFont(false);
  });
  // Only the default character set exists here.
  control.Enum<int>("Font.Charset", {{"DEFAULT_CHARSET", 1}}, [](TControl&, int) {});
}

void RegisterControl() {
  RegisterBaseClass<TComponent>("TComponent", "");
  // The builder is kept because two places add to it: the chain below and RegisterFontProperties.
  auto control = RegisterBaseClass<TControl>("TControl", "TComponent");
  // Of the Align values, TWinControl::AlignControls acts on alClient alone: it sets the bounds to
  // the parent's full size, replacing the Left, Top, Width and Height given here.
  control.Int("Left", &TControl::SetLeft)
      .Int("Top", &TControl::SetTop)
      .Int("Width", &TControl::SetWidth)
      .Int("Height", &TControl::SetHeight)
      .Bool("Visible", &TControl::SetVisible)
      .Bool("Enabled", &TControl::SetEnabled)
      .Bool("ParentFont", &TControl::SetParentFont)
      .Enum<TAlign>("Align",
                    {{"alNone", TAlign::alNone},
                     {"alTop", TAlign::alTop},
                     {"alBottom", TAlign::alBottom},
                     {"alLeft", TAlign::alLeft},
                     {"alRight", TAlign::alRight},
                     {"alClient", TAlign::alClient}},
                    &TControl::SetAlign);
  RegisterFontProperties(control);
  RegisterBaseClass<TGraphicControl>("TGraphicControl", "TControl");
  RegisterBaseClass<TWinControl>("TWinControl", "TControl");
}

void RegisterForm() {
  RegisterBaseClass<TForm>("TForm", "TWinControl")
      .Text("Caption", &TForm::SetCaption)
      .Enum<TFormBorderStyle>("BorderStyle",
                              {{"bsNone", TFormBorderStyle::bsNone},
                               {"bsSingle", TFormBorderStyle::bsSingle},
                               {"bsSizeable", TFormBorderStyle::bsSizeable},
                               {"bsDialog", TFormBorderStyle::bsDialog},
                               {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                               {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}},
                              &TForm::SetBorderStyle)
      .Color("Color", &TForm::SetColor)
      .Int("ClientWidth", &TForm::SetClientWidth)
      .Int("ClientHeight", &TForm::SetClientHeight)
      // Read and dropped: a form here is never scaled and shows no scroll bars.
      .Bool("Scaled", [](TForm&, bool) {})
      .Int("PixelsPerInch", [](TForm&, int) {})
      .Bool("HorzScrollBar.Visible", [](TForm&, bool) {})
      .Bool("VertScrollBar.Visible", [](TForm&, bool) {})
      .Event("OnCreate", [](TForm& f, TNotifyEvent e) { f.OnCreate = std::move(e); });
}

void RegisterGraphics() {
  // OnClick is registered on TImage and TLabel separately, not on TControl, so TBevel gets none
  // here.
  RegisterComponentClass<TImage>("TImage", "TGraphicControl")
      .Picture("Picture", &TImage::SetPicture)
      .Bool("Transparent", &TImage::SetTransparent)
      .Event("OnClick", [](TImage& i, TNotifyEvent e) { i.OnClick = std::move(e); });
  RegisterComponentClass<TLabel>("TLabel", "TGraphicControl")
      .Text("Caption", &TLabel::SetCaption)
      .Color("Color", &TLabel::SetColor)
      .Bool("Transparent", &TLabel::SetTransparent)
      .Bool("WordWrap", &TLabel::SetWordWrap)
      .Bool("AutoSize", &TLabel::SetAutoSize)
      .Event("OnClick", [](TLabel& l, TNotifyEvent e) { l.OnClick = std::move(e); });
  // A new shape or style needs its row in these tables before a stored form can name it.
  RegisterComponentClass<TBevel>("TBevel", "TGraphicControl")
      .Enum<TBevelShape>("Shape",
                         {{"bsBox", TBevelShape::bsBox},
                          {"bsFrame", TBevelShape::bsFrame},
                          {"bsTopLine", TBevelShape::bsTopLine},
                          {"bsBottomLine", TBevelShape::bsBottomLine},
                          {"bsLeftLine", TBevelShape::bsLeftLine},
                          {"bsRightLine", TBevelShape::bsRightLine},
                          {"bsSpacer", TBevelShape::bsSpacer}},
                         &TBevel::SetShape)
      .Enum<TBevelStyle>(
          "Style", {{"bsLowered", TBevelStyle::bsLowered}, {"bsRaised", TBevelStyle::bsRaised}},
          &TBevel::SetStyle);
}

}  // namespace

// RegisterControl must stay first, as the other two name TWinControl and TGraphicControl as
// parents; those two do not depend on each other.
void RegisterPlatformClasses() {
  RegisterControl();
  RegisterForm();
  RegisterGraphics();
}
