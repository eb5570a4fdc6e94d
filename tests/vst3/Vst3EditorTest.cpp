// The VST3 editor view as a Linux host drives it, through the module's interface alone: embedded
// in the host's X window at its size (or a whole-number content scale, with the host asked to
// make room), driven by the host's run loop (a timer and a watch on its X connection); the host's
// changes shown at the next tick with the Haas rule's answer edited back; a click an edit, a knob
// drag one gesture whose values are performed as it goes; a gesture begun ended also when the view
// is removed during the drag; opened and closed hundreds of times leaving nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/vst3/Vst3Host.h"
#include "tests/x11/EmbeddedEditorTest.h"

namespace {

using namespace vst3test;
using x11_test::TX11TestHost;
using TKind = TEdit::TKind;

class Vst3Editor : public x11_test::TEmbeddedEditorTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TEmbeddedEditorTest::SetUp());
    plugin = std::make_unique<TPlugin>();
    ASSERT_EQ(Controller().set_component_handler(plugin->Controller(), handler.Get()), V3_OK);
    ASSERT_TRUE(Open());
    Tick();
    handler.Take();
  }
  void TearDown() override {
    Close();
    plugin.reset();
    TEmbeddedEditorTest::TearDown();
  }

  v3_edit_controller& Controller() { return plugin->ControllerCalls(); }
  v3_plugin_view& View() { return Calls<v3_plugin_view>(view); }
  // A view made, given the frame and attached to the host's window.
  bool Open() {
    view = Controller().create_view(plugin->Controller(), "editor");
    if (view == nullptr) return false;
    View().set_frame(view, frame.Get());
    return View().attached(view, reinterpret_cast<void*>(screen->Parent()),
                           V3_VIEW_PLATFORM_TYPE_X11) == V3_OK;
  }
  void Close() {
    if (view == nullptr) return;
    View().removed(view);
    View().set_frame(view, nullptr);
    Release(view);
    view = nullptr;
  }
  Window EditorWindow() {
    const std::vector<Window> children = Children();
    return children.size() == 1 ? children[0] : 0;
  }
  int LedRed(const hosting_test::TButtonPlace& button) {
    const std::vector<std::uint32_t> pixels = screen->Pixels(EditorWindow(), 560, 285);
    return int(pixels[std::size_t(button.LedY() * 560 + button.LedX())] & 0xFF);
  }
  double Normalised(v3_param_id id) {
    return Controller().get_parameter_normalised(plugin->Controller(), id);
  }
  void Set(v3_param_id id, double plain) {
    ASSERT_EQ(Controller().set_parameter_normalised(plugin->Controller(), id,
                                                    plugin->Normalised(id, plain)),
              V3_OK);
  }
  // Presses on the mix knob and moves towards its right: a drag that has begun.
  void BeginMixDrag() {
    PressAndMoveRight(hosting_test::Knob("mix"));
    ASSERT_TRUE(TickUntil([&] {
      const std::vector<TEdit> edits = handler.Take();
      return !edits.empty() && edits.front().Kind == TKind::Begin && edits.front().Id == piMix;
    })) << "the press begins an edit of mix";
  }

  std::unique_ptr<TPlugin> plugin;
  THandler handler;
  TFrame frame;
  v3_plugin_view** view = nullptr;

 private:
  // The run loop's timer, as the host's fires it.
  void HostTimer() override { frame.Tick(); }
};

TEST_F(Vst3Editor, IsEmbeddedAtItsSizeAndScalesOnlyByWholeNumbers) {
  const TX11TestHost::TGeometry g = screen->Geometry(EditorWindow());
  EXPECT_EQ(g.Parent, screen->Parent());
  EXPECT_EQ(g.Width, 560);
  EXPECT_EQ(g.Height, 285);
  EXPECT_TRUE(g.Viewable);
  EXPECT_EQ(frame.Timers(), 1u);
  EXPECT_EQ(frame.Watches(), 1u) << "the run loop watches the window's X connection";

  auto** scaling = Query<v3_plugin_view_content_scale>(view, v3_plugin_view_content_scale_iid);
  ASSERT_NE(scaling, nullptr);
  auto& scale = Calls<v3_plugin_view_content_scale>(scaling);
  EXPECT_NE(scale.set_content_scale_factor(scaling, 1.5f), V3_OK);
  EXPECT_NE(scale.set_content_scale_factor(scaling, 0.0f), V3_OK);
  ASSERT_EQ(scale.set_content_scale_factor(scaling, 2.0f), V3_OK);
  Release(scaling);
  v3_view_rect rect{};
  ASSERT_EQ(View().get_size(view, &rect), V3_OK);
  EXPECT_EQ(rect.right, 1120);
  EXPECT_EQ(rect.bottom, 570);
  ASSERT_EQ(frame.Resizes().size(), 1u) << "the host is asked to make room";
  EXPECT_EQ(frame.Resizes()[0].right, 1120);
  EXPECT_EQ(frame.Resizes()[0].bottom, 570);
  Tick();
  const TX11TestHost::TGeometry scaled = screen->Geometry(EditorWindow());
  EXPECT_EQ(scaled.Width, 1120);
  EXPECT_EQ(scaled.Height, 570);
  EXPECT_EQ(frame.Watches(), 1u) << "the new window's connection is watched instead";
}

TEST_F(Vst3Editor, WithoutARunLoopItDoesNotOpen) {
  Close();
  TFrame bare(false);
  view = Controller().create_view(plugin->Controller(), "editor");
  View().set_frame(view, bare.Get());
  EXPECT_NE(
      View().attached(view, reinterpret_cast<void*>(screen->Parent()), V3_VIEW_PLATFORM_TYPE_X11),
      V3_OK);
  EXPECT_TRUE(Children().empty());
  EXPECT_NE(View().attached(view, reinterpret_cast<void*>(screen->Parent()), "HWND"), V3_OK);
  View().set_frame(view, frame.Get());
  EXPECT_EQ(
      View().attached(view, reinterpret_cast<void*>(screen->Parent()), V3_VIEW_PLATFORM_TYPE_X11),
      V3_OK)
      << "once it has one, it does";
}

