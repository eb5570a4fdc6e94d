/*
 * Turns description text into forms and checks the components built from it, the errors for faulty
 * text and the sharing of stored descriptions. A load creates the components and sets their
 * properties, resolves references between components, then calls Loaded; DoCreate fires OnCreate
 * as a separate step. Classes have to be registered before a load, and a form's handlers before
 * its own. One good description serves as the base, and the failing cases alter a single spot in
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FormProbe.h"
#include "platform/Bevel.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/FormResource.h"
#include "platform/Label.h"
#include "tests/platform/HexDigits.h"

namespace {

using probe::TProbe;

// A 3 by 2 picture whose bottom-left pixel is green.
TBitmap SmallPicture() {
  TBitmap b(3, 2);
  const TColor colours[2][3] = {{clRed, clWhite, clBlue}, {clLime, clBlack, clGray}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.SetPixel(x, y, colours[y][x]);
  return b;
}

// Registers its handlers in the constructor, since the description names them and an unknown name
// makes the load fail. It does not load anything itself, so each test chooses the text. The two
// fields record the senders, which shows that the events were bound to this very form.
class TTestForm : public TForm {
 public:
  TTestForm() : TForm(nullptr) {
    RegisterHandler("FormCreate", &TTestForm::FormCreate);
    RegisterHandler("ProbeClick", &TTestForm::ProbeClick);
  }
  void FormCreate(TObject* sender) { created = sender; }
  void ProbeClick(TObject* sender) { clicked = sender; }
  TObject* created = nullptr;
  TObject* clicked = nullptr;
};

class FormLoader : public ::testing::Test {
 protected:
  // This runs before every test of the fixture, so registering the same classes repeatedly has to
  // be harmless.
  void SetUp() override {
    RegisterPlatformClasses();
    probe::RegisterProbe();
    RegisterBaseClass<TTestForm>("TTestForm", "TForm");
  }
};

std::string Description() {
  return R"(// a form with a picture, a label, a bevel and two probes
object TestForm: TTestForm
  Left = 212
  Top = 11
  Caption = 'It''s a test'
  BorderStyle = bsNone
  ClientWidth = 40
  ClientHeight = 30
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = 11
  Font.Color = clWindowText
  Font.Style = []
  Scaled = False
  OnCreate = FormCreate
  object First: TProbe
    Left = 1
    Top = 2
    Width = 3
    Height = 4
    Fill = $00F8F0F8
    Picture = Pic
  end
  object Pic: TImage
    Left = 10
    Top = 10
    Width = 3
    Height = 2
    Visible = False
    Enabled = False
    Transparent = True
    Picture = {)" +
         Hex(WriteBmp(SmallPicture())) + R"(}
    OnClick = ProbeClick
  end
  object Text: TLabel
    Caption = 'Bass mode'
    Transparent = True
    WordWrap = True
    Font.Height = 13
    Font.Style = [fsBold]
    Font.Color = 16777215
  end
  object Line: TBevel
    Shape = bsLeftLine
    Align = alNone
  end
  object Last: TProbe
    Picture = nil
  end
end
)";
}

TEST_F(FormLoader, BuildsTheControlsInOrderWithTheirProperties) {
  TTestForm form;
  form.LoadDescriptionText(Description());
  // OnCreate was bound during the load; calling DoCreate here is what makes FormCreate store its
  // sender.
  form.DoCreate();

  EXPECT_EQ(form.Name(), "TestForm");
  EXPECT_EQ(form.Caption(), "It's a test");
  EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_EQ(form.ClientWidth(), 40);
  EXPECT_EQ(form.ClientHeight(), 30);
  EXPECT_EQ(form.Left(), 212);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_EQ(form.created, &form);

  ASSERT_EQ(form.ControlCount(), 5);
  ASSERT_EQ(form.ComponentCount(), 5);
  const char* names[] = {"First", "Pic", "Text", "Line", "Last"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form.Controls(i)->Name(), names[i]) << "creation order is drawing order";
    EXPECT_EQ(form.Controls(i)->Owner(), &form);
    EXPECT_FALSE(form.Controls(i)->Loading());
  }

  auto& first = form.Child<TProbe>("First");
  // The description gives left, top, width and height of 1, 2, 3 and 4, and BoundsRect reports
  // edges: right is 1 + 3, bottom is 2 + 4.
  EXPECT_EQ(first.BoundsRect(), (TRect{1, 2, 4, 6}));
  EXPECT_EQ(first.Fill, RGBColor(0xF8, 0xF0, 0xF8));
  EXPECT_TRUE(first.LoadingWhenFilled) << "setters run while the component is loading";
  EXPECT_EQ(first.Picture, &form.Child<TImage>("Pic"))
      << "a reference to a component created later";
  EXPECT_EQ(first.LoadedCalls, 1);
  EXPECT_TRUE(first.PictureSetAtLoaded) << "Loaded runs after references are resolved";
  EXPECT_EQ(form.Child<TProbe>("Last").Picture, nullptr);

  auto& pic = form.Child<TImage>("Pic");
  EXPECT_FALSE(pic.Visible());
  EXPECT_FALSE(pic.Enabled());
  EXPECT_TRUE(pic.Transparent());
  ASSERT_EQ(pic.Picture().Width(), 3);
  EXPECT_EQ(pic.Picture().Pixel(2, 0), clBlue);
  EXPECT_EQ(pic.Picture().TransparentColor(), clLime) << "the bottom-left pixel";
  ASSERT_TRUE(pic.OnClick);
  // Calling the event directly tests the binding alone, without any mouse handling; it also works
  // although the control is hidden and disabled.
  pic.OnClick(&pic);
  EXPECT_EQ(form.clicked, &pic);

  auto& text = form.Child<TLabel>("Text");
  EXPECT_EQ(text.Caption(), "Bass mode");
  EXPECT_TRUE(text.WordWrap());
  EXPECT_EQ(text.Font().Height, 13);
  EXPECT_TRUE(text.Font().Bold);
  // The description writes this colour as the decimal number 16777215, which is $FFFFFF, so plain
  // numbers are accepted as well as names.
  EXPECT_EQ(text.Font().Color, clWhite);
  // Setting Font properties in the description detaches the label from its parent's font.
  EXPECT_FALSE(text.ParentFont());
  EXPECT_EQ(form.Child<TBevel>("Line").Shape(), TBevelShape::bsLeftLine);
}

TEST_F(FormLoader, RefusesBadDescriptionsNamingTheFault) {
  const std::string good = Description();
  // Changes the first occurrence only, in a copy of the good text. The check guards against a
  // pattern that no longer occurs: it reports the pattern, and replace would then throw
  // std::out_of_range for the position npos. Patterns must be specific enough, as with "Left =
  // 1\n", whose line break keeps it from matching "Left = 10".
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // The cases cover faults in syntax, in names and classes, in property values and in picture
  // data. An added "0000" keeps the digit count even, so the bytes are read and the bitmap header
  // is what fails, whereas a single added "4" makes the count odd. Text cut before the closing
  // brace tests what happens when the input ends early.
  struct TCase {
    std::string Text;
    std::string Message;  // part of the error's text
  } cases[] = {
      {replaced("object Line: TBevel", "object Line: TShape"), "line 43: unknown class 'TShape'"},
      {replaced("Shape = bsLeftLine", "Outline = bsLeftLine"),
       "line 44: unknown property 'Outline' of class TBevel"},
      {replaced("Picture = Pic", "Picture = Pik"),
       "line 22: unknown component 'Pik' in property Picture"},
      {replaced("Picture = Pic", "Picture = Text"),
       "component 'Text' has the wrong class for property Picture"},
      {replaced("OnClick = ProbeClick", "OnClick = ProbeClack"),
       "line 33: property OnClick of 'Pic': unknown handler 'ProbeClack'"},
      {replaced("Shape = bsLeftLine", "Shape = bsDiagonal"),
       "unknown value 'bsDiagonal' for property Shape"},
      {replaced("Left = 1\n", "Left = 'one'\n"),
       "line 17: property Left of 'First': expected an integer, found a string"},
      {replaced("Color = clBtnFace", "Color = clMauve"), "unknown colour 'clMauve'"},
      {replaced("Scaled = False", "Scaled = Maybe"), "expected True or False"},
      {replaced("object Last: TProbe", "object First: TProbe"), "duplicate component name 'First'"},
      {replaced("object TestForm: TTestForm", "object TestForm: TProbe"),
       "line 2: class 'TProbe' is not a form"},
      {replaced("object TestForm: TTestForm", "object TestForm: TNoForm"),
       "unknown class 'TNoForm'"},
      {replaced("Picture = {", "Picture = 'knob.bmp' //{"), "picture 'knob.bmp' was not packed"},
      {replaced("Picture = {", "Picture = {0000"), "bad picture: not a Windows bitmap file"},
      {replaced("Picture = {", "Picture = {4"), "odd number of digits"},
      {replaced("Caption = 'It''s", "Caption = 'It''s\n"), "line 5: unterminated string"},
      {replaced("  object Line: TBevel",
                "  object Frame: TProbe\n    object Inner: TProbe\n    end\n  end\n  object Line: "
                "TBevel"),
       "'Frame' cannot hold controls"},
      {good.substr(0, good.rfind("end")), "missing 'end' of object 'TestForm'"},
      {good.substr(0, good.find('}')), "unterminated binary value"},
      // A stray character is named even when the closing brace is missing too.
      {good.substr(0, good.find('}')) + "\n\n  zz",
       "line " +
           std::to_string(std::count(good.begin(),
                                     good.begin() + static_cast<std::ptrdiff_t>(good.find('}')),
                                     '\n') +
                          3) +
           ": bad character in binary value"},
      {good + "object", "unexpected text after the final 'end'"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Message);
    // A new form for each case keeps components left by a failed load out of the next one.
    TTestForm form;
    try {
      form.LoadDescriptionText(t.Text, "test form");
      // Reached only if no error was thrown, so a faulty text that loads counts as a failure.
      ADD_FAILURE() << "loaded";
    } catch (const ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(t.Message), std::string::npos) << e.what();
      // rfind with position 0 can match only at the start, so this demands that the message opens
      // with the source name passed to the load, followed by a line number.
      EXPECT_EQ(std::string(e.what()).rfind("test form line ", 0), 0u) << e.what();
    }
  }
}

// A stored description is parsed once and its pictures read once; every form still gets
// components of its own, and the picture one form draws on stays its own.
TEST_F(FormLoader, FormsOfOneStoredDescriptionShareItsParseButNotTheirDrawing) {
  // A colour that does not occur in SmallPicture, so finding it elsewhere would mean that the
  // drawing had leaked.
  constexpr TColor kDrawn = RGBColor(128, 0, 10);
  // Static, so the text stays valid after the test returns, while the name is still registered.
  static const std::string first = Description();
  RegisterFormResource("TSHAREDTESTFORM", first);
  const auto parsed = ParsedFormResource("TSHAREDTESTFORM");
  ASSERT_NE(parsed, nullptr);
  // Asking twice gives the same parse result, which shows that the text was not parsed again.
  EXPECT_EQ(ParsedFormResource("TSHAREDTESTFORM"), parsed);

  TTestForm a, b;
  a.LoadDescription("TSHAREDTESTFORM");
  b.LoadDescription("TSHAREDTESTFORM");
  TBitmap& aPicture = a.Child<TImage>("Pic").Picture();
  const TBitmap& bPicture = b.Child<TImage>("Pic").Picture();
  EXPECT_NE(&a.Child<TImage>("Pic"), &b.Child<TImage>("Pic"));
  EXPECT_TRUE(aPicture.SharesPixelsWith(bPicture)) << "the picture was read once";
  aPicture.Canvas().Brush.Color = kDrawn;
  // Up to here both forms use the same pixels. Drawing must first give a its own copy; otherwise
  // b, and the form loaded later from the kept parse, would show the new colour instead of blue.
  aPicture.Canvas().FillRect({0, 0, 3, 2});
  EXPECT_EQ(aPicture.Pixel(2, 0), kDrawn);
  EXPECT_EQ(bPicture.Pixel(2, 0), clBlue);
  TTestForm later;
  later.LoadDescription("TSHAREDTESTFORM");
  EXPECT_EQ(later.Child<TImage>("Pic").Picture().Pixel(2, 0), clBlue);
  EXPECT_EQ(later.Child<TImage>("Pic").Picture().TransparentColor(), clLime);

  // Registered anew: the new text counts.
  static std::string second = Description();
  // The 12 characters replaced are the caption between its outer quotes, counting the doubled
  // quote inside as two.
  second.replace(second.find("It''s a test"), 12, "Second");
  RegisterFormResource("TSHAREDTESTFORM", second);
  EXPECT_NE(ParsedFormResource("TSHAREDTESTFORM"), parsed);
  TTestForm renewed;
  renewed.LoadDescription("TSHAREDTESTFORM");
  EXPECT_EQ(renewed.Caption(), "Second");
}

// Keeping the parse does not keep a failure quiet: every form that loads a faulty stored
// description gets the same error.
TEST_F(FormLoader, StoredDescriptionFaultsFailEveryLoad) {
  const std::string good = Description();
  // The number 11 is the length of "Picture = {", so the original digits stay and follow the added
  // zeros.
  static const std::string badPicture = [&] {
    std::string s = good;
    return s.replace(s.find("Picture = {"), 11, "Picture = {0000");
  }();
  static const std::string badSyntax = good + "object";
  RegisterFormResource("TBADPICTUREFORM", badPicture);
  RegisterFormResource("TBADSYNTAXFORM", badSyntax);
  const struct {
    const char* Name;
    const char* Message;
  } cases[] = {{"TBADPICTUREFORM", "bad picture: not a Windows bitmap file"},
               {"TBADSYNTAXFORM", "unexpected text after the final 'end'"}};
  for (const auto& c : cases) {
    // The second attempt is the important one: it meets whatever the first load left stored and
    // still has to fail with the same message.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(std::string(c.Name) + " attempt " + std::to_string(attempt));
      TTestForm form;
      try {
        form.LoadDescription(c.Name);
        ADD_FAILURE() << "loaded";
      } catch (const ELoadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        // For a stored description the resource name takes the place of the source name in front
        // of the line number.
        EXPECT_EQ(std::string(e.what()).rfind(std::string(c.Name) + " line ", 0), 0u) << e.what();
      }
    }
  }
}

TEST_F(FormLoader, MissingStoredDescriptionIsALoadError) {
  TTestForm form;
  try {
    form.LoadDescription("TNOSUCHFORM");
    ADD_FAILURE() << "loaded";
  } catch (const ELoadError& e) {
    EXPECT_NE(std::string(e.what()).find("TNOSUCHFORM"), std::string::npos);
  }
  // Asking for a component that does not exist throws the same error type, so callers of Child get
  // a valid reference or an exception.
  EXPECT_THROW(form.Child<TImage>("Nothing"), ELoadError);
}

}  // namespace
