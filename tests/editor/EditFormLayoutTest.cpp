// The editor form's stored description: the form, every control in creation order with its place,
// size, visibility and references, the knobs', buttons' and surfaces' settings, the labels, the
// pictures, and which handler each event reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EditorTestSupport.h"

namespace {

using editor_test::ClassNameOf;
using editor_test::TStoredEditForm;

// How a control is stored, not how it ends up on screen. kHiddenAtCreation is still visible in the
// stored form, so the test expects Visible() to be true for it. kHidden stays enabled; only
// kHiddenDisabled is disabled too.
enum TUse { kShown, kHidden, kHiddenDisabled, kHiddenAtCreation };

// Places are stored as left, top, width and height, and the test turns them into a rectangle with
// exclusive right and bottom edges.
struct TControlRow {
  const char* Name;
  const char* Class;
  int Left, Top, Width, Height;
  TUse Use;
};

// Every control but the labels, in creation order.
const std::vector<TControlRow>& ControlRows() {
  // A row's position is also the index of its component in the form, so a row added or moved here
  // has to match the creation order exactly. The table is built once, on first use, and handed out
  // by reference.
  static const std::vector<TControlRow> rows{
      {"IFacePlate", "TImage", 0, 0, 560, 285, kShown},
      {"BrushedMetal", "TBrushedMetal", 0, 285, 566, 285, kHidden},
      {"PaintedPanel4", "TPaintedPanel", 23, 291, 513, 41, kHidden},
      {"PaintedPanel3", "TPaintedPanel", 143, 454, 393, 110, kHidden},
      {"PaintedPanel2", "TPaintedPanel", 143, 337, 393, 113, kHidden},
      {"iDownOn", "TImage", 8, 623, 38, 46, kHiddenDisabled},
      {"iUpOff", "TImage", 11, 575, 38, 46, kHiddenDisabled},
      {"iDownOff", "TImage", 50, 623, 38, 46, kHiddenDisabled},
      {"iUpOn", "TImage", 89, 623, 38, 46, kHiddenDisabled},
      {"iKnob", "TImage", 176, 576, 49, 49, kHidden},
      {"iKnobDisabled", "TImage", 225, 576, 55, 55, kHidden},
      {"InnerDot", "TImage", 189, 581, 6, 6, kHidden},
      {"rkDepth", "TRubberKnob", 239, 47, 104, 104, kShown},
      {"rkRate", "TRubberKnob", 332, 47, 104, 104, kShown},
      {"rkFeedback", "TRubberKnob", 425, 47, 104, 104, kShown},
      {"iLoFiButtonHole", "TImage", 175, 184, 45, 52, kShown},
      {"rbLoFi", "TRubberLEDButton", 178, 187, 40, 48, kShown},
      {"rkMix", "TRubberKnob", 425, 159, 104, 104, kShown},
      {"LogoImage", "TImage", 34, 8, 155, 39, kHiddenAtCreation},
      {"IUpOff2", "TImage", 50, 575, 38, 46, kHiddenDisabled},
      {"IUpOff3", "TImage", 89, 575, 38, 46, kHiddenDisabled},
      {"IUpOff4", "TImage", 128, 575, 38, 46, kHiddenDisabled},
      {"IShimmer1", "TImage", 176, 632, 37, 37, kHidden},
      {"IShimmer2", "TImage", 224, 632, 37, 37, kHidden},
      {"IShimmer3", "TImage", 280, 632, 37, 37, kHidden},
      {"IShimmer4", "TImage", 328, 632, 37, 37, kHidden},
      {"i4ButtonHole", "TImage", 255, 184, 162, 52, kShown},
      {"rbHaas", "TRubberLEDButton", 375, 187, 40, 48, kShown},
      {"rbMono", "TRubberLEDButton", 258, 187, 40, 48, kShown},
      {"rbStereo", "TRubberLEDButton", 297, 187, 40, 48, kShown},
      {"rbDual", "TRubberLEDButton", 336, 187, 40, 48, kShown},
      {"PaintedPanel1", "TPaintedPanel", 23, 337, 113, 227, kHidden},
      {"rkCutoff", "TRubberKnob", 27, 47, 104, 104, kShown},
      {"iBassModeButtonHole", "TImage", 57, 184, 45, 52, kShown},
      {"rbBassMode", "TRubberLEDButton", 60, 187, 40, 48, kShown},
      {"imageScrew1", "TImage", 2, 6, 14, 13, kHiddenAtCreation},
      {"Bevel1", "TBevel", 17, 0, 9, 285, kHiddenAtCreation},
      {"Bevel2", "TBevel", 540, 0, 9, 285, kHiddenAtCreation},
      {"imageScrew2", "TImage", 545, 6, 14, 13, kHiddenAtCreation},
      {"imageScrew3", "TImage", 2, 267, 14, 13, kHiddenAtCreation},
      {"imageScrew4", "TImage", 545, 267, 13, 13, kHiddenAtCreation},
      {"rkDelay", "TRubberKnob", 145, 47, 105, 104, kShown},
  };
  return rows;
}

// Pairs are found by name: a row whose name ends in "Shadow" must have a partner with the same
// name without that ending.
struct TLabelRow {
  const char* Name;
  const char* Caption;  // nullptr: the maker's own text, left open
  int Left, Top, Width, Height;
  int FontHeight;
  bool Bold;
  TColor Colour;
  bool WordWrap;
};

// The colour of the small main labels. The bold ones use clWhite, and since the test compares
// fonts exactly, the two whites cannot be swapped.
constexpr TColor kNearWhite = RGBColor(252, 252, 252);

// The labels in creation order, each grey shadow copy one pixel right of and below its main label
// (the version's two pixels below).
const std::vector<TLabelRow>& LabelRows() {
  // These components come straight after those of ControlRows(), so row 0 here is component 42. A
  // shadow and its main label are not neighbours in the list, and the order of the rows is itself
  // under test.
  static const std::vector<TLabelRow> rows{
      {"labMonoShadow", "Mono", 264, 240, 27, 13, 11, false, clGray, false},
      {"labStereoShadow", "Stereo", 301, 240, 31, 13, 11, false, clGray, false},
      {"labDualShadow", "Dual", 345, 240, 22, 13, 11, false, clGray, false},
      {"labHaasShadow", "Haas", 383, 240, 25, 13, 11, false, clGray, false},
      {"labMono", "Mono", 263, 239, 27, 13, 11, false, kNearWhite, false},
      {"labStereo", "Stereo", 300, 239, 31, 13, 11, false, kNearWhite, false},
      {"labDual", "Dual", 344, 239, 22, 13, 11, false, kNearWhite, false},
      {"labHaas", "Haas", 382, 239, 25, 13, 11, false, kNearWhite, false},
      {"labCutoffShadow", "Cutoff", 62, 145, 40, 16, 13, true, clGray, false},
      {"labDelayShadow", "Delay", 179, 145, 42, 16, 13, true, clGray, false},
      {"labDepthShadow", "Depth", 274, 145, 42, 16, 13, true, clGray, false},
      {"labRateShadow", "Rate", 369, 145, 34, 16, 13, true, clGray, false},
      {"labFeedbackShadow", "Feedback", 444, 145, 71, 16, 13, true, clGray, false},
      {"labMixShadow", "Mix", 468, 259, 24, 16, 13, true, clGray, false},
      {"labChannelModeShadow", "Channel mode", 287, 259, 100, 16, 13, true, clGray, false},
      {"labBassModeShadow", "Bass mode", 61, 243, 40, 32, 13, true, clGray, true},
      {"labCutoff", "Cutoff", 61, 144, 40, 16, 13, true, clWhite, false},
      {"labDelay", "Delay", 178, 144, 42, 16, 13, true, clWhite, false},
      {"labDepth", "Depth", 273, 144, 42, 16, 13, true, clWhite, false},
      {"labRate", "Rate", 368, 144, 34, 16, 13, true, clWhite, false},
      {"labFeedback", "Feedback", 443, 144, 71, 16, 13, true, clWhite, false},
      {"labMix", "Mix", 467, 258, 24, 16, 13, true, clWhite, false},
      {"labChannelMode", "Channel mode", 286, 258, 100, 16, 13, true, clWhite, false},
      {"labLoFiShadow", "Lo-fi", 183, 259, 31, 16, 13, true, clGray, false},
      {"labBassMode", "Bass mode", 60, 242, 40, 32, 13, true, clWhite, true},
      {"labVersionShadow", "V1.2", 188, 30, 22, 13, 11, false, clGray, false},
      {"labNoticeShadow", nullptr, 349, 13, 179, 13, 11, false, clGray, false},
      {"labWebAddressShadow", nullptr, 407, 29, 121, 13, 11, false, clGray, false},
      {"labVersion", "V1.2", 187, 28, 22, 13, 11, false, kNearWhite, false},
      {"labNotice", nullptr, 348, 12, 179, 13, 11, false, kNearWhite, false},
      {"labWebAddress", nullptr, 406, 28, 121, 13, 11, false, kNearWhite, false},
      {"labLoFi", "Lo-fi", 182, 258, 31, 16, 13, true, clWhite, false},
  };
  return rows;
}

class StoredEditForm : public ::testing::Test {
 protected:
  TStoredEditForm form;
  template <class T>
  T& Get(const char* name) {
    // Finds a control by its stored name, which lets the tables below refer to controls, pictures
    // and labels by string.
    return form.Child<T>(name);
  }
};

TEST_F(StoredEditForm, FormPropertiesAreThoseOfABorderlessFixedPanel) {
  EXPECT_EQ(form.Name(), "QuorvelEditForm");
  EXPECT_EQ(form.Caption(), "Quorvel");
  EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsNone);
  // The client area is exactly the size of IFacePlate, 560 by 285. The picture stores that are
  // placed at 575 or lower therefore lie outside it.
  EXPECT_EQ(form.ClientWidth(), 560);
  EXPECT_EQ(form.ClientHeight(), 285);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_EQ(form.Font(), (TFont{"MS Sans Serif", 11, false, clWindowText}));
  EXPECT_EQ(form.Left(), 212);
  EXPECT_EQ(form.Top(), 11);
  ASSERT_TRUE(form.OnCreate);
  form.DoCreate();
  // An assertion rather than an expectation, because the next line indexes Calls and must not run
  // on an empty list.
  ASSERT_EQ(form.Calls.size(), 1u);
  EXPECT_EQ(form.Calls[0].Handler, "FormCreate");
}

