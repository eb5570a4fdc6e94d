// The effect's half of the binding with its editor form: values pushed into the form, and the
// form's values read back into the parameters.
#include "effect/ParameterMapping.h"
#include "effect/Quorvel.h"
#include "plugin/FloatingPointMask.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// The connected form, when it is one that shows this effect.
TQuorvelEditorLink* EditorLinkOf(TObject* editor) { return dynamic_cast<TQuorvelEditorLink*>(editor); }

// Holds a flag up for a scope, and lets it down also when the scope is left by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(std::atomic<bool>& flag) : FFlag(flag) { FFlag.store(true); }
  ~TFlagScope() { FFlag.store(false); }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  std::atomic<bool>& FFlag;
};

}  // namespace

void TQuorvel::EditorConnected() {
  TDelphiDirectXPluginBase::EditorConnected();
  fpu::MaskExceptions();
  TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form) return;
  form->SetEffect(this);
  // The form calls back after every setter; while it is half updated it must not overwrite the
  // parameters, and connecting changes none of them.
  TFlagScope updating(FUpdatingEditor);
  auto param = [this](TParamIndex index) { return FParams[index].load(relaxed); };
  form->SetBassMode(BassSplit());
  form->SetCutoff(param(piCutoff));
  form->SetDelay(param(piDelay));
  form->SetDepth(param(piDepth));
  form->SetRate(param(piRate));
  form->SetFeedback(param(piFeedback));
  // Mix goes before the mode: entering Haas saves both knobs' values, and a mix pushed after it
  // would show on the held knob and be lost when Haas is left.
  form->SetMix(param(piMix));
  form->SetChannelMode(ChanMode());
  form->SetLoFi(!Interpolate());
}

void TQuorvel::EditorParameterChanged(std::int32_t index, float /*value*/) {
  fpu::MaskExceptions();
  TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form) return;
  // The settings are recalculated only after this returns, so the switch states are derived here
  // from the new value by the same rules.
  const float value = FParams[static_cast<std::size_t>(index)].load(relaxed);
  switch (index) {
    case piBassMode: form->SetBassMode(mapping::SwitchOn(value)); break;
    case piCutoff: form->SetCutoff(value); break;
    case piDelay: form->SetDelay(value); break;
    case piDepth: form->SetDepth(value); break;
    case piRate: form->SetRate(value); break;
    case piFeedback: form->SetFeedback(value); break;
    case piChannelMode: form->SetChannelMode(mapping::ChannelModeOf(value)); break;
    case piHiFi: form->SetLoFi(!mapping::SwitchOn(value)); break;
    case piMix: form->SetMix(value); break;
    default: break;
  }
}

void TQuorvel::ReadEditorValues() {
  if (FUpdatingEditor.load()) return;
  const TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form) return;
  fpu::MaskExceptions();
  const TQuorvelEditorValues v = form->EditorValues();
  SetParamValue(piCutoff, v.FCutoff);
  SetParamValue(piDelay, v.FDelay);
  SetParamValue(piDepth, v.FDepth);
  SetParamValue(piRate, v.FRate);
  SetParamValue(piFeedback, v.FFeedback);
  SetParamValue(piBassMode, v.FBassMode ? 1.0f : 0.0f);
  SetParamValue(piHiFi, v.FLoFi ? 0.0f : 1.0f);
  SetParamValue(piChannelMode, static_cast<float>(v.FChannelMode / 3.0));
  SetParamValue(piMix, v.FMix);
  RecalcSettings();
}
