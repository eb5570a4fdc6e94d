// The form's own drag events around a knob gesture, with the pointer coming through a window
// backend as a host's does: the headless window everywhere, and the form's own window on Windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessWindow.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The drag events and the effect's reads in the order they happen, each with the feedback value
// the form held then.
class TGestureLog : public TQuorvelEffectLink {
 public:
  explicit TGestureLog(TQuorvelEditForm& form) : FForm(form) {
    form.SetEffect(this);
    form.OnKnobDragBegins = [this](TParamIndex index) { Note("begins", index); };
    form.OnKnobDragEnds = [this](TParamIndex index) { Note("ends", index); };
  }
  ~TGestureLog() {
    FForm.OnKnobDragBegins = nullptr;
    FForm.OnKnobDragEnds = nullptr;
    FForm.SetEffect(nullptr);
  }
  TGestureLog(const TGestureLog&) = delete;
  TGestureLog& operator=(const TGestureLog&) = delete;
  void ReadEditorValues() override { Note("read", piFeedback); }

  struct TEntry {
    std::string What;
    TParamIndex Index;
    float Feedback;
  };
  std::vector<TEntry> Entries;
  std::vector<std::string> Whats() const {
    std::vector<std::string> whats;
    for (const TEntry& e : Entries) whats.push_back(e.What);
    return whats;
  }

 private:
  void Note(const char* what, TParamIndex index) {
    Entries.push_back({what, index, FForm.Value(piFeedback)});
  }
  TQuorvelEditForm& FForm;
};

using W = std::vector<std::string>;

class KnobDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Width = form.Width();
    window.Height = form.Height();
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(&window), CreateHeadlessBackend);
    form.SetVisible(true);
  }
  void Mouse(int action, int button, int x, int y) { window.Mouse(&window, action, button, x, y); }
  // The feedback knob's centre, in the window.
  TPoint Centre() const {
    const TRubberKnob& knob = *form.rkFeedback;
    return {knob.Left() + knob.Centre().X, knob.Top() + knob.Centre().Y};
  }
  // A turn of the feedback knob clockwise from where the press was, not yet released.
  void PressAndTurn() {
    const TPoint c = Centre();
    Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, c.X - 30, c.Y - 10);
    Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, c.X + 30, c.Y - 20);
    Mouse(QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, c.X + 35, c.Y + 5);
  }
  void ReleaseTurn() {
    const TPoint c = Centre();
    Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, c.X + 35, c.Y + 5);
  }

  QuorvelHeadlessWindow window{};
  TQuorvelEditForm form{nullptr};
  TGestureLog log{form};
};

TEST_F(KnobDrag, TheDragBeginsBeforeTheKnobMovesAndEndsAfterItsValueReachedTheForm) {
  form.SetFeedback(0.25f);
  log.Entries.clear();
  PressAndTurn();
  ASSERT_EQ(log.Whats(), (W{"begins"}));
  EXPECT_EQ(log.Entries[0].Index, piFeedback);
  EXPECT_EQ(log.Entries[0].Feedback, 0.25f);
  ReleaseTurn();
  ASSERT_EQ(log.Whats(), (W{"begins", "read", "ends"}));
  const float turned = form.rkFeedback->Value();
  EXPECT_GT(turned, 0.7f);
  EXPECT_EQ(log.Entries[2].Index, piFeedback);
  EXPECT_EQ(log.Entries[2].Feedback, turned) << "the end comes after the release set the value";
}

TEST_F(KnobDrag, PressesThatAreNoDragOfAnEnabledKnobFireNoEvent) {
  const struct {
    const char* Name;
    std::function<void()> Press;
  } cases[] = {
      {"a click on a button",
       [this] {
         const TPoint p = editor_test::MiddleOf(*form.rbLoFi);
         Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, p.X, p.Y);
         Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, p.X, p.Y);
       }},
      {"the right button on a knob",
       [this] {
         const TPoint c = Centre();
         Mouse(QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_RIGHT, c.X - 30, c.Y - 10);
         Mouse(QUORVEL_MOUSE_UP, QUORVEL_BUTTON_RIGHT, c.X + 30, c.Y - 20);
       }},
      {"a drag on the knob that Haas holds",
       [this] {
         form.SetChannelMode(cmHaas);
         PressAndTurn();
         ReleaseTurn();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    log.Entries.clear();
    c.Press();
    for (const TGestureLog::TEntry& e : log.Entries) EXPECT_EQ(e.What, "read");
  }
  EXPECT_EQ(form.Value(piFeedback), 0.0f) << "the held knob did not turn";
}

TEST_F(KnobDrag, ADragCutShortEndsWithoutAValue) {
  log.Entries.clear();
  PressAndTurn();
  form.SetEnabled(false);  // the window system takes the pointer away
  EXPECT_EQ(log.Whats(), (W{"begins", "ends"}));
  form.SetEnabled(true);
  log.Entries.clear();
  ReleaseTurn();
  for (const TGestureLog::TEntry& e : log.Entries) EXPECT_EQ(e.What, "read") << "no second end";
}

#ifdef _WIN32
// The form in its own window, a child of a host's: the drag as Windows delivers it, and a capture
// that another window takes.
TEST(KnobDragWin32, TheFormsWindowDeliversTheDragAndItsLossOfThePointer) {
  const HWND host =
      CreateWindowExW(0, L"STATIC", L"Quorvel test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                      600, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!host) GTEST_SKIP() << "no display for real windows";
  {
    TQuorvelEditForm form(nullptr);
    TGestureLog log(form);
    form.SetVisible(false);
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(host));
    form.SetVisible(true);
    const HWND window = reinterpret_cast<HWND>(form.Handle());
    const TRubberKnob& knob = *form.rkFeedback;
    const int cx = knob.Left() + knob.Centre().X, cy = knob.Top() + knob.Centre().Y;
    const auto at = [](int x, int y) {
      const auto word = [](int v) { return static_cast<WORD>(static_cast<short>(v)); };
      return static_cast<LPARAM>(MAKELPARAM(word(x), word(y)));
    };

    log.Entries.clear();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(cx - 30, cy - 10));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at(cx + 30, cy - 20));
    SendMessageW(window, WM_LBUTTONUP, 0, at(cx + 30, cy - 20));
    EXPECT_EQ(log.Whats(), (W{"begins", "read", "ends"}));

    log.Entries.clear();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(cx - 30, cy - 10));
    SetCapture(host);
    EXPECT_EQ(log.Whats(), (W{"begins", "ends"}));
    ReleaseCapture();

    // The wheel, in screen coordinates as Windows sends it: a notch is a gesture of its own.
    form.SetFeedback(0.5f);
    log.Entries.clear();
    POINT screen{cx, cy - 12};
    ClientToScreen(window, &screen);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at(screen.x, screen.y));
    EXPECT_EQ(log.Whats(), (W{"begins", "read", "ends"}));
    EXPECT_FLOAT_EQ(form.Value(piFeedback), 0.51f);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), at(screen.x, screen.y));
    EXPECT_FLOAT_EQ(form.Value(piFeedback), 0.509f);

    // A double click: the second press, soon after the first and where it was, sets the default.
    for (int i = 0; i < 2; ++i) {
      SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(cx, cy - 12));
      SendMessageW(window, WM_LBUTTONUP, 0, at(cx, cy - 12));
    }
    EXPECT_EQ(form.Value(piFeedback), QuorvelParams[piFeedback].Default);
  }
  DestroyWindow(host);
}
#endif

}  // namespace
