// The editor form on its own: what FormCreate leaves, the setters and the rules tying controls
// together, and the mouse reaching them, seen through a stand-in effect that records each report.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EditorTestSupport.h"

namespace {

using editor_test::ClickOn;
using editor_test::MiddleOf;

// What the effect would see at each ReadEditorValues: the form's values and whether the controls
// were already updated.
class TRecordingEffect : public TQuorvelEffectLink {
 public:
  // Keeps a reference to the form, so the form must live as long as this object is used.
  explicit TRecordingEffect(const TQuorvelEditForm& form) : FForm(form) {}
  void ReadEditorValues() override {
    // Each report is a copy of the form's values at that moment; later changes to the form do not
    // alter it, so the tests can compare reports in order.
    Reports.push_back(FForm.EditorValues());
    KnobValuesAtReport.push_back({FForm.rkCutoff->Value(), FForm.rkDelay->Value(),
                                  FForm.rkDepth->Value(), FForm.rkRate->Value(),
                                  FForm.rkFeedback->Value(), FForm.rkMix->Value()});
  }
  std::vector<TQuorvelEditorValues> Reports;
  std::vector<std::array<float, 6>> KnobValuesAtReport;

 private:
  const TQuorvelEditForm& FForm;
};

class EditForm : public ::testing::Test {
 protected:
  // The form is declared before the effect because the effect is built from a reference to it.
  TQuorvelEditForm form{nullptr};
  TRecordingEffect effect{form};

  // The form starts without an effect. Tests call this after their preparing steps, so that only
  // the changes under test are recorded.
  void Connect() { form.SetEffect(&effect); }
  // The order is mono, stereo, dual, Haas, and the expected lists in the tests rely on it.
  std::vector<TRubberLEDButtonState> ModeStates() const {
    return {form.rbMono->ButtonState(), form.rbStereo->ButtonState(), form.rbDual->ButtonState(),
            form.rbHaas->ButtonState()};
  }
  TQuorvelEditorValues Values() const { return form.EditorValues(); }
};

using S = std::vector<TRubberLEDButtonState>;

TEST_F(EditForm, CreationHidesTheFacePlatesCopiesAndSetsTheStartingValues) {
  EXPECT_EQ(form.ClientWidth(), 560);
  EXPECT_EQ(form.ClientHeight(), 285);
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  EXPECT_EQ(form.Effect(), nullptr);

  // Only the face plate, the knobs, the buttons and their recesses stay visible.
  const std::vector<std::string> shown{"IFacePlate",      "rkDepth",
                                       "rkRate",          "rkFeedback",
                                       "iLoFiButtonHole", "rbLoFi",
                                       "rkMix",           "i4ButtonHole",
                                       "rbHaas",          "rbMono",
                                       "rbStereo",        "rbDual",
                                       "rkCutoff",        "iBassModeButtonHole",
                                       "rbBassMode",      "rkDelay"};
  std::vector<std::string> visible;
  // The names are gathered in the order the form lists its components, so the comparison checks
  // that order as well as which controls are visible.
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(form.Components(i)); c && c->Visible())
      visible.push_back(c->Name());
  EXPECT_EQ(visible, shown);
  for (int i = 0; i < form.ControlCount(); ++i)
    if (auto* k = dynamic_cast<TRubberKnob*>(form.Controls(i))) {
      ASSERT_NE(k->Labels(), nullptr);
      EXPECT_EQ(k->Labels()->Count(), 0) << k->Name() << ": the face plate carries the scale texts";
    }
  EXPECT_EQ(form.labVersion->Caption(), "V1.2");

