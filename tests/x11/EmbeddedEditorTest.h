#pragma once
// The fixture of a plug-in format's editor tests on a real X server: a private Xvfb for the test
// program and, for each test, a host window for the editor to embed in, with the host's timer (or
// run loop) driven by the test. The format's fixture opens its editor and says what a tick is.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/hosting/EditorLayout.h"
#include "tests/x11/X11TestHost.h"
#include "tests/x11/XvfbServer.h"

namespace x11_test {

class TEmbeddedEditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The host window; a fatal failure when there is no server.
  void SetUp() override;
  void TearDown() override;

  // One call of the host's timer, then the X server caught up with what it drew.
  void Tick();
  // Ticks until done, at most for about a second.
  bool TickUntil(const std::function<bool()>& done);
  // The windows in the host's: the editor's while one is open.
  std::vector<Window> Children();
  // Presses on a knob and moves towards its right, as a drag begins.
  void PressAndMoveRight(const hosting_test::TKnobPlace& knob);

  static inline std::unique_ptr<TXvfbServer> server;
  static inline std::string serverError;
  std::unique_ptr<TX11TestHost> screen;

 private:
  // What the format's host does at its timer.
  virtual void HostTimer() = 0;
};

}  // namespace x11_test