TEST_F(StoredEditForm, EveryControlInCreationOrderWithClassPlaceSizeAndVisibility) {
  const auto& rows = ControlRows();
  // Checked first, since the loop indexes components by row. The sum covers both tables, 42
  // controls and 32 labels, so a component missing from both is noticed here.
  ASSERT_EQ(form.ComponentCount(), static_cast<int>(rows.size() + LabelRows().size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TControlRow& row = rows[i];
    SCOPED_TRACE(row.Name);
    // A component need not be a control, in which case the cast gives null and the test stops
    // before using it.
    auto* c = dynamic_cast<TControl*>(form.Components(static_cast<int>(i)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), row.Name);
    EXPECT_EQ(ClassNameOf(c), row.Class);
    // For rkDepth, 239, 47, 104, 104 becomes {239, 47, 343, 151}.
    EXPECT_EQ(c->BoundsRect(),
              (TRect{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height}));
    // The form is the direct parent even of controls that lie over a panel, so the places in the
    // table are form coordinates throughout.
    EXPECT_EQ(c->Parent(), &form);
    EXPECT_EQ(c->Visible(), row.Use == kShown || row.Use == kHiddenAtCreation);
    EXPECT_EQ(c->Enabled(), row.Use != kHiddenDisabled);
  }
  // Drawing order follows creation order among the form's own controls.
  int last = -1;
  // Goes over the labels as well as the controls. Starting from -1 lets the first control have
  // index 0, and the strict comparison rejects both a swap and an index found twice.
  for (int i = 0; i < form.ComponentCount(); ++i) {
    const int index = form.IndexOfControl(dynamic_cast<TControl*>(form.Components(i)));
    EXPECT_GT(index, last) << form.Components(i)->Name();
    last = index;
  }
  // Aligned to the client area, so its size follows the form's and not only its stored bounds.
  EXPECT_EQ(Get<TImage>("IFacePlate").Align(), TAlign::alClient);
  EXPECT_EQ(Get<TBevel>("Bevel1").Shape(), TBevelShape::bsLeftLine);
  EXPECT_EQ(Get<TBevel>("Bevel2").Shape(), TBevelShape::bsLeftLine);
  EXPECT_EQ(Get<TBevel>("Bevel1").Style(), TBevelStyle::bsLowered);
  EXPECT_EQ(Get<TBevel>("Bevel2").Style(), TBevelStyle::bsLowered);
}

TEST_F(StoredEditForm, KnobsShareTheirPicturesAndSettingsAndDifferInTicksLabelsAndHilight) {
  // Only what differs between the knobs is in the row; the settings they share are checked in the
  // loop body. Cutoff has a label for each of its five ticks, the others have eleven ticks and two
  // labels.
  struct TKnobRow {
    const char* Name;
    int Ticks;
    std::vector<std::string> Labels;
    TColor Hilight;
  };
  const TColor pale = RGBColor(248, 240, 248);
  const TKnobRow rows[] = {
      {"rkCutoff", 5, {"50", "100", "200", "400", "800"}, pale},
      {"rkDelay", 11, {"Flanger", "Chorus"}, pale},
      {"rkDepth", 11, {"Min", "Max"}, pale},
      {"rkRate", 11, {"Min", "Max"}, pale},
      {"rkFeedback", 11, {"Min", "Max"}, pale},
      {"rkMix", 11, {"Min", "Max"}, clSilver},
  };
  for (const TKnobRow& row : rows) {
    SCOPED_TRACE(row.Name);
    auto& k = Get<TRubberKnob>(row.Name);
    EXPECT_EQ(k.Ticks(), row.Ticks);
    ASSERT_NE(k.Labels(), nullptr);
    // Gathered into a vector so that one comparison covers the count, the texts and their order,
    // and a failure prints both lists.
    std::vector<std::string> labels;
    for (int i = 0; i < k.Labels()->Count(); ++i) labels.push_back(k.Labels()->Strings(i));
    EXPECT_EQ(labels, row.Labels);
    EXPECT_EQ(k.Hilight(), row.Hilight);

    // Addresses are compared, not pixels: the knobs must point to the same image objects on the
    // form, not to equal copies.
    EXPECT_EQ(k.MainImage(), &Get<TImage>("iKnob"));
    EXPECT_EQ(k.DisabledImage(), &Get<TImage>("iKnobDisabled"));
    EXPECT_EQ(k.DotImage(), &Get<TImage>("InnerDot"));
    // Shimmer pictures are numbered from 1, so Shimmer(1) is IShimmer1 and Shimmer(4) is
    // IShimmer4.
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(k.Shimmer(i), &Get<TImage>(("IShimmer" + std::to_string(i)).c_str()));
    EXPECT_EQ(k.Diameter(), 50);
    EXPECT_EQ(k.Wedge(), 0.142857149f);  // 1/7 in single precision
    EXPECT_FALSE(k.Quantise());
    EXPECT_EQ(k.TextRadius(), 39);
    EXPECT_EQ(k.TickRadius(), 30);
    EXPECT_EQ(k.DotRadius(), 12);
    // The stored form holds no parameter values, so every knob stands at zero here.
    EXPECT_EQ(k.Value(), 0.0f);
    EXPECT_EQ(k.Colour(), RGBColor(251, 251, 251));
    EXPECT_EQ(k.Shadow(), clGray);
    EXPECT_FALSE(k.DoHilight());
    EXPECT_TRUE(k.DoShadow());
    EXPECT_EQ(k.TransColour(), clWhite);
    EXPECT_EQ(k.Font(), (TFont{"MS Sans Serif", 11, false, clWindowText}));
    // The knob keeps its own font even though it equals the form's, so a change to the form's font
    // is not meant to reach it.
    EXPECT_FALSE(k.ParentFont());
  }
}

TEST_F(StoredEditForm, ButtonsShareThreePicturesAndStoreReleasedAndDark) {
  struct TButtonRow {
    const char* Name;
    const char* UpOff;
    bool QuickChange;
  };
  // Six buttons share four released dark pictures: rbBassMode and rbDual use iUpOff, rbLoFi and
  // rbHaas use IUpOff2. The four mode buttons, which stand side by side, each have a different
  // one. QuickChange is set for those four only.
  const TButtonRow rows[] = {
      {"rbBassMode", "iUpOff", false}, {"rbLoFi", "IUpOff2", false}, {"rbMono", "IUpOff3", true},
      {"rbStereo", "IUpOff4", true},   {"rbDual", "iUpOff", true},   {"rbHaas", "IUpOff2", true},
  };
  for (const TButtonRow& row : rows) {
    SCOPED_TRACE(row.Name);
    auto& b = Get<TRubberLEDButton>(row.Name);
    EXPECT_EQ(b.UpOff(), &Get<TImage>(row.UpOff));
    // The other three states have one picture each for all the buttons, so only the released dark
    // picture needs a column in the table.
    EXPECT_EQ(b.DownOff(), &Get<TImage>("iDownOff"));
    EXPECT_EQ(b.UpOn(), &Get<TImage>("iUpOn"));
    EXPECT_EQ(b.DownOn(), &Get<TImage>("iDownOn"));
    EXPECT_EQ(b.ButtonState(), rlbUpOff);
    EXPECT_FALSE(b.FLEDOn);
    EXPECT_EQ(b.QuickChange(), row.QuickChange);
  }
}

TEST_F(StoredEditForm, HiddenSurfacesCarryTheFacePlatesBackgroundSettings) {
  auto& metal = Get<TBrushedMetal>("BrushedMetal");
  // Unlike the three shades below it, this one is not a neutral grey: its green is 13 lower than
  // its red and blue.
  EXPECT_EQ(metal.Light(), RGBColor(236, 223, 236));
  EXPECT_EQ(metal.MedLight(), RGBColor(227, 227, 227));
  EXPECT_EQ(metal.MedDark(), RGBColor(219, 219, 219));
  EXPECT_EQ(metal.Dark(), RGBColor(210, 210, 210));
  EXPECT_EQ(metal.Shading(), 4);
  EXPECT_EQ(metal.Quantise(), 10);
  // The four panels differ in place and size only, which the creation order test covers. Their
  // colours and texture settings have to be the same.
  for (const char* name : {"PaintedPanel1", "PaintedPanel2", "PaintedPanel3", "PaintedPanel4"}) {
    SCOPED_TRACE(name);
    auto& p = Get<TPaintedPanel>(name);
    EXPECT_EQ(p.Fill1(), RGBColor(0, 179, 0));
    EXPECT_EQ(p.Fill2(), RGBColor(0, 108, 0));
    EXPECT_EQ(p.Border1(), clGray);
    EXPECT_EQ(p.Border2(), RGBColor(224, 224, 224));
    EXPECT_EQ(p.Rounding(), 10);
    EXPECT_EQ(p.Texture(), 4);
    EXPECT_TRUE(p.ShadeInParent());
  }
}

TEST_F(StoredEditForm, LabelsComeInPairsOfGreyShadowAndMainTextInTheirOrder) {
  // Labels follow the other controls, so label row i is component first + i.
  const std::size_t first = ControlRows().size();
  const auto& rows = LabelRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLabelRow& row = rows[i];
    SCOPED_TRACE(row.Name);
    auto* label = dynamic_cast<TLabel*>(form.Components(static_cast<int>(first + i)));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), row.Name);
    // A row without a caption leaves the wording open, but the label must still say something.
    if (row.Caption)
      EXPECT_EQ(label->Caption(), row.Caption);
    else
      EXPECT_FALSE(label->Caption().empty());
    EXPECT_EQ(label->BoundsRect(),
              (TRect{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height}));
    // Comparing whole fonts checks the colour too, which is what sets a grey shadow apart from its
    // main label.
    EXPECT_EQ(label->Font(), (TFont{"MS Sans Serif", row.FontHeight, row.Bold, row.Colour}));
    // With the parent's font in force the label would lose the size, weight and colour checked
    // above.
    EXPECT_FALSE(label->ParentFont());
    EXPECT_TRUE(label->Transparent());
    EXPECT_TRUE(label->Visible());
    EXPECT_EQ(label->WordWrap(), row.WordWrap);
  }
  // Each pair carries one text; the notice names the product, not a maker.
  for (const TLabelRow& row : rows) {
    // A std::string is needed for the suffix test and for cutting the name below.
    const std::string name = row.Name;
    if (!name.ends_with("Shadow")) continue;
    // The last six characters, "Shadow", are cut off, so labMonoShadow is compared with labMono.
    // This also covers the captions left open in the table: whatever the text is, both copies must
    // carry it.
    EXPECT_EQ(Get<TLabel>(name.c_str()).Caption(),
              Get<TLabel>(name.substr(0, name.size() - 6).c_str()).Caption())
        << name;
  }
  EXPECT_NE(Get<TLabel>("labNotice").Caption().find("Quorvel"), std::string::npos);
}