  EXPECT_EQ(form.rbBassMode->ButtonState(), rlbUpOn);
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOff);
  EXPECT_EQ(ModeStates(), (S{rlbUpOn, rlbUpOff, rlbUpOff, rlbUpOff}));
  for (TRubberKnob* k :
       {form.rkCutoff, form.rkDelay, form.rkDepth, form.rkRate, form.rkFeedback, form.rkMix}) {
    EXPECT_TRUE(k->Enabled()) << k->Name();
    // Mix is the one knob that starts at the top of its scale; the other five start at 0.
    EXPECT_EQ(k->Value(), k == form.rkMix ? 1.0f : 0.0f) << k->Name();
  }
  const TQuorvelEditorValues v = Values();
  EXPECT_EQ((std::array<float, 6>{v.FCutoff, v.FDelay, v.FDepth, v.FRate, v.FFeedback, v.FMix}),
            (std::array<float, 6>{0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(v.FBassMode);
  EXPECT_FALSE(v.FLoFi);
  EXPECT_EQ(v.FChannelMode, cmMono);
  EXPECT_EQ(form.SavedFeedback(), 0.0f);
  // The saved mix is 0 although the mix itself is 1: nothing has been saved until Haas is first
  // entered.
  EXPECT_EQ(form.SavedMix(), 0.0f);
}

TEST_F(EditForm, EachSetterShowsItsValueOnItsControlBeforeReportingOnce) {
  struct TCase {
    const char* Name;
    std::function<void(TQuorvelEditForm&)> Set;
    std::function<bool(const TQuorvelEditForm&, const TQuorvelEditorValues&)> Shows;
  } cases[] = {
      {"cutoff", [](auto& f) { f.SetCutoff(0.3f); },
       [](auto& f, auto& v) { return v.FCutoff == 0.3f && f.rkCutoff->Value() == 0.3f; }},
      {"delay", [](auto& f) { f.SetDelay(0.2f); },
       [](auto& f, auto& v) { return v.FDelay == 0.2f && f.rkDelay->Value() == 0.2f; }},
      {"depth beyond the scale is shown as given", [](auto& f) { f.SetDepth(1.7f); },
       [](auto& f, auto& v) { return v.FDepth == 1.7f && f.rkDepth->Value() == 1.7f; }},
      {"rate", [](auto& f) { f.SetRate(0.9f); },
       [](auto& f, auto& v) { return v.FRate == 0.9f && f.rkRate->Value() == 0.9f; }},
      {"feedback", [](auto& f) { f.SetFeedback(0.4f); },
       [](auto& f, auto& v) { return v.FFeedback == 0.4f && f.rkFeedback->Value() == 0.4f; }},
      {"mix", [](auto& f) { f.SetMix(0.7f); },
       [](auto& f, auto& v) { return v.FMix == 0.7f && f.rkMix->Value() == 0.7f; }},
      {"bass mode off", [](auto& f) { f.SetBassMode(false); },
       [](auto& f, auto& v) {
         // Switching bass mode off has a second effect to check: besides the button going dark,
         // the cutoff knob is disabled.
         return !v.FBassMode && f.rbBassMode->ButtonState() == rlbUpOff && !f.rkCutoff->Enabled();
       }},
      {"lo-fi on", [](auto& f) { f.SetLoFi(true); },
       [](auto& f, auto& v) { return v.FLoFi && f.rbLoFi->ButtonState() == rlbUpOn; }},
      {"dual", [](auto& f) { f.SetChannelMode(cmDual); },
       [](auto& f, auto& v) {
         return v.FChannelMode == cmDual && f.rbDual->ButtonState() == rlbUpOn;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case gets its own form and effect, so the count of reports starts at 0 and no setting
    // carries over from the case before.
    TQuorvelEditForm f(nullptr);
    TRecordingEffect link(f);
    f.SetEffect(&link);
    c.Set(f);
    // This stops the test on a wrong count, because the next check reads the first report and
    // there may be none.
    ASSERT_EQ(link.Reports.size(), 1u);
    EXPECT_TRUE(c.Shows(f, link.Reports[0]))
        << "the control shows the value when the effect reads it";
  }
}

TEST_F(EditForm, BassModeEnablesTheCutoffKnob) {
  form.SetBassMode(false);
  EXPECT_FALSE(form.rkCutoff->Enabled());
  form.SetBassMode(true);
  EXPECT_TRUE(form.rkCutoff->Enabled());
  EXPECT_EQ(form.rbBassMode->ButtonState(), rlbUpOn);
}

TEST_F(EditForm, ExactlyTheChosenModeIsLitAndAModeOutsideTheFourLightsNone) {
  const struct {
    // Held as a plain number so that the table can also list 4 and 255, which none of the four
    // buttons stands for.
    int Mode;
    S States;
  } cases[] = {
      {cmStereo, {rlbUpOff, rlbUpOn, rlbUpOff, rlbUpOff}},
      {cmDual, {rlbUpOff, rlbUpOff, rlbUpOn, rlbUpOff}},
      {cmHaas, {rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOn}},
      {cmMono, {rlbUpOn, rlbUpOff, rlbUpOff, rlbUpOff}},
      {4, {rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOff}},
      {255, {rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOff}},
  };
  for (const auto& c : cases) {
    // All cases run on one form, so each also checks that the light of the mode before goes out.
    // After Haas, mono must light alone; after mono, mode 4 must leave all four dark.
    form.SetChannelMode(static_cast<TChannelMode>(c.Mode));
    EXPECT_EQ(ModeStates(), c.States) << "mode " << c.Mode;
  }
}

TEST_F(EditForm, HaasHoldsFeedbackAndMixAndLeavingItBringsThemBack) {
  form.SetFeedback(0.4f);
  form.SetMix(0.7f);
  form.SetChannelMode(cmStereo);
  Connect();
  // Entering Haas puts 0.4 and 0.7 aside, sets feedback to 0 and mix to 1.0, and disables both
  // knobs so that the user cannot turn them away from those values.
  form.SetChannelMode(cmHaas);
  EXPECT_EQ(Values().FFeedback, 0.0f);
  EXPECT_EQ(Values().FMix, 1.0f);
  EXPECT_EQ(form.rkFeedback->Value(), 0.0f);
  EXPECT_EQ(form.rkMix->Value(), 1.0f);
  EXPECT_FALSE(form.rkFeedback->Enabled());
  EXPECT_FALSE(form.rkMix->Enabled());
  // The number of reports is left open here. What matters is that the last one shows the mode
  // together with both held values, since that is what the effect is left with.
  ASSERT_FALSE(effect.Reports.empty());
  EXPECT_EQ(effect.Reports.back().FChannelMode, cmHaas);
  EXPECT_EQ(effect.Reports.back().FFeedback, 0.0f);
  EXPECT_EQ(effect.Reports.back().FMix, 1.0f);

  form.SetChannelMode(cmStereo);
  // Leaving Haas must restore the form's values, enable the knobs and report the restored values,
  // or the effect would go on with 0 and 1.0.
  EXPECT_EQ(Values().FFeedback, 0.4f);
  EXPECT_EQ(Values().FMix, 0.7f);
  EXPECT_TRUE(form.rkFeedback->Enabled());
  EXPECT_TRUE(form.rkMix->Enabled());
  EXPECT_EQ(effect.Reports.back().FFeedback, 0.4f);
  EXPECT_EQ(effect.Reports.back().FMix, 0.7f);
}

TEST_F(EditForm, OnlyEnteringHaasSavesTheValues) {
  form.SetFeedback(0.4f);
  form.SetMix(0.7f);
  form.SetChannelMode(cmHaas);
  form.SetChannelMode(cmHaas);  // the held 0 and 1.0 must not become the saved values
  EXPECT_EQ(form.SavedFeedback(), 0.4f);
  EXPECT_EQ(form.SavedMix(), 0.7f);
  form.SetChannelMode(static_cast<TChannelMode>(9));  // not Haas either
  // Any mode but Haas counts as leaving it, so even the unknown mode 9 brings back 0.4 and 0.7.
  EXPECT_EQ(Values().FFeedback, 0.4f);
  EXPECT_EQ(Values().FMix, 0.7f);
  EXPECT_TRUE(form.rkFeedback->Enabled());
}

TEST_F(EditForm, ChangingBetweenModesOtherThanHaasLeavesFeedbackAndMixAlone) {
  form.SetFeedback(0.4f);
  form.SetMix(0.7f);
  form.SetChannelMode(cmStereo);
  // Connected only now, so that the change to stereo is not counted and the change to dual gives
  // the single report expected below.
  Connect();
  form.SetChannelMode(cmDual);
  // Haas was never entered, so the saved values are still 0. Restoring them on this change would
  // wipe out 0.4 and 0.7.
  EXPECT_EQ(Values().FFeedback, 0.4f);
  EXPECT_EQ(Values().FMix, 0.7f);
  ASSERT_EQ(effect.Reports.size(), 1u) << "one report, of the mode alone";
  EXPECT_EQ(effect.Reports[0].FChannelMode, cmDual);
}

TEST_F(EditForm, ClickingAModeButtonDarkensTheOthersAtThePressAndChoosesAtTheRelease) {
  Connect();
  const TPoint p = MiddleOf(*form.rbStereo);
  editor_test::Press(form, p.X, p.Y);
  // Mono is already dark and stereo shows as lit while held down, but the form's mode changes only
  // at the release.
  EXPECT_EQ(ModeStates(), (S{rlbUpOff, rlbDownOn, rlbUpOff, rlbUpOff}));
  EXPECT_TRUE(effect.Reports.empty()) << "nothing is sent before the release";
  editor_test::Release(form, p.X, p.Y);
  EXPECT_EQ(ModeStates(), (S{rlbUpOff, rlbUpOn, rlbUpOff, rlbUpOff}));
  ASSERT_EQ(effect.Reports.size(), 1u);
  EXPECT_EQ(effect.Reports[0].FChannelMode, cmStereo);

  // The press on the lit button darkens it; the release lights it again and sends the same mode.
  editor_test::Press(form, p.X, p.Y);
  EXPECT_EQ(form.rbStereo->ButtonState(), rlbDownOff);
  editor_test::Release(form, p.X, p.Y);
  EXPECT_EQ(ModeStates(), (S{rlbUpOff, rlbUpOn, rlbUpOff, rlbUpOff}));
  // Choosing the mode that is already chosen still counts as a change and is reported again.
  ASSERT_EQ(effect.Reports.size(), 2u);
  EXPECT_EQ(effect.Reports[1].FChannelMode, cmStereo);
}

TEST_F(EditForm, ClickingHaasTwiceThenMonoRestoresTheValuesFromBeforeTheFirstClick) {
  form.SetFeedback(0.4f);
  form.SetMix(0.7f);
  ClickOn(form, *form.rbHaas);
  EXPECT_EQ(Values().FChannelMode, cmHaas);
  EXPECT_FALSE(form.rkMix->Enabled());
  // The second click chooses Haas while it is already held. If it saved again, it would save 0 and
  // 1.0, and the click on mono would bring those back instead of 0.4 and 0.7.
  ClickOn(form, *form.rbHaas);
  EXPECT_EQ(Values().FChannelMode, cmHaas);
  EXPECT_EQ(form.rbHaas->ButtonState(), rlbUpOn);
  ClickOn(form, *form.rbMono);
  EXPECT_EQ(Values().FChannelMode, cmMono);
  EXPECT_EQ(Values().FFeedback, 0.4f);
  EXPECT_EQ(Values().FMix, 0.7f);
}

TEST_F(EditForm, TheTwoSwitchesToggleAtTheRelease) {
  Connect();
  const TPoint p = MiddleOf(*form.rbLoFi);
  editor_test::Press(form, p.X, p.Y);
  // Lo-fi was off and still shows off while held. Unlike a mode button, which changes its light at
  // the press, it changes at the release.
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbDownOff);
  EXPECT_FALSE(Values().FLoFi);
  editor_test::Release(form, p.X, p.Y);
  EXPECT_TRUE(Values().FLoFi);
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOn);

  ClickOn(form, *form.rbBassMode);
  EXPECT_FALSE(Values().FBassMode);
  EXPECT_FALSE(form.rkCutoff->Enabled());
  ASSERT_EQ(effect.Reports.size(), 2u);
  // A report carries all the values, not just the changed one: the second comes from the bass mode
  // click and still shows lo-fi on.
  EXPECT_TRUE(effect.Reports[1].FLoFi);
  EXPECT_FALSE(effect.Reports[1].FBassMode);

  // The disabled cutoff knob takes no input.
  const float before = form.rkCutoff->Value();
  editor_test::Click(form, form.rkCutoff->Left() + 20, form.rkCutoff->Top() + 80);
  EXPECT_EQ(form.rkCutoff->Value(), before);
  // Still the two reports from the lo-fi and bass mode clicks; a click that got through to the
  // knob's handler would have added a third.
  EXPECT_EQ(effect.Reports.size(), 2u);
}

TEST_F(EditForm, TurningAKnobChangesItsValueOnlyAtTheRelease) {
  Connect();
  TRubberKnob& knob = *form.rkDepth;
  // The knob gives its centre relative to itself, while the mouse helpers take positions in the
  // form, so the knob's own position is added.
  const int cx = knob.Left() + knob.Centre().X, cy = knob.Top() + knob.Centre().Y;
  editor_test::Press(form, cx - 30, cy + 20);  // lower left: near the start of the scale
  const float pressed = knob.Value();
  editor_test::MoveTo(form, cx, cy - 40);       // straight up: the middle
  editor_test::MoveTo(form, cx + 30, cy - 10);  // towards the end
  const float turned = knob.Value();
  // The bounds are loose on purpose of the check: they fix the direction of the turn, from below
  // 0.3 to above 0.6, and not the exact value for a pointer position.
  EXPECT_LT(pressed, 0.3f);
  EXPECT_GT(turned, 0.6f);
  EXPECT_EQ(Values().FDepth, 0.0f) << "while the button is held only the knob moves";
  EXPECT_TRUE(effect.Reports.empty());
  editor_test::Release(form, cx + 30, cy - 10);
  // The release is at the point of the last move, so the knob does not turn further and the form
  // must take over exactly the value it showed.
  EXPECT_EQ(Values().FDepth, turned);
  ASSERT_EQ(effect.Reports.size(), 1u);
  EXPECT_EQ(effect.Reports[0].FDepth, turned);
}

TEST_F(EditForm, WithoutAnEffectTheControlsChangeOnlyTheForm) {
  // Nothing is connected in this test, so each change has to reach the form's values without an
  // effect to report to.
  ClickOn(form, *form.rbDual);
  ClickOn(form, *form.rbLoFi);
  const TPoint p = MiddleOf(*form.rkRate);
  // A press to the right of the middle turns the knob past the centre of its scale, hence a rate
  // above 0.5 below.
  editor_test::Press(form, p.X + 30, p.Y);
  editor_test::Release(form, p.X + 30, p.Y);
  EXPECT_EQ(Values().FChannelMode, cmDual);
  EXPECT_TRUE(Values().FLoFi);
  EXPECT_GT(Values().FRate, 0.5f);
  EXPECT_EQ(form.Effect(), nullptr);
}

TEST_F(EditForm, KnobHandlersReadTheirOwnKnobWhoeverSendsTheEvent) {
  form.rkMix->SetValue(0.25f);  // from code: no event, the form's value stays
  EXPECT_EQ(Values().FMix, 1.0f);
  // The cutoff knob is passed as the sender and stands at 0. A handler that read its sender would
  // set the mix to 0; the 0.25 shows that it reads the mix knob.
  form.rkMixChange(form.rkCutoff);
  EXPECT_EQ(Values().FMix, 0.25f);
  form.rbModeChange(form.rkCutoff);  // not a mode button: nothing changes
  EXPECT_EQ(Values().FChannelMode, cmMono);
}

}  // namespace
