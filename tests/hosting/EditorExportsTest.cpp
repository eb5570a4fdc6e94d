// The chorus editor as a host drives it through the exports: embedded in the host's window,
// connected to an effect, turned and clicked with the mouse, and changed from the host's side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "tests/hosting/EditorExportsFixture.h"

namespace {

using namespace hosting_test;

// Drives the chorus editor through the library's exports and checks both ends of each change: the
// parameter read back from the effect, and the LEDs and knob dots read from the window's pixels.
// Each test starts with a fresh effect, embeds an editor in the suite's shared host window and
// usually connects the two. Changes then come from the mouse, where the effect hears of them at
// the release, or from the host through SetParameter. Pixels are those of the last Refresh, so a
// check has to refresh after the change it looks for.
class EditorExports : public TEditorExportsFixture {
 protected:
  // The size the host is told, then the editor embedded at it.
  void Embed() {
    // The size is asked for before an editor exists. At 560 by 285 the editor leaves 40 columns
    // and 35 rows of the 600 by 320 host window free.
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(X.GetEditorSize(&width, &height), 0);
    ASSERT_EQ(width, 560);
    ASSERT_EQ(height, 285);
    TEditorExportsFixture::Embed();
  }
  // Repeated from the base class because Embed is not virtual: the inherited version would call
  // the base's Embed and skip the size check.
  void EmbedAndConnect() {
    Embed();
    ASSERT_EQ(X.ConnectEditor(effect, editor), 0);
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
  // the old value.
  void Set(int index, float value) { ASSERT_EQ(X.SetParameter(effect, index, value), 0); }
  // Reads 16 indices although only nine have names, so tests that compare whole arrays also notice
  // a change in the others.
  std::array<float, 16> All() {
    std::array<float, 16> all{};
    for (int i = 0; i < 16; ++i) all[static_cast<std::size_t>(i)] = P(i);
    return all;
  }

  // The middle of the white core of a knob's dot, from the window's pixels.
  bool FindDot(const TKnobPlace& k, double& x, double& y) {
    host.Refresh();
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = k.CentreY() - 17; py <= k.CentreY() + 17; ++py) {
      for (int px = k.CentreX() - 17; px <= k.CentreX() + 17; ++px) {
        const int dx = px - k.CentreX(), dy = py - k.CentreY();
        // Keeps the search to a disc of radius 17: the offset (12, 12) gives 288 and counts, while
        // the corner (17, 17) gives 578 and is skipped.
        if (dx * dx + dy * dy > 17 * 17) continue;
        const TRgb c = host.At(px, py);
        // Testing the smallest channel accepts only near-white pixels; a bright yellow of (255,
        // 255, 200) does not count.
        if (std::min({c.R, c.G, c.B}) > 245) {
          sx += px;
          sy += py;
          ++n;
        }
      }
    }
    if (n == 0) return false;
    // The core covers the middle 2 by 2 pixels of the 6 by 6 dot.
    x = sx / n + 0.5;
    // Pixel indices name left and top edges, so half a pixel is added to reach the centre: a core
    // on rows 100 and 101 averages 100.5 and has its middle at 101.
    y = sy / n + 0.5;
    return true;
  }
  // Works only for values that DotCentre has a place for, so a new test value needs an entry there
  // first. The dot may be off by one pixel in each direction.
  void ExpectDotAt(const TKnobPlace& k, double value) {
    SCOPED_TRACE(std::string(k.Name) + " at " + std::to_string(value));
    double x = 0, y = 0, ex = 0, ey = 0;
    ASSERT_TRUE(FindDot(k, x, y)) << "no dot on the knob";
    ASSERT_TRUE(DotCentre(k, value, ex, ey)) << "no place listed for the dot";
    EXPECT_NEAR(x, ex, 1.0);
    EXPECT_NEAR(y, ey, 1.0);
  }
  // Presses on the knob's scale straight above its centre (value 0.5) and drags to the right of
  // it; returns the value the release must give.
  double DragKnob(const TKnobPlace& k, bool checkHeld = true) {
    const float before = P(k.Index);
    // The offsets (0, -25), (15, -15) and (25, 0) follow the scale clockwise over a quarter turn,
    // staying about 21 to 25 pixels from the centre.
    host.Press(k.CentreX(), k.CentreY() - 25);
    host.MoveTo(k.CentreX() + 15, k.CentreY() - 15);
    host.MoveTo(k.CentreX() + 25, k.CentreY());
    if (checkHeld) {
      EXPECT_EQ(P(k.Index), before) << k.Name << ": only the release reaches the effect";
    }
    host.Release(k.CentreX() + 25, k.CentreY());
    // This is the value the layout gives for that point, not one read from the effect, so the
    // caller still has to compare it with the parameter. Tests of knobs that must not turn ignore
    // it.
    return RightOfCentre;
  }
};

TEST_F(EditorExports, TheEditorIsEmbeddedShownAndReportsItsOwnWindow) {
  Embed();
  EXPECT_EQ(host.EmbeddedWindow(), window);
  host.Refresh();
  // The face plate fills the editor; the host's window beyond it is untouched.
  int painted = 0;
  for (int x = 0; x < 560; x += 7)
    painted += host.Pixels()[static_cast<std::size_t>(140) * TEditorHostWindow::Width + x] != 0;
  // The loop looks at 80 points, each seventh pixel of row 140, so more than three quarters of
  // them must be painted.
  EXPECT_GT(painted, 60);
#if !defined(_WIN32)
  // These points lie 5 pixels to the right of the editor and 5 below it. The in-memory window
  // starts out as zeros, so zero means nobody painted there; a real window has a background of its
  // own.
  EXPECT_EQ(host.At(565, 100).R + host.At(100, 290).G, 0);
#endif
  X.ConnectEditor(effect, editor);
  host.Refresh();
  // Has to be a copy: Pixels() returns a reference to the buffer that the next Refresh fills, and
  // a reference would be compared with itself.
  const std::vector<std::uint32_t> before = host.Pixels();
  EXPECT_EQ(X.FocusEditor(effect), 0);
  host.Refresh();
  EXPECT_EQ(host.Pixels(), before) << "a repaint shows the same editor";
}

// Destroying must succeed with no editor, both before the first one and after the last. TearDown
// relies on this, as it calls DestroyEditor again after this test has already done so.
TEST_F(EditorExports, DestroyingTakesTheEditorOutOfTheHostsWindow) {
  EXPECT_EQ(X.DestroyEditor(effect), 0) << "no editor yet";
  EXPECT_EQ(X.FocusEditor(effect), 0);
  EmbedAndConnect();
  EXPECT_EQ(X.DestroyEditor(effect), 0);
  EXPECT_EQ(host.EmbeddedWindow(), 0);
  EXPECT_EQ(X.DestroyEditor(effect), 0);
  EXPECT_EQ(X.FocusEditor(effect), 0);
}

TEST_F(EditorExports, EachCreateAfterTheFirstBuildsAnotherWorkingEditor) {
  Embed();
  void* first = editor;
  X.ConnectEditor(effect, first);
  // The second editor gets a parent of its own, so each window's pixels show one editor only.
  TEditorHostWindow otherHost;
  void* secondEffect = X.CreateEffect();
  std::intptr_t otherWindow = 0;
  void* second = nullptr;
  ASSERT_EQ(X.CreateEditor(0, otherHost.Parent(), &otherWindow, &second), 0);
  EXPECT_NE(second, first);
  EXPECT_NE(otherWindow, window);
  X.ConnectEditor(secondEffect, second);
  // The parameter runs opposite to the switch: piHiFi at 0 lights the lo-fi LED.
  X.SetParameter(secondEffect, piHiFi, 0.0f);
  otherHost.Refresh();
  EXPECT_TRUE(LedLit(otherHost.At(LoFi.LedX(), LoFi.LedY()).R));
  EXPECT_TRUE(LedDark(LedRed(LoFi))) << "the first editor shows its own effect";
  // TearDown frees only the fixture's effect, so the second pair is released here, the editor
  // before its effect and both before otherHost goes out of scope.
  X.DestroyEditor(secondEffect);
  X.FreeEffect(secondEffect);
}

TEST_F(EditorExports, ConnectingNilLeavesTheEditorToTheHost) {
  EmbedAndConnect();
  EXPECT_EQ(X.ConnectEditor(effect, nullptr), 0);
  // This would light the lo-fi LED if the editor still followed the effect, so a dark LED shows
  // that the link is gone.
  Set(piHiFi, 0.0f);
  EXPECT_TRUE(LedDark(LedRed(LoFi))) << "a disconnected editor hears nothing";
  EXPECT_EQ(X.DestroyEditor(effect), 0);
  EXPECT_NE(host.EmbeddedWindow(), 0) << "out of the effect's reach";
  X.ConnectEditor(effect, editor);  // so that TearDown frees it
}

// Params needs all four pairs: one left out would become {0, 0.0f}, which switches bass mode off.
// LitModes lists the LEDs in the order Mono, Stereo, Dual, Haas.
struct TConnectCase {
  const char* Name;
  std::array<std::pair<int, float>, 4> Params;
  const char* LitModes;
};

class ConnectingTest : public EditorExports, public ::testing::WithParamInterface<TConnectCase> {};

TEST_P(ConnectingTest, ConnectingChangesNoParameter) {
  for (const auto& [index, value] : GetParam().Params) Set(index, value);
  // Taken after the case's values are set and compared exactly, so connecting may not even round a
  // value. A mode of 0.6 becomes 2/3 only with a later change.
  const std::array<float, 16> before = All();
  EmbedAndConnect();
  EXPECT_EQ(All(), before);
  EXPECT_EQ(LitModes(), GetParam().LitModes);
}

// The lit LED is that of the mode nearest to the value: 0.95 shows Haas and 0.1 Mono. The first
// case sets no mode, and the effect's initial 0.6 shows as Dual.
INSTANTIATE_TEST_SUITE_P(
    States, ConnectingTest,
    ::testing::Values(
        TConnectCase{"Defaults",
                     {{{piCutoff, 0.25f}, {piDelay, 0.56f}, {piFeedback, 0.25f}, {piMix, 1.0f}}},
                     "0010"},
        TConnectCase{"Haas",
                     {{{piChannelMode, 0.95f}, {piFeedback, 0.4f}, {piMix, 0.7f}, {piHiFi, 0.3f}}},
                     "0001"},
        TConnectCase{
            "BassOffMono",
            {{{piBassMode, 0.2f}, {piChannelMode, 0.1f}, {piCutoff, 0.9f}, {piRate, 0.01f}}},
            "1000"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Connecting in Haas mode holds both knobs like a click on Haas, and leaving Haas brings back the
// effect's own values, which connecting left untouched.
// The greyed knobs of an editor opened in Haas show the feedback and mix the effect plays, and
// keep them; a click on Haas then holds them as ever.
TEST_F(EditorExports, ConnectingInHaasModeShowsTheFeedbackAndMixInEffect) {
  // Set before the editor is connected; with one connected, choosing Haas would force feedback to
  // 0 and mix to 1.
  Set(piChannelMode, 1.0f);
  Set(piFeedback, 0.3f);
  Set(piMix, 0.7f);
  EmbedAndConnect();
  ExpectDotAt(Knob("feedback"), 0.3);
  ExpectDotAt(Knob("mix"), 0.7);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.3f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);

  Set(piDepth, 0.3f);  // any change sends the whole form: what it shows
  EXPECT_FLOAT_EQ(P(piFeedback), 0.3f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);

  // Connecting held nothing back, so leaving Haas has nothing to restore and both values stay as
  // they are. Only the click on Haas further down forces the mix to 1.
  const TButtonPlace& stereo = ModeButtons[1];
  host.Click(stereo.ClickX(), stereo.ClickY());
  EXPECT_FLOAT_EQ(P(piFeedback), 0.3f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);
  ExpectDotAt(Knob("mix"), 0.7);

  const TButtonPlace& haas = ModeButtons[3];
  host.Click(haas.ClickX(), haas.ClickY());
  EXPECT_FLOAT_EQ(P(piMix), 1.0f);
  ExpectDotAt(Knob("mix"), 1.0);
}

// Value is what the host sends and Stored what it reads back once the connected editor has
// answered, such as 0.9 coming back as 1.0.
struct THostChange {
  int Index;
  float Value;
  float Stored;  // what the parameter holds afterwards
  const TButtonPlace* Button;
  bool Lit;
};

TEST_F(EditorExports, HostChangesReachTheControlsAndSwitchesComeBackCanonical) {
  EmbedAndConnect();
  // The rows run in order on one editor, and each flips the LED it names, so a stale picture
  // cannot pass. A switch at exactly 0.5 counts as off, while a mode of 0.5, midway between Stereo
  // and Dual, becomes Dual. Mono has to stay last for the check after the loop.
  const THostChange changes[] = {
      {piHiFi, 0.0f, 0.0f, &LoFi, true},
      {piHiFi, 0.7f, 1.0f, &LoFi, false},
      {piHiFi, 0.5f, 0.0f, &LoFi, true},
      {piBassMode, 0.3f, 0.0f, &BassMode, false},
      {piBassMode, 0.7f, 1.0f, &BassMode, true},
      {piChannelMode, 0.9f, 1.0f, &ModeButtons[3], true},
      {piChannelMode, 0.5f, kDualValue, &ModeButtons[2], true},
      {piChannelMode, 0.2f, kStereoValue, &ModeButtons[1], true},
      {piChannelMode, 0.1f, 0.0f, &ModeButtons[0], true},
  };
  for (const THostChange& c : changes) {
    SCOPED_TRACE("parameter " + std::to_string(c.Index) + " set to " + std::to_string(c.Value));
    Set(c.Index, c.Value);
    EXPECT_FLOAT_EQ(P(c.Index), c.Stored);
    const int red = LedRed(*c.Button);
    EXPECT_TRUE(c.Lit ? LedLit(red) : LedDark(red)) << c.Button->Name << " LED red " << red;
  }
  EXPECT_EQ(LitModes(), "1000");
}

// Unlike the switches, knob values come back as they were sent. Both ends of the scale are
// included.
TEST_F(EditorExports, AValueSetByTheHostMovesTheKnobsDot) {
  EmbedAndConnect();
  for (const TKnobPlace& k : Knobs) {
    for (const float value : {0.0f, 0.3f, 0.85f, 1.0f}) {
      Set(k.Index, value);
      EXPECT_FLOAT_EQ(P(k.Index), value);
      ExpectDotAt(k, value);
    }
  }
}

TEST_F(EditorExports, DraggingAKnobChangesItsParameterAtTheRelease) {
  EmbedAndConnect();
  for (const TKnobPlace& k : Knobs) {
    SCOPED_TRACE(std::string(k.Name));
    std::array<float, 16> expected = All();
    // The release sends the editor's whole form, not just the turned knob, so the first drag also
    // replaces the initial 0.6 with 2/3. The other parameters must stay as they were.
    expected[piChannelMode] = kDualValue;  // 0.6 comes back as Dual
    const double released = DragKnob(k);
    expected[static_cast<std::size_t>(k.Index)] = static_cast<float>(released);
    const std::array<float, 16> after = All();
    for (int i = 0; i < 16; ++i) {
      if (i == k.Index)
        EXPECT_NEAR(after[static_cast<std::size_t>(i)], released, 1e-5) << "parameter " << i;
      else
        EXPECT_FLOAT_EQ(after[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)])
            << "parameter " << i;
    }
    ExpectDotAt(k, released);
  }
}

TEST_F(EditorExports, ClickingTheModeButtonsPicksOneModeAndLightsItsLed) {
  EmbedAndConnect();
  const char* lit[] = {"1000", "0100", "0010", "0001"};
  const float value[] = {0.0f, kStereoValue, kDualValue, 1.0f};
  // Visits all four modes and clicks Dual and Stereo twice in a row, since a click on the lit
  // button must leave it lit rather than switch it off.
  for (const int mode : {1, 3, 0, 2, 2, 1, 1}) {
    const TButtonPlace& b = ModeButtons[static_cast<std::size_t>(mode)];
    SCOPED_TRACE(std::string(b.Name));
    host.Click(b.ClickX(), b.ClickY());
    EXPECT_FLOAT_EQ(P(piChannelMode), value[mode]);
    EXPECT_EQ(LitModes(), lit[mode]);
  }
}

TEST_F(EditorExports, AModeButtonLightsAtThePressAndTheOthersGoDark) {
  EmbedAndConnect();
  const TButtonPlace& haas = ModeButtons[3];
  host.Press(haas.ClickX(), haas.ClickY());
  // Still the initial 0.6 and not 2/3, so the press has not sent the form at all.
  EXPECT_FLOAT_EQ(P(piChannelMode), 0.6f) << "nothing reaches the effect before the release";
  host.Refresh();
  EXPECT_TRUE(LedLit(host.At(haas.LedX(), haas.LedY()).R));
  EXPECT_TRUE(LedDark(host.At(ModeButtons[2].LedX(), ModeButtons[2].LedY()).R));
  host.Release(haas.ClickX(), haas.ClickY());
  EXPECT_FLOAT_EQ(P(piChannelMode), 1.0f);
}

TEST_F(EditorExports, TheSwitchesToggleAtTheRelease) {
  EmbedAndConnect();
  struct {
    const TButtonPlace& Button;
    int Index;
    float Off, On;  // parameter with the LED dark and lit
    bool LitFirst;
  } switches[] = {{BassMode, piBassMode, 0.0f, 1.0f, true}, {LoFi, piHiFi, 1.0f, 0.0f, false}};
  for (const auto& s : switches) {
    SCOPED_TRACE(std::string(s.Button.Name));
    bool lit = s.LitFirst;
    // Three clicks cover both directions and then the first one again; lit follows the state
    // expected after each release.
    for (int click = 0; click < 3; ++click) {
      host.Press(s.Button.ClickX(), s.Button.ClickY());
      EXPECT_FLOAT_EQ(P(s.Index), lit ? s.On : s.Off) << "still as before while held";
      host.Release(s.Button.ClickX(), s.Button.ClickY());
      lit = !lit;
      EXPECT_FLOAT_EQ(P(s.Index), lit ? s.On : s.Off);
      const int red = LedRed(s.Button);
      EXPECT_TRUE(lit ? LedLit(red) : LedDark(red)) << "LED red " << red;
    }
  }
}

TEST_F(EditorExports, WithBassModeOffTheCutoffKnobDoesNotTurn) {
  EmbedAndConnect();
  host.Click(BassMode.ClickX(), BassMode.ClickY());
  ASSERT_FLOAT_EQ(P(piBassMode), 0.0f);
  // The drag also checks that the parameter holds still while the button is down. If the knob
  // turned, the release would move the cutoff away from its initial 0.25.
  DragKnob(Knob("cutoff"));
  EXPECT_FLOAT_EQ(P(piCutoff), 0.25f);
}

TEST_F(EditorExports, HaasHoldsFeedbackAndMixAndLeavingRestoresThem) {
  EmbedAndConnect();
  // Set while the mode is still Dual, and chosen to differ from the 0 and 1 that Haas forces, so
  // that held and restored values can be told apart.
  Set(piFeedback, 0.4f);
  Set(piMix, 0.7f);
  const TButtonPlace &mono = ModeButtons[0], &stereo = ModeButtons[1], &dual = ModeButtons[2],
                     &haas = ModeButtons[3];

  host.Click(haas.ClickX(), haas.ClickY());
  EXPECT_FLOAT_EQ(P(piChannelMode), 1.0f);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.0f);
  EXPECT_FLOAT_EQ(P(piMix), 1.0f);
  ExpectDotAt(Knob("feedback"), 0.0);
  DragKnob(Knob("feedback"), false);
  DragKnob(Knob("mix"), false);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.0f) << "the held knobs do not turn";
  EXPECT_FLOAT_EQ(P(piMix), 1.0f);

