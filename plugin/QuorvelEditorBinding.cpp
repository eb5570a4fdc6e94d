// The effect's half of the binding with its editor form: values pushed into the form, and the
// form's values read back into the parameters. What each parameter is (knob, switch or choice) and
// how its value reads on a control come from the parameter table.
#include <array>
#include <type_traits>
#include <variant>

#include "plugin/EditorHosting.h"
#include "core/FloatingPointMask.h"
#include "plugin/Quorvel.h"

namespace {

// The form's control for each parameter: its setter and its cached value. A knob takes the
// stored 0..1 value, a switch its user state (lo-fi lit, not hi-fi), the mode buttons the
// choice's position; the row's conversions translate.
struct TKnobControl {
  void (TQuorvelEditorLink::*Set)(float);
  float TQuorvelEditorValues::*Value;
};
struct TSwitchControl {
  void (TQuorvelEditorLink::*Set)(bool);
  bool TQuorvelEditorValues::*Value;
};
struct TChoiceControl {
  void (TQuorvelEditorLink::*Set)(TChannelMode);
  std::int8_t TQuorvelEditorValues::*Value;
};
// In the order of TParamKind.
using TFormControl = std::variant<TKnobControl, TSwitchControl, TChoiceControl>;

using L = TQuorvelEditorLink;
using V = TQuorvelEditorValues;
constexpr std::array<TFormControl, QuorvelParamCount> FormControls{
    TSwitchControl{&L::SetBassMode, &V::FBassMode},      // piBassMode
    TKnobControl{&L::SetCutoff, &V::FCutoff},            // piCutoff
    TKnobControl{&L::SetDelay, &V::FDelay},              // piDelay
    TKnobControl{&L::SetDepth, &V::FDepth},              // piDepth
    TKnobControl{&L::SetRate, &V::FRate},                // piRate
    TKnobControl{&L::SetFeedback, &V::FFeedback},        // piFeedback
    TChoiceControl{&L::SetChannelMode, &V::FChannelMode},  // piChannelMode
    TSwitchControl{&L::SetLoFi, &V::FLoFi},              // piHiFi, shown as lo-fi
    TKnobControl{&L::SetMix, &V::FMix},                  // piMix
};
static_assert([] {
  for (const TParamInfo& p : QuorvelParams) {
    if (FormControls[static_cast<std::size_t>(p.Index)].index() != static_cast<std::size_t>(p.Kind))
      return false;
  }
  return true;
}(), "each parameter's form control is of its row's kind");

// The order of the pushes on connection. Mix goes before the mode: entering Haas saves both
// knobs' values, and a mix pushed after it would show on the held knob and be lost when Haas is
// left.
constexpr std::array<TParamIndex, QuorvelParamCount> ConnectionOrder{
    piBassMode, piCutoff, piDelay, piDepth, piRate, piFeedback, piMix, piChannelMode, piHiFi};
static_assert([] {
  std::array<int, QuorvelParamCount> seen{};
  for (const TParamIndex index : ConnectionOrder) ++seen[static_cast<std::size_t>(index)];
  for (const int n : seen) {
    if (n != 1) return false;
  }
  return true;
}(), "every parameter is pushed once on connection");

template <typename... F>
struct TOverloaded : F... {
  using F::operator()...;
};
template <typename... F>
TOverloaded(F...) -> TOverloaded<F...>;

// One stored value shown on the form's control for its parameter.
void Show(TQuorvelEditorLink& form, TParamIndex index, float value) {
  const TParamInfo& row = QuorvelParams[static_cast<std::size_t>(index)];
  std::visit(TOverloaded{
                 [&](const TKnobControl& c) { (form.*c.Set)(value); },
                 [&](const TSwitchControl& c) { (form.*c.Set)(row.ToUser(value) > 0.5); },
                 [&](const TChoiceControl& c) {
                   (form.*c.Set)(static_cast<TChannelMode>(static_cast<std::uint8_t>(row.ToUser(value))));
                 },
             },
             FormControls[static_cast<std::size_t>(index)]);
}

// The stored value of a parameter as the form's control holds it.
float FormValue(const TQuorvelEditorValues& values, TParamIndex index) {
  const TParamInfo& row = QuorvelParams[static_cast<std::size_t>(index)];
  return std::visit(TOverloaded{
                        [&](const TKnobControl& c) { return values.*c.Value; },
                        [&](const TSwitchControl& c) { return row.FromUser(values.*c.Value ? 1.0 : 0.0); },
                        [&](const TChoiceControl& c) { return row.FromUser(values.*c.Value); },
                    },
                    FormControls[static_cast<std::size_t>(index)]);
}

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
  for (const TParamIndex index : ConnectionOrder) Show(*form, index, GetParamValue(index));
}

void TQuorvel::EditorParameterChanged(std::int32_t index, float /*value*/) {
  fpu::MaskExceptions();
  TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form || index < 0 || index >= QuorvelParamCount) return;
  // The settings are recalculated only after this returns; the row's conversion derives the
  // switch states from the new value by the same rules.
  Show(*form, static_cast<TParamIndex>(index), GetParamValue(index));
}

void TQuorvel::ReadEditorValues() {
  if (FUpdatingEditor.load()) return;
  const TQuorvelEditorLink* form = EditorLinkOf(EditorObject());
  if (!form) return;
  fpu::MaskExceptions();
  const TQuorvelEditorValues values = form->EditorValues();
  // A host change made on another thread that the form does not show yet is newer than the
  // form's value: it stays, and reaches the form with the editor thread's next idle work.
  const std::uint32_t pending = PendingEditorChanges();
  for (const TParamInfo& p : QuorvelParams) {
    if ((pending & (1u << p.Index)) == 0) SetParamValue(p.Index, FormValue(values, p.Index));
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
