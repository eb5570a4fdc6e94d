#include "FacePlate.h"

#include <memory>
#include <string>

#include "FacePlateLayout.h"
#include "KitSurface.h"
#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Random.h"

namespace {

void SetBounds(TControl& c, const layout::Box& b) { c.SetBounds(b.left, b.top, b.width, b.height); }

TBrushedMetal& AddMetal(TKitSurface& form) {
  auto* metal = new TBrushedMetal(&form);
  metal->SetParent(&form);
  SetBounds(*metal, layout::kBrushedMetal);
  metal->SetLight(RGBColor(236, 223, 236));
  metal->SetMedLight(RGBColor(227, 227, 227));
  metal->SetMedDark(RGBColor(219, 219, 219));
  metal->SetDark(RGBColor(210, 210, 210));
  metal->SetShading(4);
  metal->SetQuantise(10);
  return *metal;
}

TPaintedPanel& AddPanel(TKitSurface& form, const layout::Panel& p) {
  auto* panel = new TPaintedPanel(&form);
  panel->SetParent(&form);
  SetBounds(*panel, p.stored);
  panel->SetFill1(RGBColor(0, 179, 0));
  panel->SetFill2(RGBColor(0, 108, 0));
  panel->SetBorder1(clGray);
  panel->SetBorder2(RGBColor(224, 224, 224));
  panel->SetRounding(10);
  panel->SetTexture(4);
  panel->SetShadeInParent(true);
  return *panel;
}

// A knob as the form stores it, but with no knob picture and no ticks: its face then holds only
// the scale texts, placed and drawn by the knob's own code. The shimmer frames are assigned as on
// the form, so that building the face takes the same random draw as the form's knob does.
// The knob is grown by a margin on every side, which keeps its dial centre where the form's knob
// has it but lets texts that reach past the form knob's edges (such as "Flanger") show whole.
constexpr int kTextMargin = 24;

TRubberKnob& AddKnob(TKitSurface& form, const layout::Knob& k, const std::array<TImage*, 4>& shimmer) {
  auto* knob = new TRubberKnob(&form);
  knob->SetParent(&form);
  knob->SetBounds(k.box.left - kTextMargin, k.box.top - kTextMargin, k.box.width + 2 * kTextMargin,
                  k.box.height + 2 * kTextMargin);
  TStringList labels;
  for (std::string_view s : k.labels) labels.Add(std::string(s));
  knob->SetLabels(&labels);
  for (int i = 0; i < 4; ++i) knob->SetShimmer(i + 1, shimmer[i]);
  knob->SetTicks(0);
  knob->SetDiameter(50);
  knob->SetTextRadius(39);
  knob->SetTickRadius(30);
  knob->SetDotRadius(12);
  knob->SetColour(layout::kScaleColour);
  knob->SetShadow(clGray);
  knob->SetDoHilight(false);
  knob->SetDoShadow(true);
  return *knob;
}

// The knob's face built over black and over white: together they tell, per pixel, what the texts
// add and how much of the background shows through. The second build starts from the same seed,
// so the pair takes the draws of a single build.
struct ScaleTexts {
  TBitmap overBlack, overWhite;
  int left, top;
};

ScaleTexts BuildScaleTexts(TRubberKnob& knob) {
  ScaleTexts t{{}, {}, knob.Left(), knob.Top()};
  const std::uint32_t seed = RandSeed();
  knob.SetTransColour(clBlack);
  knob.Paint();
  t.overBlack = knob.FaceCache();
  SetRandSeed(seed);
  knob.SetTransColour(clWhite);
  knob.Paint();
  t.overWhite = knob.FaceCache();
  return t;
}

void DrawScaleTexts(const ScaleTexts& t, TBitmap& plate) {
  for (int y = 0; y < t.overBlack.Height(); ++y) {
    for (int x = 0; x < t.overBlack.Width(); ++x) {
      const TColor b = t.overBlack.Pixel(x, y), w = t.overWhite.Pixel(x, y);
      if (b == clBlack && w == clWhite) continue;
      const int px = t.left + x, py = t.top + y;
      const TColor under = plate.Pixel(px, py);
      auto channel = [](int ink, int white, int below) {
        const int through = white - ink;  // 0..255: the share of the background that shows
        return ink + (through * below + 127) / 255;
      };
      plate.SetPixel(px, py, RGBColor(channel(RedOf(b), RedOf(w), RedOf(under)),
                                      channel(GreenOf(b), GreenOf(w), GreenOf(under)),
                                      channel(BlueOf(b), BlueOf(w), BlueOf(under))));
    }
  }
}

void DrawLabel(TKitSurface& form, const layout::Text& t, bool shadow) {
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(t.box.left + (shadow ? t.shadowDx : 0), t.box.top + (shadow ? t.shadowDy : 0), t.box.width,
                   t.box.height);
  TFont font;
  font.Height = t.height;
  font.Bold = t.height == 13;
  font.Color = shadow ? clGray : t.colour;
  label->SetFont(font);
  label->SetTransparent(true);
  label->SetWordWrap(t.wrap);
  label->SetCaption(std::string(t.text));
  label->SetAutoSize(!t.wrap);  // as stored: sized to the text, except the wrapped one
  label->Paint();
}

}  // namespace

