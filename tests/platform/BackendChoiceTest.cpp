// The host picks a form's window backend when it hands over its parent window: the headless one
// on every platform, or the platform's default, replacing whatever the form had before.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "FormProbe.h"
#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

using probe::TEvent;

class BackendChoice : public ::testing::Test {
 protected:
  // The window is 12 by 10 and the form only 10 by 8, so a row in the pixel buffer is 12 long: the
  // tests find form pixel (3,3), inside the knob, at index 3 * 12 + 3 = 39.
  void SetUp() override {
    window.Width = 12;
    window.Height = 10;
    window.Pixels = pixels.data();
    probe::Sized(form, 10, 8, clBlue);
    knob = probe::Add(form, log, "knob", {2, 2, 6, 6}, clRed);
    // The parent handle is the address of the fixture's window struct cast to an integer, which
    // the headless backend fills in with its Embedded, Pump and Mouse entries.
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(&window), CreateHeadlessBackend);
    form.SetVisible(true);
  }

  // Members are destroyed in reverse order, so the form goes first, while the window it is
  // embedded in and that window's pixels still exist.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(12 * 10, 0);
  QuorvelHeadlessWindow window{};
  TForm form{nullptr};
  std::vector<TEvent> log;
  probe::TProbe* knob = nullptr;
};

TEST_F(BackendChoice, HeadlessPickedByTheHostOnEveryPlatform) {
  ASSERT_NE(window.Pump, nullptr);
  EXPECT_EQ(window.Embedded, reinterpret_cast<void*>(form.Handle()));
  window.Pump(&window);
  EXPECT_EQ(pixels[0], clBlue);
  EXPECT_EQ(pixels[3 * 12 + 3], clRed);
  // Emptied so that the count of three covers this press and release alone.
  log.clear();
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 3, 3);
  window.Mouse(&window, QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, 3, 3);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].What, "down");
  EXPECT_EQ(log[2].What, "click");

  knob->SetFill(clLime);
  form.Idle();  // the form's idle call is the host's pump
  EXPECT_EQ(pixels[3 * 12 + 3], clLime);
}

TEST_F(BackendChoice, ANewBackendTakesTheFormFromTheOldOne) {
  // Pressed without a release, so the knob still holds the capture when the backend is replaced.
  window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 3, 3);
  ASSERT_EQ(form.CaptureControl(), knob);
  QuorvelHeadlessWindow other{};
  form.SetParentWindow(reinterpret_cast<std::intptr_t>(&other), CreateHeadlessBackend);
  EXPECT_EQ(window.Embedded, nullptr) << "the old backend let go of its window";
  EXPECT_EQ(window.Pump, nullptr);
  EXPECT_EQ(other.Embedded, reinterpret_cast<void*>(form.Handle()));
  EXPECT_EQ(form.CaptureControl(), nullptr) << "a drag does not survive its window";

  form.SetParentWindow(0, CreateWindowBackend);  // the platform's default, not yet in a window
  EXPECT_EQ(other.Embedded, nullptr);
  EXPECT_FALSE(form.HandleAllocated());
}

TEST_F(BackendChoice, ABackendThatCannotBeMadeLeavesTheFormWhereItWas) {
  const auto failing = [](TForm&) -> std::unique_ptr<TWindowBackend> {
    throw std::runtime_error("no display");
  };
  EXPECT_THROW(form.SetParentWindow(1, failing), std::runtime_error);
  EXPECT_EQ(window.Embedded, reinterpret_cast<void*>(form.Handle()));
  // The new fill reaching the pixels through the old window's pump shows that the earlier backend
  // still paints, not merely that its pointer was left in place.
  knob->SetFill(clLime);
  window.Pump(&window);
  EXPECT_EQ(pixels[3 * 12 + 3], clLime);
}

}  // namespace