TEST_F(StoredEditForm, PicturesHaveTheirSizesAndTransparency) {
  // These are the sizes of the pictures, which need not match the controls that hold them: iKnob
  // is a 49 by 49 control with a 54 by 54 picture, and iUpOff is 46 high with a picture of 45.
  struct TPictureRow {
    const char* Name;
    int Width, Height;
    bool Transparent;
  };
  const TPictureRow rows[] = {
      {"IFacePlate", 560, 285, false},
      {"iUpOff", 38, 45, false},
      {"IUpOff2", 38, 45, false},
      {"IUpOff3", 38, 45, false},
      {"IUpOff4", 38, 45, false},
      {"iDownOff", 38, 45, false},
      {"iUpOn", 38, 45, false},
      {"iDownOn", 38, 45, false},
      {"iKnob", 54, 54, true},
      {"iKnobDisabled", 54, 54, true},
      {"InnerDot", 6, 6, true},
      {"IShimmer1", 36, 36, false},
      {"IShimmer2", 36, 36, false},
      {"IShimmer3", 36, 36, false},
      {"IShimmer4", 36, 36, false},
      {"iBassModeButtonHole", 44, 51, false},
      {"iLoFiButtonHole", 44, 51, false},
      {"i4ButtonHole", 161, 51, false},
      {"LogoImage", 155, 39, true},
      {"imageScrew1", 12, 12, true},
      {"imageScrew2", 12, 12, true},
      {"imageScrew3", 12, 12, true},
      {"imageScrew4", 12, 12, true},
  };
  for (const TPictureRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TImage& image = Get<TImage>(row.Name);
    EXPECT_EQ(image.Picture().Width(), row.Width);
    EXPECT_EQ(image.Picture().Height(), row.Height);
    EXPECT_EQ(image.Transparent(), row.Transparent);
    // The key colour matters only where the picture is drawn transparently, so opaque pictures are
    // done at this point.
    if (!row.Transparent) continue;
    const TColor keyed = image.Picture().TransparentColor();
    // Made a std::string because comparing two character pointers would compare addresses, not
    // text.
    if (row.Name == std::string("InnerDot")) {
      // No exact colour is asked for here, only a clear green: a key with red 60 and blue 50 needs
      // a green above 100.
      EXPECT_GT(GreenOf(keyed), RedOf(keyed) + 40) << "the dot sits on the cap's green";
      EXPECT_GT(GreenOf(keyed), BlueOf(keyed) + 40);
    } else {
      EXPECT_EQ(keyed, clWhite);
    }
  }
  // The four released dark pictures differ in grain only: never identical, always close.
  const char* grains[] = {"iUpOff", "IUpOff2", "IUpOff3", "IUpOff4"};
  // Starting b at a + 1 takes each pair once and never a picture with itself, which gives six
  // comparisons.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const TBitmap& pa = Get<TImage>(grains[a]).Picture();
      const TBitmap& pb = Get<TImage>(grains[b]).Picture();
      // differing counts pixels that are not equal, worst keeps the largest gap in any one
      // channel. A pixel of (100, 100, 100) against (104, 90, 100) adds one to differing and
      // raises worst to at least 10.
      int differing = 0, worst = 0;
      // The bounds are the 38 by 45 size that the table above expects of these four pictures.
      for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 38; ++x) {
          const TColor ca = pa.Pixel(x, y), cb = pb.Pixel(x, y);
          differing += ca != cb;
          worst =
              std::max({worst, std::abs(RedOf(ca) - RedOf(cb)), std::abs(GreenOf(ca) - GreenOf(cb)),
                        std::abs(BlueOf(ca) - BlueOf(cb))});
        }
      // Both limits are needed: the first rejects one picture used twice, the second rejects
      // pictures that differ by more than grain.
      EXPECT_GT(differing, 0) << grains[a] << " vs " << grains[b];
      EXPECT_LE(worst, 16) << grains[a] << " vs " << grains[b];
    }
}

