// The two-way binding between a real chorus effect and its editor form: values pushed on
// connection and after host changes, the form's changes read back into the parameters.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "effect/ParameterMapping.h"
#include "plugin/Quorvel.h"
#include "core/FloatingPointMask.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

// The channel mode's values for Stereo and Dual as the editor sends them: 1/3 and 2/3, rounded
// to single precision.
constexpr float kStereoValue = 0.333333343f;
constexpr float kDualValue = 0.666666687f;

using editor_test::ClickOn;

// Copies all parameters at once, so one comparison shows that nothing at all has changed.
std::array<float, QuorvelParamCount> Params(const TQuorvel& effect) {
  std::array<float, QuorvelParamCount> p{};
  for (int i = 0; i < QuorvelParamCount; ++i)
    p[static_cast<std::size_t>(i)] = effect.GetParamValue(i);
  return p;
}

// The cases connect for themselves, since several set parameters beforehand. The form is declared
// after the effect and so is destroyed first, while the effect it refers to still exists.
class EditorBinding : public ::testing::Test {
 protected:
  TQuorvel effect;
  TQuorvelEditForm form{nullptr};

  // The assertion ends only this helper when it fails; the calling case runs on.
  void Connect() { ASSERT_EQ(effect.ConnectEditor(&form), 0); }
  float Param(TParamIndex i) const { return effect.GetParamValue(i); }
  // In the order Mono, Stereo, Dual, Haas, which the expected lists follow.
  std::vector<TRubberLEDButtonState> ModeStates() const {
    return {form.rbMono->ButtonState(), form.rbStereo->ButtonState(), form.rbDual->ButtonState(),
            form.rbHaas->ButtonState()};
  }
};

using S = std::vector<TRubberLEDButtonState>;

TEST_F(EditorBinding, ConnectingANewEffectShowsItsDefaultsAndChangesNoParameter) {
  const auto before = Params(effect);
  Connect();
  EXPECT_EQ(Params(effect), before);
  EXPECT_EQ(form.Effect(), &effect);
  const TQuorvelEditorValues v = form.EditorValues();
  EXPECT_TRUE(v.FBassMode);
  // The form's lo-fi is the reverse of the hi-fi parameter: 1 there means false here.
  EXPECT_FALSE(v.FLoFi);
  EXPECT_EQ(v.FChannelMode, cmDual) << "0.6 selects Dual";
  EXPECT_EQ(v.FCutoff, 0.25f);
  EXPECT_EQ(v.FDelay, 0.56f);
  EXPECT_EQ(v.FDepth, 0.5f);
  EXPECT_EQ(v.FRate, 0.5f);
  EXPECT_EQ(v.FFeedback, 0.25f);
  EXPECT_EQ(v.FMix, 1.0f);
  EXPECT_EQ(form.rkDelay->Value(), 0.56f);
  EXPECT_EQ(ModeStates(), (S{rlbUpOff, rlbUpOff, rlbUpOn, rlbUpOff}));
  EXPECT_EQ(form.rbBassMode->ButtonState(), rlbUpOn);
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOff);

  // The first change on the form writes the form's values, which match the parameters.
  form.SetRate(0.5f);
  // Until now the effect kept its default mode value as it was. The form knows only the mode, so
  // writing back turns it into the exact value for Dual.
  EXPECT_EQ(Params(effect)[piBassMode], 1.0f);
  EXPECT_EQ(Params(effect)[piHiFi], 1.0f);
  EXPECT_EQ(Params(effect)[piChannelMode], kDualValue);
}

