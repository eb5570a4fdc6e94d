#pragma once
// The LV2 UI's half of the binding with the editor form, in the effect's place: the host's
// control values (in the ports' units) reach the form by parameter, and the form's values go back
// to the host through its write function, converted by the parameter table.
//
// - Port values heard before the host's first idle call are the values the editor opens with:
//   they are shown, in one push, and nothing travels back (opening the editor changes nothing).
// - Later, a host change goes through the form's setter like any other; whatever the form then
//   holds differently from the host goes back: a switch in its canonical value (bass mode 0.7
//   comes back as 1), the Haas rule's feedback 0 and mix 100 %. A value the host already holds
//   (its echo of our own write) changes nothing, and neither does any value of the knob being
//   dragged, which would make it jump under the pointer; the release writes the user's value.
// - A change made on the form writes all nine ports, as the effect's ReadEditorValues reads all
//   nine of the form's values; a knob drag is wrapped in the host's touch.
// - During a drag, each idle call that moved the knob writes its port alone, so that the host
//   hears (and a touch-automation host records) the drag as it goes, not only its release.
// - A drag still under way when the editor closes is ended: touch begun is always released.
// Writes are gathered and sent at the end of the user's gesture or of the idle call, so one
// choice that moves several controls (Haas) sends its final values once.
#include <array>
#include <cstdint>
#include <optional>

#include "effect/ParameterTable.h"
#include "editor/QuorvelEditorLink.h"

// What the binding needs of the host.
class TQuorvelUiHost {
 public:
  virtual void WritePort(std::uint32_t port, float value) = 0;
  // A gesture on the parameter of that port begins (true) or ends (false).
  virtual void Touch(std::uint32_t port, bool grabbed) = 0;

 protected:
  ~TQuorvelUiHost() = default;
};

// The port index of each parameter, by the parameter's index.
using TQuorvelUiPorts = std::array<std::uint32_t, QuorvelParamCount>;

class TQuorvelUiBinding final : public TQuorvelEffectLink {
 public:
  // Connects to form (its effect is this binding from now on) until destroyed. The destructor
  // does not call the host: its owner calls Close first.
  TQuorvelUiBinding(TQuorvelEditorLink& form, TQuorvelUiHost& host, const TQuorvelUiPorts& ports);
  ~TQuorvelUiBinding();
  TQuorvelUiBinding(const TQuorvelUiBinding&) = delete;
  TQuorvelUiBinding& operator=(const TQuorvelUiBinding&) = delete;

  // The host's value of a control port, in the port's unit; ports of no parameter are ignored.
  void PortEvent(std::uint32_t port, float value);
  // The user's drag of a knob; the end comes after the knob's value reached the form.
  void DragBegins(TParamIndex index);
  void DragEnds(TParamIndex index);
  // Around the form's own idle work in the host's idle call: the first shows the opening values,
  // the second sends what changed.
  void IdleBegins();
  void IdleEnds();
  // The editor closes: a drag under way sends its knob's last value and the touch's release.
  void Close();

  // The form's call after each change of one of its values.
  void ReadEditorValues() override;

  // The value the host holds for a parameter as far as the binding knows, in the port's unit.
  std::optional<float> HostValue(TParamIndex index) const { return FHostValues[Slot(index)]; }

 private:
  static std::size_t Slot(TParamIndex index) { return static_cast<std::size_t>(index); }
  std::optional<TParamIndex> ParameterOfPort(std::uint32_t port) const;
  void ShowOpeningValues();
  void Show(TParamIndex index, float portValue);
  // The port value that says what the form holds for the parameter, from its stored value.
  float FormPortValue(TParamIndex index, float stored) const;
  void Flush();
  void Send(bool all);
  // Mid-drag: the dragged knob's port, when the knob moved away from what the host holds.
  void SendDragged();
  void EndDrag(TParamIndex index);

  TQuorvelEditorLink& FForm;
  TQuorvelUiHost& FUiHost;
  const TQuorvelUiPorts FPorts;
  bool FOpened = false;      // the first idle call has shown the opening values
  bool FUpdating = false;    // values going into the form that must not travel back
  bool FHostChange = false;  // a host value going into the form
  bool FUserChanged = false;
  bool FReacted = false;
  std::optional<TParamIndex> FDragged;
  std::array<std::optional<float>, QuorvelParamCount> FOpening{};
  std::array<std::optional<float>, QuorvelParamCount> FHostValues{};
};
