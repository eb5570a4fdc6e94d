#include "FacePlate.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KitSurface.h"
#include "StoredForm.h"
#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "platform/Bevel.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Random.h"

namespace {

void CopyBounds(TControl& c, const TControl& stored) {
  c.SetBounds(stored.Left(), stored.Top(), stored.Width(), stored.Height());
}

TBrushedMetal& AddMetal(TKitSurface& form, const TBrushedMetal& stored) {
  auto* metal = new TBrushedMetal(&form);
  metal->SetParent(&form);
  CopyBounds(*metal, stored);
  metal->SetLight(stored.Light());
  metal->SetMedLight(stored.MedLight());
  metal->SetMedDark(stored.MedDark());
  metal->SetDark(stored.Dark());
  metal->SetShading(stored.Shading());
  metal->SetQuantise(stored.Quantise());
  return *metal;
}

TPaintedPanel& AddPanel(TKitSurface& form, const TPaintedPanel& stored) {
  auto* panel = new TPaintedPanel(&form);
  panel->SetParent(&form);
  CopyBounds(*panel, stored);
  panel->SetFill1(stored.Fill1());
  panel->SetFill2(stored.Fill2());
  panel->SetBorder1(stored.Border1());
  panel->SetBorder2(stored.Border2());
  panel->SetRounding(stored.Rounding());
  panel->SetTexture(stored.Texture());
  panel->SetShadeInParent(stored.ShadeInParent());
  return *panel;
}

// A knob as the form stores it, but with no knob picture and no ticks: its face then holds only
// the scale texts, placed and drawn by the knob's own code. The shimmer frames are assigned as on
// the form, so that building the face takes the same random draw as the form's knob does.
// The knob is grown by a margin on every side, which keeps its dial centre where the form's knob
// has it but lets texts that reach past the form knob's edges (such as "Flanger") show whole.
constexpr int kTextMargin = 24;

TRubberKnob& AddKnob(TKitSurface& form, const TRubberKnob& stored,
                     const std::array<TImage*, 4>& shimmer) {
  auto* knob = new TRubberKnob(&form);
  knob->SetParent(&form);
  knob->SetBounds(stored.Left() - kTextMargin, stored.Top() - kTextMargin,
                  stored.Width() + 2 * kTextMargin, stored.Height() + 2 * kTextMargin);
  knob->SetLabels(stored.Labels());
  for (int i = 0; i < 4; ++i) knob->SetShimmer(i + 1, shimmer[i]);
  knob->SetTicks(0);
  knob->SetDiameter(stored.Diameter());
  knob->SetWedge(stored.Wedge());
  knob->SetTextRadius(stored.TextRadius());
  knob->SetTickRadius(stored.TickRadius());
  knob->SetDotRadius(stored.DotRadius());
  knob->SetColour(stored.Colour());
  knob->SetHilight(stored.Hilight());
  knob->SetShadow(stored.Shadow());
  knob->SetDoHilight(stored.DoHilight());
  knob->SetDoShadow(stored.DoShadow());
  knob->SetFont(stored.Font());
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
      plate.SetPixel(px, py,
                     RGBColor(channel(RedOf(b), RedOf(w), RedOf(under)),
                              channel(GreenOf(b), GreenOf(w), GreenOf(under)),
                              channel(BlueOf(b), BlueOf(w), BlueOf(under))));
    }
  }
}

void DrawBevel(TKitSurface& form, const TBevel& stored) {
  auto* bevel = new TBevel(&form);
  bevel->SetParent(&form);
  CopyBounds(*bevel, stored);
  bevel->SetShape(stored.Shape());
  bevel->SetStyle(stored.Style());
  bevel->Paint();
}

void DrawLabel(TKitSurface& form, const TLabel& stored) {
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  CopyBounds(*label, stored);
  label->SetFont(stored.Font());
  label->SetTransparent(stored.Transparent());
  label->SetWordWrap(stored.WordWrap());
  label->SetCaption(stored.Caption());
  // The stored labels give no AutoSize and mean the class library's default, on: each is sized to
  // its text, except the wrapped one, which keeps its box.
  label->SetAutoSize(!stored.WordWrap());
  label->Paint();
}

