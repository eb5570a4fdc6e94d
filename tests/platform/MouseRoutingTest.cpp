/*
 * Feeds mouse and wheel input into a form that holds three probes and checks which probe hears of
 * it, in what order and in whose coordinates. The probes append to one shared log, which is
 * flattened to a string for comparison, or read entry by entry where the double-click mark
 * matters. A left press captures the pointer until the release, so the drag cases follow that
 * state from press to release. The image case counts calls of a click handler instead.
 */
#include <gtest/gtest.h>

#include "FormProbe.h"
#include "platform/Image.h"

namespace {

using probe::TEvent;

// Each entry ends with a space, so expected strings do too: "a:down(5,5) a:click ". Paints are
// left out because they depend on redrawing, not on routing.
std::string Trace(const std::vector<TEvent>& log) {
  std::string s;
  for (const TEvent& e : log) {
    if (e.What == "paint") continue;
    s += e.Who + ":" + e.What;
    // A click is logged at 0,0, which says nothing about the pointer, so its coordinates are not
    // shown.
    if (e.What != "click") s += "(" + std::to_string(e.X) + "," + std::to_string(e.Y) + ")";
    s += " ";
  }
  return s;
}

class MouseRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Sized(form, 100, 100);
    // b overlaps the right half of a; c lies apart.
    a = probe::Add(form, log, "a", {10, 10, 50, 50});
    // The overlap of a and b is x 30 to 50, y 10 to 50. Since b is added after a, it lies on top
    // there.
    b = probe::Add(form, log, "b", {30, 10, 70, 50});
    c = probe::Add(form, log, "c", {10, 60, 30, 80});
  }
  // A left click on a probe yields three log entries: down, up and click. Cases that index into
  // the log rely on this.
  void Click(TMouseButton button, int x, int y) {
    form.MouseInput(TMouseAction::maDown, button, 0, x, y);
    form.MouseInput(TMouseAction::maUp, button, 0, x, y);
  }

  TForm form{nullptr};
  std::vector<TEvent> log;
  probe::TProbe *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(MouseRouting, TopmostControlUnderThePointerTakesThePressInItsOwnCoordinates) {
  struct TCase {
    const char* Name;
    bool BVisible, BEnabled;
    std::string Expected;
  } cases[] = {
      {"later control on top", true, true, "b:down(5,5) b:up(5,5) b:click "},
      {"disabled control lets input through", true, false, "a:down(25,5) a:up(25,5) a:click "},
      {"hidden control lets input through", false, true, "a:down(25,5) a:up(25,5) a:click "},
  };
  // The point (35,15) lies in both a and b: it is (5,5) from b's corner and (25,5) from a's, so
  // the coordinates also show who was meant.
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    // Both flags are set in every case, so none inherits the state the one before it left on b.
    b->SetVisible(t.BVisible);
    b->SetEnabled(t.BEnabled);
    log.clear();
    Click(TMouseButton::mbLeft, 35, 15);
    EXPECT_EQ(Trace(log), t.Expected);
  }
}

TEST_F(MouseRouting, NoControlUnderThePointerMeansNothingIsDelivered) {
  Click(TMouseButton::mbLeft, 90, 90);
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 95, 95);
  EXPECT_EQ(Trace(log), "");
}

TEST_F(MouseRouting, LeftDragKeepsGoingToThePressedControlOutsideIt) {
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, 15, 15);
  // While a holds the capture, coordinates stay relative to its corner at (10,10) and are not
  // clamped: (65,70) arrives as (55,60), and (-20,150) as (-30,140).
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, 65, 70);  // over b, then c
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, 15, 75);
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, -20,
                  150);  // outside the form
  EXPECT_EQ(form.CaptureControl(), a);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, -20, 150);
  EXPECT_EQ(
      Trace(log),
      "a:down(5,5) a:move(55,60) a:move(5,65) a:move(-30,140) a:up(-30,140) ");  // no click outside
  EXPECT_EQ(form.CaptureControl(), nullptr);

  log.clear();
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 15, 65);
  EXPECT_EQ(Trace(log), "c:move(5,5) ") << "after the release moves follow the pointer again";
}

