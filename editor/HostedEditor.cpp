#include "editor/HostedEditor.h"

#include <bit>
#include <utility>

#include "editor/EditorParameterOrder.h"
#include "editor/FlagScope.h"

namespace {

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

bool THostedEditor::SameToHost(TParamIndex index, float a, float b) {
  if (SameBits(a, b)) return true;
  const TParamInfo& row = QuorvelParams[std::size_t(index)];
  return row.Kind != TParamKind::Continuous && row.ToUser(a) == row.ToUser(b);
}

THostedEditor::THostedEditor(TEditorPluginSide& plugin) : FPlugin(plugin) {
  FForm.SetEffect(this);
  FForm.OnKnobDragBegins = [this](TParamIndex index) { DragBegins(index); };
  FForm.OnKnobDragEnds = [this](TParamIndex index) { DragEnds(index); };
  ShowAll();
}

THostedEditor::~THostedEditor() {
  FForm.OnKnobDragBegins = nullptr;
  FForm.OnKnobDragEnds = nullptr;
  if (FDragged) DragEnds(*FDragged);
  FForm.ReleaseEffect(this);
}

void THostedEditor::ApplyHostChanges(const TQuorvelEditorLink&) {
  ShowPluginChanges();
  SendDragged();
}

void THostedEditor::SendDragged() {
  // The value under the pointer goes out as the drag goes, not only at its end.
  if (const auto dragged = FForm.Dragged()) {
    const auto [index, value] = *dragged;
    if (!SameToHost(index, value, FPlugin.PluginValue(index))) {
      FShown[std::size_t(index)] = value;
      FPlugin.EditorChanged(index, value);
    }
  }
}

void THostedEditor::ShowAll() {
  TFlagScope pushing(FPushing);
  for (const TParamIndex index : EditorShowOrder) {
    FShown[std::size_t(index)] = FPlugin.PluginValue(index);
    FForm.SetValue(index, FShown[std::size_t(index)]);
  }
  FReacted = false;  // opening the editor changes nothing
}

void THostedEditor::ShowPluginChanges() {
  {
    TFlagScope pushing(FPushing);
    for (const TParamIndex index : EditorShowOrder) {
      const float value = FPlugin.PluginValue(index);
      float& shown = FShown[std::size_t(index)];
      if (SameBits(value, shown)) continue;
      shown = value;
      // The knob under the pointer stays where the user holds it; the drag's end writes it.
      if (FDragged != index) FForm.SetValue(index, value);
    }
  }
  if (std::exchange(FReacted, false)) WriteBack();
}

void THostedEditor::ReadEditorValues() {
  if (FPushing) {
    FReacted = true;
    return;
  }
  WriteBack();
}

void THostedEditor::WriteBack() {
  for (const TParamIndex index : EditorReadBackOrder) {
    if (FDragged == index) continue;  // the drag sends its own values
    const float value = FForm.Value(index);
    if (SameToHost(index, value, FPlugin.PluginValue(index))) continue;
    FShown[std::size_t(index)] = value;
    FPlugin.EditorChanged(index, value);
  }
}

void THostedEditor::DragBegins(TParamIndex index) {
  FDragged = index;
  FPlugin.EditorGesture(index, true);
}

void THostedEditor::DragEnds(TParamIndex index) {
  FDragged.reset();
  // The released value, which the form holds by now (or the last one under the pointer).
  const float value = FForm.Value(index);
  if (!SameToHost(index, value, FPlugin.PluginValue(index))) {
    FShown[std::size_t(index)] = value;
    FPlugin.EditorChanged(index, value);
  }
  FPlugin.EditorGesture(index, false);
}
