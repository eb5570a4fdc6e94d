// The CLAP editor as a host drives it: embedded at its size, the host's changes shown at its
// timer, the user's drag told to the host as it goes inside a gesture, and a gesture begun ended
// also when the editor closes during the drag.
#include <gtest/gtest.h>

#include <clap/ext/params.h>
#include <clap/ext/timer-support.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "clap/ClapEditor.h"
#include "clap/ClapParameters.h"
#include "clap/QuorvelClap.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/x11/EmbeddedEditorTest.h"

namespace {

using x11_test::TX11TestHost;

// What the plug-in told the host, as a host's output event list sees it.
struct TSent {
  std::uint16_t Type;
  std::uint32_t Param;
  // In the units the event carried, such as 100.0 for a full mix; a gesture event has no value and
  // is stored as 0, so read this only when Type is CLAP_EVENT_PARAM_VALUE.
  double Value;
};

// A host with a timer and parameter flushes, recording what is asked of it.
class TFakeHost {
 public:
  // The C callbacks are lambdas without captures, so host_data carries this object to them. It
  // holds the object's own address, so a copied or moved host would still call back into the first
  // one.
  TFakeHost() {
    FHost.host_data = this;
    FHost.get_extension = [](const clap_host_t* host, const char* id) -> const void* {
      auto* self = static_cast<TFakeHost*>(host->host_data);
      // A null return is how a CLAP host says it lacks an extension, so clearing FHasTimer is
      // enough to play a host without timers.
      if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return self->FHasTimer ? &Timers : nullptr;
      if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &Params;
      return nullptr;
    };
    FHost.request_restart = FHost.request_process =
        FHost.request_callback = [](const clap_host_t*) {};
  }
  const clap_host_t* Host() const { return &FHost; }
  void WithoutTimer() { FHasTimer = false; }
  int TimersRegistered() const { return FTimers; }
  bool FlushRequested() const { return FFlushRequested; }

 private:
  // Both tables are shared by all fake hosts and hold no state; their functions find the right
  // host through host_data.
  static const clap_host_timer_support_t Timers;
  static const clap_host_params_t Params;

  // Filled by position: the null after the version is host_data and the last four are the
  // callbacks, all set in the constructor.
  clap_host_t FHost{CLAP_VERSION_INIT, nullptr, "test",  "",     "", "1",
                    nullptr,           nullptr, nullptr, nullptr};
  bool FHasTimer = true;
  // Registrations minus unregistrations, so balanced opening and closing brings it back to where
  // it was.
  int FTimers = 0;
  bool FFlushRequested = false;
};

// Every registration gets the same id, 7, which HostTimer passes back to the editor; leaks
// therefore show in the count, not in the ids.
const clap_host_timer_support_t TFakeHost::Timers{
    [](const clap_host_t* host, std::uint32_t, clap_id* id) {
      *id = 7;
      ++static_cast<TFakeHost*>(host->host_data)->FTimers;
      return true;
    },
    [](const clap_host_t* host, clap_id) {
      --static_cast<TFakeHost*>(host->host_data)->FTimers;
      return true;
    }};
const clap_host_params_t TFakeHost::Params{
    [](const clap_host_t*, clap_param_rescan_flags) {},
    [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
    [](const clap_host_t* host) {
      // Only noted: no flush follows by itself, the tests make it by calling Sent().
      static_cast<TFakeHost*>(host->host_data)->FFlushRequested = true;
    }};

class ClapEditor : public x11_test::TEmbeddedEditorTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base's SetUp returns only from that function; the macro makes
    // this one stop too.
    ASSERT_NO_FATAL_FAILURE(TEmbeddedEditorTest::SetUp());
    plugin = std::make_unique<TQuorvelClap>(fakeHost.Host(), TInputLayout::Mono);
    ASSERT_TRUE(plugin->Activate(48000));
    ASSERT_TRUE(plugin->OpenEditor());
    clap_window_t window{CLAP_WINDOW_API_X11, {}};
    window.x11 = screen->Parent();
    ASSERT_TRUE(plugin->Editor()->SetParent(window));
    Tick();
  }
  void TearDown() override {
    // Destroyed before the base's tear-down runs, and while fakeHost, which it points to, still
    // exists.
    plugin.reset();
    TEmbeddedEditorTest::TearDown();
  }
  // What the plug-in sends at the host's next flush.
  std::vector<TSent> Sent() {
    // A fresh list for each call, so a test sees just what this flush delivers; ctx hands the list
    // to the capture-free callback.
    std::vector<TSent> sent;
    const clap_output_events_t out{
        &sent, [](const clap_output_events_t* list, const clap_event_header_t* event) {
          auto& to = *static_cast<std::vector<TSent>*>(list->ctx);
          // Both event structs begin with the header, so its type decides which one the pointer is
          // cast to. Whatever is not a value is read as a gesture.
          if (event->type == CLAP_EVENT_PARAM_VALUE) {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(event);
            to.push_back({event->type, v->param_id, v->value});
          } else {
            const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(event);
            to.push_back({event->type, g->param_id, 0});
          }
          return true;
        }};
    plugin->Flush(nullptr, &out);
    return sent;
  }
  // Presses on the mix knob and moves towards its right: a drag that has begun.
  void BeginMixDrag() {
    PressAndMoveRight(hosting_test::Knob("mix"));
    // Pointer events arrive through the X server with a delay, so wait until the form itself
    // reports the drag.
    ASSERT_TRUE(TickUntil([&] { return plugin->Editor()->Form().Dragged().has_value(); }));
  }

  TFakeHost fakeHost;
  std::unique_ptr<TQuorvelClap> plugin;

