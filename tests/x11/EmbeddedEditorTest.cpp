/*
 * Starts one X server for the whole suite and gives each test a new host window on it. A failed
 * start is kept as text, so that every test's SetUp reports it. Ticks alternate the format's timer
 * hook with a round trip to the server.
 */
#include "tests/x11/EmbeddedEditorTest.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

namespace x11_test {

void TEmbeddedEditorTest::SetUpTestSuite() {
  try {
    server = std::make_unique<TXvfbServer>();
    // Code that opens the default display now reaches the private server too.
    setenv("DISPLAY", server->DisplayName().c_str(), 1);
  } catch (const std::exception& e) {
    serverError = e.what();
  }
}

void TEmbeddedEditorTest::TearDownTestSuite() { server.reset(); }

void TEmbeddedEditorTest::SetUp() {
  ASSERT_TRUE(server) << serverError;
  screen = std::make_unique<TX11TestHost>(server->DisplayName());
}

void TEmbeddedEditorTest::TearDown() { screen.reset(); }

void TEmbeddedEditorTest::Tick() {
  HostTimer();
  XSync(screen->Connection(), False);
}

bool TEmbeddedEditorTest::TickUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    Tick();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::vector<Window> TEmbeddedEditorTest::Children() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(screen->Connection(), screen->Parent(), &root, &parent, &children, &count);
  // With no children the pointer is null and the count 0, which makes an empty list.
  std::vector<Window> list(children, children + count);
  if (children != nullptr) XFree(children);
  return list;
}

// The pointer goes from 25 above the centre to 10 right and 20 above it; the button stays down.
void TEmbeddedEditorTest::PressAndMoveRight(const hosting_test::TKnobPlace& knob) {
  screen->MoveTo(knob.CentreX(), knob.CentreY() - 25);
  screen->Press();
  screen->MoveTo(knob.CentreX() + 10, knob.CentreY() - 20);
}

}  // namespace x11_test