Picture MakeFacePlate(const PictureSet& set) {
  TBitmap plate(layout::kWidth, layout::kHeight);
  // The knobs draw their faces onto a scratch surface of the form's size; the panels measure
  // their gradient over the form's size too.
  TBitmap scratch(layout::kWidth, layout::kHeight);
  TComponent owner(nullptr);
  auto* form = new TKitSurface(&owner, plate);
  auto* knobForm = new TKitSurface(&owner, scratch);
  std::array<TImage*, 4> shimmer{};
  for (int i = 0; i < 4; ++i) {
    shimmer[i] = new TImage(&owner);
    shimmer[i]->SetPicture(ToBitmap(set.knob.shimmer[i]));
  }

  // The kit's surfaces and knob faces are rendered in the form's drawing order from the
  // generator's starting seed: the metal, panels 4, 3 and 2, the knobs Depth, Rate, Feedback and
  // Mix (one draw each for the first shimmer frame), panel 1, then the knobs Cutoff and Delay.
  SetRandSeed(0);
  TBrushedMetal& metal = AddMetal(*form);
  metal.Paint();
  for (int y = 0; y < layout::kHeight; ++y)
    for (int x = 0; x < layout::kWidth; ++x) plate.SetPixel(x, y, metal.Cache().Pixel(x, y));

  auto paintPanel = [&](const layout::Panel& p) {
    TPaintedPanel& panel = AddPanel(*form, p);
    panel.Paint();
    plate.Canvas().Draw(p.stored.left, p.stored.top - layout::kStoredBelow, panel.Cache());
  };
  const auto& knobs = layout::Knobs();
  std::vector<ScaleTexts> scales;
  auto buildKnob = [&](const layout::Knob& k) { scales.push_back(BuildScaleTexts(AddKnob(*knobForm, k, shimmer))); };
  for (int i = 0; i < 3; ++i) paintPanel(layout::kPanels[i]);
  for (int i = 0; i < 4; ++i) buildKnob(knobs[i]);
  paintPanel(layout::kPanels[3]);
  for (int i = 4; i < 6; ++i) buildKnob(knobs[i]);

  for (int x : layout::kBevelX) {
    for (int y = 0; y < layout::kHeight; ++y) {
      plate.SetPixel(x, y, clGray);
      plate.SetPixel(x + 1, y, clWhite);
    }
  }
  Picture art = ToPicture(plate);
  for (const auto& s : layout::kScrews) set.screw.BlendOnto(art, s[0], s[1]);
  set.logo.BlendOnto(art, layout::kLogo[0], layout::kLogo[1]);
  plate = ToBitmap(art);

  for (const layout::LabelRef& ref : layout::LabelOrder()) DrawLabel(*form, layout::Texts()[ref.text], ref.shadow);
  for (const ScaleTexts& t : scales) DrawScaleTexts(t, plate);
  return ToPicture(plate);
}