TEST_F(Vst3Editor, OpensAndClosesHundredsOfTimesLeavingNothingBehind) {
  for (int i = 0; i < 300; ++i) {
    Close();
    ASSERT_TRUE(Open()) << i;
    Tick();
  }
  EXPECT_EQ(Children().size(), 1u) << "only the open view's window is left in the host's";
  EXPECT_EQ(frame.Timers(), 1u);
  EXPECT_EQ(frame.Watches(), 1u);
  // One view removed and attached again, as some hosts do with the same view.
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(View().removed(view), V3_OK);
    ASSERT_EQ(
        View().attached(view, reinterpret_cast<void*>(screen->Parent()), V3_VIEW_PLATFORM_TYPE_X11),
        V3_OK);
  }
  Close();
  Tick();
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(frame.Timers(), 0u);
  EXPECT_EQ(frame.Watches(), 0u);
  EXPECT_EQ(frame.RunLoopReferences(), 0) << "the view lets go of the run loop";
}

TEST_F(Vst3Editor, ShowsWhatTheHostChangedAndEditsBackWhatTheHaasRuleChanges) {
  Set(piDelay, 3);
  Set(piChannelMode, 0);  // mono
  ASSERT_TRUE(TickUntil([&] { return LedRed(hosting_test::ModeButtons[0]) > 200; }))
      << "the host's mode is shown";
  EXPECT_LT(LedRed(hosting_test::ModeButtons[2]), 140);
  EXPECT_TRUE(handler.Take().empty()) << "a host change is not echoed";

  Set(piFeedback, 60);
  Set(piMix, 50);
  Set(piChannelMode, 3);  // Haas holds feedback at 0 and mix at 100 %: the host hears of both
  Tick();
  const std::vector<TEdit> edits = handler.Take();
  ASSERT_EQ(edits.size(), 6u);
  const v3_param_id ids[] = {piFeedback, piMix};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(edits[3 * k].Kind, TKind::Begin);
    EXPECT_EQ(edits[3 * k].Id, ids[k]);
    EXPECT_EQ(edits[3 * k + 1].Kind, TKind::Perform);
    EXPECT_EQ(edits[3 * k + 2].Kind, TKind::End);
  }
  EXPECT_EQ(edits[1].Value, 0.0);
  EXPECT_EQ(edits[4].Value, 1.0);
  EXPECT_EQ(Normalised(piFeedback), 0.0);
}

TEST_F(Vst3Editor, AClickOnAModeButtonIsOneEdit) {
  const hosting_test::TButtonPlace& stereo = hosting_test::ModeButtons[1];
  screen->MoveTo(stereo.ClickX(), stereo.ClickY());
  screen->Press();
  screen->Release();
  std::vector<TEdit> edits;
  ASSERT_TRUE(TickUntil([&] {
    for (const TEdit& e : handler.Take()) edits.push_back(e);
    return edits.size() >= 3;
  }));
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[0].Kind, TKind::Begin);
  EXPECT_EQ(edits[1].Kind, TKind::Perform);
  EXPECT_EQ(edits[1].Id, std::uint32_t(piChannelMode));
  EXPECT_NEAR(edits[1].Value, 1.0 / 3.0, 1e-12);
  EXPECT_EQ(edits[2].Kind, TKind::End);
  EXPECT_NEAR(Normalised(piChannelMode), 1.0 / 3.0, 1e-12);
  EXPECT_GT(LedRed(stereo), 200);
}

TEST_F(Vst3Editor, ADragIsOneGestureWhoseValuesArePerformedAsItGoes) {
  const double before = Normalised(piMix);
  BeginMixDrag();
  const hosting_test::TKnobPlace& k = hosting_test::Knob("mix");
  screen->MoveTo(k.CentreX() + 25, k.CentreY() - 5);
  std::vector<TEdit> during;
  ASSERT_TRUE(TickUntil([&] {
    for (const TEdit& e : handler.Take()) during.push_back(e);
    return Normalised(piMix) != before;
  })) << "the value under the pointer reaches the controller before the release";
  ASSERT_FALSE(during.empty());
  for (const TEdit& e : during) {
    EXPECT_EQ(e.Kind, TKind::Perform) << "inside the gesture: performs only";
    EXPECT_EQ(e.Id, std::uint32_t(piMix));
  }
  screen->Release();
  std::vector<TEdit> after;
  ASSERT_TRUE(TickUntil([&] {
    for (const TEdit& e : handler.Take()) after.push_back(e);
    return !after.empty() && after.back().Kind == TKind::End;
  }));
  EXPECT_EQ(after.back().Id, std::uint32_t(piMix));
  double last = during.back().Value;
  for (const TEdit& e : after) {
    if (e.Kind == TKind::Perform) last = e.Value;
    EXPECT_NE(e.Kind, TKind::Begin);
  }
  EXPECT_EQ(Normalised(piMix), last) << "the host's last value is the controller's";
}

TEST_F(Vst3Editor, RemovedDuringADragItEndsTheGesture) {
  BeginMixDrag();
  Close();
  const std::vector<TEdit> edits = handler.Take();
  ASSERT_FALSE(edits.empty());
  EXPECT_EQ(edits.back().Kind, TKind::End);
  EXPECT_EQ(edits.back().Id, std::uint32_t(piMix));
  EXPECT_EQ(frame.Timers(), 0u) << "the timer goes with the view";
  screen->Release();
}

}  // namespace
