// The editor belongs to the thread that made its window. Through the exports: a parameter the host
// sets on another thread changes at once but reaches the editor only on the editor's own thread;
// an effect freed with its editor open leaves a form that works alone; an editor destroyed from
// another thread takes its window with it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/hosting/EditorExportsFixture.h"

namespace {

using namespace hosting_test;
using namespace std::chrono_literals;

class EditorThreads : public TEditorExportsFixture {
 protected:
  // Runs the calls on a thread of their own and waits for it, giving this thread (the editor's)
  // no turn meanwhile.
  static void OnOtherThread(const std::function<void()>& calls) { std::thread(calls).join(); }
  // Gives the editor's thread turns (pumps; on Windows its timer's messages) until done() holds,
  // for at most two seconds.
  bool IdleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      host.Idle();
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // A few turns of the editor's thread, enough for its idle work to have run.
  void IdleAWhile() {
    for (int i = 0; i < 10; ++i) {
      host.Idle();
      std::this_thread::sleep_for(10ms);
    }
  }
};

TEST_F(EditorThreads, AChangeFromAnotherThreadIsStoredAtOnceAndShownByTheEditorsThread) {
  EmbedAndConnect();
  OnOtherThread([&] {
    X.SetParameter(effect, piBassMode, 0.7f);
    X.SetParameter(effect, piHiFi, 0.2f);
    X.SetParameter(effect, piCutoff, 0.9f);
  });
  // Stored as the host gave them; the form, and with it the canonical switch values, not yet.
  EXPECT_FLOAT_EQ(P(piBassMode), 0.7f);
  EXPECT_FLOAT_EQ(P(piHiFi), 0.2f);
  EXPECT_FLOAT_EQ(P(piCutoff), 0.9f);
  ASSERT_TRUE(IdleUntil([&] { return P(piHiFi) == 0.0f; }))
      << "the editor's thread never showed the change";
  EXPECT_FLOAT_EQ(P(piBassMode), 1.0f);
  EXPECT_FLOAT_EQ(P(piCutoff), 0.9f);
  EXPECT_TRUE(LedLit(LedRed(LoFi)));
  EXPECT_TRUE(LedLit(LedRed(BassMode)));
}

TEST_F(EditorThreads, HaasChosenFromAnotherThreadHoldsAndRestoresOnTheEditorsThread) {
  EmbedAndConnect();
  X.SetParameter(effect, piFeedback, 0.4f);  // on the editor's thread: shown at once
  X.SetParameter(effect, piMix, 0.7f);
  OnOtherThread([&] { X.SetParameter(effect, piChannelMode, 1.0f); });
  EXPECT_FLOAT_EQ(P(piFeedback), 0.4f) << "the form's Haas rule runs on its own thread";
  ASSERT_TRUE(IdleUntil([&] { return P(piFeedback) == 0.0f; }));
  EXPECT_FLOAT_EQ(P(piMix), 1.0f);
  EXPECT_EQ(LitModes(), "0001");
  OnOtherThread([&] { X.SetParameter(effect, piChannelMode, 0.4f); });
  ASSERT_TRUE(IdleUntil([&] { return P(piFeedback) == 0.4f; }));
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);
  EXPECT_FLOAT_EQ(P(piChannelMode), kStereoValue);
  EXPECT_EQ(LitModes(), "0100");
}

TEST_F(EditorThreads, AClickBeforeTheEditorShowsAHostChangeKeepsTheHostsValue) {
  EmbedAndConnect();
  OnOtherThread([&] { X.SetParameter(effect, piDelay, 0.9f); });
  host.Click(LoFi.ClickX(), LoFi.ClickY());  // sends all of the form's values
  EXPECT_FLOAT_EQ(P(piHiFi), 0.0f);
  EXPECT_FLOAT_EQ(P(piDelay), 0.9f) << "the form's older delay overwrote the host's";
  IdleAWhile();
  EXPECT_FLOAT_EQ(P(piDelay), 0.9f);
}

TEST_F(EditorThreads, FreeingTheEffectLeavesItsEditorWorkingAsAFormAlone) {
  EmbedAndConnect();
  ASSERT_EQ(X.FreeEffect(effect), 0);
  // Most likely allocated where the freed one was. With an editor of its own, any call of the
  // orphaned form into it would show: the read-back makes its switch values canonical.
  effect = NewEffect();
  X.SetParameter(effect, piBassMode, 0.7f);
  X.SetParameter(effect, piChannelMode, 0.9f);
  TEditorHostWindow otherHost;
  std::intptr_t otherWindow = 0;
  void* other = nullptr;
  ASSERT_EQ(X.CreateEditor(0, otherHost.Parent(), &otherWindow, &other), 0);
  X.ConnectEditor(effect, other);
  std::array<float, 16> before{};
  for (int i = 0; i < 16; ++i) before[static_cast<std::size_t>(i)] = P(i);

  host.Click(LoFi.ClickX(), LoFi.ClickY());
  const TKnobPlace& depth = Knob("depth");
  host.Drag(depth.CentreX(), depth.CentreY() - 25, depth.CentreX() + 25, depth.CentreY());
  host.Click(ModeButtons[3].ClickX(), ModeButtons[3].ClickY());
  IdleAWhile();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(P(i), before[static_cast<std::size_t>(i)]) << "parameter " << i;
  EXPECT_TRUE(LedLit(LedRed(LoFi))) << "the form goes on working";
  EXPECT_EQ(LitModes(), "0001");

  // Connected again it serves the new effect; TearDown destroys it through that one.
  X.DestroyEditor(effect);
  X.ConnectEditor(effect, editor);
  host.Click(ModeButtons[1].ClickX(), ModeButtons[1].ClickY());
  EXPECT_FLOAT_EQ(P(piChannelMode), kStereoValue);
}

TEST_F(EditorThreads, DestroyingFromAnotherThreadTakesTheEditorAndItsWindowAway) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    EmbedAndConnect();
    ASSERT_EQ(host.EmbeddedWindow(), window);
    std::atomic<bool> done{false};
    std::thread destroyer([&] {
      X.DestroyEditor(effect);
      done = true;
    });
    // The editor's thread keeps taking its messages, as a host's window thread does.
    while (!done) {
      host.Idle();
      std::this_thread::sleep_for(1ms);
    }
    destroyer.join();
    EXPECT_EQ(host.EmbeddedWindow(), 0);
#if defined(_WIN32)
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(window))) << "the editor's window was left behind";
#endif
    // A parameter change afterwards reaches no form.
    X.SetParameter(effect, piHiFi, 0.3f);
    EXPECT_FLOAT_EQ(P(piHiFi), 0.3f);
  }
}

}  // namespace
