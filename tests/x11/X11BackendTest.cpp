// The editor form in a real X window (a private Xvfb per test process): a child of the host's
// window at its size, showing the composed frame pixel for pixel (doubled at scale 2), redrawn
// when exposed, taking the real pointer with drags that leave the window, and surviving a host
// that destroys its window first.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "editor/QuorvelEditForm.h"
#include "platform/x11/X11Backend.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/x11/X11TestHost.h"
#include "tests/x11/XvfbServer.h"

namespace {

using hosting_test::Knob;
using x11_test::TX11TestHost;
using x11_test::TXvfbServer;

class X11Editor : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    try {
      server = std::make_unique<TXvfbServer>();
    } catch (const std::exception& e) {
      serverError = e.what();
    }
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server) << serverError;
    Embed();
  }

  // Embeds a new editor in a new host window, as the editor hosting does.
  void Embed() {
    form.reset();
    host = std::make_unique<TX11TestHost>(server->DisplayName());
    form = std::make_unique<TQuorvelEditForm>(nullptr);
    form->SetVisible(false);
    const auto parent = static_cast<std::intptr_t>(host->Parent());
    form->SetParentWindow(parent, X11WindowBackend({Scale(), server->DisplayName()}));
    form->SetTop(0);
    form->SetLeft(0);
    form->SetVisible(true);
    window = static_cast<Window>(form->Handle());
    form->Idle();
  }

  int Scale() const { return GetParam(); }
  int Width() const { return 560 * Scale(); }
  int Height() const { return 285 * Scale(); }

  // Idle calls, as a host makes them, until done() holds (about two seconds at most).
  bool IdleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      form->Idle();
      XSync(host->Connection(), False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The window's pixels against the form's composed frame, each frame pixel as a scale-by-scale
  // block; the first difference, or an empty string.
  std::string DifferenceFromFrame() {
    const std::vector<std::uint32_t> shown = host->Pixels(window, Width(), Height());
    const TBitmap& frame = form->BackBuffer();
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        const std::uint32_t want = frame.Row(y / Scale())[x / Scale()] & 0xFFFFFFu;
        const std::uint32_t got = shown[static_cast<std::size_t>(y) * Width() + x];
        if (got != want)
          return "at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                 std::to_string(got) + ", composed " + std::to_string(want);
      }
    }
    return {};
  }

  // A window point of the form's client point (x, y).
  int At(int v) const { return v * Scale(); }

  static inline std::unique_ptr<TXvfbServer> server;
  static inline std::string serverError;
  std::unique_ptr<TX11TestHost> host;
  std::unique_ptr<TQuorvelEditForm> form;
  Window window = 0;
};

TEST_P(X11Editor, IsAViewableChildAtTheHostsOriginOfTheScaledSize) {
  ASSERT_TRUE(form->HandleAllocated());
  const TX11TestHost::TGeometry g = host->Geometry(window);
  EXPECT_EQ(g.Parent, host->Parent());
  EXPECT_EQ(g.X, 0);
  EXPECT_EQ(g.Y, 0);
  EXPECT_EQ(g.Width, Width());
  EXPECT_EQ(g.Height, Height());
  EXPECT_TRUE(g.Viewable);
  EXPECT_EQ(g.FixedWidth, Width()) << "embedding hosts read the size from the hints";
  EXPECT_EQ(g.FixedHeight, Height());
  EXPECT_EQ(form->ClientWidth(), 560) << "the form itself keeps its size";
}

TEST_P(X11Editor, ShowsTheComposedFrameAndItsChangesAndRedrawsWhenExposed) {
  ASSERT_TRUE(IdleUntil([&] { return DifferenceFromFrame().empty(); })) << DifferenceFromFrame();
  const std::vector<std::uint32_t> first = host->Pixels(window, Width(), Height());

  form->SetMix(0.0f);  // the mix knob's dot moves: only its rectangle is composed and shown again
  form->Idle();
  EXPECT_EQ(DifferenceFromFrame(), "");
  EXPECT_NE(host->Pixels(window, Width(), Height()), first);

  host->Spoil(window);
  EXPECT_NE(DifferenceFromFrame(), "");
  form->Idle();
  EXPECT_EQ(DifferenceFromFrame(), "") << "an exposed window is drawn again";
}

