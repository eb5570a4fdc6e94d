// The memory window system that hosts without native windows embed forms in.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <vector>

#include "FormProbe.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

using probe::TEvent;

// Puts a 10 by 8 form at (5, 4) in a 30 by 20 host window, with a knob over form pixels 2 to 5 in
// both directions. The host's pixels start as 0xABCDEF, a colour the form does not use, so
// untouched pixels can be told apart.
class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Width = 30;
    window.Height = 20;
    window.Pixels = pixels.data();
    probe::Sized(form, 10, 8, clBlue);
    knob = probe::Add(form, log, "knob", {2, 2, 6, 6}, clRed);
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(&window));
    form.SetBounds(5, 4, 10, 8);
    form.SetVisible(true);
  }

  // Members are destroyed in reverse order, so pixels and window have to stand before form: a form
  // that goes away still empties the entry points in window.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(30 * 20, 0xABCDEF);
  QuorvelHeadlessWindow window{};
  TForm form{nullptr};
  std::vector<TEvent> log;
  probe::TProbe* knob = nullptr;
};

TEST_F(HeadlessWindow, EmbeddingFillsTheEntryPointsAndTheHandleIsTheFormsWindow) {
  ASSERT_NE(window.Pump, nullptr);
  ASSERT_NE(window.Mouse, nullptr);
  EXPECT_EQ(window.Embedded, reinterpret_cast<void*>(form.Handle()));
  EXPECT_TRUE(form.HandleAllocated());
}

TEST_F(HeadlessWindow, PumpPresentsTheFormAtItsPlace) {
  window.Pump(&window);
  // Pixels are stored row by row, at y * 30 + x. Form pixel (0, 0) is host pixel (5, 4), and the
  // knob's corner (2, 2) is host pixel (7, 6).
  EXPECT_EQ(pixels[4 * 30 + 5], clBlue);
  EXPECT_EQ(pixels[(4 + 2) * 30 + 5 + 2], clRed);
  EXPECT_EQ(pixels[(4 + 7) * 30 + 5 + 9], clBlue);
  EXPECT_EQ(pixels[3 * 30 + 5], 0xABCDEFu) << "outside the form the host's pixels stay";
  EXPECT_EQ(pixels[(4 + 8) * 30 + 5], 0xABCDEFu);

  knob->SetFill(clLime);
  EXPECT_EQ(pixels[(4 + 2) * 30 + 5 + 2], clRed) << "nothing reaches the host before it pumps";
  window.Pump(&window);
  EXPECT_EQ(pixels[(4 + 2) * 30 + 5 + 2], clLime);

  form.SetBounds(25, 15, 10, 8);  // partly outside the host's window: clipped
  window.Pump(&window);
  // Columns 25 to 29 and rows 15 to 19 remain inside. Host (25, 19) is form pixel (0, 4), left of
  // the knob; host (29, 19) is (4, 4), on it.
  EXPECT_EQ(pixels[19 * 30 + 25], clBlue);
  EXPECT_EQ(pixels[19 * 30 + 29], clLime);
}

TEST_F(HeadlessWindow, MouseInWindowCoordinatesWithCaptureDuringLeftDrags) {
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 5 + 3, 4 + 3);
  window.Mouse(&window, QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, 0, 0);  // outside the form
  window.Mouse(&window, QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, 29, 19);
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_RIGHT, 29, 19);  // no capture: dropped
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].What, "down");
  EXPECT_EQ(log[0].X, 1);
  EXPECT_EQ(log[1].What, "move");
  // Host (0, 0) less the form's (5, 4) and the knob's (2, 2) gives (-7, -6).
  EXPECT_EQ(log[1].X, -7);
  EXPECT_EQ(log[1].Y, -6);
  EXPECT_EQ(log[2].What, "up");

  log.clear();
  form.SetEnabled(false);
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 8, 7);
  // Enabled again before hiding, so each state is shown to refuse input by itself.
  form.SetEnabled(true);
  form.SetVisible(false);
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 8, 7);
  EXPECT_TRUE(log.empty()) << "a disabled or hidden form takes no input";
}

TEST_F(HeadlessWindow, FreeingOrReplacingTheFormEmptiesTheEntryPoints) {
  {
    TForm second(nullptr);
    second.SetParentWindow(reinterpret_cast<std::intptr_t>(&window));
    EXPECT_EQ(window.Embedded, reinterpret_cast<void*>(second.Handle()));
  }
  EXPECT_EQ(window.Embedded, nullptr);
  EXPECT_EQ(window.Pump, nullptr);
  EXPECT_EQ(window.Mouse, nullptr);
  form.SetParentWindow(0);  // the first form no longer holds the window: nothing to clear
  EXPECT_EQ(window.Embedded, nullptr);
}

}  // namespace
#endif