TEST_F(EditorBinding, ConnectingInHaasModeChangesNoParameterAndTheGreyedKnobsShowTheEffects) {
  // No editor is connected yet, so choosing Haas does not reset feedback and mix, and the values
  // set next stay in force.
  effect.SetParameter(piChannelMode, 1.0f);
  effect.SetParameter(piFeedback, 0.4f);
  effect.SetParameter(piMix, 0.7f);
  effect.SetParameter(piHiFi, 0.0f);
  effect.SetParameter(piBassMode, 0.0f);
  const auto before = Params(effect);
  Connect();
  EXPECT_EQ(Params(effect), before);
  EXPECT_EQ(form.EditorValues().FChannelMode, cmHaas);
  EXPECT_EQ(form.EditorValues().FFeedback, 0.4f);
  EXPECT_FALSE(form.rkFeedback->Enabled());
  EXPECT_FALSE(form.rkMix->Enabled());
  // Greyed for another reason than the two above: bass mode is off.
  EXPECT_FALSE(form.rkCutoff->Enabled());
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOn);
  // The saved pair is what the form will restore on leaving Haas, so connecting has to fill it
  // from the effect.
  EXPECT_EQ(form.SavedFeedback(), 0.4f);
  EXPECT_EQ(form.SavedMix(), 0.7f);
  EXPECT_EQ(form.rkMix->Value(), 0.7f) << "the greyed mix knob shows the mix in effect";
  // A change of another value sends the form's: the effect keeps its mix.
  form.SetDepth(0.3f);
  EXPECT_EQ(Param(piMix), 0.7f);
  EXPECT_EQ(Param(piFeedback), 0.4f);

  // Leaving Haas on the form brings back the host's feedback and mix, not the form's old ones.
  ClickOn(form, *form.rbStereo);
  EXPECT_EQ(Param(piFeedback), 0.4f);
  EXPECT_EQ(Param(piMix), 0.7f);
}

TEST_F(EditorBinding, HostChangesReachTheControls) {
  Connect();
  struct TCase {
    TParamIndex Index;
    float Value;
    std::function<bool(const TQuorvelEditForm&)> Shows;
  } cases[] = {
      {piCutoff, 0.8f, [](const auto& f) { return f.rkCutoff->Value() == 0.8f; }},
      {piDelay, 0.1f, [](const auto& f) { return f.rkDelay->Value() == 0.1f; }},
      {piDepth, 0.9f, [](const auto& f) { return f.rkDepth->Value() == 0.9f; }},
      {piRate, 0.3f, [](const auto& f) { return f.rkRate->Value() == 0.3f; }},
      {piFeedback, 0.6f, [](const auto& f) { return f.rkFeedback->Value() == 0.6f; }},
      {piMix, 0.2f, [](const auto& f) { return f.rkMix->Value() == 0.2f; }},
      {piBassMode, 0.0f,
       [](const auto& f) {
         // Bass mode off also greys the cutoff knob, so the case checks both.
         return f.rbBassMode->ButtonState() == rlbUpOff && !f.rkCutoff->Enabled();
       }},
      {piHiFi, 0.0f, [](const auto& f) { return f.rbLoFi->ButtonState() == rlbUpOn; }},
      {piChannelMode, 0.0f, [](const auto& f) { return f.rbMono->ButtonState() == rlbUpOn; }},
      {piChannelMode, 0.34f, [](const auto& f) { return f.rbStereo->ButtonState() == rlbUpOn; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QuorvelParams[c.Index].Symbol);
    // The cases share one connected form and run in order. The mode changes at the end choose Mono
    // and Stereo, neither of which touches the mix set before them.
    effect.SetParameter(c.Index, c.Value);
    EXPECT_TRUE(c.Shows(form));
  }
  // The continuous parameters keep the host's setting.
  EXPECT_EQ(Param(piCutoff), 0.8f);
  EXPECT_EQ(Param(piMix), 0.2f);
  // The engine must already work with the new cutoff, with no further call to apply it.
  EXPECT_EQ(effect.Engine().CutoffFreq(), mapping::CutoffHz(0.8f))
      << "and the settings are recalculated";
}

TEST_F(EditorBinding, SwitchParametersComeBackInTheirCanonicalForm) {
  Connect();
  // Set is what the host sends, Stored what the effect holds afterwards. The connected form takes
  // the value as a switch position and its answer is read back: 0.7 becomes 1, and mode 0.5,
  // halfway between Stereo and Dual, becomes Dual.
  const struct {
    TParamIndex Index;
    float Set, Stored;
  } cases[] = {
      {piBassMode, 0.7f, 1.0f},
      {piBassMode, 0.3f, 0.0f},
      {piHiFi, 0.0f, 0.0f},
      {piHiFi, 0.3f, 0.0f},
      {piHiFi, 0.51f, 1.0f},
      {piChannelMode, 0.9f, 1.0f},
      {piChannelMode, 0.5f, kDualValue},
      {piChannelMode, 0.1f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QuorvelParams[c.Index].Symbol) + " " + std::to_string(c.Set));
    effect.SetParameter(c.Index, c.Set);
    EXPECT_EQ(Param(c.Index), c.Stored);
  }
  // The last hi-fi value in the table was 0.51, stored as 1, so lo-fi is dark here.
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOff);
  effect.SetParameter(piHiFi, 0.0f);
  EXPECT_EQ(form.rbLoFi->ButtonState(), rlbUpOn) << "hi-fi 0 lights lo-fi";
  EXPECT_FALSE(effect.Engine().Interpolate());
}

