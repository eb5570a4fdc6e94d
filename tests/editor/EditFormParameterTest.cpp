// The form read and written by parameter, as every format's adapter meets it: a stored value shown
// on its control and read back in its canonical stored form, and the show and read-back orders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editor/EditorParameterOrder.h"

namespace {

// The channel mode's stored values for Stereo and Dual: 1/3 and 2/3, rounded to single precision.
constexpr float kStereoValue = 0.333333343f;
constexpr float kDualValue = 0.666666687f;

// What an effect reading the form back sees at each report.
class TReadingEffect : public TQuorvelEffectLink {
 public:
  explicit TReadingEffect(const TQuorvelEditForm& form) : FForm(form) {}
  void ReadEditorValues() override {
    std::array<float, QuorvelParamCount> values{};
    for (const TParamIndex index : EditorReadBackOrder)
      values[static_cast<std::size_t>(index)] = FForm.Value(index);
    Reports.push_back(values);
  }
  std::vector<std::array<float, QuorvelParamCount>> Reports;

 private:
  const TQuorvelEditForm& FForm;
};

std::string Name(TParamIndex index) {
  return std::string(QuorvelParams[static_cast<std::size_t>(index)].Symbol);
}

TEST(EditFormByParameter, AStoredValueIsShownOnItsControlAndReadBackInItsCanonicalForm) {
  using F = const TQuorvelEditForm&;
  const struct {
    TParamIndex Index;
    float Stored;
    float ReadBack;
    std::function<bool(F)> Shows;
  } cases[] = {
      // Knobs hold the stored value itself, also beyond the scale.
      {piCutoff, 0.8f, 0.8f, [](F f) { return f.rkCutoff->Value() == 0.8f; }},
      {piDelay, 0.1f, 0.1f, [](F f) { return f.rkDelay->Value() == 0.1f; }},
      {piDepth, 1.7f, 1.7f, [](F f) { return f.rkDepth->Value() == 1.7f; }},
      {piRate, 0.3f, 0.3f, [](F f) { return f.rkRate->Value() == 0.3f; }},
      {piFeedback, 0.6f, 0.6f, [](F f) { return f.rkFeedback->Value() == 0.6f; }},
      {piMix, 0.2f, 0.2f, [](F f) { return f.rkMix->Value() == 0.2f; }},
      // Switches come back as 0 or 1; on means above one half.
      {piBassMode, 0.7f, 1.0f,
       [](F f) { return f.rbBassMode->ButtonState() == rlbUpOn && f.rkCutoff->Enabled(); }},
      {piBassMode, 0.5f, 0.0f,
       [](F f) { return f.rbBassMode->ButtonState() == rlbUpOff && !f.rkCutoff->Enabled(); }},
      {piBassMode, -3.0f, 0.0f, [](F f) { return f.rbBassMode->ButtonState() == rlbUpOff; }},
      // Hi-fi is shown as the lo-fi button, lit for hi-fi off.
      {piHiFi, 0.0f, 0.0f, [](F f) { return f.rbLoFi->ButtonState() == rlbUpOn; }},
      {piHiFi, 0.3f, 0.0f, [](F f) { return f.rbLoFi->ButtonState() == rlbUpOn; }},
      {piHiFi, 0.51f, 1.0f, [](F f) { return f.rbLoFi->ButtonState() == rlbUpOff; }},
      // The channel mode comes back as its position over three.
      {piChannelMode, 0.1f, 0.0f, [](F f) { return f.rbMono->ButtonState() == rlbUpOn; }},
      {piChannelMode, 0.34f, kStereoValue,
       [](F f) { return f.rbStereo->ButtonState() == rlbUpOn; }},
      {piChannelMode, 0.5f, kDualValue, [](F f) { return f.rbDual->ButtonState() == rlbUpOn; }},
      {piChannelMode, 2.0f, 1.0f, [](F f) { return f.rbHaas->ButtonState() == rlbUpOn; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.Index) + " " + std::to_string(c.Stored));
    TQuorvelEditForm form(nullptr);
    TReadingEffect effect(form);
    form.SetEffect(&effect);
    form.SetValue(c.Index, c.Stored);
    EXPECT_TRUE(c.Shows(form));
    EXPECT_EQ(form.Value(c.Index), c.ReadBack);
    ASSERT_FALSE(effect.Reports.empty()) << "the change is reported as any change of the form";
    EXPECT_EQ(effect.Reports.back()[static_cast<std::size_t>(c.Index)], c.ReadBack)
        << "the control holds the value by the time the effect reads it";
  }
}

TEST(EditFormByParameter, ValuesShownInTheShowOrderReadBackAsTheyWereAlsoInHaas) {
  // Every value the form keeps as given, with Haas holding feedback and mix.
  std::array<float, QuorvelParamCount> stored{};
  stored[piBassMode] = 0.0f;
  stored[piCutoff] = 0.125f;
  stored[piDelay] = 0.75f;
  stored[piDepth] = 0.375f;
  stored[piRate] = 0.625f;
  stored[piFeedback] = 0.4f;
  stored[piChannelMode] = 1.0f;
  stored[piHiFi] = 0.0f;
  stored[piMix] = 0.7f;
  TQuorvelEditForm form(nullptr);
  for (const TParamIndex index : EditorShowOrder)
    form.SetValue(index, stored[static_cast<std::size_t>(index)]);

  for (const TParamIndex index : EditorReadBackOrder) {
    SCOPED_TRACE(Name(index));
    const float held = index == piFeedback ? 0.0f : 1.0f;
    const bool heldByHaas = index == piFeedback || index == piMix;
    EXPECT_EQ(form.Value(index), heldByHaas ? held : stored[static_cast<std::size_t>(index)]);
  }
  // Leaving Haas brings back the feedback and mix the effect showed, not the form's starting ones.
  EXPECT_EQ(form.SavedFeedback(), 0.4f);
  EXPECT_EQ(form.SavedMix(), 0.7f);
  form.SetValue(piChannelMode, kDualValue);
  EXPECT_EQ(form.Value(piFeedback), 0.4f);
  EXPECT_EQ(form.Value(piMix), 0.7f);
}

}  // namespace