 private:
  // The timer the editor registered, called as the host calls it.
  void HostTimer() override { plugin->Editor()->OnTimer(7); }
};

TEST_F(ClapEditor, IsEmbeddedAtItsSizeAndScalesOnlyByWholeNumbers) {
  TClapEditor& editor = *plugin->Editor();
  // Asked of the X server, not the editor, so the real window's parent and size are checked.
  const TX11TestHost::TGeometry g = screen->Geometry(static_cast<Window>(editor.Form().Handle()));
  EXPECT_EQ(g.Parent, screen->Parent());
  EXPECT_EQ(g.Width, 560);
  EXPECT_EQ(g.Height, 285);
  EXPECT_EQ(editor.Width(), 560u);
  EXPECT_FALSE(editor.SetScale(1.5));
  EXPECT_FALSE(editor.SetScale(0));
  EXPECT_TRUE(editor.SetScale(2));
  EXPECT_EQ(editor.Width(), 1120u);
  EXPECT_EQ(editor.Height(), 570u);
}

TEST_F(ClapEditor, OpensAndClosesHundredsOfTimesLeavingNoWindowOrTimer) {
  clap_window_t window{CLAP_WINDOW_API_X11, {}};
  window.x11 = screen->Parent();
  for (int i = 0; i < 300; ++i) {
    // SetUp has already opened an editor, so each round closes first and the loop ends with one
    // open: hence one window and one timer below, where a timer leaked per round would give 301.
    plugin->CloseEditor();
    ASSERT_TRUE(plugin->OpenEditor()) << i;
    ASSERT_TRUE(plugin->Editor()->SetParent(window)) << i;
    Tick();
  }
  EXPECT_EQ(Children().size(), 1u) << "only the open editor's window is left in the host's";
  EXPECT_EQ(fakeHost.TimersRegistered(), 1);
}

TEST_F(ClapEditor, WithoutAHostTimerItDoesNotOpen) {
  TFakeHost timerless;
  timerless.WithoutTimer();
  TQuorvelClap other(timerless.Host(), TInputLayout::Mono);
  EXPECT_THROW(other.OpenEditor(), std::runtime_error);
  EXPECT_EQ(other.Editor(), nullptr);
}

TEST_F(ClapEditor, ShowsWhatTheHostChangedAndSendsBackWhatTheHaasRuleChanges) {
  plugin->Core().SetValue(piDelay, 0.3f);
  Tick();
  EXPECT_EQ(plugin->Editor()->Form().Value(piDelay), 0.3f);
  EXPECT_TRUE(Sent().empty()) << "a host change is not echoed";
  // Feedback and mix start away from the values Haas imposes, so that both must change: 0.6
  // becomes 0, and 0.5 becomes full mix, sent as 100.0. The mode itself came from the host and is
  // not among the two events.
  plugin->Core().SetValue(piFeedback, 0.6f);
  plugin->Core().SetValue(piMix, 0.5f);
  plugin->Core().SetValue(piChannelMode, 1.0f);  // Haas
  Tick();
  const std::vector<TSent> sent = Sent();
  // Haas holds feedback at 0 and mix at 100 %: the host hears of both.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Param, std::uint32_t(piFeedback));
  EXPECT_EQ(sent[0].Value, 0.0);
  EXPECT_EQ(sent[1].Param, std::uint32_t(piMix));
  EXPECT_EQ(sent[1].Value, 100.0);
  EXPECT_EQ(plugin->Core().Value(piFeedback), 0.0f);
}

TEST_F(ClapEditor, ADragIsAGestureWhoseValuesReachTheHostAsItGoes) {
  const float before = plugin->Core().Value(piMix);
  BeginMixDrag();
  const hosting_test::TKnobPlace& k = hosting_test::Knob("mix");
  screen->MoveTo(k.CentreX() + 25, k.CentreY() - 5);
  ASSERT_TRUE(TickUntil([&] { return plugin->Core().Value(piMix) != before; }))
      << "the value under the pointer reaches the core before the release";
  // Taken before the release, so the gesture has begun but not ended and the last event must still
  // be a value.
  const std::vector<TSent> during = Sent();
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during.front().Type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(during.back().Type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(during.back().Param, std::uint32_t(piMix));
  EXPECT_TRUE(fakeHost.FlushRequested());
  screen->Release();
  ASSERT_TRUE(TickUntil([&] { return !plugin->Editor()->Form().Dragged().has_value(); }));
  const std::vector<TSent> after = Sent();
  ASSERT_FALSE(after.empty());

  EXPECT_EQ(after.back().Type, CLAP_EVENT_PARAM_GESTURE_END);
  EXPECT_EQ(plugin->Core().Value(piMix), plugin->Editor()->Form().Value(piMix));
  // Searches backwards for the last value sent after the release; if the release brought only the
  // gesture's end, the last value sent during the drag stands. The core's value is first converted
  // to the host's units.
  EXPECT_EQ(clapparams::PluginValue(QuorvelParams[piMix], plugin->Core().Value(piMix)), [&] {
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
      if (it->Type == CLAP_EVENT_PARAM_VALUE) return it->Value;
    }
    return during.back().Value;
  }()) << "the host's last value is the core's";
}

TEST_F(ClapEditor, ClosingDuringADragEndsItsGesture) {
  BeginMixDrag();
  plugin->CloseEditor();
  // Flushed after the editor is gone, so the gesture's end has to outlive it in the plug-in.
  const std::vector<TSent> sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().Type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(sent.back().Type, CLAP_EVENT_PARAM_GESTURE_END);
  EXPECT_EQ(fakeHost.TimersRegistered(), 0) << "the timer goes with the editor";
  // The button is let go only after the checks, so the end seen above came from closing and not
  // from a release.
  screen->Release();
}

}  // namespace