TEST_F(EditorBinding, HaasChosenByTheHostHoldsFeedbackAndMixAndLeavingRestoresThem) {
  effect.SetParameter(piChannelMode, kStereoValue);
  effect.SetParameter(piFeedback, 0.4f);
  effect.SetParameter(piMix, 0.7f);
  Connect();
  // With an editor connected, Haas forces feedback to 0 and mix to 1 in the parameters themselves,
  // after the form has put 0.4 and 0.7 aside.
  effect.SetParameter(piChannelMode, 1.0f);
  EXPECT_EQ(Param(piFeedback), 0.0f);
  EXPECT_EQ(Param(piMix), 1.0f);
  EXPECT_EQ(effect.Engine().ChanMode(), cmHaas);
  effect.SetParameter(piChannelMode, 0.0f);
  EXPECT_EQ(Param(piFeedback), 0.4f);
  EXPECT_EQ(Param(piMix), 0.7f);
  EXPECT_EQ(effect.Engine().ChanMode(), cmMono);
  // The restored mix must reach the engine's gain too, not just the stored parameter.
  EXPECT_EQ(effect.Engine().DryGain(), mapping::DryGain(0.7f));
}

TEST_F(EditorBinding, ModeButtonsClickedWithTheMouseSetTheParameters) {
  effect.SetParameter(piFeedback, 0.4f);
  effect.SetParameter(piMix, 0.7f);
  Connect();  // in Dual
  ClickOn(form, *form.rbStereo);
  EXPECT_EQ(Param(piChannelMode), kStereoValue);
  EXPECT_EQ(Param(piFeedback), 0.4f) << "between modes other than Haas feedback and mix stay";
  EXPECT_EQ(Param(piMix), 0.7f);

  ClickOn(form, *form.rbHaas);
  EXPECT_EQ(Param(piChannelMode), 1.0f);
  EXPECT_EQ(Param(piFeedback), 0.0f);
  EXPECT_EQ(Param(piMix), 1.0f);
  // A second click on the lit button must not switch it off, nor save the forced 0 and 1 over the
  // kept 0.4 and 0.7; the return to Dual below would show that.
  ClickOn(form, *form.rbHaas);
  EXPECT_EQ(Param(piChannelMode), 1.0f);
  EXPECT_EQ(form.rbHaas->ButtonState(), rlbUpOn);
  ClickOn(form, *form.rbDual);
  EXPECT_EQ(Param(piChannelMode), kDualValue);
  EXPECT_EQ(Param(piFeedback), 0.4f);
  EXPECT_EQ(Param(piMix), 0.7f);
  EXPECT_EQ(effect.Engine().ChanMode(), cmDual);

  ClickOn(form, *form.rbLoFi);
  // Lighting lo-fi writes 0, as the parameter counts the other way round.
  EXPECT_EQ(Param(piHiFi), 0.0f);
  ClickOn(form, *form.rbBassMode);
  // Bass mode is on by default, so one click turns it off.
  EXPECT_EQ(Param(piBassMode), 0.0f);
  EXPECT_FALSE(effect.Engine().BassSplit());
}

TEST_F(EditorBinding, TurningAKnobWithTheMouseSetsTheParameterAtTheRelease) {
  Connect();
  TRubberKnob& knob = *form.rkFeedback;
  // The knob gives its centre in its own coordinates; adding Left and Top makes them the form's,
  // which the mouse helpers take.
  const int cx = knob.Left() + knob.Centre().X, cy = knob.Top() + knob.Centre().Y;
  // The drag starts left of the centre and passes above it to the right, which turns the knob up
  // from 0.25.
  editor_test::Press(form, cx - 30, cy - 10);
  editor_test::MoveTo(form, cx + 30, cy - 20);
  EXPECT_EQ(Param(piFeedback), 0.25f) << "not while dragging";
  editor_test::MoveTo(form, cx + 35, cy + 5);
  // Read before the release, so the check below shows that the parameter receives exactly the
  // value the knob already had.
  const float turned = knob.Value();
  EXPECT_GT(turned, 0.7f);
  editor_test::Release(form, cx + 35, cy + 5);
  EXPECT_EQ(Param(piFeedback), turned);
}