TEST_P(X11Editor, KnobDragEndingOutsideTheWindowReachesTheKnob) {
  const hosting_test::TKnobPlace& k = Knob("mix");
  const float before = form->EditorValues().FMix;
  const double released = hosting_test::RightOfCentre;
  const int far = TXvfbServer::ScreenWidth - 20;  // beyond the editor's and the host's windows
  ASSERT_GT(far, TX11TestHost::ParentWidth);
  host->MoveTo(At(k.CentreX()), At(k.CentreY() - 25));
  host->Press();
  host->MoveTo(At(k.CentreX() + 15), At(k.CentreY() - 15));
  host->MoveTo(far, At(k.CentreY()));
  EXPECT_TRUE(IdleUntil([&] { return std::abs(form->rkMix->Value() - released) < 1e-5; }))
      << "the knob follows the pointer outside the window; at " << form->rkMix->Value();
  EXPECT_EQ(form->EditorValues().FMix, before) << "only the release sets the form's value";
  host->Release();
  EXPECT_TRUE(IdleUntil([&] { return std::abs(form->EditorValues().FMix - released) < 1e-5; }))
      << "the release outside the window reaches the knob; mix " << form->EditorValues().FMix;
}

TEST_P(X11Editor, ClickOnAButtonAtItsScaledPlace) {
  const bool before = form->EditorValues().FLoFi;
  host->MoveTo(At(hosting_test::LoFi.ClickX()), At(hosting_test::LoFi.ClickY()));
  host->Press();
  host->Release();
  EXPECT_TRUE(IdleUntil([&] { return form->EditorValues().FLoFi != before; }));

  form->SetEnabled(false);
  host->Press();
  host->Release();
  host->MoveTo(At(hosting_test::LoFi.ClickX()) + 1, At(hosting_test::LoFi.ClickY()));
  // The motion comes after the click on the same connection: once it is in, so is the click.
  XSync(host->Connection(), False);
  for (int i = 0; i < 5; ++i) form->Idle();
  EXPECT_NE(form->EditorValues().FLoFi, before) << "a disabled form takes no clicks";
}

TEST_P(X11Editor, HostDestroyingItsWindowFirstLeavesTheProcessAndTheFormAlive) {
  // Xlib's default error handler would end the process at the form's next request.
  for (const bool idleBetween : {true, false}) {
    SCOPED_TRACE(idleBetween ? "idle call in between" : "form freed at once");
    host->DestroyParent();
    if (idleBetween) {
      form->Idle();
      EXPECT_FALSE(form->HandleAllocated()) << "the window went with the host's";
      form->SetMix(0.25f);
      form->Idle();
    }
    form.reset();
    Embed();
  }
  EXPECT_TRUE(IdleUntil([&] { return DifferenceFromFrame().empty(); }))
      << "later editors work as before";
}

INSTANTIATE_TEST_SUITE_P(Scale, X11Editor, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "x" + std::to_string(info.param);
                         });

TEST(X11Scale, HostScaleFactorsBecomeWholeNumbers) {
  struct TCase {
    float Factor;
    int Scale;
  };
  const TCase cases[] = {{1.0f, 1},
                         {1.25f, 1},
                         {1.5f, 2},
                         {2.0f, 2},
                         {2.5f, 2},
                         {3.0f, 3},
                         {0.5f, 1},
                         {0.0f, 1},
                         {-2.0f, 1},
                         {100.0f, kMaxX11Scale},
                         {std::numeric_limits<float>::quiet_NaN(), 1},
                         {std::numeric_limits<float>::infinity(), 1}};
  for (const TCase& c : cases) EXPECT_EQ(X11ScaleFor(c.Factor), c.Scale) << c.Factor;
}

TEST(X11Display, AMissingDisplayIsAnErrorWhenTheBackendIsMade) {
  TForm form(nullptr);
  EXPECT_THROW(form.SetParentWindow(1, X11WindowBackend({1, ":9999"})), std::runtime_error);
  EXPECT_FALSE(form.HandleAllocated()) << "the form keeps the backend it had";
}

}  // namespace
