#pragma once
// A plug-in host whose every decision comes from fuzz input. It keeps to the host's side of the
// contract where breaking it could only crash (buffers of the stated sizes, an editor destroyed
// before its effect is freed), and breaks it where the library must cope: input and output in one
// buffer, formats the effect refused, negative and overflowing frame counts, nil result pointers,
// extreme samples. It checks the library's side: results, output counts, nothing written for a
// refused call, finite float output, and 16-bit output that saturates where the same stream in
// float would leave the range.
//
// Each effect has a twin that receives the same calls, with 32-bit float in place of 16-bit PCM.
// The engine processes 16-bit data at integer scale in the same arithmetic, so the twin's output
// is what the 16-bit output must be before rounding and saturation, and equal bit for bit to it
// when the stream is float. The twin comes into being when it first has to answer
// (FuzzedTwin.h).
//
// The host comes in two scopes. With editors it also opens, clicks and changes editors (see
// FuzzedEditors.h). Without them an editor step does nothing but its cross-thread step, which
// then changes parameters while the fuzzer's thread transforms: an input means the same to both,
// and the engine's fuzzer spends no time on forms.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/PluginTypes.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedEditors.h"
#include "tests/fuzz/FuzzedTwin.h"

enum class THostScope { EngineAndExports, WithEditors };

class TFuzzedHost {
 public:
  static constexpr int MaxEffects = 3;
  static constexpr std::int32_t MaxFrames = 4096;
  static constexpr int MaxOperations = 4000;
  // Effects created in one session, twins not counted. A new effect clears two delay lines of
  // 256 kB each, and creating and freeing the same class over and over reaches nothing new: past
  // this many, an operation that would create one does nothing.
  static constexpr int MaxCreations = 2 * MaxEffects;

  TFuzzedHost(TFuzzInput& input, THostScope scope) : FIn(input), FScope(scope) {}
  ~TFuzzedHost();  // destroys editors and frees effects, as a host closing down
  TFuzzedHost(const TFuzzedHost&) = delete;
  TFuzzedHost& operator=(const TFuzzedHost&) = delete;

  void Run();

 private:
  struct TEffectSlot {
    void* Effect = nullptr;
    TFuzzedTwin Twin;
    TSampleFormat InKind = sfNone;  // as the format setters last read them
    TSampleFormat OutKind = sfNone;
    bool OutputSet = false;
    std::int32_t InChannels = 0;
    std::int32_t OutChannels = 0;
    std::array<float, ParamCount> Params{};  // what the host last set (or the editor changed)
    // Set once the effect processed while another thread changed its parameters: its state then
    // depends on where the changes fell, and the twin can no longer tell what its output must be.
    bool TwinDiverged = false;
    TEditorSlot Editor;
  };

  void Step();
  TEffectSlot* AnyEffect();  // an existing effect, or nullptr when there is none

  void CreateEffect();
  void FreeEffect(TEffectSlot& slot);
  void CheckFormats(TEffectSlot& slot);
  void SetFormat(TEffectSlot& slot, bool output);
  void SetParameter(TEffectSlot& slot);
  void GetParameter(TEffectSlot& slot);
  void GetMaxBufferSize(TEffectSlot& slot);
  void Transform(TEffectSlot& slot);
  // Whether the effect accepts the stream it was given, and so processes.
  static bool Accepted(const TEffectSlot& slot);
  void Identity();
  void EditorOperation(TEffectSlot& slot);
  void ProcessDuringChanges(TEffectSlot& slot, const crossthread::TPlan& plan);
  // One buffer of a fixed pattern and separate buffers, checked only for its count and for
  // finite float output: what holds whatever the settings of the moment.
  bool TransformUnchecked(TEffectSlot& slot);  // whether the effect processed
  void ResyncParameters(TEffectSlot& slot);    // after the editor may have changed parameters

  std::int32_t ParameterIndex();
  std::vector<std::uint8_t> WaveFormat();

  TFuzzInput& FIn;
  THostScope FScope;
  int FCreations = 0;
  std::array<TEffectSlot, MaxEffects> FSlots{};
};
