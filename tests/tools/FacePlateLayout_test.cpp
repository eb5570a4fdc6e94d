// The face plate is drawn from the generator's own copy of the form's layout; it must agree with
// the stored form description, or the painted texts and panels drift away from the live controls.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "controls/BrushedMetal.h"
#include "controls/ControlClasses.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "tools/make-pictures/FacePlateLayout.h"

namespace {

// Binary mode keeps picture bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream s;
  s << file.rdbuf();
  return s.str();
}

// The description with each quoted picture file name replaced by the committed file's bytes.
std::string PackedDescription() {
  std::string text = ReadFile(QUORVEL_EDITOR_FORM);
  // Each search restarts at the beginning. It ends because a replaced name leaves only braces and
  // hex digits, which cannot match again.
  for (std::size_t at = text.find(".bmp'"); at != std::string::npos; at = text.find(".bmp'")) {
    const std::size_t open = text.rfind('\'', at);
    // With the opening quote at 10 and ".bmp'" found at 16, the length is 16 + 4 - 10 - 1 = 9, as
    // in iKnob.bmp without its quotes.
    const std::string name = text.substr(open + 1, at + 4 - open - 1);
    std::string hex;
    // Unsigned, so that the shift below gives 0 to 15; a negative char would index before the
    // digits. The byte 'B' becomes "42".
    for (unsigned char b : ReadFile(std::string(QUORVEL_PICTURES_DIR) + "/" + name)) {
      static const char* digits = "0123456789ABCDEF";
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    // The replaced range includes both quotes, so the braces stand in their place.
    text.replace(open, at + 5 - open, "{" + hex + "}");
  }
  // The editor's form class is not linked here; a plain form reads the same description.
  text.replace(text.find(": TQuorvelEditForm"), 18, ": TForm");
  return text;
}

// Loads the description once and shares the form among all tests here, which only read it and so
// do not depend on their order.
class StoredForm : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterControlClasses();
    form = std::make_unique<TForm>(nullptr);
    // The handlers do nothing: they give the event names something to refer to, while the tests
    // look only at stored properties.
    for (const char* h : {"FormCreate", "rkCutoffChange", "rkDelayChange", "rkDepthChange", "rkRateChange",
                          "rkFeedbackChange", "rkMixChange", "rbBassModeChange", "rbLoFiChange", "rbModeChange",
                          "rbMonoLEDChange", "LogoImageClick"})
      form->RegisterHandler(h, [](TObject*) {});
    form->LoadDescriptionText(PackedDescription(), "QuorvelEditForm.txt");
  }
  // Frees the form when the suite ends instead of leaving it to the destruction of statics at
  // exit.
  static void TearDownTestSuite() { form.reset(); }
  static std::unique_ptr<TForm> form;
};
std::unique_ptr<TForm> StoredForm::form;

// A box holds a size while TRect holds the far edges: left 23, top 6, 513 by 41 becomes 23, 6,
// 536, 47.
void ExpectBounds(const TControl& c, const layout::Box& b, const std::string& what) {
  EXPECT_EQ(c.BoundsRect(), (TRect{b.left, b.top, b.left + b.width, b.top + b.height})) << what;
}

TEST_F(StoredForm, SurfacesLieWhereTheFacePlateShowsThem) {
  ExpectBounds(form->Child<TBrushedMetal>("BrushedMetal"), layout::kBrushedMetal, "BrushedMetal");
  for (const layout::Panel& p : layout::kPanels) {
    const auto& panel = form->Child<TPaintedPanel>(std::string(p.name));
    ExpectBounds(panel, p.stored, std::string(p.name));
    // The face plate already shows the panel's art, so the control itself must stay hidden.
    EXPECT_FALSE(panel.Visible()) << p.name;
  }
}

TEST_F(StoredForm, KnobsCarryTheScaleTextsOfTheFacePlate) {
  for (const layout::Knob& k : layout::Knobs()) {
    const auto& knob = form->Child<TRubberKnob>(std::string(k.name));
    ExpectBounds(knob, k.box, std::string(k.name));
    // These two stop the test at the first failure, because the loop below dereferences the list
    // and indexes k.labels by its count.
    ASSERT_NE(knob.Labels(), nullptr) << k.name;
    ASSERT_EQ(knob.Labels()->Count(), static_cast<int>(k.labels.size())) << k.name;
    for (int i = 0; i < knob.Labels()->Count(); ++i) EXPECT_EQ(knob.Labels()->Strings(i), k.labels[i]) << k.name;
    EXPECT_EQ(knob.TextRadius(), 39) << k.name;
    EXPECT_EQ(knob.Colour(), layout::kScaleColour) << k.name;
  }
}

TEST_F(StoredForm, LabelsMatchTheTextsOfTheFacePlate) {
  // A fixed count keeps the loop from passing over an empty or shortened table.
  ASSERT_EQ(layout::LabelOrder().size(), 32u);
  for (const layout::LabelRef& ref : layout::LabelOrder()) {
    const layout::Text& t = layout::Texts()[ref.text];
    // A text and its shadow share one table entry; the shadow's control is found by the suffix on
    // the name.
    const std::string name = std::string(t.name) + (ref.shadow ? "Shadow" : "");
    const auto& label = form->Child<TLabel>(name);
    // A shadow keeps the size of its text and is only moved: left 30 with shadowDx 1 gives 31.
    const layout::Box at{t.box.left + (ref.shadow ? t.shadowDx : 0), t.box.top + (ref.shadow ? t.shadowDy : 0),
                         t.box.width, t.box.height};
    ExpectBounds(label, at, name);
    EXPECT_EQ(label.Caption(), t.text) << name;
    EXPECT_EQ(label.Font().Height, t.height) << name;
    // Weight has no field of its own in the table: height 13 means bold, any other height regular.
    EXPECT_EQ(label.Font().Bold, t.height == 13) << name;
    EXPECT_EQ(label.Font().Color, ref.shadow ? clGray : t.colour) << name;
    EXPECT_EQ(label.WordWrap(), t.wrap) << name;
  }
}

// The labels are created in the order the face plate draws them.
TEST_F(StoredForm, LabelsAreCreatedInTheFacePlatesOrder) {
  std::vector<std::string> stored;
  // Takes the names in the form's own control order and skips whatever is not a label.
  for (int i = 0; i < form->ControlCount(); ++i)
    if (dynamic_cast<TLabel*>(form->Controls(i))) stored.push_back(form->Controls(i)->Name());
  std::vector<std::string> drawn;
  for (const layout::LabelRef& ref : layout::LabelOrder())
    drawn.push_back(std::string(layout::Texts()[ref.text].name) + (ref.shadow ? "Shadow" : ""));
  // Comparing whole lists catches a missing, extra or swapped label, where the lookup by name
  // above would not notice a changed order.
  EXPECT_EQ(stored, drawn);
}

}  // namespace