TEST_F(StoredEditForm, EventsReachTheirHandlersWithTheControlAsSender) {
  // Event picks between the two events of a button. For knobs and images it only labels the
  // failure message, as one event is looked at for each.
  struct TEventRow {
    const char* Control;
    const char* Event;
    const char* Handler;  // nullptr: not bound
  };
  const TEventRow rows[] = {
      {"rkCutoff", "OnChange", "rkCutoffChange"},
      {"rkDelay", "OnChange", "rkDelayChange"},
      {"rkDepth", "OnChange", "rkDepthChange"},
      {"rkRate", "OnChange", "rkRateChange"},
      {"rkFeedback", "OnChange", "rkFeedbackChange"},
      {"rkMix", "OnChange", "rkMixChange"},
      {"rbBassMode", "OnChange", "rbBassModeChange"},
      {"rbBassMode", "OnLEDChange", nullptr},
      {"rbLoFi", "OnChange", "rbLoFiChange"},
      {"rbLoFi", "OnLEDChange", nullptr},
      {"rbMono", "OnChange", "rbModeChange"},
      {"rbMono", "OnLEDChange", "rbMonoLEDChange"},
      {"rbStereo", "OnChange", "rbModeChange"},
      {"rbStereo", "OnLEDChange", "rbMonoLEDChange"},
      {"rbDual", "OnChange", "rbModeChange"},
      {"rbDual", "OnLEDChange", "rbMonoLEDChange"},
      {"rbHaas", "OnChange", "rbModeChange"},
      {"rbHaas", "OnLEDChange", "rbMonoLEDChange"},
      {"LogoImage", "OnClick", "LogoImageClick"},
  };
  for (const TEventRow& row : rows) {
    SCOPED_TRACE(std::string(row.Control) + "." + row.Event);
    TComponent* c = form.FindComponent(row.Control);
    // Stays null unless one of the casts below succeeds. A cast from a null component also gives
    // null, so a misspelt or missing control is caught by the assertion and not by a crash.
    TNotifyEvent* event = nullptr;
    if (auto* k = dynamic_cast<TRubberKnob*>(c)) event = &k->OnChange;
    if (auto* b = dynamic_cast<TRubberLEDButton*>(c))
      event = std::string(row.Event) == "OnChange" ? &b->OnChange : &b->OnLEDChange;
    if (auto* i = dynamic_cast<TImage*>(c)) event = &i->OnClick;
    ASSERT_NE(event, nullptr);
    if (!row.Handler) {
      // An unbound event must be empty, and there is nothing to call, so the row ends here.
      EXPECT_FALSE(*event);
      continue;
    }
    ASSERT_TRUE(*event);
    // Cleared for each row, so that the single call expected below can only come from this event.
    form.Calls.clear();
    (*event)(c);
    ASSERT_EQ(form.Calls.size(), 1u);
    EXPECT_EQ(form.Calls[0].Handler, row.Handler);
    // The four mode buttons share their two handlers, so the sender is the only thing that tells
    // the handler which of them was used.
    EXPECT_EQ(form.Calls[0].Sender, c);
  }
}

