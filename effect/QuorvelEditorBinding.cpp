// The effect's half of the binding with its editor form: values pushed into the form, and the
// form's values read back into the parameters.
#include "effect/ParameterMapping.h"
#include "effect/Quorvel.h"
#include "plugin/EditorHosting.h"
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
  // The switch states come from the parameters by the settings' rules, not from the derived
  // settings: a recalculation another thread asked for may not have run yet.
  form->SetBassMode(mapping::SwitchOn(param(piBassMode)));
  form->SetCutoff(param(piCutoff));
  form->SetDelay(param(piDelay));
  form->SetDepth(param(piDepth));
  form->SetRate(param(piRate));
  form->SetFeedback(param(piFeedback));
  // Mix goes before the mode: entering Haas saves both knobs' values, and a mix pushed after it
  // would show on the held knob and be lost when Haas is left.
  form->SetMix(param(piMix));
  form->SetChannelMode(mapping::ChannelModeOf(param(piChannelMode)));
  form->SetLoFi(!mapping::SwitchOn(param(piHiFi)));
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
  // A host change made on another thread that the form does not show yet is newer than the
  // form's value: it stays, and reaches the form with the editor thread's next idle work.
  const std::uint32_t pending = PendingEditorChanges();
  auto put = [this, pending](TParamIndex index, float value) {
    if ((pending & (1u << index)) == 0) SetParamValue(index, value);
  };
  put(piCutoff, v.FCutoff);
  put(piDelay, v.FDelay);
  put(piDepth, v.FDepth);
  put(piRate, v.FRate);
  put(piFeedback, v.FFeedback);
  put(piBassMode, v.FBassMode ? 1.0f : 0.0f);
  put(piHiFi, v.FLoFi ? 0.0f : 1.0f);
  put(piChannelMode, static_cast<float>(v.FChannelMode / 3.0));
  put(piMix, v.FMix);
  RecalcSettings();
}

void TQuorvel::ApplyHostChanges(const TQuorvelEditorLink& form) {
  // A form that an effect's later editor replaced keeps its link but gets no host changes.
  if (EditorLinkOf(EditorObject()) == &form) ApplyPendingEditorChanges();
}

void TQuorvel::ReleaseEditors() {
  auto release = [this](TObject* object) {
    if (TQuorvelEditorLink* form = EditorLinkOf(object)) form->ReleaseEffect(this);
  };
  release(EditorObject());
  // Forms that a later editor replaced still refer to this effect.
  hosting::ForEachEditor([&release](TObject& form) { release(&form); });
}
