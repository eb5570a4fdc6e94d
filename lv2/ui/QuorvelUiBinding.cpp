#include "lv2/ui/QuorvelUiBinding.h"

#include <cmath>

#include "editor/EditorParameterOrder.h"
#include "core/ParameterUnits.h"
#include "editor/FlagScope.h"

namespace {

const TParamInfo& Row(TParamIndex index) { return QuorvelParams[static_cast<std::size_t>(index)]; }

}  // namespace

TQuorvelUiBinding::TQuorvelUiBinding(TQuorvelEditorLink& form, TQuorvelUiHost& host,
                                     const TQuorvelUiPorts& ports)
    : FForm(form), FUiHost(host), FPorts(ports) {
  FForm.SetEffect(this);
}

TQuorvelUiBinding::~TQuorvelUiBinding() { FForm.ReleaseEffect(this); }

std::optional<TParamIndex> TQuorvelUiBinding::ParameterOfPort(std::uint32_t port) const {
  for (const TParamInfo& row : QuorvelParams)
    if (FPorts[Slot(row.Index)] == port) return row.Index;
  return std::nullopt;
}

void TQuorvelUiBinding::PortEvent(std::uint32_t port, float value) {
  const std::optional<TParamIndex> index = ParameterOfPort(port);
  // Not a number has no place on a knob; a host that sends one has nothing to show.
  if (!index || !std::isfinite(value)) return;
  std::optional<float>& held = FHostValues[Slot(*index)];
  if (!FOpened) {
    FOpening[Slot(*index)] = value;
    return;
  }
  if (!held) {
    // The first value of a port the host did not tell before opening: shown as an opening one.
    held = value;
    TFlagScope updating(FUpdating);
    Show(*index, value);
    return;
  }
  if (*held == value) return;  // what the host holds already, mostly its echo of our write
  held = value;
  if (FDragged == index) return;  // the release writes the user's value over it
  TFlagScope hostChange(FHostChange);
  Show(*index, value);
}

void TQuorvelUiBinding::Show(TParamIndex index, float portValue) {
  FForm.SetValue(index, units::FromPlugin(Row(index), portValue));
}

void TQuorvelUiBinding::ShowOpeningValues() {
  TFlagScope updating(FUpdating);
  for (const TParamIndex index : EditorShowOrder) {
    if (const std::optional<float> value = FOpening[Slot(index)]) {
      FHostValues[Slot(index)] = value;
      Show(index, *value);
    }
  }
}

void TQuorvelUiBinding::ReadEditorValues() {
  if (FUpdating) return;
  (FHostChange ? FReacted : FUserChanged) = true;
}

void TQuorvelUiBinding::IdleBegins() {
  if (FOpened) return;
  FOpened = true;
  ShowOpeningValues();
}

void TQuorvelUiBinding::IdleEnds() {
  Flush();
  SendDragged();
}

void TQuorvelUiBinding::DragBegins(TParamIndex index) {
  Flush();  // a click earlier in the same idle call goes out first
  FDragged = index;
  FUiHost.Touch(FPorts[Slot(index)], true);
}

void TQuorvelUiBinding::DragEnds(TParamIndex index) {
  Flush();
  EndDrag(index);
}

void TQuorvelUiBinding::Close() {
  if (!FDragged) return;
  SendDragged();
  EndDrag(*FDragged);
}

void TQuorvelUiBinding::EndDrag(TParamIndex index) {
  FDragged.reset();
  FUiHost.Touch(FPorts[Slot(index)], false);
}

void TQuorvelUiBinding::SendDragged() {
  const std::optional<std::pair<TParamIndex, float>> dragged = FForm.Dragged();
  if (!FDragged || !dragged || dragged->first != *FDragged) return;
  const TParamIndex index = *FDragged;
  const float value = FormPortValue(index, dragged->second);
  std::optional<float>& held = FHostValues[Slot(index)];
  if (held == value) return;
  held = value;
  FUiHost.WritePort(FPorts[Slot(index)], value);
}

void TQuorvelUiBinding::Flush() {
  if (FUserChanged)
    Send(true);
  else if (FReacted)
    Send(false);
  FUserChanged = FReacted = false;
}

float TQuorvelUiBinding::FormPortValue(TParamIndex index, float stored) const {
  const TParamInfo& row = Row(index);
  // A knob's value that the host's own number already stands for is sent as that number, so a
  // round trip through the units never nudges what the host set. Switches and the mode always
  // go in their canonical form.
  const std::optional<float>& held = FHostValues[Slot(index)];
  if (row.Kind == TParamKind::Continuous && held && units::FromPlugin(row, *held) == stored)
    return *held;
  return static_cast<float>(units::ToPlugin(row, stored));
}

void TQuorvelUiBinding::Send(bool all) {
  for (const TParamIndex index : EditorReadBackOrder) {
    const float value = FormPortValue(index, FForm.Value(index));
    std::optional<float>& held = FHostValues[Slot(index)];
    // After a host change only what the form made differ goes back; a port the host never told
    // keeps whatever it holds.
    if (!all && (!held || *held == value)) continue;
    held = value;
    FUiHost.WritePort(FPorts[Slot(index)], value);
  }
}