TEST_F(MouseRouting, OtherButtonsDeliverPressAndReleaseToTheControlUnderThePointer) {
  // Only the left button captures. The release at (15,65) therefore goes to c, although a got the
  // press.
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbRight, ssRight, 15, 15);
  EXPECT_EQ(form.CaptureControl(), nullptr);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbRight, 0, 15, 65);
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbMiddle, ssMiddle, 15, 65);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbMiddle, 0, 15, 65);
  EXPECT_EQ(Trace(log), "a:down(5,5) c:up(5,5) c:down(5,5) c:up(5,5) ") << "and never click";
}

TEST_F(MouseRouting, ControlFreedDuringItsDragReleasesTheCapture) {
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, 15, 15);
  // The form must forget a here, or the next move would be sent to a deleted object. With the
  // capture gone, input goes to c under the pointer even though the left button still counts as
  // held.
  delete a;
  EXPECT_EQ(form.CaptureControl(), nullptr);
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, 15, 65);
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, 15, 65);
  EXPECT_EQ(Trace(log), "a:down(5,5) c:move(5,5) c:up(5,5) ");
}

TEST(ImageClick, OnClickFiresForALeftClickOnly) {
  TForm form(nullptr);
  probe::Sized(form, 50, 50);
  auto* image = new TImage(&form);
  image->SetBounds(0, 0, 20, 20);
  image->SetParent(&form);
  int clicks = 0;
  TObject* sender = nullptr;
  image->OnClick = [&](TObject* s) {
    ++clicks;
    sender = s;
  };
  for (TMouseButton b : {TMouseButton::mbRight, TMouseButton::mbMiddle, TMouseButton::mbLeft}) {
    form.MouseInput(TMouseAction::maDown, b, 0, 5, 5);
    // The release is a pixel away from the press: a click needs both on the image, not at the same
    // point.
    form.MouseInput(TMouseAction::maUp, b, 0, 6, 6);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sender, image);
}

// A second left press soon after the first, on the same control and near where it was, comes as
// a double click's; a pair's third starts again, and a press elsewhere or on another control is a
// first.
TEST_F(MouseRouting, ASecondPressSoonAndNearIsADoubleClick) {
  const struct {
    const char* Name;
    TPoint First, Second;
    bool Double;
  } cases[] = {
      {"same place", {15, 15}, {15, 15}, true},
      {"a few pixels off", {15, 15}, {18, 12}, true},
      {"too far", {15, 15}, {25, 15}, false},
      {"another control", {15, 15}, {15, 65}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    log.clear();
    Click(TMouseButton::mbLeft, c.First.X, c.First.Y);
    Click(TMouseButton::mbLeft, c.Second.X, c.Second.Y);
    // Two clicks of three entries each: log[3] is the second press, and log[6] below will be the
    // third.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_FALSE(log[0].Double);
    EXPECT_EQ(log[3].Double, c.Double);
    // If the second press completed a pair, the third begins a new one. If it did not, it was
    // itself a first press, and the third at the same place pairs with it; hence the negation.
    Click(TMouseButton::mbLeft, c.Second.X, c.Second.Y);
    EXPECT_EQ(log[6].Double, !c.Double) << "a pair's third press starts a new pair";
    Click(TMouseButton::mbLeft, 45, 95);  // nowhere: the next case starts afresh
  }
}

// The control under the pointer hears of the pointer coming and going, and of the wheel; a
// disabled one is passed over, as for presses.
TEST_F(MouseRouting, ThePointersComingLeavingAndTheWheelReachTheControlUnderIt) {
  std::vector<TEvent> hover;
  for (probe::TProbe* p : {a, b, c}) p->HoverLog = &hover;
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 15, 15);
  // A move within the same control brings no second enter.
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 16, 16);
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 35, 15);
  form.MouseWheelInput(0, -2, 35, 15);
  // The wheel at (15,65) first makes b lose the pointer and c gain it, then c gets the notch.
  form.MouseWheelInput(0, 1, 15, 65);  // the wheel moves the pointer's place too
  form.MouseLeaveInput();
  // With b disabled, the same point (35,15) now reaches a beneath it.
  b->SetEnabled(false);
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, 0, 35, 15);
  form.MouseWheelInput(0, 1, 35, 15);
  std::string trace;
  for (const TEvent& e : hover)
    trace += e.Who + ":" + e.What + (e.What == "wheel" ? std::to_string(e.X) : "") + " ";
  EXPECT_EQ(trace,
            "a:enter a:leave b:enter b:wheel-2 b:leave c:enter c:wheel1 c:leave a:enter a:wheel1 ");
}

}  // namespace
