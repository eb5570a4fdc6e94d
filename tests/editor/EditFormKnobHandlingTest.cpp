// What a knob does beside its drag, with the pointer coming through the headless window as a
// host's does: the readout plate while it is hovered or dragged (and nothing else on the face
// changes), a wheel notch and a double click, each one gesture through the form's change path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// The form's gestures and the effect's reads, in order.
class TLog : public TQuorvelEffectLink {
 public:
  // One list takes the drag hooks and the effect's reads together, so a test can check their order
  // against each other and not just their counts. The form is held by reference and must outlive
  // the log.
  explicit TLog(TQuorvelEditForm& form) : FForm(form) {
    form.SetEffect(this);
    form.OnKnobDragBegins = [this](TParamIndex i) { Whats.push_back("begins " + Name(i)); };
    form.OnKnobDragEnds = [this](TParamIndex i) { Whats.push_back("ends " + Name(i)); };
  }
  // Both lambdas capture this, so they have to be taken off the form before the log dies, or a
  // later drag would call into a destroyed object.
  ~TLog() {
    FForm.OnKnobDragBegins = nullptr;
    FForm.OnKnobDragEnds = nullptr;
    FForm.SetEffect(nullptr);
  }
  // A copy would share the form, and its destructor would unhook the original while that was still
  // in use.
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;
  void ReadEditorValues() override { Whats.push_back("read"); }
  std::vector<std::string> Whats;

 private:
  static std::string Name(TParamIndex i) {
    return std::string(QuorvelParams[static_cast<std::size_t>(i)].CommandLineName);
  }
  TQuorvelEditForm& FForm;
};

using W = std::vector<std::string>;

class KnobHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sized before data() is taken below; a later resize could move the buffer and leave the
    // window drawing into freed memory.
    pixels.resize(static_cast<std::size_t>(form.Width() * form.Height()));
    window.Width = form.Width();
    window.Height = form.Height();
    window.Pixels = pixels.data();
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(&window), CreateHeadlessBackend);
    form.SetVisible(true);
  }
  // Positions are in window pixels. For the wheel actions the button argument carries the notch
  // count instead, negative for the other direction.
  void Mouse(int action, int button, TPoint p) { window.Mouse(&window, action, button, p.X, p.Y); }
  // A point on the knob's face, off its centre (where the dot may be).
  static TPoint On(const TRubberKnob& knob) {
    // Centre() is relative to the knob, so its place on the form is added to get window
    // coordinates.
    return {knob.Left() + knob.Centre().X + 3, knob.Top() + knob.Centre().Y - 12};
  }
  // On the face plate, away from every control.
  TPoint Nowhere() const { return {form.Width() / 2, 4}; }
  // Returns a copy, because the window keeps drawing into the same buffer and an earlier frame
  // must stay as it was for comparison.
  std::vector<std::uint32_t> Frame() {
    window.Pump(&window);
    return pixels;
  }
  // The pixels that differ between two frames, as a rectangle.
  TRect Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) const {
    // Starts inside out, so identical frames leave Right below Left, an empty rectangle. Right and
    // Bottom are exclusive: a single differing pixel at (10, 20) gives {10, 20, 11, 21}.
    TRect r{form.Width(), form.Height(), 0, 0};
    for (int y = 0; y < form.Height(); ++y) {
      for (int x = 0; x < form.Width(); ++x) {
        const std::size_t i = static_cast<std::size_t>(y * form.Width() + x);
        if (a[i] == b[i]) continue;
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
             std::max(r.Bottom, y + 1)};
      }
    }
    return r;
  }

  // Declaration order matters: the log is destroyed first, while the form still exists, and the
  // form goes before the window and the pixels it was attached to.
  QuorvelHeadlessWindow window{};
  std::vector<std::uint32_t> pixels;
  TQuorvelEditForm form{nullptr};
  TLog log{form};
};

TEST_F(KnobHandling, HoveringAKnobShowsItsValueOnAPlateThatGoesWhenThePointerLeaves) {
  const struct {
    TRubberKnob* TQuorvelEditForm::*Knob;
    TParamIndex Index;
    float Stored;
    const char* Shown;
  } cases[] = {
      {&TQuorvelEditForm::rkCutoff, piCutoff, 0.25f, "100 Hz"},
      {&TQuorvelEditForm::rkDelay, piDelay, 0.56f, "11.2 ms"},
      {&TQuorvelEditForm::rkRate, piRate, 0.5f, "1.00 Hz"},
      {&TQuorvelEditForm::rkDepth, piDepth, 0.5f, "50 %"},
      {&TQuorvelEditForm::rkFeedback, piFeedback, 0.25f, "25 %"},
      {&TQuorvelEditForm::rkMix, piMix, 1.0f, "100 %"},
  };
  for (const auto& c : cases) {
    TRubberKnob& knob = *(form.*c.Knob);
    SCOPED_TRACE(c.Shown);
    // The value is set before the plain frame is taken, so the knob's turn is in both frames and
    // only the plate can differ.
    form.SetValue(c.Index, c.Stored);
    Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, Nowhere());
    const std::vector<std::uint32_t> plain = Frame();
    ASSERT_FALSE(form.Readout->Visible());

    Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, On(knob));
    ASSERT_TRUE(form.Readout->Visible());
    EXPECT_EQ(form.Readout->Text(), c.Shown);
    const std::vector<std::uint32_t> shown = Frame();
    // Only the plate is drawn, above the knob's picture and inside the form.
    const TRect changed = Changed(plain, shown);
    EXPECT_FALSE(changed.Empty()) << "the plate is drawn";
    // With exclusive edges the last changed pixel is at Right - 1, Bottom - 1. Both corners inside
    // the plate's bounds put the whole changed rectangle inside.
    EXPECT_TRUE(form.Readout->BoundsRect().Contains({changed.Left, changed.Top}));
    EXPECT_TRUE(form.Readout->BoundsRect().Contains({changed.Right - 1, changed.Bottom - 1}));
    EXPECT_LE(form.Readout->Top() + form.Readout->Height(), knob.Top() + knob.Centre().Y);

    Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, Nowhere());
    EXPECT_FALSE(form.Readout->Visible());
    EXPECT_EQ(Frame(), plain) << "the face as it was";
  }
  // Leaving the window takes it away too.
  Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, On(*form.rkDepth));
  ASSERT_TRUE(form.Readout->Visible());
  Mouse(QUORVEL_MOUSE_LEAVE, 0, {0, 0});
  EXPECT_FALSE(form.Readout->Visible());
  // SetValue may add reads of its own, so the log is compared with a list of the same length made
  // up of "read" alone. A single "begins" or "ends" fails it.
  EXPECT_TRUE(log.Whats.empty() || log.Whats == W(log.Whats.size(), "read"))
      << "hovering is no gesture";
}

