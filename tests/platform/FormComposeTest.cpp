/*
 * Checks which parts of a form are redrawn into its back buffer, and in which order. Changes to
 * controls add dirty rectangles to the form, and ComposePending paints the form's colour and the
 * visible controls that meet those rectangles, then leaves none pending. The probes write their
 * paint events to a shared log, read through Painted, while Mark and TouchedArea reveal the pixels
 * a composition wrote. The fixture composes once and clears the log, so its tests start with
 * nothing pending.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FormProbe.h"

namespace {

using probe::TEvent;

constexpr TColor kSentinel = RGBColor(1, 2, 3);

// Keeps only the paint events, in log order, so other events the probes record do not disturb the
// comparisons.
std::vector<std::string> Painted(const std::vector<TEvent>& log) {
  std::vector<std::string> names;
  for (const TEvent& e : log)
    if (e.What == "paint") names.push_back(e.Who);
  return names;
}

// Marks every pixel of the back buffer, so that a later composition shows what it touched.
void Mark(TForm& form) {
  TBitmap& b = form.BackBuffer();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, kSentinel);
}

// Returns the bounding box of the changed pixels, so untouched gaps inside it do not show.
// Starting from an empty rectangle works because Union with an empty one yields the other. The
// cast is there because BackBuffer is called on a non-const form.
TRect TouchedArea(const TForm& form) {
  TRect touched;
  const TBitmap& b = const_cast<TForm&>(form).BackBuffer();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != kSentinel) touched = touched.Union({x, y, x + 1, y + 1});
  return touched;
}

// back and front overlap in (20, 20, 40, 40), apart touches neither, and hidden spans the whole
// form, so painting it by mistake would show anywhere.
class FormCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Sized(form, 80, 60, clBlue);
    back = probe::Add(form, log, "back", {0, 0, 40, 40}, clRed);
    front = probe::Add(form, log, "front", {20, 20, 60, 60}, clLime);
    hidden = probe::Add(form, log, "hidden", {0, 0, 80, 60}, clWhite);
    hidden->SetVisible(false);
    apart = probe::Add(form, log, "apart", {70, 0, 80, 10}, clGray);
    // Adding and hiding controls leaves rectangles pending; without this composition they would
    // mix with those a test creates.
    form.ComposePending();
    log.clear();
  }

  TForm form{nullptr};
  std::vector<TEvent> log;
  probe::TProbe *back = nullptr, *front = nullptr, *hidden = nullptr, *apart = nullptr;
};

TEST_F(FormCompose, WholeFormPaintsVisibleControlsInCreationOrderOverTheFormColour) {
  form.InvalidateRect(form.ClientRect());
  form.ComposePending();
  EXPECT_EQ(Painted(log), (std::vector<std::string>{"back", "front", "apart"}));
  const TBitmap& b = form.BackBuffer();
  EXPECT_EQ(b.Pixel(5, 5), clRed);
  EXPECT_EQ(b.Pixel(30, 30), clLime) << "the later control is drawn over the earlier one";
  EXPECT_EQ(b.Pixel(5, 55), clBlue) << "the form's colour where no control lies";
  EXPECT_EQ(b.Pixel(75, 5), clGray);
}

TEST_F(FormCompose, InvalidatingOneControlRecomposesOnlyItsRectangle) {
  Mark(form);
  apart->Invalidate();
  EXPECT_EQ(form.PendingRects(), (std::vector<TRect>{{70, 0, 80, 10}}));
  EXPECT_EQ(form.ComposePending(), (TRect{70, 0, 80, 10}));
  EXPECT_EQ(Painted(log), (std::vector<std::string>{"apart"}));
  EXPECT_EQ(TouchedArea(form), (TRect{70, 0, 80, 10}));
  EXPECT_TRUE(form.PendingRects().empty());
}

TEST_F(FormCompose, OverlappingControlsPaintClippedToTheDirtyArea) {
  Mark(form);
  form.InvalidateRect({30, 30, 35, 35});  // where front covers back
  form.ComposePending();
  EXPECT_EQ(Painted(log), (std::vector<std::string>{"back", "front"}));
  EXPECT_EQ(TouchedArea(form), (TRect{30, 30, 35, 35}))
      << "each paint is clipped to the dirty rectangle";
  EXPECT_EQ(form.BackBuffer().Pixel(32, 32), clLime);
}

TEST_F(FormCompose, MovingAControlRecomposesItsOldAndNewPlace) {
  Mark(form);
  // SetBounds takes left, top, width and height, so the new place is (70, 40, 80, 50). The touched
  // box spans both places, and only the sentinel at row 25 proves that they were composed
  // separately.
  apart->SetBounds(70, 40, 10, 10);
  form.ComposePending();
  EXPECT_EQ(TouchedArea(form), (TRect{70, 0, 80, 50}));
  EXPECT_EQ(form.BackBuffer().Pixel(75, 5), clBlue);
  EXPECT_EQ(form.BackBuffer().Pixel(75, 45), clGray);
  EXPECT_EQ(form.BackBuffer().Pixel(75, 25), kSentinel)
      << "between the two places nothing was dirty";
}

TEST_F(FormCompose, OverlappingInvalidationsMergeAndSeparateOnesStaySeparate) {
  form.InvalidateRect({0, 0, 10, 10});
  // This meets the first rectangle in (5, 5, 10, 10), so both become their union (0, 0, 15, 15),
  // which even includes corners neither one covered.
  form.InvalidateRect({5, 5, 15, 15});
  form.InvalidateRect({50, 50, 55, 55});
  EXPECT_EQ(form.PendingRects(), (std::vector<TRect>{{0, 0, 15, 15}, {50, 50, 55, 55}}));
  form.InvalidateRect({-10, -10, 200, -1});  // outside the client area
  EXPECT_EQ(form.PendingRects().size(), 2u);
}

TEST_F(FormCompose, HiddenControlsNeitherPaintNorInvalidate) {
  hidden->Invalidate();
  EXPECT_TRUE(form.PendingRects().empty());
  hidden->SetBounds(1, 1, 5, 5);
  EXPECT_TRUE(form.PendingRects().empty());
  // Its canvas exists but draws nothing.
  hidden->Canvas().Brush.Color = clWhite;
  // Were the control visible, this would cover (1, 1, 6, 6) of the form, including the pixel
  // checked next, which keeps the red of back.
  hidden->Canvas().FillRect({0, 0, 5, 5});
  EXPECT_EQ(form.BackBuffer().Pixel(2, 2), clRed);

  hidden->SetVisible(true);
  EXPECT_EQ(form.PendingRects(), (std::vector<TRect>{{1, 1, 6, 6}}));
  // The area stays dirty after hiding, as what lies beneath has to be painted again; only back is
  // there to do it.
  hidden->SetVisible(false);
  form.ComposePending();
  EXPECT_EQ(Painted(log), (std::vector<std::string>{"back"}));
}

TEST_F(FormCompose, RepaintComposesAtOnceAndDirectDrawingNeedsNoComposing) {
  apart->Fill = clWhite;  // without the setter: nothing invalidated
  apart->Repaint();
  EXPECT_EQ(Painted(log), (std::vector<std::string>{"apart"}));
  EXPECT_EQ(form.BackBuffer().Pixel(75, 5), clWhite);
  EXPECT_TRUE(form.PendingRects().empty());

  // Drawing through the canvas outside composition (an immediate paint) lands in the back
  // buffer, clipped to the control, and leaves nothing to compose.
  front->Canvas().Brush.Color = clBlack;
  // The huge rectangle reaches past front on all sides, so the red pixel at (15, 15) shows the
  // clip at work.
  front->Canvas().FillRect({-100, -100, 100, 100});
  EXPECT_EQ(form.BackBuffer().Pixel(25, 25), clBlack);
  EXPECT_EQ(form.BackBuffer().Pixel(15, 15), clRed);
  EXPECT_TRUE(form.PendingRects().empty());
}

// The second call changes nothing, so three calls give two notices; their equal rectangles merge
// into one.
TEST_F(FormCompose, EnabledChangeNotifiesOncePerChange) {
  front->SetEnabled(false);
  front->SetEnabled(false);
  front->SetEnabled(true);
  EXPECT_EQ(front->EnabledNotices, 2);
  EXPECT_EQ(form.PendingRects(), (std::vector<TRect>{{20, 20, 60, 60}}))
      << "the default notice invalidates";
}

// A control that does something to its neighbours while it paints, as a knob places its dot.
class TBusyPainter : public probe::TProbe {
 public:
  using TProbe::TProbe;
  // Runs after the base Paint has logged its event, which puts "busy" ahead of whatever the action
  // causes to be painted.
  std::function<void()> WhilePainting;
  void Paint() override {
    TProbe::Paint();
    if (WhilePainting) WhilePainting();
  }
};

TEST_F(FormCompose, WorkRequestedWhilePaintingIsComposedInTheSamePass) {
  auto* busy = new TBusyPainter(&form);
  busy->SetName("busy");
  busy->Log = &log;
  busy->SetBounds(0, 45, 10, 10);
  busy->SetParent(&form);
  struct TCase {
    const char* Name;
    std::function<void()> Action;
  } cases[] = {
      {"moving a neighbour", [&] { apart->SetBounds(70, 40, 10, 10); }},
      {"repainting a neighbour", [&] { apart->Repaint(); }},
  };
  // The order of the cases matters: the second one repaints apart at the place the first moved it
  // to, and the pixel checks rely on that. In the first case the old place is dirty too, but apart
  // no longer lies there, so it is logged once.
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    busy->WhilePainting = t.Action;
    busy->Invalidate();
    log.clear();
    form.ComposePending();
    busy->WhilePainting = nullptr;
    EXPECT_TRUE(form.PendingRects().empty());
    EXPECT_EQ(Painted(log), (std::vector<std::string>{"busy", "apart"}));
    EXPECT_EQ(form.BackBuffer().Pixel(75, 45), clGray);
    EXPECT_EQ(form.BackBuffer().Pixel(75, 5), clBlue);
  }
}

TEST(FormSize, ClientSizeSizesTheBackBufferAndAlClientControlsFollow) {
  TForm form(nullptr);
  std::vector<TEvent> log;
  auto* fill = probe::Add(form, log, "fill", {3, 3, 10, 10});
  // Aligning replaces the bounds given above, and each later size change has to resize the control
  // again.
  fill->SetAlign(TAlign::alClient);
  form.SetClientWidth(560);
  form.SetClientHeight(285);
  EXPECT_EQ(form.BackBuffer().Width(), 560);
  EXPECT_EQ(form.BackBuffer().Height(), 285);
  EXPECT_EQ(fill->BoundsRect(), (TRect{0, 0, 560, 285}));
  EXPECT_EQ(form.PendingRects(), (std::vector<TRect>{{0, 0, 560, 285}}));
  EXPECT_FALSE(form.Visible()) << "a new form starts hidden";
}

}  // namespace
