#pragma once
// TQuorvel: the chorus as a DirectX plug-in effect, over the effect's core. It adds what the
// format needs around it: the negotiated wave formats, the output count, floating-point exception
// masking on every entry, and the binding with a connected editor form. The sixteen parameter
// slots the host sets and reads are the core's values; every change reaches the engine at once.
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/QuorvelCore.h"
#include "effect/ParameterTable.h"
#include "editor/QuorvelEditorLink.h"
#include "plugin/PluginBase.h"

// Constructed before the plug-in base, which keeps a reference to the core's values.
struct TQuorvelCoreMember {
  TQuorvelCore FCore;
};

class TQuorvel : private TQuorvelCoreMember,
                 public TDelphiDirectXPluginBase,
                 public TQuorvelEffectLink {
 public:
  TQuorvel();
  ~TQuorvel() override;

  // The registered class's virtual constructor.
  static std::unique_ptr<TDelphiDirectXPluginBase> Create();

  // The input format's rate counts for the next recalculation; only the output format resets the
  // crossover and recalculates at once.
  std::int32_t SetInputFormat(const void* format) override;
  std::int32_t SetOutputFormat(const void* format) override;
  std::int32_t SetParameter(std::int32_t index, float value) override;
  std::int32_t Transform(const void* input, std::int32_t frames, void* output,
                         std::int32_t passThrough, std::int32_t* outCount) override;

  // Hands the changed slots to the engine and has it recalculate every derived setting.
  void RecalcSettings();

  // The binding with a connected editor form (one implementing TQuorvelEditorLink): all values
  // pushed on connection, one value after each host change, and the form's values read back.
  void EditorConnected() override;
  void EditorParameterChanged(std::int32_t index, float value) override;
  void ReadEditorValues() override;
  void ApplyHostChanges(const TQuorvelEditorLink& form) override;

  // The engine, for reading its derived settings and state back.
  const TChorusEngine& Engine() const { return FCore.Engine(); }

 protected:
  // Set while the effect pushes its values into a connected editor.
  std::atomic<bool> FUpdatingEditor{false};

 private:
  // Lets every editor form that refers to this effect go of it, before the effect is freed.
  void ReleaseEditors();
};