TEST_F(EditorBinding, ReadingBackNeedsAConnectedEditor) {
  // Only half a connection: the form can report a change, but the effect has no editor to read
  // from and must ignore the report.
  form.SetEffect(&effect);  // the form knows the effect, the effect no editor
  const auto before = Params(effect);
  form.SetDepth(0.9f);
  EXPECT_EQ(Params(effect), before);

  Connect();
  effect.ConnectEditor(nullptr);
  form.SetDepth(0.8f);
  // Still the default, as the 0.8 set on the form after disconnecting was not read.
  EXPECT_EQ(Param(piDepth), 0.5f);
  effect.SetParameter(piRate, 0.1f);  // no editor: the form is not told
  EXPECT_EQ(form.rkRate->Value(), 0.5f);
}

// A form that fails in one setter while the failure is switched on.
class TFailingForm : public TForm, public TQuorvelEditorLink {
 public:
  TFailingForm() : TForm(nullptr) {}
  bool Fail = true;
  // Starts as zeros, so reading the form back before every value has been pushed would overwrite
  // parameters with 0.
  std::array<float, QuorvelParamCount> V{};
  int Pushes = 0;
  float Value(TParamIndex index) const override { return V[static_cast<std::size_t>(index)]; }
  // Each accepted value is reported back at once, so the effect's own pushes come back to it as
  // calls of ReadEditorValues. The failing case throws before storing or counting anything.
  void SetValue(TParamIndex index, float v) override {
    if (Fail && index == piDepth) throw std::runtime_error("setter failed");
    V[static_cast<std::size_t>(index)] = v;
    ++Pushes;
    // Null until SetEffect has been called, and then there is nobody to tell.
    if (FEffect) FEffect->ReadEditorValues();
  }
  void SetEffect(TQuorvelEffectLink* e) override { FEffect = e; }

 private:
  TQuorvelEffectLink* FEffect = nullptr;
};

TEST(EditorBindingFailure, AFailingSetterDuringConnectionLeavesReadingBackWorking) {
  TQuorvel effect;
  TFailingForm form;
  // The exception has to reach the caller, yet the effect must not go on ignoring the form as it
  // does during its own pushes.
  EXPECT_THROW(effect.ConnectEditor(&form), std::runtime_error);
  EXPECT_EQ(effect.GetParamValue(piCutoff), 0.25f)
      << "the pushes before the failure did not travel back";

  form.Fail = false;
  // Written past SetValue, so no report goes out. The effect learns of it only because the next
  // report makes it read all the values.
  form.V[piDepth] = 0.9f;
  form.SetValue(piRate, 0.3f);  // the form reports; the effect must be listening again
  EXPECT_EQ(effect.GetParamValue(piDepth), 0.9f);
  EXPECT_EQ(effect.GetParamValue(piRate), 0.3f);

  // A host change with the editor disconnected pushes nothing.
  effect.ConnectEditor(nullptr);
  // Counts from here, as earlier pushes have already raised the number.
  const int pushes = form.Pushes;
  effect.SetParameter(piMix, 0.2f);
  EXPECT_EQ(form.Pushes, pushes);
}

TEST_F(EditorBinding, PushesAndReadBackMaskFloatingPointExceptions) {
  Connect();
  const std::uint16_t saved = fpu::CurrentControlWord();
  // The low six bits of the x87 control word mask its exceptions. Clearing them lets a
  // floating-point error trap, as a host might have left it.
  const auto unmasked = static_cast<std::uint16_t>(saved & ~0x3F);
  const struct {
    const char* Name;
    std::function<void()> Call;
  } cases[] = {
      {"EditorConnected", [&] { effect.EditorConnected(); }},
      {"EditorParameterChanged", [&] { effect.EditorParameterChanged(piDepth, 0); }},
      {"ReadEditorValues", [&] { effect.ReadEditorValues(); }},
  };
  for (const auto& c : cases) {
    // Loaded anew for each case, because the call before it leaves the exceptions masked.
    fpu::LoadControlWord(unmasked);
    c.Call();
    const std::uint16_t after = fpu::CurrentControlWord();
    // Put back before the check, so the test framework does not run with exceptions unmasked.
    fpu::LoadControlWord(saved);
    // All six mask bits must be set when the call returns: the calls mask the exceptions and leave
    // them so.
    EXPECT_EQ(after & 0x3F, 0x3F) << c.Name;
  }
}

}  // namespace