TEST_F(KnobHandling, ThePlateFollowsADragAndGoesAtAReleaseOffTheKnob) {
  form.SetFeedback(0.25f);
  const TRubberKnob& knob = *form.rkFeedback;
  const TPoint c{knob.Left() + knob.Centre().X, knob.Top() + knob.Centre().Y};
  Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, {c.X - 30, c.Y - 10});
  // Copied, since the plate's text is about to change with the drag.
  const std::string pressed = form.Readout->Text();
  Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, {c.X + 60, c.Y + 5});  // off the knob
  ASSERT_TRUE(form.Readout->Visible()) << "shown while the drag goes on";
  EXPECT_NE(form.Readout->Text(), pressed);
  // The expected text is worked out from the knob's own value, as the value reached depends on
  // where the pointer went.
  EXPECT_EQ(form.Readout->Text(), KnobReadoutText(QuorvelParams[piFeedback], knob.Value()));
  Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, {c.X + 60, c.Y + 5});
  EXPECT_FALSE(form.Readout->Visible());
}

TEST_F(KnobHandling, AWheelNotchStepsTheValueInOneGesture) {
  form.SetFeedback(0.25f);
  // Half a step below the top, so that one notch up would reach 1.005 and has to be held at 1.
  form.SetMix(0.995f);
  log.Whats.clear();
  Mouse(QUORVEL_MOUSE_WHEEL, 1, On(*form.rkFeedback));
  EXPECT_EQ(log.Whats, (W{"begins feedback", "read", "ends feedback"}));
  // A notch is worth 0.01, so 0.25 becomes 0.26. Three notches back give 0.23, and two fine
  // notches of 0.001 give 0.232.
  EXPECT_FLOAT_EQ(form.Value(piFeedback), 0.26f);
  EXPECT_EQ(form.Readout->Text(), "26 %") << "the plate shows the step";
  Mouse(QUORVEL_MOUSE_WHEEL, -3, On(*form.rkFeedback));
  EXPECT_FLOAT_EQ(form.Value(piFeedback), 0.23f);
  Mouse(QUORVEL_MOUSE_WHEEL_FINE, 2, On(*form.rkFeedback));
  EXPECT_FLOAT_EQ(form.Value(piFeedback), 0.232f);
  Mouse(QUORVEL_MOUSE_WHEEL, 1, On(*form.rkMix));
  EXPECT_EQ(form.Value(piMix), 1.0f) << "held at the end";
  EXPECT_FALSE(form.Dragged()) << "no gesture left open";

  // A knob that Haas holds takes no step.
  form.SetChannelMode(cmHaas);
  log.Whats.clear();
  Mouse(QUORVEL_MOUSE_WHEEL, 1, On(*form.rkFeedback));
  EXPECT_TRUE(log.Whats.empty());
  // Haas shows feedback as 0 whatever was set before, and the wheel must not move it from there.
  EXPECT_EQ(form.Value(piFeedback), 0.0f);
}

TEST_F(KnobHandling, ADoubleClickReturnsTheKnobToItsDefault) {
  form.SetDelay(0.9f);
  log.Whats.clear();
  const TPoint p = On(*form.rkDelay);
  for (int i = 0; i < 2; ++i) {
    Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, p);
    Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, p);
  }
  EXPECT_EQ(form.Value(piDelay), QuorvelParams[piDelay].Default);
  // The first press is an ordinary drag that turns the knob to the pointer, the second brings the
  // default. Each is a full gesture with one read between its begin and end.
  EXPECT_EQ(log.Whats,
            (W{"begins delay", "read", "ends delay", "begins delay", "read", "ends delay"}));
  // Two single presses apart are two drags, not a double click.
  const TPoint far{p.X + 20, p.Y};
  Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, far);
  Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, far);
  // Kept to show that the next press, 20 pixels away, turned the knob afresh: the value must
  // differ from this one as well as from the default.
  const float turned = form.Value(piDelay);
  Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, p);
  Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, p);
  EXPECT_NE(form.Value(piDelay), QuorvelParams[piDelay].Default);
  EXPECT_NE(form.Value(piDelay), turned);
}

}  // namespace