// The art of the decoration images, which the form hides when it is created.
const Layer* DecorationArt(const PictureSet& set, const std::string& name) {
  if (name == "LogoImage") return &set.logo;
  if (name.starts_with("imageScrew")) return &set.screw;
  return nullptr;
}

// The stored form's own controls of class T, in creation order.
template <class T>
std::vector<const T*> ControlsOf(const TForm& form) {
  std::vector<const T*> found;
  for (int i = 0; i < form.ControlCount(); ++i)
    if (const auto* c = dynamic_cast<const T*>(form.Controls(i))) found.push_back(c);
  return found;
}

}  // namespace

Picture MakeFacePlate(const PictureSet& set, const std::string& descriptionPath) {
  // Only the layout and settings are read here; the pictures of the description do not matter.
  const std::unique_ptr<TForm> stored = LoadStoredForm(descriptionPath, {});
  const std::vector<const TBrushedMetal*> metals = ControlsOf<TBrushedMetal>(*stored);
  if (metals.size() != 1)
    throw std::runtime_error(descriptionPath + ": expected one brushed-metal surface");
  // The hidden surfaces are stored below the visible area, the metal's top at the face plate's.
  const int storedBelow = metals[0]->Top();

  TBitmap plate(stored->ClientWidth(), stored->ClientHeight());
  // The knobs draw their faces onto a scratch surface of the form's size; the panels measure
  // their gradient over the form's size too.
  TBitmap scratch(plate.Width(), plate.Height());
  TComponent owner(nullptr);
  auto* form = new TKitSurface(&owner, plate);
  auto* knobForm = new TKitSurface(&owner, scratch);
  std::array<TImage*, 4> shimmer{};
  for (int i = 0; i < 4; ++i) {
    shimmer[i] = new TImage(&owner);
    shimmer[i]->SetPicture(ToBitmap(set.knob.shimmer[i]));
  }

  // The kit's surfaces and knob faces are rendered in the form's drawing order from the
  // generator's starting seed (a knob takes one draw, for its first shimmer frame).
  SetRandSeed(0);
  std::vector<ScaleTexts> scales;
  for (int i = 0; i < stored->ControlCount(); ++i) {
    const TControl* c = stored->Controls(i);
    if (const auto* m = dynamic_cast<const TBrushedMetal*>(c)) {
      TBrushedMetal& metal = AddMetal(*form, *m);
      metal.Paint();
      for (int y = 0; y < plate.Height(); ++y)
        for (int x = 0; x < plate.Width(); ++x)
          plate.SetPixel(x, y, metal.Cache().Pixel(x - m->Left(), y - (m->Top() - storedBelow)));
    } else if (const auto* p = dynamic_cast<const TPaintedPanel*>(c)) {
      TPaintedPanel& panel = AddPanel(*form, *p);
      panel.Paint();
      plate.Canvas().Draw(p->Left(), p->Top() - storedBelow, panel.Cache());
    } else if (const auto* k = dynamic_cast<const TRubberKnob*>(c)) {
      scales.push_back(BuildScaleTexts(AddKnob(*knobForm, *k, shimmer)));
    }
  }

  for (const TBevel* b : ControlsOf<TBevel>(*stored)) DrawBevel(*form, *b);
  Picture art = ToPicture(plate);
  for (const TImage* image : ControlsOf<TImage>(*stored))
    if (const Layer* decoration = DecorationArt(set, image->Name()))
      decoration->BlendOnto(art, image->Left(), image->Top());
  plate = ToBitmap(art);

  for (const TLabel* label : ControlsOf<TLabel>(*stored)) DrawLabel(*form, *label);
  for (const ScaleTexts& t : scales) DrawScaleTexts(t, plate);
  return ToPicture(plate);
}