  host.Click(stereo.ClickX(), stereo.ClickY());
  EXPECT_FLOAT_EQ(P(piFeedback), 0.4f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);
  ExpectDotAt(Knob("mix"), 0.7);

  // Haas twice: the second click must not save the held values.
  host.Click(haas.ClickX(), haas.ClickY());
  host.Click(haas.ClickX(), haas.ClickY());
  EXPECT_EQ(LitModes(), "0001");
  EXPECT_FLOAT_EQ(P(piFeedback), 0.0f);
  // Had the second click saved the held values, leaving Haas would bring back 0 and 1 instead of
  // 0.4 and 0.7.
  host.Click(mono.ClickX(), mono.ClickY());
  EXPECT_FLOAT_EQ(P(piFeedback), 0.4f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);

  // Between two other modes nothing is held or restored.
  host.Click(stereo.ClickX(), stereo.ClickY());
  host.Click(dual.ClickX(), dual.ClickY());
  EXPECT_FLOAT_EQ(P(piChannelMode), kDualValue);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.4f);
  EXPECT_FLOAT_EQ(P(piMix), 0.7f);
}

TEST_F(EditorExports, HaasChosenByTheHostHoldsAndRestoresLikeAClick) {
  EmbedAndConnect();
  Set(piFeedback, 0.35f);
  Set(piMix, 0.5f);
  Set(piChannelMode, 1.0f);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.0f);
  EXPECT_FLOAT_EQ(P(piMix), 1.0f);
  // Already in Haas, so this must not save the forced 0 and 1 over 0.35 and 0.5. The 0.4 that
  // follows is nearest to 1/3 and leaves Haas for Stereo, which brings the saved values back.
  Set(piChannelMode, 0.9f);  // Haas again
  Set(piChannelMode, 0.4f);  // Stereo
  EXPECT_FLOAT_EQ(P(piChannelMode), kStereoValue);
  EXPECT_FLOAT_EQ(P(piFeedback), 0.35f);
  EXPECT_FLOAT_EQ(P(piMix), 0.5f);
  EXPECT_EQ(LitModes(), "0100");
}

}  // namespace
