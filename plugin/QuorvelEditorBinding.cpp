// The effect's half of the binding with its editor form: values pushed into the form, and the
// form's values read back into the parameters, at once and all together. The form translates
// between the stored values and its controls; this side decides only when values travel.
#include "editor/EditorParameterOrder.h"
#include "plugin/EditorHosting.h"
#include "core/FloatingPointMask.h"
#include "editor/FlagScope.h"
#include "plugin/Quorvel.h"

namespace {

// The connected form, when it is one that shows this effect.
TQuorvelEditorLink* EditorLinkOf(TObject* editor) {
  return dynamic_cast<TQuorvelEditorLink*>(editor);
}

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
  for (const TParamIndex index : EditorShowOrder) form->SetValue(index, GetParamValue(index));
}

void TQuorvel::EditorParameterChanged(std::int32_t index, float /*value*/) {
  fpu::MaskExceptions();
  TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form || index < 0 || index >= QuorvelParamCount) return;
  // The settings are recalculated only after this returns; the form derives the switch states
  // from the new value by the same rules.
  form->SetValue(static_cast<TParamIndex>(index), GetParamValue(index));
}

void TQuorvel::ReadEditorValues() {
  if (FUpdatingEditor.load()) return;
  const TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form) return;
  fpu::MaskExceptions();
  // A host change made on another thread that the form does not show yet is newer than the
  // form's value: it stays, and reaches the form with the editor thread's next idle work.
  const std::uint32_t pending = PendingEditorChanges();
  for (const TParamIndex index : EditorReadBackOrder) {
    if ((pending & (1u << index)) == 0) SetParamValue(index, form->Value(index));
  }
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