TEST_F(StoredEditForm, MouseClicksRaiseTheBoundEventsInOrder) {
  using editor_test::ClickOn;
  // Stored released and dark, so this click is the one that lights it.
  auto& stereo = Get<TRubberLEDButton>("rbStereo");
  ClickOn(form, stereo);
  // Exactly two calls, so neither event may be raised twice. The count is also what makes the
  // indexing below valid.
  ASSERT_EQ(form.Calls.size(), 2u);
  EXPECT_EQ(form.Calls[0].Handler, "rbMonoLEDChange") << "at the press";
  EXPECT_EQ(form.Calls[1].Handler, "rbModeChange") << "at the release";
  // The release has to report the button that was clicked, as rbModeChange also serves the other
  // three.
  EXPECT_EQ(form.Calls[1].Sender, &stereo);

  form.Calls.clear();
  ClickOn(form, Get<TRubberLEDButton>("rbBassMode"));
  // One call only, because this button's OnLEDChange is not bound.
  ASSERT_EQ(form.Calls.size(), 1u);
  EXPECT_EQ(form.Calls[0].Handler, "rbBassModeChange");

  form.Calls.clear();
  // The logo covers 34 to 189 across and 8 to 47 down, so (60, 20) is inside it. The face plate
  // lies under the same point but was created earlier, so the logo is in front and takes the
  // click.
  editor_test::Click(form, 60, 20);  // on the logo, which is still shown in the stored form
  ASSERT_EQ(form.Calls.size(), 1u);
  EXPECT_EQ(form.Calls[0].Handler, "LogoImageClick");
}

}  // namespace
