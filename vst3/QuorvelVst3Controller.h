#pragma once
// The VST3 plug-in's edit controller: the host's side of the parameters (their info, their
// values as the host set them or the editor changed them, their texts), the presets as the
// program list of the one unit, the saved state (the processor's bytes), and the editor's view.
// What the editor changes goes to the host through its component handler, inside begin and end
// edit; the host passes it on to the processor.
#include <travesty/edit_controller.h>
#include <travesty/unit.h>

#include <cstdint>

#include "core/ParameterValues.h"
#include "effect/ParameterTable.h"
#include "vst3/Vst3Object.h"

class TQuorvelVst3Controller final : public vst3::TCounted {
 public:
  TQuorvelVst3Controller();
  ~TQuorvelVst3Controller() override;
  TQuorvelVst3Controller(const TQuorvelVst3Controller&) = delete;
  TQuorvelVst3Controller& operator=(const TQuorvelVst3Controller&) = delete;

  // The edit controller's face, as the factory hands it out (not referenced).
  void* Controller() { return &FController; }
  v3_result QueryInterface(const v3_tuid iid, void** obj);

  v3_result Terminate();
  v3_result SetComponentState(v3_bstream** stream);
  v3_result SetState(v3_bstream** stream);
  v3_result GetState(v3_bstream** stream) const;
  v3_result StringForValue(v3_param_id id, double normalised, v3_str_128 text) const;
  v3_result ValueForString(v3_param_id id, const std::int16_t* text, double& normalised) const;
  double Normalised(v3_param_id id) const;
  v3_result SetNormalised(v3_param_id id, double normalised);
  v3_result SetComponentHandler(v3_component_handler** handler);
  // The editor's view, referenced; null for any other kind of view.
  v3_plugin_view** CreateView(const char* name);

  // For the editor, on the host's main thread, in stored values: a value the user set (told to
  // the host at once, inside begin and end edit unless a gesture is open), and a gesture's begin
  // and end.
  float Value(TParamIndex index) const { return FValues.Get(index); }
  void EditorChanged(TParamIndex index, float stored);
  void EditorGesture(TParamIndex index, bool begins);

 private:
  void ReleaseHandler();
  // The nine stored values, for a text in a unit that hangs on another parameter.
  std::array<float, QuorvelParamCount> Values() const;

  vst3::TFace<TQuorvelVst3Controller> FController, FUnits, FConnection;
  TParameterValues FValues;
  double FBypass = 0;                         // normalised
  double FProgram = 0;                        // normalised
  v3_component_handler** FHandler = nullptr;  // referenced
  std::uint32_t FGestures = 0;                // a bit for each parameter in a gesture
};
